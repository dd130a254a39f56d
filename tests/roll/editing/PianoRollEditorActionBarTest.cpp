/*
 * Clicks the quick bar's buttons at the places the roll keeps for them and reads what each click
 * asked for. Most tools leave only a count in commandRequests, while the LFO, chop and join
 * dialogs leave their own record on the roll. The constructor takes a snapshot first, and a test
 * that opens the join panel takes another before it aims at the panel's arrows. What counts as a
 * selection differs: a focused note or selected points open tools, but flipping needs a note.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/view/RollPaintTestSupport.h"

// The selection's action bar: its buttons act only on a selection, the LFO button opens its dialog
// over the right points, the flip buttons repeat and alternate, and the join length's arrows walk
// their ladder.

namespace nvtest
{
class PianoRollEditorActionBar : public RollEditingFixture
{
public:
    PianoRollEditorActionBar() { snapshotOf (roll); }

    void clickCentre (juce::Rectangle<float> area)
    {
        // A failed assertion here leaves only this helper; the test is marked as failed but
        // carries on without the click.
        ASSERT_FALSE (area.isEmpty());
        mouse.click (area.getCentreX(), area.getCentreY());
    }

    void clickAction (int index) { clickCentre (roll.quickBar.quickBarButtonBounds[(size_t) index]); }

    ScopedCardSettings keep;
};

TEST_F (PianoRollEditorActionBar, NothingSelectedTheButtonsDoNothing)
{
    for (int i = 0; i < 8; ++i)
        clickAction (i);

    clickCentre (roll.quickBar.flipButtonBounds[0]);

    // A reference, so the checks further down see the counts as they are after later clicks.
    const auto& asked = roll.commandRequests;
    EXPECT_EQ (asked.ramp + asked.strum + asked.joinSettings + asked.unison + asked.arp + asked.quantize, 0);
    EXPECT_EQ (roll.lastChopDialogOpening.count, 0);
    EXPECT_FALSE (roll.lfoDialogRequest.open);
    EXPECT_TRUE (asked.flips.isEmpty());
    EXPECT_TRUE (notes().empty());

    // Points alone open the tools but flip nothing.
    const int id = addNote (60, 0.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    // Only point 0 is selected, with neither a focused nor a selected note.
    roll.selection.selectedPoints.insert (id, 0);
    clickCentre (roll.quickBar.flipButtonBounds[0]);
    EXPECT_TRUE (asked.flips.isEmpty());
    clickAction (0);
    EXPECT_EQ (asked.ramp, 1);
}

TEST_F (PianoRollEditorActionBar, EachButtonOpensItsTool)
{
    const int id = addNote (60, 0.0, 1.0);
    // A focused note is enough; the set of selected notes stays empty.
    roll.selection.focusNoteId = id;

    // Button 1, the LFO, is left out because it has a test of its own.
    for (const int i : { 0, 2, 3, 4, 5, 6, 7 })
        clickAction (i);

    const auto& asked = roll.commandRequests;
    EXPECT_EQ (asked.ramp, 1);
    EXPECT_EQ (asked.strum, 1);
    EXPECT_NE (roll.dialogs.joinSettingsDialog, nullptr);
    EXPECT_EQ (roll.lastChopDialogOpening.count, 1);
    EXPECT_EQ (roll.lastChopDialogOpening.firstPoint, -1);
    EXPECT_EQ (asked.unison, 1);
    EXPECT_EQ (asked.arp, 1);
    EXPECT_EQ (asked.quantize, 1);

    // Shift applies the last quantize at once.
    const auto quantize = roll.quickBar.quickBarButtonBounds[7];
    mouse.click (quantize.getCentreX(), quantize.getCentreY(), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (asked.quickQuantize, 1);
}

TEST_F (PianoRollEditorActionBar, TheLfoButtonOnAFocusedNoteOpensOverTheWholeCurveAndSelectsIt)
{
    const int id = addNote (60, 0.0, 2.0);
    roll.selection.focusNoteId = id;

    clickAction (1);
    ASSERT_TRUE (roll.lfoDialogRequest.open);
    EXPECT_EQ (roll.lfoDialogRequest.noteId, id);
    // Points are counted from 0, so a note with two ends spans 0 to 1.
    EXPECT_EQ (roll.lfoDialogRequest.firstPoint, 0);
    // A bare note gets its two ends; the dialog's live preview then adds the wave's points.
    EXPECT_EQ (roll.lfoDialogRequest.lastPoint, 1);
    EXPECT_GE (notes().front().pitchPoints.size(), 2u);
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { id }));

    // Selected points (two or more) narrow the span.
    const int curved = addNote (64, 4.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.3, 1.0), CurvePoint (0.6, 0.0),
                                                CurvePoint (1.0, 0.0) });
    // The first click left its note selected. Clearing everything makes sure the next span can
    // only come from the two points.
    roll.selection = {};
    roll.selection.selectedPoints.insert (curved, 1);
    roll.selection.selectedPoints.insert (curved, 2);
    clickAction (1);
    EXPECT_EQ (roll.lfoDialogRequest.noteId, curved);
    EXPECT_EQ (roll.lfoDialogRequest.firstPoint, 1);
    EXPECT_EQ (roll.lfoDialogRequest.lastPoint, 2);
}

TEST_F (PianoRollEditorActionBar, TheFirstFlipRepeatsTheSecondAlternates)
{
    const int id = addNote (60, 0.0, 1.0);
    roll.selection.focusNoteId = id;
    // The second button's area is set by hand, 41 px to the left of the first, so that the two
    // cannot be mixed up. No snapshot follows before the clicks.
    roll.quickBar.flipButtonBounds[1] = roll.quickBar.flipButtonBounds[0].translated (-41.0f, 0.0f);

    const auto first = roll.quickBar.flipButtonBounds[0];
    const auto second = roll.quickBar.flipButtonBounds[1];

    clickCentre (first);
    clickCentre (first);
    clickCentre (second);
    clickCentre (second);
    clickCentre (first);
    // Two clicks on the first give h, h. The second turns away from the last flip each time,
    // giving v and then h, and the first then gives h once more.
    EXPECT_EQ (roll.commandRequests.flips, "hhvhh");
}

TEST_F (PianoRollEditorActionBar, TheJoinLengthWalksItsLadder)
{
    struct Case
    {
        double from;
        int step;
        double to;
    };

    // The ends hold: 0.01 cannot go lower, nor 4.0 higher. 0.1 and 0.09375 both lie between the
    // steps 0.0625 and 0.125, so going down from one gives 0.0625 and going up from the other
    // gives 0.125.
    for (const auto& c : { Case { 0.01, -1, 0.01 }, Case { 4.0, +1, 4.0 }, Case { 0.1, -1, 0.0625 },
                           Case { 0.09375, +1, 0.125 }, Case { 0.5, +1, 1.0 } })
    {
        roll.tools.joinLen = c.from;
        roll.stepJoinLength (c.step);
        EXPECT_DOUBLE_EQ (roll.tools.joinLen, c.to) << c.from << " stepped " << c.step;
    }

    roll.tools.joinLen = 0.01;
    EXPECT_EQ (roll.getJoinLengthLabel(), "Instant");

    // Through the panel's arrows, with the status line's message for 4 s.
    roll.quickBar.joinFlyout.open = true;
    // The animation is put at its end by hand, so the snapshot shows the panel fully open without
    // waiting.
    roll.quickBar.joinFlyout.anim = 1.0f;
    roll.quickBar.joinFlyout.animTarget = 1.0f;
    snapshotOf (roll);
    roll.tools.joinLen = 0.09375;
    // Area 2 is the arrow for longer and area 1 the one for shorter, as the two results show.
    clickCentre (roll.quickBar.joinFlyoutBounds[2]);
    EXPECT_DOUBLE_EQ (roll.tools.joinLen, 0.125);
    EXPECT_EQ (roll.notices.statusMessage, "Join length: 1/8th");
    clickCentre (roll.quickBar.joinFlyoutBounds[1]);
    EXPECT_DOUBLE_EQ (roll.tools.joinLen, 0.0625);

    // The message stays for 4 s.
    const auto now = clocks.getMillisecondCounter();
    roll.stepJoinLength (+1);
    // The end time is absolute, on the test's own clock, which stands still between the two lines;
    // the match can therefore be exact.
    EXPECT_EQ (roll.notices.statusMessageUntilMs, now + 4000u);
}

TEST_F (PianoRollEditorActionBar, TheTabCollapsesTheBarAndKeepsIt)
{
    clickCentre (roll.quickBar.quickBarTabBounds);
    // The click must change both the roll's own state and the stored setting.
    EXPECT_TRUE (roll.tools.quickBarCollapsed);
    EXPECT_TRUE (Settings::get().quickBarCollapsed);
}
} // namespace nvtest
