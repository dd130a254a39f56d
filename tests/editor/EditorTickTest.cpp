/*
 * Drives the editor's periodic tick by hand and checks what it carries between the processor, the
 * roll and the toolbar. A test opens an editor through an EditorTestRig, changes a field on one
 * side, calls rig.tick() and reads the other side; the two EditorDocument tests close the window
 * instead, which writes the view back without a tick. Several tests spend one tick first, because
 * that one only sets the window up and takes over nothing. RepaintLog stands between the roll and
 * the screen, so redraws can be compared as rectangles. One test also loads states from a second
 * thread while the tick runs.
 */
#include "editor/EditorTestRig.h"

#include "support/ProcessorDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <thread>

namespace
{
using nvtest::EditorTestRig;

/** Records the roll's repaint requests, so a test sees what the tick asked to redraw. */
struct RepaintLog
{
    // The callback holds this, so a log must stay where it was built: after a copy or move the
    // roll would go on writing to the first object. It also replaces whatever repaint handler the
    // roll had.
    explicit RepaintLog (PianoRollEditor& rollToWatch) : roll (rollToWatch)
    {
        roll.onRepaintRequest = [this] (juce::Rectangle<int> area) { areas.push_back (area); };
    }

    // Counts the requests that equal the roll's present bounds exactly. A strip does not count,
    // nor would several strips that together cover the roll, and a resize after the requests would
    // make older entries stop matching.
    int wholeRepaints() const
    {
        return (int) std::count (areas.begin(), areas.end(), roll.getLocalBounds());
    }

    PianoRollEditor& roll;
    // Kept in the order of the requests. Tests clear it between phases, so that a check sees just
    // the ticks since then.
    std::vector<juce::Rectangle<int>> areas;
};
} // namespace

//==================================================================================================
// Toolbar fields

TEST (EditorTick, FollowAndRevealFollowTheRollAndComeBackInANarrowWindow)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // The window keeps this width to the end of the test, so a button that appears or goes away
    // below does so because of its mode and not because of a resize.
    editor.setSize (600, 400);
    rig.tick();
    EXPECT_FALSE (editor.followButton.isVisible());
    EXPECT_FALSE (editor.revealButton.isVisible());

    editor.roll.tools.followMode = 2;
    rig.tick();
    EXPECT_EQ (editor.followButton.mode, 2);
    EXPECT_TRUE (editor.followButton.isVisible());
    // The position is checked as well as the visibility: a button that is shown again must also be
    // laid out, here 6 pixels to the right of the tempo display.
    EXPECT_EQ (editor.followButton.getX(), editor.bpmDisplay.getRight() + 6);
    EXPECT_FALSE (editor.revealButton.isVisible());

    editor.roll.tools.revealMode = true;
    rig.tick();
    EXPECT_TRUE (editor.revealButton.lit);
    EXPECT_TRUE (editor.revealButton.isVisible());

    // Only 1, 2 and 3 are follow modes.
    editor.roll.tools.followMode = 7;
    editor.roll.tools.revealMode = false;
    rig.tick();
    // An unknown mode reaches the button as 0, the value for off, and not as 7; so the button
    // hides just as it does when following is switched off.
    EXPECT_EQ (editor.followButton.mode, 0);
    EXPECT_FALSE (editor.followButton.isVisible());
}

TEST (EditorTick, TempoDisplayFollowsTheProcessorsTempo)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    struct Case
    {
        double tempo;
        int width;
    };

    // The width goes with the decimals: none gives 92, one gives 100 and two give 104. The order
    // makes the display grow and then shrink. The last case leaves 121.0 behind, which the checks
    // after the loop rely on.
    for (const auto& c : { Case { 120.5, 100 }, Case { 120.25, 104 }, Case { 121.0, 92 } })
    {
        rig.processor.tempoBpm = c.tempo;
        rig.tick();
        EXPECT_DOUBLE_EQ (editor.bpmDisplay.hostBpm, c.tempo);
        EXPECT_EQ (editor.bpmDisplay.getWidth(), c.width) << c.tempo;
    }

    // An unlinked display keeps its own tempo; a tempo of 0 is no tempo.
    editor.bpmDisplay.dawLinked = false;
    // 99.5 differs from the 121.0 still shown, so a tick that ignored the missing link would be
    // seen.
    rig.processor.tempoBpm = 99.5;
    rig.tick();
    EXPECT_DOUBLE_EQ (editor.bpmDisplay.hostBpm, 121.0);

    // Linked again before the zero is tried. Otherwise the missing link alone would hold the
    // display at 121.0 and the check would say nothing about a tempo of 0.
    editor.bpmDisplay.dawLinked = true;
    rig.processor.tempoBpm = 0.0;
    rig.tick();
    EXPECT_DOUBLE_EQ (editor.bpmDisplay.hostBpm, 121.0);
}

TEST (EditorTick, OutputModePillFollowsTheOutputSettings)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // Read before the first tick: opening the editor already fills the pill.
    EXPECT_EQ (editor.outputModePill.getText(), juce::String ("MPE: 48st"));

    rig.processor.mpeWheelEnabled = true;
    rig.tick();
    EXPECT_EQ (editor.outputModePill.getText(), juce::String ("PW: 2st   MPE: 48st"));
    // Kept for the comparison below, where the shorter text must give a narrower pill.
    const auto wide = editor.outputModePill.getWidth();

    // Mode 1 drops the MPE part of the text although mpeWheelEnabled is still set, and the number
    // after PW now comes from monoBendRange.
    rig.processor.setMidiOutputMode (1);
    rig.processor.monoBendRange = 12;
    rig.tick();
    EXPECT_EQ (editor.outputModePill.getText(), juce::String ("PW: 12st"));
    EXPECT_LT (editor.outputModePill.getWidth(), wide);
    // The right edge stays 8 pixels left of the sound button, so a change of text moves the pill's
    // left edge.
    EXPECT_EQ (editor.outputModePill.getRight(), editor.soundButton.getX() - 8);
}

//==================================================================================================
// Playing state and the play head

TEST (EditorTick, ShownBeatFoldsWhereTheAudioThreadLoops)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.tick();  // the first tick only sets the window up
    auto& timeline = editor.roll.timeline;

    // Own transport at beat 30; the song ends at 16 and wraps from 4, three passes.
    timeline.hasManualLoopEnd = true;
    // The part that repeats runs from 4 to 16 and is 12 beats long. Beat 30 is 14 beats past the
    // end; 14 modulo 12 leaves 2, and 4 + 2 gives the 6.0 expected below. Three passes last until
    // beat 16 + 12 + 12 = 40, so at 30 the last pass is still running.
    timeline.manualLoopEndBeat = 16.0;
    timeline.loopMarkerGhosted = false;
    editor.roll.tools.loopWrapStart = 4.0;
    timeline.loopCount = 3.0;
    rig.processor.transport.transportBeat = 30.0;
    rig.processor.transport.transportPlaying = true;
    rig.tick();
    EXPECT_TRUE (timeline.isPlaying);
    EXPECT_DOUBLE_EQ (timeline.playheadBeat, 6.0);
    EXPECT_TRUE (editor.playButton.playing);
    // The same tick hands the song end from the roll's timeline to the transport, so a change to
    // the loop end in the roll takes effect there one tick later.
    EXPECT_DOUBLE_EQ (rig.processor.transport.songEndBeat.load(), 16.0);

    // The host at 9 with the loop from bar 2 in 4/4: the sketch is at beat 5.
    rig.processor.transport.transportPlaying = false;
    timeline.loopMarkerGhosted = true;
    // Bar 2 begins 4 beats in, so 9 - 4 = 5. That is below the loop end of 16 left over from the
    // first part, and nothing is folded.
    timeline.loopStartBar = 2.0;
    rig.processor.transport.hostPpq = 9.0;
    rig.processor.transport.hostPlaying = true;
    rig.tick();
    EXPECT_DOUBLE_EQ (timeline.playheadBeat, 5.0);

    rig.processor.transport.hostPlaying = false;
    rig.tick();
    EXPECT_FALSE (timeline.isPlaying);
    EXPECT_FALSE (editor.playButton.playing);
    // Stopping puts the remembered beat back to 0, so the next start does not begin from a stale
    // position.
    EXPECT_DOUBLE_EQ (editor.tickState.shownBeat, 0.0);
}

TEST (EditorTick, TriggerVoicesPlayInTriggerMode)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    editor.roll.timeline.playbackMode = 1;  // the roll's choice reaches the processor with the tick
    rig.processor.transport.hostPlaying = true;  // the host's transport does not play triggers
    rig.tick();
    EXPECT_FALSE (editor.roll.timeline.isPlaying);

    // Slot 3 and not slot 0, so a tick that looked at the first voice alone would fail. The host
    // still plays as before; the voice is the one thing that changed.
    rig.processor.triggerPlayback.triggerVoiceStatus[3].active = true;
    rig.tick();
    EXPECT_TRUE (editor.roll.timeline.isPlaying);
}

TEST (EditorTick, PlayHeadRepaintsOnlyItsStripsUnlessTheViewMoves)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    RepaintLog log (editor.roll);
    auto& transport = rig.processor.transport;

    transport.transportPlaying = true;
    transport.transportBeat = 2.0;
    // Two ticks use up the setup of the window and the start of playing. What they ask to redraw
    // is not under test, hence the clear that follows.
    rig.tick();
    rig.tick();
    log.areas.clear();

    transport.transportBeat = 2.5;
    rig.tick();
    EXPECT_EQ (log.wholeRepaints(), 0);
    ASSERT_FALSE (log.areas.empty());

    // Half of the strip's width grows with the line: a thickness of 2 would give 8 + 8 = 16 pixels
    // on either side of the play head.
    const float halfWidth = 8.0f + 4.0f * editor.roll.view.playheadThickness;
    const auto x = (int) editor.roll.beatToX (2.5);
    // Asks for a strip that covers the head, not for one of an exact width, so a strip that joins
    // the old and the new position passes too. One pixel on either side is left for the rounding
    // to whole pixels, and the height must be the full roll.
    const bool stripCoversTheHead = std::any_of (log.areas.begin(), log.areas.end(), [&] (auto area)
    {
        return area.getX() <= x - (int) halfWidth + 1 && area.getRight() >= x + (int) halfWidth - 1
            && area.getHeight() == editor.roll.getHeight();
    });
    EXPECT_TRUE (stripCoversTheHead);

    // Following the play head moves the whole picture.
    editor.roll.tools.followMode = 1;
    log.areas.clear();
    transport.transportBeat = 3.0;
    rig.tick();
    // At least one, since other reasons for a full redraw may fall into the same tick.
    EXPECT_GE (log.wholeRepaints(), 1);

    // Stopping clears the play head once.
    editor.roll.tools.followMode = 0;
    // This tick takes in the change of followMode, so that a redraw it causes lands before the
    // clear and cannot be mistaken for the one that stopping asks for.
    rig.tick();
    transport.transportPlaying = false;
    log.areas.clear();
    rig.tick();
    EXPECT_GE (log.wholeRepaints(), 1);
    log.areas.clear();
    rig.tick();
    EXPECT_EQ (log.wholeRepaints(), 0);
}

//==================================================================================================
// What the audio thread recorded

TEST (EditorTick, NoteRecordedThroughTheAudioBlockReachesTheSketch)
{
    EditorTestRig rig;
    // Stands in for the host's audio callback with blocks of 512 samples at 48 kHz. Nothing
    // reaches the recorder unless the test runs a block.
    nvtest::ProcessorDriver driver (rig.processor, 48000.0, 512);
    auto& editor = rig.open();
    rig.tick();

    rig.processor.midiTakeRecorder.recordMidiNotes = true;
    driver.playHead.playing = true;
    driver.run (2);

    juce::MidiBuffer on, off;
    on.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    off.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    // Both events sit at sample 0 of their blocks, with nine blocks from one to the other: 9 * 512
    // = 4608 samples, or 96 ms at 48 kHz.
    driver.run (1, on);
    driver.run (8);
    driver.run (1, off);
    driver.run (1);

    // The audio blocks alone leave the store empty. Notes get there with the tick, which keeps
    // changes to the store on the editor's side.
    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), 0);
    rig.tick();

    const auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].noteNumber, 64);
    EXPECT_EQ (notes[0].velocity, 100);
    // The roll's own copy is refreshed in the same tick, so the note can be drawn and clicked
    // without waiting for another one.
    EXPECT_EQ (editor.roll.noteCache.size(), 1u);

    // The take is one undo step.
    ASSERT_TRUE (rig.processor.noteStore.canUndo());
    rig.processor.noteStore.undo();
    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), 0);
}

TEST (EditorTick, LaneEditedInPlaceReachesTheAudioThread)
{
    EditorTestRig rig;
    auto& store = rig.processor.noteStore;
    const int id = store.addCcLane (74, "Slide");
    auto& editor = rig.open();
    // The window has to be open for its tick to run, but the test reads nothing from it.
    juce::ignoreUnused (editor);

    // Sized for the largest number of events the store may write in one call, so render() cannot
    // run past the end.
    std::array<CcLaneEvent, NoteStore::kMaxCcLaneEvents> events {};
    std::array<int, NoteStore::kMaxCcLaneEvents> offsets {};
    const double beat = 1.0;
    const int sample = 0;
    // Renders a single position, beat 1.0 at sample 0, and returns the number of events written.
    // With a result of 0 the arrays keep what the call before left in them, so the count has to be
    // checked before a value is read.
    const auto render = [&] { return store.renderCcLanes (&beat, &sample, 1, events.data(), offsets.data()); };

    ASSERT_EQ (render(), 1);
    // A lane without points gives the middle of the controller's range.
    EXPECT_EQ (events[0].value, 64);

    CurvePoint point;
    point.time = 0.0;
    point.value = 1.0;
    // Writes through the pointer and not through a method of the store, so the rendering side has
    // not been told. It finds no change and returns 0 until the tick passes the edited lane on.
    store.findCcLane (id)->points = { point };
    EXPECT_EQ (render(), 0);

    rig.tick();
    ASSERT_EQ (render(), 1);
    EXPECT_EQ (events[0].value, 127);
}

TEST (EditorTick, ControllerTakeBecomesLanePointsInOneUndoStep)
{
    EditorTestRig rig;
    auto& store = rig.processor.noteStore;
    const int id = store.addCcLane (74, "Slide");
    auto& editor = rig.open();
    auto& ring = rig.processor.midiTakeRecorder.recordedEventRing;
    rig.tick();  // the first tick captures nothing

    // The first number picks the lane, the third is the time and the fourth the value in 0..1. The
    // second event is dropped because its value differs by 0.0001, far below half a step of 1/127,
    // about 0.0039.
    ring.push ({ 74, 1, 0.0, 0.2 });
    ring.push ({ 74, 1, 0.0001, 0.2001 });  // within a millisecond and half a step: the same value
    ring.push ({ 7, 1, 0.5, 0.9 });         // no lane for it
    ring.push ({ 74, 1, 0.5, 0.5 });
    ring.push ({ 74, 1, 1.0, 1.4 });        // kept within 0..1
    rig.tick();

    const auto lanes = store.copyCcLanes();
    ASSERT_EQ (lanes.size(), 1u);
    // Five events went in; the near duplicate and the one for controller 7 fall out. That leaves
    // 0.2, 0.5 and the 1.4 cut to 1.0.
    ASSERT_EQ (lanes[0].points.size(), 3u);
    EXPECT_DOUBLE_EQ (lanes[0].points[1].value, 0.5);
    EXPECT_DOUBLE_EQ (lanes[0].points[2].value, 1.0);
    EXPECT_TRUE (editor.tickState.ccTake.active);

    // Later points of the same take join the same undo step.
    ring.push ({ 74, 1, 2.0, 0.1 });
    rig.tick();
    // Three points from the first tick and one from this one. The single undo below has to remove
    // all four, which it could not do if each tick pushed a step of its own.
    EXPECT_EQ (store.copyCcLanes()[0].points.size(), 4u);
    store.undo();
    EXPECT_TRUE (store.copyCcLanes()[0].points.empty());
    juce::ignoreUnused (id);

    // After about five seconds of nothing the take closes.
    for (int tick = 0; tick <= NorvalentoAudioProcessorEditor::kCcTakeIdleTicks; ++tick)
        rig.tick();

    // The loop ran one tick more than kCcTakeIdleTicks, so this check does not depend on whether
    // the take closes on the last idle tick or just after it.
    EXPECT_FALSE (editor.tickState.ccTake.active);
}

//==================================================================================================
// The document between processor and roll

TEST (EditorTick, SnapSwitchesAreSavedWhenTheyChange)
{
    EditorTestRig rig;
    // Set before the window opens, because opening copies the saved switches into the roll. Set
    // later, it would not reach pitchSnapEnabled.
    Settings::get().pitchSnapping = false;
    auto& editor = rig.open();
    EXPECT_TRUE (editor.roll.timeline.timeSnapEnabled);
    EXPECT_FALSE (editor.roll.timeline.pitchSnapEnabled);

    editor.roll.timeline.timeSnapEnabled = false;
    rig.tick();  // the first tick only sets the window up
    rig.tick();
    EXPECT_FALSE (Settings::get().timeSnapping);
    // The file is read as well as the object in memory, since a change that was not written would
    // be lost at the next start.
    EXPECT_TRUE (getSettingsFile().loadFileAsString().contains ("\"timeSnapping\": false"));
}

// Ctrl let go with the pointer outside the roll reaches only the component under the pointer: the
// tick repaints the strip whose snap toolbar shows "Pitch Snap OFF" while Ctrl is held, and only
// when a modifier changed.
TEST (EditorTick, TheSnapToolbarFollowsCtrlAndAltWhereverThePointerIs)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& roll = editor.roll;
    // The modifiers are a static of JUCE and outlive the test, so they are put back at the end.
    // The checks in between are EXPECTs, which do not leave the function, so the last line is
    // reached even when one fails.
    const auto before = juce::ModifierKeys::currentModifiers;
    rig.tick();
    RepaintLog log (roll);

    // Recognises the strip by its top edge, which is the rounded bottom of the grid, and by its
    // full width. Repaints elsewhere in the roll are not counted.
    const auto stripRepaints = [&log, &roll] {
        return (int) std::count_if (log.areas.begin(), log.areas.end(), [&roll] (juce::Rectangle<int> area) {
            return area.getY() == (int) std::round (roll.getGridArea().getBottom()) && area.getWidth() == roll.getWidth();
        });
    };

    // Each entry differs from the one before, with an empty set between Ctrl and Alt, so pressing
    // and letting go are both covered. The first tick after a change must ask for the strip once
    // and the second not at all.
    for (const auto& held : { juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), juce::ModifierKeys(),
                              juce::ModifierKeys (juce::ModifierKeys::altModifier), juce::ModifierKeys() })
    {
        log.areas.clear();
        juce::ModifierKeys::currentModifiers = held;
        rig.tick();
        EXPECT_EQ (stripRepaints(), 1) << "modifiers " << held.getRawFlags();
        log.areas.clear();
        rig.tick();
        EXPECT_EQ (stripRepaints(), 0) << "nothing changed";
    }

    juce::ModifierKeys::currentModifiers = before;
}

TEST (EditorTick, ViewGoesBackEveryTickAndALoadedStateComesIn)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.tick();  // the first tick only sets the window up

    editor.roll.view.zoomX = 3.5f;
    editor.roll.timeline.playbackMode = 1;
    rig.tick();
    EXPECT_FLOAT_EQ (rig.processor.viewZoomX, 3.5f);
    EXPECT_EQ (rig.processor.playbackMode.load(), 1);

    // A state loaded while the editor is open reaches the roll before the roll's view goes back.
    rig.processor.uiTool = 5;
    // The roll still shows 3.5 here. If the tick wrote the roll's view back before taking the
    // loaded one in, it would overwrite 1.25 and the roll would stay at 3.5.
    rig.processor.viewZoomX = 1.25f;
    // This flag decides the direction. Without it the tick treats the roll as the newer side and
    // overwrites what was just loaded.
    rig.processor.stateReloadPending = true;
    rig.tick();
    EXPECT_EQ (editor.roll.tools.currentTool, 5);
    EXPECT_FLOAT_EQ (editor.roll.view.zoomX, 1.25f);
    EXPECT_FLOAT_EQ (rig.processor.viewZoomX, 1.25f);
    EXPECT_FALSE (rig.processor.stateReloadPending.load());
}

TEST (EditorTick, ALoadedGrooveReachesTheRollOnTheFirstTickAndTheRollsGrooveGoesBackAfter)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.tick();

    // Tail is no document field: a loaded groove brings it back to its default.
    editor.roll.tools.grooveSettings.tail = -0.5f;
    rig.processor.grooveOn = true;
    rig.processor.grooveSwing = 0.5f;
    rig.processor.grooveDiv = 2;
    rig.processor.grooveAccent = 0.25f;
    rig.processor.stateReloadPending = true;
    rig.tick();

    // A reference, so later reads see the roll's current groove. The copy made from it further
    // down is what gets edited.
    const auto& live = editor.roll.tools.grooveSettings;
    EXPECT_TRUE (live.enabled);
    EXPECT_FLOAT_EQ (live.swing, 0.5f);
    EXPECT_EQ (live.stepsPerBeat, 2);
    EXPECT_FLOAT_EQ (live.accent, 0.25f);
    EXPECT_FLOAT_EQ (live.tail, 1.0f);
    EXPECT_FLOAT_EQ (rig.processor.noteStore.grooveSwing, 0.5f) << "recorded in the store for undo";

    // The roll's groove changes (a Groove dialog's preview): the next tick writes all six back.
    GrooveSettings dialled = live;
    // The five fields set here get five different values, so two of them swapped on the way back
    // would show. The sixth, enabled, stays true from the load.
    dialled.swing = 1.0f;
    dialled.stepsPerBeat = 4;
    dialled.amount = 0.5f;
    dialled.tighten = 0.75f;
    dialled.accent = -0.5f;
    editor.roll.applyGrooveSettings (dialled);
    rig.tick();
    EXPECT_TRUE (rig.processor.grooveOn);
    EXPECT_FLOAT_EQ (rig.processor.grooveSwing, 1.0f);
    EXPECT_EQ (rig.processor.grooveDiv, 4);
    EXPECT_FLOAT_EQ (rig.processor.grooveAmount, 0.5f);
    EXPECT_FLOAT_EQ (rig.processor.grooveTighten, 0.75f);
    EXPECT_FLOAT_EQ (rig.processor.grooveAccent, -0.5f);
}

TEST (EditorTick, StateLoadsOnTheHostsThreadKeepTheirViewWhileTheEditorTicks)
{
    // Thirty documents that differ in their view, each with enough notes to take a while to load.
    constexpr int kLoads = 30;
    std::vector<juce::MemoryBlock> states;

    {
        // A separate processor makes the states and is gone before the rig is built, so the loads
        // depend on nothing but the saved bytes.
        NorvalentoAudioProcessor source;

        for (int i = 0; i < 200; ++i)
            source.noteStore.createNote (40 + i % 40, i * 0.25, 0.5);

        for (int i = 0; i < kLoads; ++i)
        {
            // Steps of 0.25 are exact in a float, from 1.5 for the first document to 8.75 for the
            // last, which is why the checks below may compare with EXPECT_EQ.
            source.viewZoomX = 1.5f + 0.25f * (float) i;
            source.viewScrollX = (float) i;
            states.emplace_back();
            source.getStateInformation (states.back());
        }
    }

    EditorTestRig rig;
    auto& editor = rig.open();
    // The two threads take turns through these counters: loaded is written by the host thread
    // alone and checked by the test's thread alone.
    std::atomic<int> loaded { 0 }, checked { 0 };

    std::thread host ([&]
    {
        for (int i = 0; i < kLoads; ++i)
        {
            rig.processor.setStateInformation (states[(size_t) i].getData(), (int) states[(size_t) i].getSize());
            // Announced after the load has returned. The host thread then waits until the result
            // has been checked, so no later load can change the values while they are compared.
            loaded = i + 1;

            while (checked.load() < i + 1)
                std::this_thread::yield();
        }
    });

    // The tick runs all the time, also while a load is under way.
    while (checked.load() < kLoads)
    {
        rig.tick();
        const int load = loaded.load();

        // A load counts as taken in once it has finished and a tick has cleared the flag. If the
        // flag is still up, the loop goes round and ticks again.
        if (load > checked.load() && ! rig.processor.stateReloadPending.load())
        {
            // One more tick gives the write-back from roll to processor its chance. A stale view
            // left in the roll would now overwrite the loaded one and show up below.
            rig.tick();
            // load counts from 1 while the documents count from 0, hence the minus one: load 1
            // expects 1.5.
            const float zoom = 1.5f + 0.25f * (float) (load - 1);
            EXPECT_EQ (editor.roll.view.zoomX, zoom) << "load " << load;
            EXPECT_EQ (editor.roll.view.scrollX, (float) (load - 1)) << "load " << load;
            EXPECT_EQ (rig.processor.viewZoomX, zoom) << "load " << load;
            // Lets the host thread go on, so it comes after the last read of this round.
            checked = load;
        }
    }

    host.join();
}

TEST (EditorDocument, ClosingWritesTheViewBackAndTheNextEditorRestoresIt)
{
    // Each field: set on the roll, read from the processor, read from the roll.
    struct Field
    {
        const char* name;
        std::function<void (PianoRollEditor&)> set;
        std::function<double (const NorvalentoAudioProcessor&)> saved;
        std::function<double (const PianoRollEditor&)> shown;
    };

    // Flags, integers and colours are widened to double so that one comparison serves the whole
    // table; a 32-bit colour fits a double exactly. A new row needs a value that differs from the
    // field's default, or the check for a changed value fails.
    const Field fields[] = {
        { "loopStartBar", [] (auto& r) { r.timeline.loopStartBar = 3.0; }, [] (auto& p) { return p.loopStartBar.load(); }, [] (auto& r) { return r.timeline.loopStartBar; } },
        { "loopEndBeat", [] (auto& r) { r.timeline.manualLoopEndBeat = 24.0; }, [] (auto& p) { return p.loopEndBeat; }, [] (auto& r) { return r.timeline.manualLoopEndBeat; } },
        { "loopEndManual", [] (auto& r) { r.timeline.hasManualLoopEnd = true; }, [] (auto& p) { return (double) p.loopEndManual; }, [] (auto& r) { return (double) r.timeline.hasManualLoopEnd; } },
        { "loopMarkerGhosted", [] (auto& r) { r.timeline.loopMarkerGhosted = false; }, [] (auto& p) { return (double) p.loopMarkerGhosted; }, [] (auto& r) { return (double) r.timeline.loopMarkerGhosted; } },
        { "loopWrapStart", [] (auto& r) { r.tools.loopWrapStart = 2.0; }, [] (auto& p) { return p.loopWrapStart.load(); }, [] (auto& r) { return r.tools.loopWrapStart; } },
        { "loopCount", [] (auto& r) { r.timeline.loopCount = 4.0; }, [] (auto& p) { return p.loopCount.load(); }, [] (auto& r) { return r.timeline.loopCount; } },
        { "playbackMode", [] (auto& r) { r.timeline.playbackMode = 1; }, [] (auto& p) { return (double) p.playbackMode.load(); }, [] (auto& r) { return (double) r.timeline.playbackMode; } },
        { "triggerNote", [] (auto& r) { r.timeline.triggerNote = 48; }, [] (auto& p) { return (double) p.triggerNote.load(); }, [] (auto& r) { return (double) r.timeline.triggerNote; } },
        { "scaleHighlight", [] (auto& r) { r.scale.scaleHighlight = true; }, [] (auto& p) { return (double) p.scaleHighlight; }, [] (auto& r) { return (double) r.scale.scaleHighlight; } },
        { "scaleRoot", [] (auto& r) { r.scale.scaleRoot = 7; }, [] (auto& p) { return (double) p.scaleRoot; }, [] (auto& r) { return (double) r.scale.scaleRoot; } },
        { "scaleMode", [] (auto& r) { r.scale.scaleMode = 3; }, [] (auto& p) { return (double) p.scaleMode; }, [] (auto& r) { return (double) r.scale.scaleMode; } },
        { "scaleLock", [] (auto& r) { r.scale.scaleLock = true; }, [] (auto& p) { return (double) p.scaleLock; }, [] (auto& r) { return (double) r.scale.scaleLock; } },
        { "noteWidthFactor", [] (auto& r) { r.view.noteWidthFactor = 0.5f; }, [] (auto& p) { return (double) p.noteWidthFactor; }, [] (auto& r) { return (double) r.view.noteWidthFactor; } },
        { "playheadColor", [] (auto& r) { r.view.playheadColor = 0xff123456; }, [] (auto& p) { return (double) p.playheadColor; }, [] (auto& r) { return (double) r.view.playheadColor; } },
        { "playheadThickness", [] (auto& r) { r.view.playheadThickness = 3.0f; }, [] (auto& p) { return (double) p.playheadThickness; }, [] (auto& r) { return (double) r.view.playheadThickness; } },
        { "spaceBarDAW", [] (auto& r) { r.tools.spaceBarDAW = true; }, [] (auto& p) { return (double) p.spaceBarDAW; }, [] (auto& r) { return (double) r.tools.spaceBarDAW; } },
        { "viewScrollX", [] (auto& r) { r.view.scrollX = 12.0f; }, [] (auto& p) { return (double) p.viewScrollX; }, [] (auto& r) { return (double) r.view.scrollX; } },
        { "viewZoomY", [] (auto& r) { r.view.zoomY = 7.0f; }, [] (auto& p) { return (double) p.viewZoomY; }, [] (auto& r) { return (double) r.view.zoomY; } },
        { "joinLen", [] (auto& r) { r.tools.joinLen = 0.75; }, [] (auto& p) { return p.joinLen; }, [] (auto& r) { return r.tools.joinLen; } },
        { "uiTool", [] (auto& r) { r.tools.currentTool = 6; }, [] (auto& p) { return (double) p.uiTool; }, [] (auto& r) { return (double) r.tools.currentTool; } },
        { "second tool", [] (auto& r) { r.tools.secondTool = 2; }, [] (auto& p) { return (double) p.secondTool; }, [] (auto& r) { return (double) r.tools.secondTool; } },
        { "uiTriplet", [] (auto& r) { r.view.tripletGrid = true; }, [] (auto& p) { return (double) p.uiTriplet; }, [] (auto& r) { return (double) r.view.tripletGrid; } },
        { "uiGridFixed", [] (auto& r) { r.view.gridDivisionChoice = 4; }, [] (auto& p) { return (double) p.uiGridFixed; }, [] (auto& r) { return (double) r.view.gridDivisionChoice; } },
        { "uiGridVis", [] (auto& r) { r.view.showGridLines = false; }, [] (auto& p) { return (double) p.uiGridVis; }, [] (auto& r) { return (double) r.view.showGridLines; } },
        { "uiClean", [] (auto& r) { r.tools.cleanUi = true; }, [] (auto& p) { return (double) p.uiClean; }, [] (auto& r) { return (double) r.tools.cleanUi; } },
        { "uiReveal", [] (auto& r) { r.tools.revealMode = true; }, [] (auto& p) { return (double) p.uiReveal; }, [] (auto& r) { return (double) r.tools.revealMode; } },
        { "uiFollow", [] (auto& r) { r.tools.followMode = 3; }, [] (auto& p) { return (double) p.uiFollow; }, [] (auto& r) { return (double) r.tools.followMode; } },
        { "uiMarker", [] (auto& r) { r.tools.markerBeat = 9.5; }, [] (auto& p) { return p.uiMarker; }, [] (auto& r) { return r.tools.markerBeat; } },
        { "uiExprH", [] (auto& r) { r.view.expressionPanelHeight = 220; }, [] (auto& p) { return (double) p.uiExprH; }, [] (auto& r) { return (double) r.view.expressionPanelHeight; } },
        { "uiRampD", [] (auto& r) { r.tools.rampDepth = 3.0; }, [] (auto& p) { return p.uiRampD; }, [] (auto& r) { return r.tools.rampDepth; } },
        { "uiStrumDir", [] (auto& r) { r.tools.strumDirection = 2; }, [] (auto& p) { return (double) p.uiStrumDir; }, [] (auto& r) { return (double) r.tools.strumDirection; } },
        { "uiNoteLen", [] (auto& r) { r.tools.noteLength = 0.25; }, [] (auto& p) { return p.uiNoteLen; }, [] (auto& r) { return r.tools.noteLength; } },
        { "uiKbOctave", [] (auto& r) { r.tools.keyboardOctave = 5; }, [] (auto& p) { return (double) p.uiKbOctave; }, [] (auto& r) { return (double) r.tools.keyboardOctave; } },
        { "uiEDO", [] (auto& r) { r.scale.pitchDivisions = 19; }, [] (auto& p) { return (double) p.uiEDO; }, [] (auto& r) { return (double) r.scale.pitchDivisions; } },
    };

    EditorTestRig rig;
    auto& first = rig.open();

    std::vector<double> before;
    for (const auto& f : fields)
    {
        before.push_back (f.shown (first.roll));
        f.set (first.roll);
    }

    first.roll.scale.keyLabels[60] = CustomNoteSetting { "Kick", true, 0xffff0000 };
    first.roll.tools.savedDesigns.push_back ({ "Mine", 0xff010203, 0xff040506, 2 });
    // No tick has run since the fields were set, so closing alone must save them. The reference
    // first must not be used from here on.
    rig.close();

    auto& second = rig.open();

    for (size_t i = 0; i < std::size (fields); ++i)
    {
        const auto& f = fields[i];
        // Comparing processor and second roll is not enough: a field that is neither saved nor
        // restored would hold its default on both sides and pass. This check catches that case.
        EXPECT_NE (f.saved (rig.processor), before[i]) << f.name << " kept its old value";
        EXPECT_DOUBLE_EQ (f.saved (rig.processor), f.shown (second.roll)) << f.name;
    }

    ASSERT_EQ (second.roll.scale.keyLabels.count (60), 1u);
    EXPECT_EQ (second.roll.scale.keyLabels.at (60).name, juce::String ("Kick"));
    ASSERT_EQ (rig.processor.savedDesigns.size(), 1u);
    EXPECT_EQ (second.roll.tools.savedDesigns.size(), 1u);
}

TEST (EditorDocument, PerKeyNoteSettingsSurviveAnEditorThatNeverTouchedThem)
{
    EditorTestRig rig;
    // Put in before the window opens. Closing writes the roll's labels back, so the entry survives
    // only if opening had copied it into the roll.
    rig.processor.customNoteSettings[36] = CustomNoteSetting { "Snare", false, 0xff00ff00 };
    rig.open();
    rig.close();
    ASSERT_EQ (rig.processor.customNoteSettings.count (36), 1u);
    EXPECT_EQ (rig.processor.customNoteSettings.at (36).name, juce::String ("Snare"));
}

//==================================================================================================
// Holds the roll cannot see between mouse events

TEST (EditorTick, TheTickOpensAHeldRightButtonMenuAndEndsACurvedNotesHold)
{
    EditorTestRig rig;
    auto& roll = rig.open().roll;
    std::vector<std::function<void()>> posted;
    // Keeps the posted call and does not run it, so the test can look at the state between the
    // tick and the opening of the menu.
    roll.postAsync = [&posted] (std::function<void()> call) { posted.push_back (std::move (call)); };
    int menusShown = 0;
    // Takes the place of the real popup, which would wait for a user, and just counts the
    // requests.
    roll.menuPresenter = [&menusShown] (juce::PopupMenu, const juce::PopupMenu::Options&, std::function<void (int)>) { ++menusShown; };

    roll.gestures.heldMenuPending = true;
    roll.gestures.heldMenuNoteId = 7;
    roll.gestures.heldMenuPressX = 120.0f;
    // Puts the press 300 ms into the past. This hold is timed by the wall clock and the one on a
    // curved note by the millisecond counter, so each press time has to come from its own clock.
    roll.gestures.heldMenuPressMs = rig.clocks.getWallClockMs() - 300;
    rig.tick();

    ASSERT_EQ (posted.size(), 1u) << "the menu opens after the tick, not inside it";
    // The flag drops when the menu is posted, not when it opens; otherwise the following ticks
    // would post it again.
    EXPECT_FALSE (roll.gestures.heldMenuPending);
    posted.front()();
    EXPECT_TRUE (roll.noteMenuRequest.open);
    EXPECT_EQ (roll.noteMenuRequest.noteId, 7);
    EXPECT_TRUE (roll.noteMenuRequest.openedByHold);
    EXPECT_EQ (menusShown, 1);

    roll.noteGestures.holdArmed = true;
    roll.noteGestures.segmentDragActive = true;
    roll.noteGestures.segmentPressMs = rig.clocks.getMillisecondCounter() - 1400;
    rig.tick();
    EXPECT_FALSE (roll.noteGestures.holdArmed);
    EXPECT_FALSE (roll.noteGestures.segmentDragActive) << "the drag goes on as a move of the whole note";
}

TEST (EditorTick, WhatTheAudioThreadChangedRepaintsItsPartOfTheRollWhileTheRollsOwnTickIsIdle)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& roll = editor.roll;
    rig.tick();
    rig.tick();
    RepaintLog log (roll);
    // Takes the log and empties it in one go. The result is true for exactly one request of the
    // full size, so a second full request or an extra strip fails as well.
    const auto repaintedWhole = [&] { return std::exchange (log.areas, {}) == std::vector { roll.getLocalBounds() }; };

    // A take that stopped: its open notes were closed, the whole roll shows them.
    rig.processor.midiTakeRecorder.takeResetCount.fetch_add (1);
    rig.tick();
    EXPECT_TRUE (repaintedWhole());
    rig.tick();
    EXPECT_TRUE (log.areas.empty()) << "once per stopped take";

    // A key of the built-in instrument sounds: only the keyboard column.
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    rig.processor.builtInSynth.prepare (48000.0);
    // Called directly on the synth, without the processor's audio block, so nothing but the
    // sounding key has changed when the tick comes.
    rig.processor.builtInSynth.render (audio, midi);
    ASSERT_NE (rig.processor.builtInSynth.getSoundingKeysLow(), 0u);
    rig.tick();
    ASSERT_EQ (log.areas.size(), 1u);
    EXPECT_EQ (log.areas.front().getX(), 0);
    EXPECT_EQ (log.areas.front().getWidth(), roll.view.keyboardWidth + 4);
    log.areas.clear();

    // The host moved its cursor while stopped: the strips where the marker was and is.
    rig.processor.transport.hostPpqValid = true;
    rig.processor.transport.lastHostPpq = 4.0;
    rig.tick();
    // The marker's strip is 12 pixels plus four times the line's thickness, a little narrower than
    // the strip of the moving play head.
    const float width = 12.0f + 4.0f * roll.view.playheadThickness;
    // The host counts from its own start and the roll from the loop start, so the offset is taken
    // off before the beat becomes a pixel.
    const float x = roll.beatToX (4.0 - roll.getLoopStartBeat());
    // Searches the log instead of expecting a single entry, since the old position is redrawn too.
    // One pixel of tolerance covers the rounding of width and centre.
    const auto marker = std::find_if (log.areas.begin(), log.areas.end(), [&] (juce::Rectangle<int> area)
    {
        return std::abs ((float) area.getWidth() - width) <= 1.0f && std::abs ((float) area.getCentreX() - x) <= 1.0f;
    });
    EXPECT_NE (marker, log.areas.end()) << "a strip " << width << " wide centred on " << x;
}
