/*
 * Sends command keys to a roll and checks two things for them: whether the key was taken, and what
 * changed in the store, view, tools or selection. Commands that need a dialog or a quick action
 * leave a request behind, as a counter, a list entry or a request struct, and the tests read those
 * instead of opening anything. Several keys depend on state left by an earlier step, such as
 * stored settings, a focused note or a rebound letter, so the order of steps within a test
 * matters.
 */
#include "roll/editing/keys/RollKeysFixture.h"
#include "support/FakePluginInstance.h"
#include "support/HostedInstances.h"

// The command keys: undo and redo, select all, the quick keys, the tool keys and the view keys.
// Each does what its key says and takes the key even when there is nothing to do, so the host
// never acts on a key the roll owns.

namespace nvtest
{
class PianoRollEditorCommandKeys : public RollKeysFixture
{
public:
    /** A control key as the framework delivers it here: the letter's code, its control character. */
    bool ctrlKey (char letter, juce::ModifierKeys mods = ctrl)
    {
        // Upper-casing first gives 'z' and 'Z' the same control character, 26. The key code is
        // still passed in the case the test wrote, so both forms can be tried.
        return key (letter, mods, static_cast<juce::juce_wchar> (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) letter) - 'A' + 1));
    }
};

TEST_F (PianoRollEditorCommandKeys, UndoTakesTheKeyWithNoHistoryThenUndoesADrawnNoteAndBothRedoKeysRedoIt)
{
    EXPECT_TRUE (ctrlKey ('z')) << "an empty history still takes the key";
    EXPECT_TRUE (notes().empty());

    // Drawing through the mouse makes the note an edit the history can undo.
    mouse.click (xAt (2.0), yAt (60));
    ASSERT_EQ (notes().size(), 1u);
    // Focus is put on the very note the undo removes, to show that the roll drops the id to -1
    // rather than keep one that no note has.
    roll.selection.focusNoteId = notes().front().id;

    EXPECT_TRUE (ctrlKey ('z'));
    EXPECT_TRUE (notes().empty());
    EXPECT_TRUE (roll.noteCache.empty()) << "the roll's copy follows";
    EXPECT_EQ (roll.selection.focusNoteId, -1);

    EXPECT_TRUE (ctrlKey ('y'));
    EXPECT_EQ (notes().size(), 1u);

    // Takes the note away again so that the second redo key has something to bring back.
    EXPECT_TRUE (ctrlKey ('z'));
    EXPECT_TRUE (ctrlKey ('Z', ctrlShift));
    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes().front().noteNumber, 60);
}

TEST_F (PianoRollEditorCommandKeys, SelectAllInThePointToolSelectsTheSelectedNotesPointsElsewhereShowsTheBox)
{
    // Three points per note, so selecting the points of two notes must give six. The third note
    // has the same curve but is not selected, and must stay out.
    const CurvePointList bend { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } };
    const int a = addNote (60, 0.0, 1.0, bend);
    const int b = addNote (64, 1.0, 1.0, bend);
    const int c = addNote (67, 2.0, 1.0, bend);

    roll.tools.currentTool = RollToolState::pointTool;
    roll.selection.selectedNoteIds = { a, b };
    EXPECT_TRUE (ctrlKey ('a'));

    EXPECT_EQ (roll.selection.selectedPoints.size(), 6);
    EXPECT_FALSE (roll.selection.selectedPoints.containsNote (c));
    EXPECT_TRUE (roll.keyCommands.pointSelectionActive);
    EXPECT_FALSE (roll.noteGestures.transformBoxShown);

    // A ghost stays out, and ids no note has any more leave the selection.
    const int ghost = addNote (70, 3.0, 1.0);
    store().setGhosted (ghost, true);
    roll.syncNoteCache();
    // Neither id belongs to a note. Select all must build the set anew from the notes; adding to
    // the old set would leave both in it.
    roll.selection.selectedNoteIds.insert ({ 0, ghost + 100 });

    // The same key now selects notes, and it has to clear the point selection made above so that
    // the two kinds do not stand side by side.
    roll.tools.currentTool = RollToolState::pencilTool;
    EXPECT_TRUE (ctrlKey ('a'));
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { a, b, c }));
    EXPECT_TRUE (roll.selection.selectedPoints.empty());
    EXPECT_FALSE (roll.keyCommands.pointSelectionActive);
    EXPECT_TRUE (roll.noteGestures.transformBoxShown) << "the select-all box";

    EXPECT_TRUE (ctrlKey ('d'));
    EXPECT_FALSE (roll.noteGestures.transformBoxShown);
    EXPECT_TRUE (roll.selection.selectedNoteIds.empty());
}

// The hint is set on both presses, naming the state just reached and the key that leaves it.
TEST_F (PianoRollEditorCommandKeys, ShiftPTogglesThePitchPointsWithItsHint)
{
    EXPECT_TRUE (type ('P', shift));
    EXPECT_TRUE (roll.view.pitchPointsHidden);
    EXPECT_EQ (roll.hints.toolHoverHintText, "Pitch points hidden  |  Shift+P to show");

    EXPECT_TRUE (type ('P', shift));
    EXPECT_FALSE (roll.view.pitchPointsHidden);
    EXPECT_EQ (roll.hints.toolHoverHintText, "Pitch points shown  |  Shift+P to hide");
    EXPECT_EQ (roll.tools.currentTool, RollToolState::pencilTool) << "Shift+P is not the Point key";
}

TEST_F (PianoRollEditorCommandKeys, WCyclesTheWheelTargetInPerformAndTogglesRevealElsewhere)
{
    roll.tools.currentTool = RollToolState::performTool;
    std::vector<int> targets;

    // The status line says what the wheel drives now, also when the pointer left a hint behind.
    roll.hints.hoverHintText = "a tool button's hint";
    roll.hints.toolHoverHintText = "a note's hint";
    // The first press moves the wheel target from nothing to mode 1, which the hint line calls
    // Pressure. Both hover hints set above must give way to it.
    EXPECT_TRUE (type ('w'));
    juce::String line;
    const juce::Image* picture = nullptr;
    roll.getToolHintText (line, picture);
    EXPECT_TRUE (line.endsWith ("Scroll: Pressure")) << line;
    // Three more presses complete the cycle of four, so the loop below starts from mode 0 again.
    EXPECT_TRUE (type ('w') && type ('w') && type ('w')) << "back to nothing";

    for (int i = 0; i < 4; ++i)
    {
        // A value left from the old target must not carry over to the next one, so it is set
        // before each press and has to be 0 after it.
        roll.perform.performExprValue = 0.7;
        EXPECT_TRUE (type ('w'));
        targets.push_back (roll.perform.performExprMode);
        EXPECT_EQ (roll.perform.performExprValue, 0.0);
    }

    EXPECT_EQ (targets, (std::vector<int> { 1, 2, 3, 0 }));
    EXPECT_FALSE (roll.tools.revealMode);

    // Outside the Perform tool the same key leaves the wheel target alone, which is why the mode
    // is checked again at the end.
    roll.tools.currentTool = RollToolState::selectTool;
    EXPECT_TRUE (type ('w'));
    EXPECT_TRUE (roll.tools.revealMode);
    EXPECT_EQ (roll.perform.performExprMode, 0);
}

TEST_F (PianoRollEditorCommandKeys, ToolKeysFollowRebindingAndThePencilRemembersThePreviousTool)
{
    EXPECT_TRUE (type ('e'));
    EXPECT_EQ (roll.tools.currentTool, RollToolState::selectTool);

    // A new binding counts from the next key press, with no need to rebuild the roll.
    KeyBindings::get().setKey (KeyBindings::toolPerform, 'y');
    EXPECT_TRUE (type ('y'));
    EXPECT_EQ (roll.tools.currentTool, RollToolState::performTool);

    // Rebinding moves the command rather than adding a second key, so S is no longer taken at all.
    KeyBindings::get().setKey (KeyBindings::toolStamp, 'x');
    EXPECT_FALSE (type ('s')) << "the old key is free";
    EXPECT_TRUE (type ('x'));
    EXPECT_EQ (roll.tools.currentTool, RollToolState::stampTool);

    roll.hints.toolHoverHintText = "old";
    EXPECT_TRUE (type ('v'));
    EXPECT_EQ (roll.tools.currentTool, RollToolState::pencilTool);
    // The tool in use before the switch is kept, here Stamp, and the old hover hint is cleared
    // with the change.
    EXPECT_EQ (roll.keyCommands.previousTool, RollToolState::stampTool);
    EXPECT_TRUE (roll.hints.toolHoverHintText.isEmpty());
}

TEST_F (PianoRollEditorCommandKeys, ALetterReboundFromAFixedCommandDoesWhatTheBindingSays)
{
    // Q quantizes and N aligns the note to its curve until a tool takes their letter.
    const int id = addNote (60, 0.3, 1.0, { { 0.0, 2.0 }, { 1.0, 3.0 } });
    // The note is chosen so that either fixed command would show: quantizing would move its start
    // of 0.3, and aligning to a curve that starts at 2 would turn 60 into 62.
    roll.selection.selectedNoteIds = { id };
    roll.selection.focusNoteId = id;

    const struct
    {
        char letter;
        int action;
        int tool;
    } cases[] { { 'q', KeyBindings::toolPoint, RollToolState::pointTool }, { 'n', KeyBindings::toolCut, RollToolState::cutTool } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.letter);
        KeyBindings::get().setKey (c.action, c.letter);
        // Back to the Pencil, so that the second case cannot pass on the tool the first one chose.
        roll.tools.currentTool = RollToolState::pencilTool;

        EXPECT_TRUE (type (c.letter));
        EXPECT_EQ (roll.tools.currentTool, c.tool);
        EXPECT_DOUBLE_EQ (notes().front().startBeat, 0.3) << "not quantized";
        EXPECT_EQ (notes().front().noteNumber, 60) << "not moved to its curve's start";
    }
}

TEST_F (PianoRollEditorCommandKeys, NMovesANoteByItsCurvesStartAndTheCurveBackKeepingTheSound)
{
    const int id = addNote (60, 0.0, 1.0, { { 0.0, 2.0 }, { 1.0, 3.0 } });
    roll.selection.focusNoteId = id;

    // The curve starts 2 semitones up, so the note goes from 60 to 62 and both values drop by 2.
    // The sound still runs from 62 to 63, as it did before.
    EXPECT_TRUE (type ('n'));
    const auto moved = notes().front();
    EXPECT_EQ (moved.noteNumber, 62);
    ASSERT_EQ (moved.pitchPoints.size(), 2u);
    EXPECT_DOUBLE_EQ (moved.pitchPoints[0].value, 0.0);
    EXPECT_DOUBLE_EQ (moved.pitchPoints[1].value, 1.0);

    roll.selection.focusNoteId = -1;
    // Unlike the quick keys, this one is not taken when it has no note to work on.
    EXPECT_FALSE (type ('n')) << "no working notes: the chain goes on";
}

TEST_F (PianoRollEditorCommandKeys, ZoomToFitFramesTheNotesAndTheNextGestureZoomNeverJumpsOut)
{
    addNote (60, 4.0, 2.0);
    addNote (64, 6.0, 2.0);

    EXPECT_TRUE (type ('z'));
    // The six beats are the four the notes cover, 4 to 8, plus one on either side, which also puts
    // the left edge at 4 - 1 = 3. The nine rows are the five from 60 to 64 plus four more.
    EXPECT_FLOAT_EQ (roll.view.zoomX, 64.0f / 6.0f);
    EXPECT_FLOAT_EQ (roll.view.zoomY, 128.0f / 9.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 3.0f);

    // The fit left the vertical zoom above the gestures' 8: a wheel towards zooming in must not
    // throw it back to 8; towards zooming out it zooms out.
    const float fitted = roll.view.zoomY;
    // Equality is allowed here, since a view already zoomed in this far may simply stay where it
    // is.
    mouse.wheel (300.0f, yAt (62), 0.0f, 0.5f, alt);
    EXPECT_GE (roll.view.zoomY, fitted);

    // One step out from about 14.2 must end between 8 and that value.
    mouse.wheel (300.0f, yAt (62), 0.0f, -0.5f, alt);
    EXPECT_LT (roll.view.zoomY, fitted);
    EXPECT_GT (roll.view.zoomY, 8.0f) << "a step out of 14 is not a jump to 8";
}

TEST_F (PianoRollEditorCommandKeys, QuickKeysNeedANoteSelectionAndAskForTheirCommands)
{
    // With no selection these keys still count as used, so nothing further along the chain sees
    // them.
    EXPECT_TRUE (type ('g'));
    EXPECT_TRUE (type ('r'));
    EXPECT_TRUE (roll.keyCommands.commandRequests.isEmpty()) << "nothing selected: taken, nothing asked";

    const int id = addNote (60, 0.0, 1.0);
    roll.selection.selectedNoteIds = { id };

    EXPECT_TRUE (type ('g'));
    // Two records are read in this test: roll.commandRequests counts requests for dialogs, while
    // the list in keyCommands names the quick commands. Together they tell which way a key went.
    EXPECT_EQ (roll.commandRequests.strum, 1) << "no strum applied yet: the key opens the dialog";
    // Stands for a strum already applied, after which the bare key repeats it instead of asking.
    roll.tools.hasStrumSettings = true;

    EXPECT_TRUE (type ('g'));
    EXPECT_TRUE (type ('k'));
    EXPECT_TRUE (type ('r'));
    // The entries come in the order of the presses. K is missing between them because it asked for
    // its dialog instead.
    EXPECT_EQ (roll.keyCommands.commandRequests, juce::StringArray ({ "quickStrum", "quickRamp" }));
    EXPECT_EQ (roll.lastChopDialogOpening.count, 1) << "no chop settings stored yet: the quick chop asks for the dialog";

    // Settings exist by now, so it is the modifier alone that leads to the dialog.
    EXPECT_TRUE (ctrlKey ('g'));
    EXPECT_EQ (roll.commandRequests.strum, 2) << "Ctrl opens the dialog";
    EXPECT_TRUE (type ('G', shift));
    EXPECT_EQ (roll.commandRequests.groove, 1) << "Shift+G is the groove, not the strum";
}

TEST_F (PianoRollEditorCommandKeys, TheLfoKeyLaysTheLastLfoAgainOnceOneWasAppliedElseOpensTheDialog)
{
    const int id = addNote (60, 0.0, 1.0);
    // The note is only focused, not selected, and it has no curve. The key has to supply both
    // before the dialog can work on a range of points.
    roll.selection.focusNoteId = id;

    // No LFO applied yet: the focused note is selected and the dialog opens over its whole curve,
    // the bare note getting its two ends first.
    EXPECT_TRUE (type ('l'));
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { id }));
    EXPECT_TRUE (roll.lfoDialogRequest.open);
    EXPECT_EQ (roll.lfoDialogRequest.noteId, id);
    // The range is given by point index, so 0 to 1 covers the two ends just added.
    EXPECT_EQ (roll.lfoDialogRequest.firstPoint, 0);
    EXPECT_EQ (roll.lfoDialogRequest.lastPoint, 1);
    EXPECT_TRUE (roll.keyCommands.commandRequests.isEmpty());

    // Once the dialog applied one, the key lays it again without the dialog; Ctrl still opens it.
    roll.lfoDialogRequest = {};
    // Emptied again to show that the quick way also selects the focused note by itself.
    roll.selection.selectedNoteIds.clear();
    roll.hasLastLfo = true;
    EXPECT_TRUE (type ('l'));
    EXPECT_EQ (roll.keyCommands.commandRequests, juce::StringArray ({ "quickLfo" }));
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { id })) << "the focused note first";
    EXPECT_FALSE (roll.lfoDialogRequest.open);

    EXPECT_TRUE (ctrlKey ('l'));
    EXPECT_TRUE (roll.lfoDialogRequest.open);
    // Still the single entry from the bare key, so opening the dialog did not lay an LFO as well.
    EXPECT_EQ (roll.keyCommands.commandRequests.size(), 1);

    // Nothing selected or focused: taken, nothing laid.
    roll.selection.selectedNoteIds.clear();
    // Both must be empty for this case, because a focused note alone would be selected and used.
    roll.selection.focusNoteId = -1;
    EXPECT_TRUE (type ('l'));
    EXPECT_EQ (roll.keyCommands.commandRequests.size(), 1);
}

TEST_F (PianoRollEditorCommandKeys, CtrlShiftRSwitchesTheRunnerOnTheFocusedCurve)
{
    // The runner's stride follows the play position, so switching it on starts it in step with
    // the music: there is no clock of its own to reset.
    ASSERT_FALSE (roll.view.runnerEnabled);
    // The test focuses no note, and the switch works all the same.
    EXPECT_TRUE (ctrlKey ('R', ctrlShift));
    EXPECT_TRUE (roll.view.runnerEnabled);
    EXPECT_TRUE (ctrlKey ('R', ctrlShift));
    EXPECT_FALSE (roll.view.runnerEnabled);
    EXPECT_TRUE (roll.keyCommands.commandRequests.isEmpty()) << "not the quick ramp";
}

TEST_F (PianoRollEditorCommandKeys, CtrlShiftDWritesTheHostedSynthsStateOnTheDesktop)
{
    // The desktop lies under the fixture's own home folder, not the one of whoever runs the tests.
    const auto desktop = home.home().getChildFile ("Desktop");
    const auto dump = desktop.getChildFile ("norvalento_plugin_state.bin");

    EXPECT_TRUE (ctrlKey ('D', ctrlShift));
    EXPECT_FALSE (dump.exists()) << "no synth, no file";

    auto synth = std::make_unique<FakePluginInstance> ("Synth");
    // Eleven characters without the closing null, so the file must hold exactly these bytes.
    synth->state.append ("synth-state", 11);
    // Ownership passes to the host here, and the pointer is empty afterwards.
    ASSERT_TRUE (nvtest::insertInstance (processor.synthHost, std::move (synth), "Synth", "/plugins/Synth.vst3"));

    EXPECT_TRUE (ctrlKey ('D', ctrlShift));
    ASSERT_TRUE (dump.existsAsFile());
    juce::MemoryBlock written;
    dump.loadFileAsData (written);
    EXPECT_EQ (written.toString(), "synth-state");
}

TEST_F (PianoRollEditorCommandKeys, CtrlSOpensTheExportPanelOnItsSketchTab)
{
    EXPECT_TRUE (ctrlKey ('s'));
    EXPECT_TRUE (roll.panels.exportPanelOpen);
    // Checked apart from the open flag, which does not tell which tab is showing.
    EXPECT_EQ (roll.panels.exportTab, 2);
}
} // namespace nvtest
