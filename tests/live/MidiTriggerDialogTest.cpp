/*
 * Tests editing through the dialog's own entry points: pressAt for the hot zones, handleMenuResult
 * for a chosen item id and applyPrompt for typed text, so no menu or text box has to open. Cues
 * are edited in the dialog's own list, while the mod routes, the poly mode and triggerLearnCue
 * live in the processor. Both sides are checked, because an edit such as a delete has to keep them
 * in step. The fixture's callbacks only count, so the totals show which actions report a change.
 */
#include "live/MidiTriggerDialog.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

// The MIDI Triggers dialog's editing: presses on its hot zones, the menus and prompts answered
// directly, deleting with the indices that follow cues, Escape. The roll's wiring and learning
// through the audio thread are in the roll's trigger-window tests.

namespace
{
/** The dialog at 100 % on a processor in 4/4, its change callback counted. */
class MidiTriggerDialogTest : public ::testing::Test
{
public:
    MidiTriggerDialogTest()
    {
        Settings::get().uiScale = 100;
        Settings::get().uiScalePlugin = -1;
        dialog.processor = &processor;
        dialog.onChange = [this] { ++changes; };
        dialog.onClose = [this] { ++closes; };
    }

    ~MidiTriggerDialogTest() override { Settings::get().uiScale = savedScale; }

    // Starts from default cues with notes 60, 61 and so on, so a cue can still be recognised after
    // another is deleted. The dialog's size depends on the number of cues, hence the update before
    // a layout is read.
    void setCues (int n)
    {
        dialog.cues.assign ((size_t) n, TriggerCue {});

        for (int i = 0; i < n; ++i)
            dialog.cues[(size_t) i].note = 60 + i;

        dialog.updateSize();
    }

    juce::Point<float> centreOf (juce::Rectangle<float> r) const { return r.getCentre(); }

    // Taken before the constructor's body sets 100, and put back by the destructor.
    const int savedScale = Settings::get().uiScale.load();
    NorvalentoAudioProcessor processor;
    MidiTriggerDialog dialog;
    int changes = 0;
    int closes = 0;
};

// Gives one string per item of the top level, submenus not entered: " *" marks a ticked item and "
// -" a disabled one. Separators are left out, so an index counts real items only.
std::vector<juce::String> itemTexts (const juce::PopupMenu& menu)
{
    std::vector<juce::String> texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.push_back (it.getItem().text + (it.getItem().isTicked ? " *" : "") + (it.getItem().isEnabled ? "" : " -"));

    return texts;
}
} // namespace

TEST_F (MidiTriggerDialogTest, AddTriggerNamesTheCueAndTakesTheOwnersRange)
{
    setCues (1);
    // A range of -1 to -1 means the owner has none to offer, and the new cue then gets no end.
    dialog.rangeProvider = [] { return std::make_pair (-1.0, -1.0); };

    dialog.pressAt (centreOf (dialog.getLayout().addTrigger), false);
    ASSERT_EQ (dialog.cues.size(), 2u);
    EXPECT_EQ (dialog.cues[1].name, "Trigger 2");
    EXPECT_EQ (dialog.cues[1].note, 49);
    EXPECT_EQ (dialog.cues[1].colorIndex, 1);
    EXPECT_FALSE (dialog.cues[1].anyKey || dialog.cues[1].allOctaves);
    EXPECT_EQ (dialog.cues[1].endBeat, -1.0);
    EXPECT_EQ (dialog.selectedCue, 1);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (dialog.getHeight(), 2 * 62 + 142 + 36);

    dialog.rangeProvider = [] { return std::make_pair (8.0, 16.0); };
    dialog.pressAt (centreOf (dialog.getLayout().addTrigger), false);
    ASSERT_EQ (dialog.cues.size(), 3u);
    EXPECT_EQ (dialog.cues[2].beat, 8.0);
    EXPECT_EQ (dialog.cues[2].endBeat, 16.0);
    EXPECT_EQ (dialog.cues[2].loopDur, 8.0);

    // A full list has no button: the press where it would be adds nothing.
    dialog.cueScroll = 1.0e6f;
    // The scroll set above is far past the end. The layout holds it to maxScroll, which brings the
    // last row into view for the press below.
    setCues (16);
    const auto& l = dialog.getLayout();
    EXPECT_TRUE (l.addTrigger.isEmpty());
    EXPECT_EQ (l.cueScroll, l.maxScroll);
    // The button would be 24 high and start 4 under the last row, so its centre would be 16 below
    // that row.
    dialog.pressAt ({ l.cueList.getCentreX(), l.rows.back().row.getBottom() + 16.0f }, false);
    EXPECT_EQ (dialog.cues.size(), 16u);
}

TEST_F (MidiTriggerDialogTest, RowZonesToggleCycleLearnAndSelect)
{
    setCues (2);
    const auto row = dialog.getLayout().rows[1];

    // The mute dot and the OCT box answer a few pixels outside themselves.
    dialog.pressAt (row.muteDot.getTopLeft().translated (-3.0f, 0.0f), false);
    EXPECT_FALSE (dialog.cues[1].enabled);
    dialog.pressAt (row.octBox.getBottomRight().translated (3.0f, 2.0f), false);
    EXPECT_TRUE (dialog.cues[1].allOctaves);

    // Sync cycles on a click, through all eight and back to Off.
    for (int i = 0; i < 8; ++i)
        dialog.pressAt (centreOf (row.sync), false);
    EXPECT_EQ (dialog.cues[1].sync, 0);
    // The ninth click shows that the clicks count: eight that did nothing would have left 0 as
    // well.
    dialog.pressAt (centreOf (row.sync), false);
    EXPECT_EQ (dialog.cues[1].sync, 1);

    // A right click on the note box starts learning that cue, written inside the change count.
    const auto count = processor.triggerChangeCount.load();
    dialog.pressAt (centreOf (row.noteBox), true);
    EXPECT_EQ (dialog.learningCue, 1);
    EXPECT_EQ (processor.triggerLearnCue.load(), 1);
    EXPECT_EQ (processor.triggerChangeCount.load(), count + 2);
    dialog.pressAt (centreOf (row.noteBox), true);
    EXPECT_EQ (dialog.learningCue, -1);
    EXPECT_EQ (processor.triggerLearnCue.load(), -1);

    // The row selects and deselects; the switches above the list change theirs.
    dialog.pressAt ({ row.row.getRight() - 2.0f, row.row.getBottom() + 2.0f }, false);
    EXPECT_EQ (dialog.selectedCue, 1);
    // The press before this one landed just under the card and still selected its row; a press on
    // the selected row clears the selection.
    dialog.pressAt ({ row.row.getRight() - 2.0f, row.row.getY() + 30.0f }, false);
    EXPECT_EQ (dialog.selectedCue, -1);

    const auto& l = dialog.getLayout();
    const bool held = dialog.loopWhileHeld;
    dialog.pressAt (centreOf (l.loopToggle), false);
    EXPECT_NE (dialog.loopWhileHeld, held);
    // The right half gives poly mode 1 and the left half 0; the presses stay 5 px inside each end.
    dialog.pressAt ({ l.monoPoly.getRight() - 5.0f, l.monoPoly.getCentreY() }, false);
    EXPECT_EQ (processor.triggerPolyMode.load(), 1);
    dialog.pressAt ({ l.monoPoly.getX() + 5.0f, l.monoPoly.getCentreY() }, false);
    EXPECT_EQ (processor.triggerPolyMode.load(), 0);
    // Mute and OCT, nine sync clicks, learn on and off, select and deselect, then three presses on
    // the switches: 18, one for each press so far.
    EXPECT_EQ (changes, 2 + 9 + 2 + 2 + 3);

    // The matrix header opens the matrix and the dialog grows by it.
    const int closedHeight = dialog.getHeight();
    dialog.pressAt (centreOf (l.matrixHeader), false);
    EXPECT_TRUE (processor.modMatrixOpen.load());
    // A closed matrix takes 36 and an open one without routes 54, so the dialog grows by 18.
    EXPECT_EQ (dialog.getHeight(), closedHeight - 36 + 54);
}

TEST_F (MidiTriggerDialogTest, EndAndLoopBackMenusOfferBarsOfTheTimeSignature)
{
    setCues (1);
    auto& cue = dialog.cues[0];

    // End menu, beat 4 in 3/4.
    processor.transport.setTimeSignature (3, 4);
    cue.beat = 4.0;
    // A bar of 3/4 is 3 beats, so one bar from beat 4 ends at 7. Id 5 below stands for 16 bars, 4
    // + 16 * 3 = 52, and id 100 removes the end and with it the loop length.
    dialog.handleMenuResult (MidiTriggerDialog::Menu::end, 0, 1);
    EXPECT_EQ (cue.endBeat, 7.0);
    EXPECT_EQ (cue.loopDur, 3.0);
    EXPECT_EQ (itemTexts (dialog.buildMenu (MidiTriggerDialog::Menu::end, 0))[1], "+1 Bar *");
    dialog.handleMenuResult (MidiTriggerDialog::Menu::end, 0, 5);
    EXPECT_EQ (cue.endBeat, 52.0);
    dialog.handleMenuResult (MidiTriggerDialog::Menu::end, 0, 100);
    EXPECT_EQ (cue.endBeat, -1.0);
    EXPECT_EQ (cue.loopDur, -1.0);

    // Loop back, beat 0 ending at 16 in 4/4.
    processor.transport.setTimeSignature (4, 4);
    cue.beat = 0.0;
    cue.endBeat = 16.0;
    // Ids from 50 count back from the end at 16: one beat gives 15, one bar 12, two bars 8. Ids 1
    // to 4 are the starts of bars 2, 3, 5 and 9 at 4 beats a bar. Bar 9 comes last, so it is the
    // one ticked below.
    const struct { int id; double loopBack; } picks[] = { { 50, 15.0 }, { 51, 12.0 }, { 52, 8.0 },
                                                          { 1, 4.0 }, { 2, 8.0 }, { 3, 16.0 }, { 4, 32.0 } };

    for (const auto& pick : picks)
    {
        dialog.handleMenuResult (MidiTriggerDialog::Menu::loopBack, 0, pick.id);
        EXPECT_EQ (cue.loopBack, pick.loopBack) << pick.id;
    }

    EXPECT_EQ (itemTexts (dialog.buildMenu (MidiTriggerDialog::Menu::loopBack, 0)),
               (std::vector<juce::String> { "Auto (start)", "1 Beat from End", "1 Bar from End", "2 Bars from End",
                                            "Bar 2", "Bar 3", "Bar 5", "Bar 9 *", "Custom (beat)..." }));

    // Without an end the range runs to where the notes after the start end, in whole bars.
    cue.endBeat = -1.0;
    // The note ends at 2 + 3.2 = 5.2, which rounds up to two bars or 8 beats, and one bar back
    // from there is 4.
    processor.noteStore.addNoteWithData ([] { Note n; n.noteNumber = 60; n.startBeat = 2.0; n.lengthBeats = 3.2; return n; }());
    dialog.handleMenuResult (MidiTriggerDialog::Menu::loopBack, 0, 51);
    EXPECT_EQ (cue.loopBack, 4.0);
    dialog.handleMenuResult (MidiTriggerDialog::Menu::loopBack, 0, 100);
    EXPECT_EQ (cue.loopBack, -1.0);

    // Sync from its list, and the note menu: ALL KEYS sets every octave, a note leaves it set.
    dialog.handleMenuResult (MidiTriggerDialog::Menu::sync, 0, 403);
    EXPECT_EQ (cue.sync, 3);
    dialog.handleMenuResult (MidiTriggerDialog::Menu::note, 0, 200);
    EXPECT_TRUE (cue.anyKey && cue.allOctaves);
    // Note items are the note number plus 1, because id 0 is what a dismissed menu returns and
    // could not stand for note 0.
    dialog.handleMenuResult (MidiTriggerDialog::Menu::note, 0, 62 + 1);
    EXPECT_FALSE (cue.anyKey);
    EXPECT_TRUE (cue.allOctaves);
    EXPECT_EQ (cue.note, 62);

    const int before = changes;
    dialog.handleMenuResult (MidiTriggerDialog::Menu::note, 0, 0);
    EXPECT_EQ (changes, before) << "a dismissed menu changes nothing";
}

TEST_F (MidiTriggerDialogTest, PromptsTakeNumbersTheSketchCanHoldAndSayWhyTheyRefuseOthers)
{
    setCues (1);
    auto& cue = dialog.cues[0];
    using P = MidiTriggerDialog::Prompt;

    struct Case
    {
        P prompt;
        const char* text;
        bool refused;
        double beat, endBeat, loopBack;
    };

    // The rows run in order on one cue and each gives its state afterwards, so a refused or
    // ignored text shows as values carried over from the row before.
    const Case cases[] = {
        { P::start, "4", false, 4.0, -1.0, -1.0 },
        { P::start, "letters", false, 0.0, -1.0, -1.0 },     // not a number reads as 0
        { P::start, "-2", false, 0.0, -1.0, -1.0 },          // ignored without a word
        { P::end, "0", false, 0.0, -1.0, -1.0 },             // not after the start
        { P::end, "12.5", false, 0.0, 12.5, -1.0 },
        { P::end, "inf", true, 0.0, 12.5, -1.0 },
        { P::loopBack, "1e300", true, 0.0, 12.5, -1.0 },
        { P::loopBack, "nan", true, 0.0, 12.5, -1.0 },
        { P::start, "-1e999", true, 0.0, 12.5, -1.0 },
        { P::loopBack, "6", false, 0.0, 12.5, 6.0 },
        { P::start, "10000000", false, 1.0e7, 12.5, 6.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // An empty reason does not mean that the text was used: "-2" and the end at 0 are dropped
        // without one, so the values are checked as well.
        const auto reason = dialog.applyPrompt (c.prompt, 0, c.text);
        EXPECT_EQ (reason.isNotEmpty(), c.refused) << reason;
        EXPECT_EQ (cue.beat, c.beat);
        EXPECT_EQ (cue.endBeat, c.endBeat);
        EXPECT_EQ (cue.loopBack, c.loopBack);
    }

    EXPECT_EQ (cue.loopDur, 12.5);
    EXPECT_EQ (dialog.formatBarBeat (cue.beat), "2500001:1.0");

    // The name is trimmed, and a text that is blank after trimming leaves the old name.
    dialog.applyPrompt (P::rename, 0, "  Lead  ");
    EXPECT_EQ (cue.name, "Lead");
    dialog.applyPrompt (P::rename, 0, "   ");
    EXPECT_EQ (cue.name, "Lead");
    EXPECT_EQ (MidiTriggerDialog::promptTitle (P::loopBack), "Set Loop Back Beat");
}

TEST_F (MidiTriggerDialogTest, DeletingACueRenumbersEveryIndexThatNamesOne)
{
    // Deleting index 2 of five covers three outcomes: an index above it drops by one (4 to 3, 3 to
    // 2), one equal to it becomes -1, and one below it stays.
    setCues (5);
    auto& routes = processor.triggerModRoutes;
    routes.assign (3, TriggerModRoute {});
    routes[0].binding = TriggerModRoute::kBindCue;
    routes[0].boundCue = 4;
    routes[1].binding = TriggerModRoute::kBindCue;
    routes[1].boundCue = 2;
    routes[2].boundCue = 1;
    // Sets the dialog's index and the processor's triggerLearnCue together; both have to follow
    // the delete.
    dialog.setLearningCue (3);
    dialog.selectedCue = 4;
    dialog.learnedCue = 2;

    dialog.pressAt (centreOf (dialog.getLayout().rows[2].deleteButton), false);

    ASSERT_EQ (dialog.cues.size(), 4u);
    // The notes were 60 to 64, so 63 at index 2 is the former fourth cue.
    EXPECT_EQ (dialog.cues[2].note, 63);
    EXPECT_EQ (dialog.learningCue, 2);
    EXPECT_EQ (processor.triggerLearnCue.load(), 2);
    EXPECT_EQ (dialog.selectedCue, 3);
    EXPECT_EQ (dialog.learnedCue, -1);
    EXPECT_EQ (routes[0].boundCue, 3) << "the route keeps following its cue";
    EXPECT_EQ (routes[1].boundCue, -1) << "bound to the deleted cue: bound to none";
    // The kind of binding is kept, so losing its cue does not turn the route into a global one.
    EXPECT_EQ (routes[1].binding, TriggerModRoute::kBindCue);
    EXPECT_EQ (routes[2].boundCue, 1);

    // Deleting the learning cue ends the learn.
    dialog.pressAt (centreOf (dialog.getLayout().rows[2].deleteButton), false);
    EXPECT_EQ (dialog.learningCue, -1);
    EXPECT_EQ (processor.triggerLearnCue.load(), -1);
}

TEST_F (MidiTriggerDialogTest, EscapeClosesButNotWithAModifier)
{
    // Returning false leaves the key to the next component in line, so Escape with a modifier is
    // not used up here.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (closes, 0);
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));

    // The close button does the same.
    dialog.pressAt (dialog.getLayout().closeButton.getCentre(), false);
    EXPECT_EQ (closes, 2);
}

TEST_F (MidiTriggerDialogTest, TooltipsAndTheHandFollowTheHotZones)
{
    setCues (2);
    const auto& l = dialog.getLayout();
    EXPECT_TRUE (dialog.tooltipAt (l.rows[0].noteBox.getCentre()).startsWith ("Which MIDI note fires this trigger."));
    EXPECT_EQ (dialog.tooltipAt (l.rows[1].deleteButton.getCentre()), "Delete this trigger.");
    EXPECT_TRUE (dialog.tooltipAt (l.addTrigger.getCentre()).contains ("TIP: it takes its range"));
    EXPECT_TRUE (dialog.tooltipAt (l.matrixHeader.getCentre()).startsWith ("Live modulation while triggering."));
    // The footer is no hot zone, so it has neither a text nor, below, the hand.
    EXPECT_EQ (dialog.tooltipAt (l.footer.getCentre()), "");

    EXPECT_TRUE (dialog.showsPointingHandAt (l.rows[1].row.getCentre()));
    EXPECT_TRUE (dialog.showsPointingHandAt (l.closeButton.getCentre()));
    EXPECT_FALSE (dialog.showsPointingHandAt (l.footer.getCentre()));
}

TEST_F (MidiTriggerDialogTest, PaintsDockedWithAllKindsOfRows)
{
    // Four rows stay under the height cap: 248 + 142 + 36 = 426 against 440, so the list is
    // painted without scrolling.
    setCues (4);
    dialog.cues[0].anyKey = true;
    dialog.cues[0].allOctaves = true;
    dialog.cues[1].allOctaves = true;
    dialog.cues[1].note = 61;
    dialog.cues[2].endBeat = 16.0;
    dialog.cues[2].loopBack = 8.0;
    dialog.cues[2].sync = 3;
    dialog.cues[3].enabled = false;
    dialog.selectedCue = 2;
    dialog.learnedCue = 1;
    dialog.updateSize();

    const auto image = nvtest::saveComponentSnapshot (dialog, "midi-triggers-docked");
    EXPECT_EQ (image.getWidth(), 492);
    EXPECT_EQ (image.getHeight(), 4 * 62 + 142 + 36);

    // The list is drawn: the first row's card is lighter than the background beside it.
    const auto row = dialog.getLayout().rows[0].row;
    EXPECT_NE (image.getPixelAt ((int) row.getX() + 3, (int) row.getY() + 10),
               image.getPixelAt (4, (int) row.getY() + 10));

    dialog.setLearningCue (3);
    nvtest::saveComponentSnapshot (dialog, "midi-triggers-learning");
}
