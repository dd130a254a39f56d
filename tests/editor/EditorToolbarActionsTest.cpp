/*
 * Clicks the toolbar's widgets with made-up mouse events and checks what reaches the processor,
 * the roll and the messages shown to the user; a second group stretches the whole sketch to
 * another tempo. A click acts at once, while the state of undo and redo, the sound waves, the
 * record pulse and the hover hints arrive with rig.tick(), so those tests tick before they look.
 * Notes are read as copies from the store and found again by id. The rig also supplies the clocks,
 * the displays and the queue of scheduled calls, and starts as a plug-in unless a test asks for
 * the standalone wrapper.
 */
#include "editor/EditorTestRig.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::EditorTestRig;
using nvtest::ToolbarMouse;

// The pitch is fixed because these tests are about time. The id that comes back is the handle
// findNote looks for after the notes were stretched or undone.
int addNote (NoteStore& store, double start, double length)
{
    Note note;
    note.noteNumber = 60;
    note.startBeat = start;
    note.lengthBeats = length;
    return store.addNoteWithData (note);
}

// The pointer leads into the vector passed in. With a temporary from copyNotes() it is good until
// the end of that expression and must not be stored. The result is null when no note has the id.
const Note* findNote (const std::vector<Note>& notes, int id)
{
    for (const auto& n : notes)
        if (n.id == id)
            return &n;

    return nullptr;
}

/** The hover-hint listener attached to a widget. */
NorvalentoAudioProcessorEditor::HL* hintOf (NorvalentoAudioProcessorEditor& editor, const juce::Component& widget)
{
    // The list holds plain listeners, so the cast picks out the hint listeners, and the widget is
    // compared by address.
    for (auto* listener : editor.hoverHintListeners)
        if (auto* hl = dynamic_cast<NorvalentoAudioProcessorEditor::HL*> (listener); hl != nullptr && &hl->getWidget() == &widget)
            return hl;

    return nullptr;
}

// A whole click in the middle of the widget, with the left button unless told otherwise.
void press (juce::Component& widget, juce::ModifierKeys mods = ToolbarMouse::left())
{
    ToolbarMouse::click (widget, ToolbarMouse::centre (widget), mods);
}
} // namespace

TEST (EditorToolbarActions, FollowSwitchesOnlyBetweenOffAndThePlayHead)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& tools = editor.roll.tools;
    // Starts from a mode that a click cannot choose, with a note to follow, so the test sees both
    // the mode and the note id being dropped.
    tools.followMode = 2;
    tools.followNoteId = 7;
    rig.tick();
    EXPECT_EQ (editor.followButton.mode, 2);

    press (editor.followButton, ToolbarMouse::right()); // any button
    EXPECT_EQ (tools.followMode, 0);
    EXPECT_EQ (tools.followNoteId, -1);
    // No tick in between: the click handler itself updates the button.
    EXPECT_EQ (editor.followButton.mode, 0);

    press (editor.followButton);
    EXPECT_EQ (tools.followMode, 1);
    EXPECT_EQ (editor.followButton.mode, 1);

    press (editor.revealButton);
    EXPECT_TRUE (tools.revealMode);
    EXPECT_TRUE (editor.revealButton.lit);
}

TEST (EditorToolbarActions, SoundRecordAndMetronomeFlipTheirProcessorFlags)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& p = rig.processor;

    press (editor.soundButton);
    // The flag on the processor and the one on the button are opposites: muted is true when
    // soundOn is false.
    EXPECT_TRUE (p.outputMuted.load());
    EXPECT_FALSE (editor.soundButton.soundOn);
    press (editor.soundButton);
    EXPECT_FALSE (p.outputMuted.load());
    EXPECT_TRUE (editor.soundButton.soundOn);

    press (editor.recordButton);
    EXPECT_TRUE (p.midiTakeRecorder.recordMidiNotes.load());
    EXPECT_TRUE (editor.recordButton.armed);

    press (editor.metronomeButton);
    EXPECT_TRUE (p.metronome.metronomeOn.load());
    EXPECT_TRUE (editor.metronomeButton.on);

    press (editor.micButton);
    EXPECT_TRUE (editor.micButton.active);
    press (editor.micButton);
    EXPECT_FALSE (editor.micButton.active);
}

TEST (EditorToolbarActions, UndoAndRedoActOnlyWithHistoryAndTheTickShowsWhichThereIs)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    rig.tick();
    EXPECT_FALSE (editor.undoButton.enabled);
    EXPECT_FALSE (editor.redoButton.enabled);

    // An empty history: the click does nothing (the disabled button does not even fire).
    editor.undoOrRedo (false);
    // An undo that had run would have left something to redo.
    EXPECT_FALSE (store.canRedo());

    // The step is pushed while the store is still empty, so the undo below goes back to no notes
    // at all.
    store.pushUndo();
    addNote (store, 0.0, 1.0);
    rig.tick();
    EXPECT_TRUE (editor.undoButton.enabled);

    // Changed on the roll alone and not in the store. The undo reads the groove back from the
    // store, so the swing returns to 0.
    editor.roll.tools.grooveSettings.swing = 0.3f;
    press (editor.undoButton);
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_EQ (editor.roll.tools.grooveSettings.swing, 0.0f) << "the groove comes back from the store";
    rig.tick();
    EXPECT_FALSE (editor.undoButton.enabled);
    EXPECT_TRUE (editor.redoButton.enabled);

    press (editor.redoButton);
    EXPECT_EQ (store.copyNotes().size(), 1u);
    // The redo refreshes the roll's cache itself, as no tick has run since the press.
    EXPECT_EQ (editor.roll.noteCache.size(), 1u) << "a press before the next tick finds the note the redo brought back";
}

TEST (EditorToolbarActions, TheSynthTabSwitchesPagesAndTempoChangesReachTheProcessor)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    press (editor.synthTab);
    EXPECT_EQ (editor.currentPage, 1);
    press (editor.synthTab);
    EXPECT_EQ (editor.currentPage, 0);

    // Calls the handler the display would call, so no text has to be typed.
    editor.bpmDisplay.onBpmChange (95.5);
    EXPECT_EQ (rig.processor.tempoBpm.load(), 95.5);
}

TEST (EditorToolbarActions, InThePluginATempoClickSaysTheHostOwnsTheTempo)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // Without the lock the press below would mean something else, so the test stops here if the
    // rig did not come up as a plug-in.
    ASSERT_TRUE (editor.bpmDisplay.lockedToHost);

    ToolbarMouse::press (editor.bpmDisplay, ToolbarMouse::centre (editor.bpmDisplay));
    const auto& notices = editor.roll.notices;
    EXPECT_EQ (notices.statusMessage, "Tempo follows your DAW - change it there");
    // The end time is measured against the rig's own counter, so the 4 seconds do not depend on
    // how fast the test runs.
    EXPECT_EQ (notices.statusMessageUntilMs - rig.clocks.counterMs, 4000u);
    EXPECT_TRUE (editor.bpmDisplay.dawLinked);
}

TEST (EditorToolbarActions, PlayingWithRecordingArmedFreezesThePlayRangeAtTheSongEnd)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& transport = rig.processor.transport;
    auto& timeline = editor.roll.timeline;
    addNote (rig.processor.noteStore, 0.0, 13.0);
    // Brings the new note into the roll's cache without a tick; the song end below is worked out
    // from the roll's side.
    editor.roll.syncNoteCache();
    rig.processor.midiTakeRecorder.recordMidiNotes = true;
    const double songEnd = editor.roll.getSongEndBeat();
    ASSERT_GT (songEnd, 0.0);

    editor.roll.callbacks.onPlayRequest (2.0);
    EXPECT_TRUE (transport.transportPlaying.load());
    EXPECT_EQ (transport.transportBeat.load(), 2.0);
    EXPECT_EQ (timeline.playRangeEndBeat, songEnd);

    // A second request while the transport plays stops it, and the frozen range goes back to 0.
    editor.roll.callbacks.onPlayRequest (0.0);
    EXPECT_FALSE (transport.transportPlaying.load());
    EXPECT_TRUE (transport.stopRequested.load());
    EXPECT_EQ (timeline.playRangeEndBeat, 0.0);

    // Not armed: the range is left alone.
    rig.processor.midiTakeRecorder.recordMidiNotes = false;
    editor.roll.callbacks.onPlayRequest (1.0);
    EXPECT_EQ (timeline.playRangeEndBeat, 0.0);
}

TEST (EditorToolbarActions, PlayStartsAtTheMarkerCountsInWhenRecordingAndStopsWhatPlays)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& transport = rig.processor.transport;
    editor.roll.tools.markerBeat = 4.0;

    press (editor.playButton);
    EXPECT_TRUE (transport.transportPlaying.load());
    EXPECT_EQ (transport.transportBeat.load(), 4.0);
    press (editor.playButton);
    EXPECT_FALSE (transport.transportPlaying.load());

    // Armed with the count-in preference on: one bar of clicks first; a second press cancels it.
    Settings::get().recordCountIn = true;
    rig.processor.midiTakeRecorder.recordMidiNotes = true;
    press (editor.playButton);
    // During the count-in the transport stands still. Playing starts when the clicks are over,
    // which is why a second press can still call it off.
    EXPECT_TRUE (editor.roll.tick.countInActive);
    EXPECT_FALSE (transport.transportPlaying.load());
    press (editor.playButton);
    EXPECT_FALSE (editor.roll.tick.countInActive);
    EXPECT_FALSE (transport.transportPlaying.load());

    // Output off: a banner, nothing starts.
    rig.processor.outputEnabled = false;
    press (editor.playButton);
    EXPECT_FALSE (transport.transportPlaying.load());
    EXPECT_EQ (editor.roll.notices.bannerLine1, "Output is disabled");
    rig.processor.outputEnabled = true;
}

TEST (EditorToolbarActions, WithoutAnAudioDeviceSpaceAndPlaySayWhyNothingStarts)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& transport = rig.processor.transport;
    // Replaces the question to the audio system, so the result does not depend on the machine the
    // test runs on.
    editor.hasNoAudioDevice = [] { return true; };

    press (editor.playButton);
    EXPECT_FALSE (transport.transportPlaying.load()) << "no PLAYING and no pause icon over a play head that stands";
    EXPECT_EQ (editor.roll.notices.bannerLine1, "No audio device is open");
    EXPECT_EQ (editor.roll.notices.bannerLine2, "Nothing can play: choose an output in Settings > Audio Settings...");

    // Emptied so that the check after the space bar cannot pass on the text left by the button.
    editor.roll.notices.bannerLine1.clear();
    // The space bar comes in through the editor's key handler and not through the button, so it
    // needs a check of its own.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_FALSE (transport.transportPlaying.load());
    EXPECT_EQ (editor.roll.notices.bannerLine1, "No audio device is open");

    editor.hasNoAudioDevice = [] { return false; };
    press (editor.playButton);
    EXPECT_TRUE (transport.transportPlaying.load());
}

TEST (EditorToolbarActions, HoverHintsReplaceTheToolHintWhileThePointerIsOverAWidget)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& bar = editor.statusBar;
    rig.tick();
    const auto toolHint = bar.text;
    ASSERT_TRUE (toolHint.isNotEmpty());

    for (auto* widget : std::initializer_list<juce::Component*> { &editor.recordButton, &editor.followButton, &editor.revealButton,
                                                                  &editor.fileButton, &editor.undoButton, &editor.redoButton,
                                                                  &editor.synthTab, &editor.playButton, &editor.soundButton,
                                                                  &editor.metronomeButton })
        EXPECT_NE (hintOf (editor, *widget), nullptr) << widget->getName();

    EXPECT_EQ (hintOf (editor, editor.micButton), nullptr) << "the microphone has no hint";
    // Matches the ten widgets listed above. A new widget with a hint needs both an entry there and
    // a new count here.
    EXPECT_EQ (editor.hoverHintListeners.size(), 10);

    auto* play = hintOf (editor, editor.playButton);
    auto* sound = hintOf (editor, editor.soundButton);
    // One event serves both listeners although it was made for the play button: a listener shows
    // the hint of its own widget and does not look at the event's component.
    const auto event = ToolbarMouse::event (editor.playButton, { 2, 2 }, {});

    play->mouseEnter (event);
    rig.tick();
    EXPECT_EQ (bar.text, "Play/Pause - toggle local playback from the playhead marker");
    EXPECT_FLOAT_EQ (bar.alpha, 1.0f);

    // Leaving one widget and entering the next both happen between two ticks, so the status bar
    // goes straight from one hint to the other.
    play->mouseExit (event);
    sound->mouseEnter (event);
    rig.tick();
    EXPECT_EQ (bar.text, "Mute/unmute audio output");
    EXPECT_TRUE (bar.badge.isEmpty() && bar.icon.isNull());

    sound->mouseExit (event);
    rig.tick();
    EXPECT_EQ (bar.text, toolHint);
    EXPECT_FLOAT_EQ (bar.alpha, 1.0f);
}

TEST (EditorToolbarActions, TheTickLightsTheSoundWavesWithHysteresisAndPulsesTheRecordButton)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& peak = rig.processor.monitoring.outputPeak;

    // The order matters, since each value starts from the state the one before left. Off stays off
    // at 0.004 and turns on at 0.0045; on stays on at 0.001 and turns off at 0.0008. At 0.003,
    // between the two limits, it stays off, which keeps the waves from flickering on a quiet
    // signal.
    for (const auto& [value, sounding] : { std::pair<float, bool> { 0.004f, false }, { 0.0045f, true }, { 0.001f, true },
                                           { 0.0008f, false }, { 0.003f, false } })
    {
        peak = value;
        rig.tick();
        EXPECT_EQ (editor.soundButton.sounding, sounding) << value;
    }

    rig.processor.outputMuted = true;
    rig.tick();
    EXPECT_FALSE (editor.soundButton.soundOn);

    rig.processor.midiTakeRecorder.recordMidiNotes = true;
    rig.tick();
    EXPECT_TRUE (editor.recordButton.armed);
    // Armed is not yet recording: the second flag needs a running transport as well.
    EXPECT_FALSE (editor.recordButton.recordingNow);

    rig.processor.transport.transportPlaying = true;
    rig.tick();
    EXPECT_TRUE (editor.recordButton.recordingNow);
    EXPECT_FLOAT_EQ (editor.recordButton.pulsePhase, 0.25f);

    for (int tick = 0; tick < 25; ++tick)
        rig.tick();

    // One tick before the loop and 25 in it make 26 steps of 0.25, or 6.5. Taking off a full turn
    // of about 6.2832 leaves 0.2168. The tolerance is for the rounding that adds up over the
    // steps.
    EXPECT_NEAR (editor.recordButton.pulsePhase, 26 * 0.25f - juce::MathConstants<float>::twoPi, 1.0e-4f);
}

TEST (EditorToolbarActions, AStateLoadWhileFullscreenCoversTheDisplayByOnePixelEachSide)
{
    // One pixel more on each side moves the corner by -1 and adds 2 to both sizes, so 1920 x 1080
    // becomes 1922 x 1082. A width of 0 stays 0 and does not grow to 2, as the next line shows.
    EXPECT_EQ (fullscreenFitBounds ({ 0, 0, 1920, 1080 }), juce::Rectangle<int> (-1, -1, 1922, 1082));
    EXPECT_EQ (fullscreenFitBounds ({ 1920, 0, 0, 1080 }), juce::Rectangle<int> (1919, -1, 0, 1082));

    EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    rig.runScheduled();
    rig.tick();  // the first tick only sets the window up
    // The flag is set directly; the test needs the editor to believe it is fullscreen, not a real
    // window that covers the display.
    editor.fullscreen.isFullscreen = true;
    rig.processor.stateReloadPending = true;
    rig.tick();
    // The new size is applied by a scheduled call after the tick, so the bounds are not right
    // until the queue has run.
    rig.runScheduled();
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (-1, -1, 1922, 1082));

    // No display under the window: nothing moves.
    rig.displays.displays.clear();
    // Bounds that match no display, so that any fitting would be noticed.
    editor.setBounds (10, 10, 900, 600);
    rig.processor.stateReloadPending = true;
    rig.tick();
    rig.runScheduled();
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (10, 10, 900, 600));
}

//==================================================================================================
TEST (EditorTempoStretch, StretchesNotesLanesCuesAndTheLoopEndInOneUndoStep)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& p = rig.processor;
    auto& store = p.noteStore;

    // The stretch multiplies by new over old tempo, 90 / 120 = 0.75. So 8 becomes 6, a length of 2
    // becomes 1.5, the bounded cue's end goes from 12 to 9 and the loop end from 16 to 12.
    const int note = addNote (store, 8.0, 2.0);
    const int lane = store.addCcLane (74, "Cutoff");
    CurvePoint point;
    point.time = 8.0;
    point.value = 0.5;
    store.appendCcLanePoints (lane, { point });

    TriggerCue openEnded, bounded;
    openEnded.beat = 4.0;
    openEnded.endBeat = 0.0;
    bounded.beat = 8.0;
    bounded.endBeat = 12.0;
    bounded.loopBack = 2.0;
    bounded.loopDur = 4.0;
    p.triggerCues = { openEnded, bounded };
    p.loopEndBeat = 16.0;
    // The loop end lives in the processor and in the roll, and the tick copies the roll's value
    // over. Both have to start out equal and both have to be stretched.
    editor.roll.timeline.manualLoopEndBeat = 16.0;
    // Drops the steps that the setup may have left, so that one undo followed by an empty history
    // proves the stretch was a single step.
    store.clearUndoHistory();

    editor.stretchMidiToBpm (120.0, 90.0, false);

    const auto notes = store.copyNotes();
    ASSERT_NE (findNote (notes, note), nullptr);
    EXPECT_DOUBLE_EQ (findNote (notes, note)->startBeat, 6.0);
    EXPECT_DOUBLE_EQ (findNote (notes, note)->lengthBeats, 1.5);
    EXPECT_DOUBLE_EQ (store.copyCcLanes().front().points.front().time, 6.0);
    EXPECT_EQ (p.triggerCues[0].beat, 3.0);
    EXPECT_EQ (p.triggerCues[0].endBeat, 0.0) << "a cue without an end keeps none";
    EXPECT_EQ (p.triggerCues[1].beat, 6.0);
    EXPECT_EQ (p.triggerCues[1].endBeat, 9.0);
    EXPECT_EQ (p.triggerCues[1].loopBack, 1.5);
    EXPECT_EQ (p.triggerCues[1].loopDur, 3.0);
    EXPECT_EQ (p.loopEndBeat, 12.0);
    EXPECT_EQ (editor.roll.timeline.manualLoopEndBeat, 12.0);
    EXPECT_EQ (editor.roll.notices.statusMessage, "Stretched 120.0 -> 90.0 BPM");
    EXPECT_EQ (p.tempoBpm.load(), 120.0) << "no tempo asked for";

    // One undo brings notes, lanes, cues and the loop end back, as the stretch left them before;
    // redo stretches them all again.
    ASSERT_TRUE (store.canUndo());
    store.undo();
    EXPECT_FALSE (store.canUndo());
    EXPECT_DOUBLE_EQ (findNote (store.copyNotes(), note)->startBeat, 8.0);
    EXPECT_DOUBLE_EQ (store.copyCcLanes().front().points.front().time, 8.0);
    EXPECT_EQ (p.triggerCues[0].beat, 4.0);
    EXPECT_EQ (p.triggerCues[1].beat, 8.0);
    EXPECT_EQ (p.triggerCues[1].endBeat, 12.0);
    EXPECT_EQ (p.triggerCues[1].loopBack, 2.0);
    EXPECT_EQ (p.triggerCues[1].loopDur, 4.0);
    EXPECT_EQ (p.loopEndBeat, 16.0);
    EXPECT_EQ (editor.roll.timeline.manualLoopEndBeat, 16.0) << "the window's tick would write the roll's copy back";
    // If the undo had restored the processor alone, this tick would bring the stretched 12.0 back
    // from the roll.
    rig.tick();
    EXPECT_EQ (p.loopEndBeat, 16.0);

    store.redo();
    EXPECT_DOUBLE_EQ (findNote (store.copyNotes(), note)->startBeat, 6.0);
    EXPECT_EQ (p.triggerCues[1].beat, 6.0);
    EXPECT_EQ (p.triggerCues[1].loopDur, 3.0);
    EXPECT_EQ (editor.roll.timeline.manualLoopEndBeat, 12.0);

    // With the window closed the step still undoes the processor's part.
    rig.close();
    store.undo();
    EXPECT_EQ (p.triggerCues[1].beat, 8.0);
    EXPECT_EQ (p.loopEndBeat, 16.0);
}

TEST (EditorTempoStretch, ShortNotesStopAtTheShortestLengthAndEqualTemposChangeNothing)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    const int note = addNote (store, 1.0, 1.0 / 32.0);
    store.clearUndoHistory();

    // The ratio is 30 / 120 = 0.25. The length would become 1/128 and is held at 1/64, while the
    // start moves freely from 1.0 to 0.25.
    editor.stretchMidiToBpm (120.0, 30.0, false);
    EXPECT_DOUBLE_EQ (findNote (store.copyNotes(), note)->lengthBeats, 1.0 / 64.0);
    EXPECT_DOUBLE_EQ (findNote (store.copyNotes(), note)->startBeat, 0.25);

    store.clearUndoHistory();
    // Emptied first, so an empty text afterwards means that the call said nothing. It also asks
    // for a tempo change, yet the processor keeps its 120.
    editor.roll.notices.statusMessage.clear();
    editor.stretchMidiToBpm (100.0, 100.0, true);
    EXPECT_FALSE (store.canUndo());
    EXPECT_TRUE (editor.roll.notices.statusMessage.isEmpty());
    EXPECT_EQ (rig.processor.tempoBpm.load(), 120.0);
}

TEST (EditorTempoStretch, SettingTheTempoUnlinksTheDisplayOrAsksForTheHostsTempo)
{
    {
        // The inner block ends the standalone rig before the plug-in one is built, so the two do
        // not exist at the same time.
        EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
        auto& editor = rig.open();
        editor.stretchMidiToBpm (120.0, 90.0, true);
        EXPECT_EQ (rig.processor.tempoBpm.load(), 90.0);
        EXPECT_FALSE (editor.bpmDisplay.dawLinked);
        EXPECT_EQ (editor.bpmDisplay.ownBpm, 90.0);

        // The tempo stays within the display's 20..999; the notes take the typed ratio.
        const int note = addNote (rig.processor.noteStore, 8.0, 1.0);
        // The ratio comes from the typed numbers, 10 / 40 = 0.25, and takes the note from 8 to 2.
        // Had the tempo held at 20 been used, the ratio would be 0.5 and the note would land on 4.
        editor.stretchMidiToBpm (40.0, 10.0, true);
        EXPECT_EQ (rig.processor.tempoBpm.load(), 20.0);
        EXPECT_EQ (editor.bpmDisplay.ownBpm, 20.0);
        EXPECT_DOUBLE_EQ (findNote (rig.processor.noteStore.copyNotes(), note)->startBeat, 2.0);
    }

    EditorTestRig rig;
    auto& editor = rig.open();
    editor.stretchMidiToBpm (120.0, 90.0, true);
    // As a plug-in the editor cannot set the host's tempo, so its own stays at 120 and the link
    // remains. The notes are stretched all the same, and the banner asks the user to do the rest.
    EXPECT_EQ (rig.processor.tempoBpm.load(), 120.0);
    EXPECT_TRUE (editor.bpmDisplay.dawLinked);
    EXPECT_TRUE (editor.roll.notices.bannerActive);
    EXPECT_EQ (editor.roll.notices.bannerLine1, "MIDI stretched - now set your DAW tempo to 90.00");
    EXPECT_EQ (editor.roll.notices.statusMessage, "Stretched 120.0 -> 90.0 BPM");
}

TEST (EditorTempoStretch, TheMenuOpensTheRollsPanelWhoseFieldsCallTheStretch)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& roll = editor.roll;
    const int note = addNote (rig.processor.noteStore, 8.0, 2.0);
    // Leaves the roll's page on purpose, so the return to page 0 shows that opening the panel
    // brings the roll to the front.
    editor.showPage (1);

    editor.bpmDisplay.handleMenuResult (3);
    EXPECT_EQ (editor.currentPage, 0);
    EXPECT_TRUE (roll.panels.stretchPanelOpen);
    // Both fields are used through their pointers below, so a missing one ends the test here.
    ASSERT_NE (roll.stretchFromField, nullptr);
    ASSERT_NE (roll.stretchToField, nullptr);
    EXPECT_EQ (roll.stretchFromField->getName(), "from");
    EXPECT_EQ (roll.stretchToField->getName(), "to");
    EXPECT_EQ (roll.stretchFromField->getText(), "120.00");
    EXPECT_EQ (roll.stretchFromField->getParentComponent(), &roll);

    roll.stretchToField->setText ("90");
    roll.applyStretchMidi (1);
    EXPECT_FALSE (roll.panels.stretchPanelOpen);
    // Closing the panel destroys the fields, and pointers to them must not be kept. Opening it
    // again makes new ones, which the second half of the test relies on.
    EXPECT_EQ (roll.stretchFromField, nullptr);
    EXPECT_EQ (roll.stretchToField, nullptr);
    EXPECT_DOUBLE_EQ (findNote (rig.processor.noteStore.copyNotes(), note)->startBeat, 6.0);

    // A tempo below 1 is refused with a message, and the panel closes all the same.
    editor.openStretchMidiPanel();
    roll.stretchFromField->setText ("0.5");
    roll.applyStretchMidi (2);
    EXPECT_EQ (roll.notices.statusMessage, "Stretch needs two tempos above 1 BPM");
    EXPECT_FALSE (roll.panels.stretchPanelOpen);
    // Still at 6.0 from the first stretch: the refused one moved nothing.
    EXPECT_DOUBLE_EQ (findNote (rig.processor.noteStore.copyNotes(), note)->startBeat, 6.0);
}

TEST (EditorTempoStretch, ThePanelIsDrawnOverTheRollAndItsButtonsEndIt)
{
    EditorTestRig rig;
    rig.processor.outputModeChosen = true;
    auto& editor = rig.open();
    auto& roll = editor.roll;
    const int note = addNote (rig.processor.noteStore, 8.0, 2.0);
    // Reports no pointer, so the real mouse of the machine cannot light up a part of the panel in
    // the picture.
    roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };

    editor.openStretchMidiPanel();
    // Painted before the panel's rectangles are read or pressed; the second opening further down
    // does the same before its press.
    const auto image = nvtest::saveComponentSnapshot (roll, "stretch-midi-panel");
    const auto& panel = roll.stretchPanel;
    EXPECT_EQ (panel.panel.getWidth(), 360.0f);
    EXPECT_EQ (panel.panel.getCentre(), roll.getLocalBounds().toFloat().getCentre());
    EXPECT_EQ (roll.stretchFromField->getBounds(), panel.fromRow.toNearestInt());
    EXPECT_EQ (roll.stretchToField->getBounds().getY(), (int) panel.panel.getY() + 184);

    // A press inside the panel but on nothing is taken and changes nothing.
    const auto pressAt = [&roll] (juce::Point<float> at)
    {
        roll.mouseDown (ToolbarMouse::event (roll, at, ToolbarMouse::left()));
        roll.mouseUp (ToolbarMouse::event (roll, at, ToolbarMouse::left()));
    };

    pressAt (panel.panel.getTopLeft() + juce::Point<float> (30.0f, 60.0f));
    EXPECT_TRUE (roll.panels.stretchPanelOpen);

    roll.stretchToField->setText ("90");
    // This button runs the stretch: with 90 typed against 120 the note goes from 8 to 6.
    pressAt (panel.buttons[1].getCentre());
    EXPECT_FALSE (roll.panels.stretchPanelOpen);
    EXPECT_DOUBLE_EQ (findNote (rig.processor.noteStore.copyNotes(), note)->startBeat, 6.0);

    // A press outside the panel closes it without stretching.
    editor.openStretchMidiPanel();
    roll.createComponentSnapshot (roll.getLocalBounds());
    // A different tempo is typed before the press outside. If closing applied it, the ratio 60 /
    // 120 would take the note from 6 to 3, so the unchanged 6.0 proves that it was dropped.
    roll.stretchToField->setText ("60");
    pressAt ({ 3.0f, 3.0f });
    EXPECT_FALSE (roll.panels.stretchPanelOpen);
    EXPECT_EQ (roll.stretchToField, nullptr);
    EXPECT_DOUBLE_EQ (findNote (rig.processor.noteStore.copyNotes(), note)->startBeat, 6.0);
}
