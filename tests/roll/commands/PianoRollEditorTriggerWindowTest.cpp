#include "live/MidiTriggerDialog.h"
#include "roll/commands/TriggerPopoutWindow.h"
#include "roll/editing/RollEditingFixture.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"

// The MIDI Triggers window in the roll: opening with a first cue, commits and close to the
// processor, the selection's range, learn, and the pop-out window (which needs a display).

namespace nvtest
{
class PianoRollEditorTriggerWindow : public RollEditingFixture
{
public:
    PianoRollEditorTriggerWindow() { roll.triggerWindowOpensUndrawn = true; }

    MidiTriggerDialog* window() { return dynamic_cast<MidiTriggerDialog*> (roll.dialogs.triggerWindow.get()); }

    void runPosted()
    {
        auto calls = std::move (posted);
        posted.clear();

        for (auto& call : calls)
            call();
    }
};

TEST_F (PianoRollEditorTriggerWindow, StaysClosedInTheAppWhileNothingDrawsIt)
{
    roll.triggerWindowOpensUndrawn = false;
    const int children = roll.getNumChildComponents();
    roll.toggleMidiTriggerDialog();
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (roll.getNumChildComponents(), children);
}

TEST_F (PianoRollEditorTriggerWindow, AnEmptyListOpensWithTriggerOneAndClosingStoresIt)
{
    processor.triggerCues.clear();
    roll.toggleMidiTriggerDialog();

    auto* dialog = window();
    ASSERT_NE (dialog, nullptr);
    ASSERT_EQ (dialog->cues.size(), 1u);
    const auto& cue = dialog->cues.front();
    EXPECT_EQ (cue.note, 60);
    EXPECT_EQ (cue.name, "Trigger 1");
    EXPECT_TRUE (cue.allOctaves && cue.anyKey && cue.enabled);
    EXPECT_EQ (cue.endBeat, -1.0);
    EXPECT_EQ (dialog->processor, &processor);

    // Docked at the right edge, 52 px in, vertically centred.
    EXPECT_EQ (dialog->getParentComponent(), &roll);
    EXPECT_EQ (dialog->getWidth(), getMidiTriggerDialogWidth());
    EXPECT_EQ (dialog->getRight(), roll.getWidth() - 52);
    EXPECT_EQ (dialog->getY(), (roll.getHeight() - dialog->getHeight()) / 2);

    // The second toggle closes and commits; the window goes on a later turn.
    roll.toggleMidiTriggerDialog();
    EXPECT_EQ (roll.dialogs.triggerWindow, nullptr);
    ASSERT_EQ (processor.triggerCues.size(), 1u);
    EXPECT_EQ (processor.triggerCues.front().name, "Trigger 1");
    EXPECT_EQ (dialog->getParentComponent(), nullptr);
    runPosted();
}

TEST_F (PianoRollEditorTriggerWindow, CommitsCuesAndSwitchesAndALearnShowsTriggerPlayback)
{
    roll.toggleMidiTriggerDialog();
    auto* dialog = window();
    ASSERT_NE (dialog, nullptr);

    dialog->cues.front().note = 48;
    dialog->loopWhileHeld = true;
    dialog->learnCueIndex = 0;
    dialog->onChange();

    EXPECT_EQ (processor.triggerCues.front().note, 48);
    EXPECT_TRUE (processor.triggerLoopWhileHeld.load());
    EXPECT_FALSE (processor.triggerEnabled);
    EXPECT_EQ (processor.learnCueIndex.load(), 0);
    EXPECT_EQ (roll.timeline.playbackMode, 1) << "a learning cue needs trigger playback";
    EXPECT_EQ (processor.playbackMode.load(), 1);

    // Closing ends the learn and shows automatic playback again.
    dialog->onClose();
    EXPECT_EQ (processor.learnCueIndex.load(), -1);
    EXPECT_EQ (roll.timeline.playbackMode, 0);
    EXPECT_EQ (processor.playbackMode.load(), 0);
    runPosted();
}

TEST_F (PianoRollEditorTriggerWindow, TheRangeQueryTakesTheRulerElseTheSelection)
{
    const int a = addNote (60, 2.0, 1.0);
    const int b = addNote (62, 5.0, 2.0);
    roll.selection.selectedNoteIds = { a, b };

    roll.timeline.rulerRangeActive = true;
    roll.timeline.rulerRangeStart = 4.0;
    roll.timeline.rulerRangeEnd = 8.0;
    EXPECT_EQ (roll.getTriggerRangeFromSelection(), std::make_pair (4.0, 8.0));

    roll.timeline.rulerRangeActive = false;
    EXPECT_EQ (roll.getTriggerRangeFromSelection(), std::make_pair (2.0, 7.0));

    roll.selection.selectedNoteIds.clear();
    EXPECT_EQ (roll.getTriggerRangeFromSelection(), std::make_pair (-1.0, -1.0));

    // The window asks through its callback.
    roll.selection.selectedNoteIds = { b };
    roll.toggleMidiTriggerDialog();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->onRangeQuery(), std::make_pair (5.0, 7.0));
    roll.toggleMidiTriggerDialog();
    runPosted();
}

TEST_F (PianoRollEditorTriggerWindow, WithoutAProcessorItOpensWithTheFirstCueAndCommitsNothing)
{
    roll.processor = nullptr;
    const auto before = processor.triggerCues.size();
    roll.toggleMidiTriggerDialog();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->cues.size(), 1u);
    window()->onChange();
    roll.toggleMidiTriggerDialog();
    EXPECT_EQ (processor.triggerCues.size(), before);
    runPosted();
}

// A desktop window needs a display; run under xvfb-run.
TEST (TriggerPopoutX11, PopsOutTitledAboveOtherWindowsAndItsCloseButtonDocks)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    ScopedIgnoreXErrors xErrors;
    NorvalentoAudioProcessor processor;
    FakeRollClocks clocks;
    PianoRollEditor roll (processor.noteStore, clocks);
    roll.processor = &processor;
    roll.setSize (900, 600);
    roll.triggerWindowOpensUndrawn = true;
    std::vector<std::function<void()>> posted;
    roll.postAsync = [&posted] (std::function<void()> call) { posted.push_back (std::move (call)); };

    roll.toggleMidiTriggerDialog();
    auto* dialog = dynamic_cast<MidiTriggerDialog*> (roll.dialogs.triggerWindow.get());
    ASSERT_NE (dialog, nullptr);

    dialog->onPopOutToggle();
    auto* window = dynamic_cast<TriggerPopoutWindow*> (roll.dialogs.triggerPopout.get());
    ASSERT_NE (window, nullptr);
    dispatchPendingMessages();

    EXPECT_EQ (window->getName(), "MIDI Triggers - Norvalento");
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_TRUE (dialog->poppedOut);
    EXPECT_EQ (window->getContentComponent(), dialog);

    // The title as the X server has it. (Keeping it above is the window manager's work: without one,
    // as under a bare Xvfb, no _NET_WM_STATE is set, so isAlwaysOnTop above is what is checked.)
    const auto id = juce::String::toHexString ((juce::pointer_sized_int) window->getWindowHandle());
    juce::ChildProcess xprop;

    if (xprop.start ("xprop -id 0x" + id + " WM_NAME"))
    {
        const auto out = xprop.readAllProcessOutput();
        EXPECT_TRUE (out.contains ("MIDI Triggers - Norvalento")) << out;
    }

    // The close button docks instead of closing.
    window->closeButtonPressed();
    EXPECT_EQ (roll.dialogs.triggerPopout, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &roll);
    EXPECT_FALSE (dialog->poppedOut);
    EXPECT_EQ (roll.dialogs.triggerWindow.get(), dialog);

    // Popped out again, closing takes the window away too.
    dialog->onPopOutToggle();
    ASSERT_NE (roll.dialogs.triggerPopout, nullptr);
    dialog->onClose();
    EXPECT_EQ (roll.dialogs.triggerPopout, nullptr);
    EXPECT_EQ (roll.dialogs.triggerWindow, nullptr);

    for (auto& call : posted)
        call();

    dispatchPendingMessages();
}
} // namespace nvtest
