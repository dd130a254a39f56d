/*
 * Sends double-clicks to the roll and checks the curve points, LFO, dialog request or name that
 * result, reading notes back from the store. The driver has two forms: doubleClick also delivers
 * the clicks that come before, which may grab or select something, while doubleClickEvent sends
 * the double-click alone. Time comes from the fixture's clock, which moves only when a test
 * advances it. Tests that change the store directly must sync the roll's note cache before the
 * next click, because the roll finds notes through that cache.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"
#include "roll/view/RollPaintTestSupport.h"
#include "processor/InstanceRegistry.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "ui/foundation/WaveformCanvas.h"

// What a double-click adds to its two clicks: pitch points added and deleted, the active LFO's
// depth points, the LFO dialog, straightened segments, the instance's rename and the ruler range.

namespace nvtest
{
// Adds helpers for a note that has the focus, which these double-clicks on a pitch curve work on.
class PianoRollEditorDoubleClick : public RollEditingFixture
{
public:
    /** Pitch 60 (C) from beat 1 for 2 beats: x 146 .. 346, its middle at x 246. */
    int addFocusedNote (CurvePointList pitchPoints = {})
    {
        const int id = addNote (60, 1.0, 2.0, pitchPoints);
        roll.selection.focusNoteId = id;
        return id;
    }

    // Returns a fresh copy from the store on each call, so a result taken before a click does not
    // show what the click changed.
    Note stored (int id) { return noteWithId (notes(), id); }
};

TEST_F (PianoRollEditorDoubleClick, APointItAddedSurvivesADoubleClickWithinHalfASecondButNotAfter)
{
    const int id = addFocusedNote();

    // The note starts without a curve, so the double-click adds three points at once: the two ends
    // at 0 and 1, and its own at (2 - 1) / 2 = 0.5.
    mouse.doubleClick (xAt (2.0), yAt (60));
    expectPitchPoints (stored (id), { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { id });

    // The clock has not moved, so the point under the pointer counts as just added. Without that
    // protection, an impatient second double-click would delete what the first had made.
    mouse.doubleClick (xAt (2.0), yAt (60));
    EXPECT_EQ (stored (id).pitchPoints.size(), 3u) << "the fast second double-click keeps it";

    mouse.doubleClick (xAt (2.0), yAt (60), {}, 3);
    EXPECT_EQ (stored (id).pitchPoints.size(), 3u) << "a triple click deletes nothing";

    // Exactly 500 ms is enough: the protection ends at the half second and not after it. Only the
    // middle point goes, and the two ends remain.
    clocks.advance (500);
    mouse.doubleClick (xAt (2.0), yAt (60));
    EXPECT_EQ (stored (id).pitchPoints.size(), 2u) << "half a second later it goes";
}

TEST_F (PianoRollEditorDoubleClick, AddingOrDeletingAPitchPointIsOneUndoStep)
{
    // Beat 1.5 is time 0.25, where the curve is halfway from 0 to 1, so a click at 60.5 lands on
    // the line. Beat 2 at 61 lands on the middle point itself.
    const int id = addFocusedNote ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    // Checks the values and also that nothing is left to undo, so one undo must have taken back
    // the whole change.
    const auto expectAsBefore = [&]
    {
        expectPitchPoints (stored (id), { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
        EXPECT_FALSE (store().canUndo());
    };

    // The double-click alone, without the presses of its clicks: only what it adds is recorded.
    mouse.doubleClickEvent (xAt (1.5), yAt (60.5));
    ASSERT_EQ (stored (id).pitchPoints.size(), 4u) << "a point added";
    store().undo();
    expectAsBefore();

    // The undo went straight to the store, so the roll's cache has to catch up before the next
    // click. The second on the clock makes sure that no point still counts as just added.
    roll.syncNoteCache();
    clocks.advance (1000);
    mouse.doubleClickEvent (xAt (2.0), yAt (61));
    ASSERT_EQ (stored (id).pitchPoints.size(), 2u) << "the middle point deleted";
    store().undo();
    expectAsBefore();
}

TEST_F (PianoRollEditorDoubleClick, TheNewPointSitsOnTheCurveWithPitchSnapAtThePointerWithCtrlAndOnTheLockedScale)
{
    // One setting of snap, lock, divisions and keys, with the absolute pitch that the new point
    // should get.
    struct Case
    {
        const char* what;
        bool pitchSnap, scaleLock;
        int divisions;
        juce::ModifierKeys keys;
        double pitch;
    };

    // The note's curve runs level 1.7 semitones above its C; the double-click lands on it. (Its
    // clicks may give the note the whole semitones of its curve: the pitch is what counts.)
    const Case cases[] = {
        { "pitch snap: on the curve", true, false, 12, {}, 61.7 },
        { "C major lock, snap off: D", false, true, 12, {}, 62.0 },
        { "C major lock, 19 divisions: as pointed", false, true, 19, {}, 61.7 },
        { "C major lock, Ctrl: as pointed", false, true, 12, RollMouseDriver::ctrl(), 61.7 },
    };

    for (const auto& c : cases)
    {
        // Each case starts with a single new note. A point left by the previous case at the same
        // beat would be hit instead of the curve.
        store().clearNotes();
        roll.syncNoteCache();
        const int id = addFocusedNote ({ { 0.0, 1.7 }, { 1.0, 1.7 } });
        roll.timeline.pitchSnapEnabled = c.pitchSnap;
        // The lock works together with the highlight, so both are switched as one.
        roll.scale.scaleHighlight = c.scaleLock;
        roll.scale.scaleLock = c.scaleLock;
        // The scale lock applies to 12 divisions only. With 19 the point stays at 61.7, although
        // the lock is on.
        roll.scale.pitchDivisions = c.divisions;

        mouse.doubleClick (xAt (2.0), yAt (61.7), c.keys);

        const auto note = stored (id);
        ASSERT_EQ (note.pitchPoints.size(), 3u) << c.what;
        EXPECT_NEAR (note.pitchPoints[1].time, 0.5, 1e-9) << c.what;
        // Adding the note number gives the absolute pitch: 60 + 1.7 and 62 - 0.3 are both 61.7, so
        // it does not matter whether the clicks moved the note.
        EXPECT_NEAR (note.noteNumber + note.pitchPoints[1].value, c.pitch, 1e-9) << c.what;
    }

    // Above a level note, pitch snap puts the point on the note; Ctrl at the pointer.
    roll.scale.scaleLock = false;

    for (const bool ctrl : { false, true })
    {
        store().clearNotes();
        roll.syncNoteCache();
        roll.timeline.pitchSnapEnabled = true;
        const int id = addFocusedNote();
        mouse.doubleClick (xAt (2.0), yAt (60.3), ctrl ? RollMouseDriver::ctrl() : juce::ModifierKeys());
        // The pointer is 0.3 semitone above the level note. Snap brings the point down to the
        // note's own 0, and Ctrl leaves it at 0.3.
        EXPECT_NEAR (stored (id).pitchPoints.at (1).value, ctrl ? 0.3 : 0.0, 1e-9);
    }
}

TEST_F (PianoRollEditorDoubleClick, AltStraightensACurvedSegmentAndKeepsBothPoints)
{
    // The handles are offsets from their points and bend the segment well away from the straight
    // line from 0 to 2.
    CurvePoint a (0.0, 0.0), b (1.0, 2.0);
    a.handleOutX = 0.3;
    a.handleOutY = 2.0;
    b.handleInX = -0.3;
    b.handleInY = 1.0;
    const int id = addFocusedNote ({ a, b });
    // Asks the stored curve for its height at beat 2, as a straight line's value of 1 could miss
    // the bent segment.
    const double middle = stored (id).pitchOffsetAt (2.0);

    mouse.doubleClickEvent (xAt (2.0), yAt (60.0 + middle), RollMouseDriver::alt());

    const auto points = stored (id).pitchPoints;
    ASSERT_EQ (points.size(), 2u);
    EXPECT_FALSE (points[0].hasHandles());
    EXPECT_FALSE (points[1].hasHandles());
    // Only the handles are removed; the points keep their values.
    EXPECT_DOUBLE_EQ (points[1].value, 2.0);
    store().undo();
    EXPECT_TRUE (stored (id).pitchPoints[0].hasHandles()) << "one undo step";
}

TEST_F (PianoRollEditorDoubleClick, TenPixelsPastTheActiveLfosEndAddsADepthPointJustInsideIt)
{
    // An LFO over the middle half of a 4-beat note (x 246 .. 446), active.
    const int id = addNote (60, 1.0, 4.0);
    CurveLfo lfo;
    lfo.startT = 0.25;
    lfo.endT = 0.75;
    lfo.depth = 1.0;
    lfo.shapePoints = makeDefaultSinePoints();
    lfo.depthPoints = { { 0.0, 1.0 }, { 1.0, 1.0 } };
    // An LFO put straight into the store has to be anchored to the note and then copied into the
    // roll's cache, in this order, before the roll can work with it.
    store().setPitchLfo (id, lfo);
    roll.reanchorNoteLfos (id);
    roll.syncNoteCache();
    // Makes this LFO the active one, whose depth points the double-click edits in place of the
    // note's pitch curve.
    roll.lfoEdit.lfoEditNoteId = id;
    roll.lfoEdit.lfoEditIndex = 0;
    roll.selection.focusNoteId = id;
    snapshotOf (roll);

    // At the line's height: the clicks grab its last point, 10 px off, and keep the LFO active.
    const float y = std::round (roll.getLfoEnvelopeY (*roll.findCachedNote (id), 0, 446.0f));
    mouse.doubleClick (446.0f + 10.0f, y);

    EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, id);
    const auto depth = stored (id).pitchLfos.at (0).depthPoints;
    ASSERT_EQ (depth.size(), 3u);
    // Depth times run from 0 to 1 within the LFO, so 0.25 + 0.5 * t converts them to the note's
    // time. The click past the end is pulled back to 0.7499, which is t = 0.9998, so the new point
    // stays before the last one and the order holds.
    EXPECT_NEAR (0.25 + 0.5 * depth[1].time, 0.75 - 0.0001, 1e-12);
    EXPECT_DOUBLE_EQ (depth[1].value, 1.0);
    EXPECT_TRUE (stored (id).pitchPoints.empty()) << "no pitch point as well";

    // The point is one undo step of its own (the clicks before it grabbed the last point without
    // moving it).
    store().undo();
    const auto undone = stored (id).pitchLfos.at (0).depthPoints;
    ASSERT_EQ (undone.size(), 2u);
    EXPECT_DOUBLE_EQ (undone[0].time, 0.0);
    EXPECT_DOUBLE_EQ (undone[1].time, 1.0);
    EXPECT_DOUBLE_EQ (undone[1].value, 1.0);
}

TEST_F (PianoRollEditorDoubleClick, AnLfosBadgeOpensTheLfoDialogOnIt)
{
    const int id = addFocusedNote();
    CurveLfo lfo;
    lfo.startT = 0.25;
    lfo.endT = 0.75;
    lfo.cycles = 3.0;
    lfo.shapePoints = makeDefaultSinePoints();
    store().setPitchLfo (id, lfo);
    roll.reanchorNoteLfos (id);
    roll.syncNoteCache();

    auto dialog = std::make_unique<LFODialog>();
    dialog->setVisible (true);
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The roll owns
    // the dialog from then on.
    auto* open = dialog.get();
    roll.dialogs.lfoDialog = std::move (dialog);

    // The badge's position is worked out from the cached note, so it has to be read after the sync
    // above.
    const auto badge = *roll.getLfoBadgePosition (*roll.findCachedNote (id), 0);
    mouse.doubleClick (badge.x, badge.yTop + 5.0f);

    EXPECT_TRUE (roll.lfoDialogRequest.open);
    EXPECT_EQ (roll.lfoDialogRequest.noteId, id);
    EXPECT_EQ (roll.lfoDialogRequest.lfoIndex, 0);
    EXPECT_EQ (roll.lfoDialogRequest.firstPoint, 0);
    EXPECT_EQ (roll.lfoDialogRequest.lastPoint, -1) << "a curve without points: all of it";
    // Shows that the dialog already open was filled from this LFO, both its cycles and its range
    // within the note.
    EXPECT_DOUBLE_EQ (open->cyclesSlider.getValue(), 3.0);
    EXPECT_DOUBLE_EQ (open->t0, 0.25);
    EXPECT_DOUBLE_EQ (open->t1, 0.75);
}

TEST_F (PianoRollEditorDoubleClick, TheRenameFieldTakesThirtyTwoCharactersAndAnEmptyNameCommitsTheProductName)
{
    roll.panels.linkPanelOpen = true;
    roll.linkPanel.linkNameRect = { 500.0f, 120.0f, 200.0f, 28.0f };
    // Asks the registry each time, because the name is kept there and not in the text field.
    const auto name = [this] { return InstanceRegistry::get().getInstanceName (&processor); };
    const auto original = name();

    mouse.doubleClickEvent (550.0f, 130.0f);
    auto* field = roll.linkRenameEditor.get();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getName(), "linkRename");
    EXPECT_EQ (field->getParentComponent(), &roll);
    // The field sits 28 pixels in from the left of the name's rectangle and 4 down, which centres
    // its 20 pixels in the height of 28.
    EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (528, 124, 142, 20));
    EXPECT_EQ (field->getText(), original);
    EXPECT_EQ (field->getHighlightedText(), original) << "all of it, to type over";

    mouse.doubleClickEvent (560.0f, 130.0f);
    EXPECT_EQ (roll.linkRenameEditor.get(), field) << "one field at a time";

    // All the text is highlighted, so the insertion replaces it, and 40 characters are cut to 32.
    field->insertTextAtCaret (juce::String::repeatedString ("x", 40));
    EXPECT_EQ (field->getText().length(), 32);
    // Return commits the name and removes the field, so the pointer above must not be used after
    // this.
    field->onReturnKey();
    EXPECT_EQ (roll.linkRenameEditor.get(), nullptr);
    EXPECT_EQ (name(), juce::String::repeatedString ("x", 32));

    mouse.doubleClickEvent (550.0f, 130.0f);
    // Spaces alone count as an empty name. Losing the focus commits just as Return does, and the
    // product name takes the place of the empty one.
    roll.linkRenameEditor->setText ("  ");
    roll.linkRenameEditor->onFocusLost();
    EXPECT_EQ (name(), "Norvalento");

    mouse.doubleClickEvent (550.0f, 130.0f);
    roll.linkRenameEditor->setText ("Kept out");
    roll.linkRenameEditor->onEscapeKey();
    EXPECT_EQ (roll.linkRenameEditor.get(), nullptr);
    EXPECT_EQ (name(), "Norvalento") << "Escape cancels";

    // The registry is shared by the whole process, so the first name is put back for the tests
    // that follow.
    InstanceRegistry::get().renameInstance (&processor, original);
}

TEST_F (PianoRollEditorDoubleClick, InTheRulerItClearsTheRangeAndOnEmptyGridItDoesNothing)
{
    roll.timeline.rulerRangeActive = true;
    roll.timeline.rulerRangeStart = 2.0;
    roll.timeline.rulerRangeEnd = 4.0;

    // 10 pixels above the top of the grid is in the ruler. Both ends of the range go back to 0 as
    // well as the flag.
    mouse.doubleClick (xAt (3.0), static_cast<float> (roll.view.gridTop) - 10.0f);
    EXPECT_FALSE (roll.timeline.rulerRangeActive);
    EXPECT_DOUBLE_EQ (roll.timeline.rulerRangeStart, 0.0);
    EXPECT_DOUBLE_EQ (roll.timeline.rulerRangeEnd, 0.0);

    // There is no note at all here, so the double-click has no curve to add to, and it must not
    // leave an empty undo step behind.
    mouse.doubleClickEvent (xAt (3.0), yAt (55));
    EXPECT_TRUE (notes().empty());
    EXPECT_FALSE (store().canUndo());
}
} // namespace nvtest
