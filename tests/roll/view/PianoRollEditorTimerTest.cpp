/*
 * Drives the roll's timerCallback by hand, one call for each tick, and checks what a tick does
 * with values that the audio thread, the host or the user would have changed. A test writes those
 * values straight into the processor, the note store or the roll, ticks, and then reads the
 * repaint list, the view or the notes. A tick acts on the difference from what earlier ticks
 * remembered, so the order of ticks inside a test matters. The processor rig therefore spends one
 * tick and empties the repaint list before a test starts.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/commands/VisualizerWindows.h"
#include "roll/view/RollTestRig.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

namespace
{
/** A roll on a processor whose audio-thread values the test writes itself. */
struct ProcessorRollRig
{
    // The test rig is built from the note store alone, so the processor and its audio scan are
    // attached here, before the first tick can read them.
    ProcessorRollRig()
    {
        rig.roll.processor = &processor;
        rig.roll.audioScan = &processor.audioScan;
        rig.roll.timerCallback(); // settles the first-tick bookkeeping
        rig.repaints.clear();
    }

    // Only stores the values. The roll takes notice at the next timerCallback, so a test must tick
    // after each call.
    void setHostBeat (double beat)
    {
        processor.transport.lastHostPpq = beat;
        processor.transport.hostPpqValid = true;
    }

    // Declared first so that it is built before the rig and destroyed after it: the rig is given
    // its note store, and the roll keeps plain pointers into it.
    NorvalentoAudioProcessor processor;
    nvtest::RollTestRig rig { processor.noteStore };
    PianoRollEditor& roll = rig.roll;
};

} // namespace

TEST (PianoRollEditorTimer, AHostMoveRepaintsTwoMarkerStripsAndTwoNavigatorMarkersOnly)
{
    ProcessorRollRig p;
    // Makes beat 0 the remembered host position. A roll that has followed no host yet holds
    // -1.0e9, which would leave no old marker to erase in the move below.
    p.setHostBeat (0.0);
    p.roll.timerCallback();
    p.rig.repaints.clear();

    p.setHostBeat (1e-6);
    p.roll.timerCallback();
    EXPECT_TRUE (p.rig.repaints.empty()) << "a move of 1e-6 beat is no move";

    p.setHostBeat (1.0);
    p.roll.timerCallback();

    // The order is old column, new column, old navigator marker, new navigator marker, so the
    // index in the loop below is also the beat, 0 or 1.
    ASSERT_EQ (p.rig.repaints.size(), 4u);
    const auto grid = p.roll.getGridArea();
    // 12 pixels and four times the play head's thickness, centred on the marker.
    const float width = 12.0f + 4.0f * p.roll.view.playheadThickness;

    for (int i = 0; i < 2; ++i)
    {
        const float x = p.roll.beatToX (i == 0 ? 0.0 : 1.0);
        // A beat can fall between two pixels, so the strip is rounded outward; rounding to the
        // nearest pixel could leave an edge of the old marker on screen.
        EXPECT_EQ (p.rig.repaints[(size_t) i],
                   juce::Rectangle<float> (x - width / 2.0f, grid.getY(), width, grid.getHeight()).getSmallestIntegerContainer());
    }

    EXPECT_EQ (p.rig.repaints[2], p.roll.getNavigatorMarkerRect (0.0));
    EXPECT_EQ (p.rig.repaints[3], p.roll.getNavigatorMarkerRect (1.0));
    EXPECT_EQ (p.rig.repaints[3].getWidth(), 5);

    // While the roll plays the host is not followed: the next move afterwards repaints from the
    // position remembered before.
    p.roll.timeline.isPlaying = true;
    // The host moves while the roll's own playback runs. The remembered beat has to stay at 1.0,
    // because that is where the host marker was last painted.
    p.setHostBeat (3.0);
    p.roll.timerCallback();
    EXPECT_DOUBLE_EQ (p.roll.tick.lastHostPlayheadBeat, 1.0);
    p.roll.timeline.isPlaying = false;

    // Nor in the standalone program.
    {
        // JUCE reads this type while an AudioProcessor is being constructed, so it must be set
        // before the rig exists.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        ProcessorRollRig standalone;
        // Put back straight after construction, or processors built by later tests would be
        // standalone as well.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        standalone.setHostBeat (3.0);
        standalone.roll.timerCallback();
        EXPECT_TRUE (standalone.rig.repaints.empty());
        // The value a roll starts with: the host position was not even remembered, let alone
        // painted.
        EXPECT_DOUBLE_EQ (standalone.roll.tick.lastHostPlayheadBeat, -1.0e9);
    }

    p.rig.repaints.clear();
    // The remembered beat is still 1.0, so that column and marker are erased. At 29.8125 pixels
    // per beat, beat -2 would sit near x -13.6, outside the roll, and adds no repaint.
    p.setHostBeat (-2.0);
    p.roll.timerCallback();
    EXPECT_TRUE (p.roll.getNavigatorMarkerRect (-2.0).isEmpty()) << "a position before the start has no marker";
    EXPECT_EQ (p.rig.repaints.size(), 2u) << "the old column and marker: the new column lies left of the roll";
}

TEST (PianoRollEditorTimer, FollowKeepsTheMiddleEightyPercentAndRecentresBeyondIt)
{
    ProcessorRollRig p;
    p.roll.tools.followMode = 1;
    p.roll.view.visibleBeats = 80; // a span of 40 beats at zoom 2

    // The view stays put while the host beat lies from 10 % to 90 % of the span, both ends
    // included. Beyond that the beat goes to the middle, 20 beats from the left edge: 36.001 - 20
    // = 16.001. Beat 70 would ask for 50, but 80 beats less a span of 40 allow 40 at most.
    const struct
    {
        float scrollBefore;
        double hostBeat;
        float scrollAfter;
    } cases[] = {
        { 0.0f, 36.0, 0.0f },     // exactly at 90 %
        { 0.0f, 36.001, 16.001f },
        { 20.0f, 24.0, 20.0f },   // exactly at 10 %
        { 20.0f, 23.999, 3.999f },
        { 20.0f, 70.0, 40.0f },   // limited to the timeline
    };

    for (const auto& c : cases)
    {
        p.roll.view.scrollX = c.scrollBefore;
        p.setHostBeat (c.hostBeat);
        p.roll.timerCallback();
        EXPECT_NEAR (p.roll.view.scrollX, c.scrollAfter, 1e-4f) << c.hostBeat;
    }

    p.roll.tools.followMode = 0;
    p.roll.view.scrollX = 0.0f;
    // Far beyond the 90 % mark at beat 36, so with follow on this beat would scroll the view to
    // 40.
    p.setHostBeat (60.0);
    p.roll.timerCallback();
    EXPECT_EQ (p.roll.view.scrollX, 0.0f) << "follow off never scrolls";
}

TEST (PianoRollEditorTimer, ANegativeHostBeatMovesThePlayHeadButNeverScrolls)
{
    ProcessorRollRig p;
    p.roll.tools.followMode = 1;
    p.roll.view.visibleBeats = 80;
    // The view now runs from -8 to 32 and its middle band from -4 to 28. Recentring on beat -7
    // would ask for -27.
    p.roll.view.scrollX = -8.0f;
    p.setHostBeat (-7.0); // left of the middle 80 %, but before the loop start

    p.roll.timerCallback();

    EXPECT_EQ (p.roll.view.scrollX, -8.0f);
    ASSERT_FALSE (p.rig.repaints.empty());
    // Beat -7 is one beat inside the left edge, so its column is visible; 200 is simply a height
    // within the grid.
    EXPECT_TRUE (p.rig.repaints[0].contains ((int) p.roll.beatToX (-7.0), 200));
}

TEST (PianoRollEditorTimer, TheHostMeterUnpacksAndIsTakenOnlyWhileBothTransportsStandStill)
{
    ProcessorRollRig p;
    auto& transport = p.processor.transport;
    // Set once and left alone for the next three ticks, so only the two transport flags decide
    // when the meter is taken.
    transport.hostTimeSignature = packTimeSignature (7, 8);

    transport.hostPlaying = true;
    p.roll.timerCallback();
    EXPECT_EQ (p.roll.timeline.timeSigNumerator, 4);

    // The host has stopped but the processor's own transport runs, and that alone is enough to
    // hold the meter back.
    transport.hostPlaying = false;
    transport.transportPlaying = true;
    p.roll.timerCallback();
    EXPECT_EQ (p.roll.timeline.timeSigNumerator, 4);

    // With both at rest the waiting 7/8 is taken by the roll and handed on to the processor, so
    // the two agree.
    transport.transportPlaying = false;
    p.roll.timerCallback();
    EXPECT_EQ (p.roll.timeline.timeSigNumerator, 7);
    EXPECT_EQ (p.roll.timeline.timeSigDenominator, 8);
    EXPECT_EQ (p.processor.getTimeSignature(), (TimeSignature { 7, 8 }));
    EXPECT_TRUE (p.processor.timeSigFollowHost) << "taking the host's meter keeps following it";

    transport.hostTimeSignature = packTimeSignature (3, 4);
    p.processor.timeSigFollowHost = false;
    p.roll.timerCallback();
    EXPECT_EQ (p.roll.timeline.timeSigNumerator, 7) << "a meter the user chose stays";
}

TEST (PianoRollEditorTimer, StopsWhenIdleAndHostPlaybackAloneDoesNotKeepItRunning)
{
    ProcessorRollRig p;
    EXPECT_FALSE (p.roll.isTickRunning()) << "the first tick found nothing to do";

    // The rig's own tick has already stopped the timer, so it has to be started again before a
    // stop can be observed.
    p.roll.startTick();
    p.processor.transport.hostPlaying = true;
    p.setHostBeat (3.0);
    p.roll.timerCallback();
    EXPECT_FALSE (p.roll.isTickRunning());
    EXPECT_EQ (p.rig.wholeRepaints(), 1) << "one repaint as it stops";

    p.roll.startTick();
    // Work left over for later ticks is what keeps the timer going; here it is an alpha above 0.
    p.roll.tick.linkNoticeAlpha = 1.0f;
    p.roll.timerCallback();
    EXPECT_TRUE (p.roll.isTickRunning()) << "a fading notice keeps it running";
}

TEST (PianoRollEditorTimer, LinkNoticeFadesOutOnTheFortiethTick)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    roll.tick.linkNoticeText = "Norvalento 2 is already using your synth";
    roll.tick.linkNoticeAlpha = 1.0f;

    for (int i = 0; i < 39; ++i)
        roll.timerCallback();

    EXPECT_GT (roll.tick.linkNoticeAlpha, 0.0f);
    EXPECT_TRUE (roll.tick.linkNoticeText.isNotEmpty());

    roll.timerCallback();
    // Compared exactly: the fade has to end on 0 itself, not on a small float remainder, and the
    // text is dropped in the same tick.
    EXPECT_EQ (roll.tick.linkNoticeAlpha, 0.0f);
    EXPECT_TRUE (roll.tick.linkNoticeText.isEmpty());
}

TEST (PianoRollEditorTimer, LaneStripFollowsTheUiScale)
{
    // The heights follow 24 + 16 * scale, for example 24 + 16 * 1.5 = 48.
    for (const auto& [percent, height] : { std::pair { 100, 40 }, std::pair { 150, 48 }, std::pair { 200, 56 } })
    {
        // Set before the roll is built and, being declared first, undone only after the roll is
        // gone.
        nvtest::ScopedUiScale scale (percent);
        nvtest::StandaloneRollRig rig;
        rig.rig.roll.timerCallback();
        EXPECT_EQ (rig.rig.roll.view.laneStripHeight, height) << percent;
    }
}

TEST (PianoRollEditorTimer, RecordingArmedOpensTheCapturePanelOnItsEdgesOnly)
{
    ProcessorRollRig p;
    auto& armed = p.processor.midiTakeRecorder.recordMidiNotes;
    // Raised as if a drag were under way. The roll has none, so the next tick must lower it.
    p.processor.processorGestureFlag = true;

    armed = true;
    p.roll.timerCallback();
    EXPECT_TRUE (p.roll.panels.capturePanelOpen);
    EXPECT_FALSE (p.processor.processorGestureFlag.load()) << "no drag runs";

    // The recorder stays armed, so the next tick sees no change and must leave the panel as the
    // user put it.
    p.roll.panels.capturePanelOpen = false;
    p.roll.timerCallback();
    EXPECT_FALSE (p.roll.panels.capturePanelOpen) << "closed by the user between the edges";

    armed = false;
    // Opened by hand so that the falling edge has something to close.
    p.roll.panels.capturePanelOpen = true;
    p.roll.timerCallback();
    EXPECT_FALSE (p.roll.panels.capturePanelOpen);
}

TEST (PianoRollEditorTimer, EveryNewPublicationBringsTheFocusNotesLinkGroupInLineOnceNoDragRuns)
{
    ProcessorRollRig p;
    auto& store = p.processor.noteStore;

    const int a = store.createNote (60, 0.0, 1.0);
    const int group = store.ensureLinkGroup (a);
    const int b = store.createNote (67, 4.0, 1.0);
    // The second note joins the group through a changed copy that replaces the stored note under
    // the same id.
    auto linked = nvtest::storedNote (store, b);
    linked.linkGroup = group;
    store.replaceNote (b, linked);

    p.roll.syncNoteCache();
    p.roll.selection.focusNoteId = a;

    // Edits the store directly, as a change from outside the roll would. The next tick notices the
    // new version and copies the velocity to the rest of the group.
    store.setVelocity (a, 30);
    p.roll.timerCallback();
    EXPECT_EQ (nvtest::storedNote (store, b).velocity, 30);
    EXPECT_EQ (nvtest::storedNote (store, b).noteNumber, 67) << "a linked note keeps its own pitch";

    const auto settled = store.getVersion();
    p.roll.timerCallback();
    EXPECT_EQ (store.getVersion(), settled) << "the propagation's own publication does not start it again";

    // Any drag postpones the propagation but does not cancel it: 40 reaches the other note on the
    // first tick after the kind is back at 0.
    p.roll.gestures.editGestureKind = 1;
    store.setVelocity (a, 40);
    p.roll.timerCallback();
    EXPECT_EQ (nvtest::storedNote (store, b).velocity, 30) << "not while a drag runs";

    p.roll.gestures.editGestureKind = 0;
    p.roll.timerCallback();
    EXPECT_EQ (nvtest::storedNote (store, b).velocity, 40);

    // Without a focused note nothing follows, and the edit is not taken as seen: the group
    // follows once the note has the focus again.
    p.roll.selection.focusNoteId = -1;
    store.setVelocity (a, 50);
    p.roll.timerCallback();
    EXPECT_EQ (nvtest::storedNote (store, b).velocity, 40);
    p.roll.selection.focusNoteId = a;
    p.roll.timerCallback();
    EXPECT_EQ (nvtest::storedNote (store, b).velocity, 50);
}

TEST (PianoRollEditorTimer, AFinishedAudioScanCentresTheViewOnItsPitch)
{
    ProcessorRollRig p;
    auto& scan = p.processor.audioScan;

    p.roll.startTick();
    // This tick must happen: it lets the roll remember a running scan, and the view is centred
    // only on the change from running to finished.
    scan.importing = true;
    p.roll.timerCallback();
    EXPECT_TRUE (p.roll.isTickRunning()) << "an import keeps the tick alive";

    scan.importing = false;
    scan.medianPitch = 60.0;
    p.roll.timerCallback();
    // scrollY counts rows downward from pitch 127. Pitch 60 is row 67, and half of the 25 visible
    // rows is 12.5, which gives 54.5.
    EXPECT_FLOAT_EQ (p.roll.view.scrollY, 127.0f - 60.0f - 12.5f);
    EXPECT_FALSE (p.roll.tick.scanWasRunning);
}

TEST (PianoRollEditorTimer, TheTickGivesTheFocusedNoteToVisualizersShowingOneNote)
{
    ProcessorRollRig p;
    const int first = p.processor.noteStore.createNote (60, 0.0, 1.0);
    const int second = p.processor.noteStore.createNote (67, 1.0, 1.0);
    p.roll.syncNoteCache();
    p.roll.openVisualizer();
    ASSERT_EQ (p.roll.getVisualizerCount(), 1);
    auto& window = *p.roll.visualizers->getWindows().front();
    window.wave.pitchSource = Oscilloscope::PitchSource::midi;

    // Two notes in turn show that the lock follows the focus and is not just set the first time.
    for (const int focus : { first, second })
    {
        p.roll.selection.focusNoteId = focus;
        p.roll.timerCallback();
        EXPECT_EQ (window.wave.lockedNoteId, focus);
    }

    // Closed while the processor and the roll still exist; the window reference above is not to be
    // used after this.
    p.roll.closeAllVisualizers();
}
