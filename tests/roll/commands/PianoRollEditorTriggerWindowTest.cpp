/*
 * Drives the trigger window the way a user does: open it by toggling, edit its fields or press at
 * its layout's rectangles, then read back what reached the processor and the roll's timeline. The
 * dialog works on its own copy of the cues, and its onChange and onClose callbacks carry that copy
 * to the processor. A learn travels the other way: the key goes through the processor, and a timer
 * tick brings it into the dialog. One test leaves the window out and counts allocations and lock
 * waits in processBlock. The pop-out test builds its own roll, because it needs a real desktop
 * window.
 */
#include "live/MidiTriggerDialog.h"
#include "roll/commands/TriggerPopoutWindow.h"
#include "roll/editing/RollEditingFixture.h"
#include "support/AllocationCounter.h"
#include "support/ComponentSnapshot.h"
#include "support/LockWaitCounter.h"
#include "support/MessageQueue.h"
#include "support/ProcessorDriver.h"
#include "support/ScopedIgnoreXErrors.h"

// The MIDI Triggers window in the roll: opening with a first cue, commits and close to the
// processor, the selection's range, learn, and the pop-out window (which needs a display).

namespace nvtest
{
class PianoRollEditorTriggerWindow : public RollEditingFixture
{
public:
    // Gives null when no window is open, so the tests use it both to reach the dialog and to check
    // that it closed.
    MidiTriggerDialog* window() { return dynamic_cast<MidiTriggerDialog*> (roll.dialogs.triggerWindow.get()); }

    void runPosted()
    {
        // The list is moved out before the loop, so a call that posts again appends to the emptied
        // member and not to the vector being walked. Such a late call waits for the next
        // runPosted.
        auto calls = std::move (posted);
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly.
        posted.clear();

        for (auto& call : calls)
            call();
    }
};

TEST_F (PianoRollEditorTriggerWindow, AnEmptyListOpensWithTriggerOneAndClosingStoresIt)
{
    // With no cues to copy, the one found in the dialog below must have been made by opening it.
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
    // The pointer can still be read here because the dialog's removal waits among the posted
    // calls. Running them before this check would leave it dangling.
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
    // Sets by hand what a right click on a cue's key box does, so this test covers the commit
    // without depending on the layout.
    dialog->learningCue = 0;
    dialog->onChange();

    EXPECT_EQ (processor.triggerCues.front().note, 48);
    EXPECT_TRUE (processor.triggerLoopWhileHeld.load());
    // Trigger playback is only borrowed for the learn: the mode reads 1 while triggerEnabled stays
    // false, and it falls back to 0 once the learn ends.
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
    // The notes cover beats 2 to 3 and 5 to 7, so the selection's range runs from the earliest
    // start to the latest end, 2 to 7, gap included.
    const int a = addNote (60, 2.0, 1.0);
    const int b = addNote (62, 5.0, 2.0);
    roll.selection.selectedNoteIds = { a, b };

    roll.timeline.rulerRangeActive = true;
    roll.timeline.rulerRangeStart = 4.0;
    roll.timeline.rulerRangeEnd = 8.0;
    EXPECT_EQ (roll.getTriggerRangeFromSelection(), std::make_pair (4.0, 8.0));

    // Only the flag is dropped. The 4 and 8 are still stored, which shows that the flag decides
    // and not the values.
    roll.timeline.rulerRangeActive = false;
    EXPECT_EQ (roll.getTriggerRangeFromSelection(), std::make_pair (2.0, 7.0));

    roll.selection.selectedNoteIds.clear();
    // With neither a ruler range nor a selection, the pair of -1 stands for no range.
    EXPECT_EQ (roll.getTriggerRangeFromSelection(), std::make_pair (-1.0, -1.0));

    // The window asks through its callback.
    roll.selection.selectedNoteIds = { b };
    roll.toggleMidiTriggerDialog();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->rangeProvider(), std::make_pair (5.0, 7.0));
    roll.toggleMidiTriggerDialog();
    runPosted();
}

TEST_F (PianoRollEditorTriggerWindow, WithoutAProcessorItOpensWithTheFirstCueAndCommitsNothing)
{
    // Only the roll loses its pointer. The fixture's processor lives on, so its cue count can show
    // that nothing was written.
    roll.processor = nullptr;
    const auto before = processor.triggerCues.size();
    roll.toggleMidiTriggerDialog();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->cues.size(), 1u);
    // Both ways of committing are tried without a processor: the change callback here and the
    // closing toggle on the next line.
    window()->onChange();
    roll.toggleMidiTriggerDialog();
    EXPECT_EQ (processor.triggerCues.size(), before);
    runPosted();
}

juce::MidiBuffer noteOnAt (int note, int channel = 1)
{
    juce::MidiBuffer midi;
    // The cast picks JUCE's integer velocity overload; a plain int would be ambiguous between that
    // and the float one. The event sits at sample 0, the start of the block.
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), 0);
    return midi;
}

TEST_F (PianoRollEditorTriggerWindow, AKeyPlayedThroughTheAudioThreadIsLearntOnItsCueAndClosingEndsALearn)
{
    processor.triggerCues.clear();
    nvtest::ProcessorDriver driver (processor);
    roll.toggleMidiTriggerDialog();
    auto* dialog = window();
    ASSERT_NE (dialog, nullptr);
    // Answers "no range", so the cue added next does not depend on what the roll has selected.
    dialog->rangeProvider = [] { return std::make_pair (-1.0, -1.0); };
    // The flag in pressAt tells a right click from a left one. Adding a cue commits at once, so
    // the processor already holds two on the next line.
    dialog->pressAt (dialog->getLayout().addTrigger.getCentre(), false);
    ASSERT_EQ (processor.triggerCues.size(), 2u);

    // A right click on the second cue's key: WAITING, and trigger playback to hear the key.
    dialog->pressAt (dialog->getLayout().rows[1].noteBox.getCentre(), true);
    EXPECT_EQ (dialog->learningCue, 1);
    EXPECT_EQ (processor.playbackMode.load(), 1);
    EXPECT_FALSE (processor.triggerEnabled);

    // Deleting the cue before it keeps the learn on the same cue, now first.
    dialog->pressAt (dialog->getLayout().rows[0].deleteButton.getCentre(), false);
    EXPECT_EQ (dialog->learningCue, 0);
    EXPECT_EQ (processor.learnCueIndex.load(), 0);
    ASSERT_EQ (processor.triggerCues.size(), 1u);
    // A first cue starts on note 60, so finding 49 here proves that the second cue is the one that
    // survived.
    EXPECT_EQ (processor.triggerCues[0].note, 49);

    // The order matters: the key must pass through the processor, then its audio events are
    // serviced, and only then can the timer tick find a learnt key to show.
    driver.run (1, noteOnAt (64));
    Note recorded;
    processor.serviceAudioEvents (recorded);
    dialog->timerCallback();

    EXPECT_EQ (dialog->learningCue, -1);
    // The learn is finished and its cue is remembered separately, under the index it had after the
    // deletion.
    EXPECT_EQ (dialog->learnedCue, 0);
    EXPECT_EQ (dialog->cues[0].note, 64);
    EXPECT_FALSE (dialog->cues[0].anyKey);
    EXPECT_EQ (processor.triggerCues[0].note, 64);
    EXPECT_EQ (processor.playbackMode.load(), 0) << "the learn is over: the musician's own choice again";

    // Closing in the middle of a learn withdraws it.
    dialog->pressAt (dialog->getLayout().rows[0].noteBox.getCentre(), true);
    EXPECT_EQ (processor.learnCueIndex.load(), 0);
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_NE (window(), nullptr) << "Shift+Escape leaves the window open";
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (processor.learnCueIndex.load(), -1);
    EXPECT_EQ (processor.playbackMode.load(), 0);
    EXPECT_EQ (roll.timeline.playbackMode, 0);
    runPosted();
}

TEST_F (PianoRollEditorTriggerWindow, AStateLoadedUnderTheOpenWindowWinsOverItsCopy)
{
    // Serves only to produce a saved state with two cues, which is later loaded into the fixture's
    // processor.
    NorvalentoAudioProcessor other;
    for (const int note : { 70, 71 })
    {
        TriggerCue cue;
        cue.note = note;
        cue.name = "Loaded";
        other.triggerCues.push_back (cue);
    }
    juce::MemoryBlock state;
    other.getStateInformation (state);

    for (const bool tickFirst : { true, false })
    {
        SCOPED_TRACE (tickFirst ? "the timer sees the load" : "closed before a tick");
        // The first pass leaves the two loaded cues in the processor, so each pass starts again
        // from an empty list.
        processor.triggerCues.clear();
        roll.toggleMidiTriggerDialog();
        auto* dialog = window();
        ASSERT_NE (dialog, nullptr);
        int writes = 0;
        // The original callback is kept and called from the wrapper, so commits still reach the
        // processor while being counted. The wrapper captures locals by reference, so the dialog
        // has to close within the same pass.
        auto commit = dialog->onChange;
        dialog->onChange = [&] { ++writes; commit(); };
        dialog->pressAt (dialog->getLayout().rows[0].noteBox.getCentre(), true);
        dialog->selectedCue = 0;
        // Arming the learn above may itself commit, so the count starts afresh just before the
        // load.
        writes = 0;

        processor.setStateInformation (state.getData(), (int) state.getSize());

        if (tickFirst)
        {
            dialog->timerCallback();
            // A write here would put the dialog's single old cue over the two just loaded.
            EXPECT_EQ (writes, 0) << "the load's ended learn is no learnt key";
            ASSERT_EQ (dialog->cues.size(), 2u);
            EXPECT_EQ (dialog->cues[0].note, 70);
            EXPECT_EQ (dialog->learningCue, -1);
            EXPECT_EQ (dialog->learnedCue, -1);
            EXPECT_EQ (dialog->selectedCue, -1);
        }

        // In the second pass no tick has refreshed the dialog, which still holds its one old cue.
        // Closing normally commits, yet the loaded pair has to stay.
        roll.toggleMidiTriggerDialog();
        ASSERT_EQ (processor.triggerCues.size(), 2u);
        EXPECT_EQ (processor.triggerCues[1].note, 71);
        runPosted();
    }
}

TEST_F (PianoRollEditorTriggerWindow, ProcessBlockWithSixteenCuesAndALearnArmedAllocatesAndWaitsForNothing)
{
    processor.triggerCues.assign (16, TriggerCue {});
    for (int i = 0; i < 16; ++i)
        processor.triggerCues[(size_t) i].note = 40 + i;
    // The cues were edited directly on the processor, so the change is committed before any block
    // runs.
    processor.commitTriggerChanges();
    processor.playbackMode = 1;
    addNote (45, 0.0, 2.0);
    nvtest::ProcessorDriver driver (processor);

    juce::AudioBuffer<float> audio (2, nvtest::kBlock);
    juce::MidiBuffer midi;
    // Reserves room up front, so that adding events in the counted pass does not make the test's
    // own buffer allocate.
    midi.ensureSize (4096);

    // Keys start and restart cues; the second pass, with a learn armed, is the one counted.
    const auto play = [&]
    {
        for (int block = 0; block < 8; ++block)
        {
            midi.clear();
            // Blocks 0, 2, 4 and 6 carry keys 40, 42, 44 and 46, each matching one of the cues on
            // 40 to 55. The odd blocks run without MIDI.
            if (block % 2 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + block, (juce::uint8) 90), 0);
            processor.processBlock (audio, midi);
        }
    };

    play();
    // Armed before the counters exist, so the cost of arming on this thread is not charged to
    // processBlock.
    processor.triggerSnapshots.startCueLearn (5);
    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;
    play();

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
    // Nothing services the processor's events in this test, so the learnt key is still waiting in
    // the mailbox.
    EXPECT_TRUE (processor.triggerSnapshots.isMailboxFull()) << "the learn took its key";
}

// A desktop window needs a display; run under xvfb-run.
TEST (TriggerPopoutX11, PopsOutTitledAboveOtherWindowsAndItsCloseButtonDocks)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    // Declared first so that it is destroyed last and still covers X errors raised while the roll
    // is torn down.
    ScopedIgnoreXErrors xErrors;
    NorvalentoAudioProcessor processor;
    FakeRollClocks clocks;
    PianoRollEditor roll (processor.noteStore, clocks);
    roll.processor = &processor;
    roll.setSize (900, 600);
    std::vector<std::function<void()>> posted;
    roll.postAsync = [&posted] (std::function<void()> call) { posted.push_back (std::move (call)); };

    roll.toggleMidiTriggerDialog();
    auto* dialog = dynamic_cast<MidiTriggerDialog*> (roll.dialogs.triggerWindow.get());
    ASSERT_NE (dialog, nullptr);

    dialog->onPopOut();
    auto* window = dynamic_cast<TriggerPopoutWindow*> (roll.dialogs.triggerPopout.get());
    ASSERT_NE (window, nullptr);
    dispatchPendingMessages();

    EXPECT_EQ (window->getName(), "MIDI Triggers - Norvalento");
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_TRUE (dialog->poppedOut);
    // Popping out rehouses the same dialog object instead of building a new one, so its cues and
    // any learn go with it.
    EXPECT_EQ (window->getContentComponent(), dialog);
    EXPECT_NE (dialog->getParentComponent(), &roll);
    EXPECT_TRUE (window->isParentOf (dialog));
    nvtest::saveComponentSnapshot (*window, "midi-triggers-popped-out");

    // The title as the X server has it. (Keeping it above is the window manager's work: without one,
    // as under a bare Xvfb, no _NET_WM_STATE is set, so isAlwaysOnTop above is what is checked.)
    const auto id = juce::String::toHexString ((juce::pointer_sized_int) window->getWindowHandle());
    juce::ChildProcess xprop;

    if (xprop.start ("xprop -id 0x" + id + " WM_NAME"))
    {
        // Blocks until xprop has closed its output, so the whole reply is available to the check.
        const auto out = xprop.readAllProcessOutput();
        EXPECT_TRUE (out.contains ("MIDI Triggers - Norvalento")) << out;
    }

    // The close button docks instead of closing.
    window->closeButtonPressed();
    EXPECT_EQ (roll.dialogs.triggerPopout, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &roll);
    EXPECT_FALSE (dialog->poppedOut);
    // Docking gives back the very same dialog, so edits made in the pop-out are not lost.
    EXPECT_EQ (roll.dialogs.triggerWindow.get(), dialog);

    // Popped out again, closing takes the window away too.
    dialog->onPopOut();
    ASSERT_NE (roll.dialogs.triggerPopout, nullptr);
    dialog->onClose();
    EXPECT_EQ (roll.dialogs.triggerPopout, nullptr);
    EXPECT_EQ (roll.dialogs.triggerWindow, nullptr);

    // The deferred calls run while the roll and processor still exist; the messages they leave are
    // dispatched afterwards.
    for (auto& call : posted)
        call();

    dispatchPendingMessages();
}
} // namespace nvtest
