/*
 * Renders whole-roll pictures of the time marks for a person to look at: a playing sketch with
 * cues and trigger voices, once per navigator style, and a stopped roll with a camera path. Each
 * picture gets its own processor and roll, and playback state is written straight into fields
 * instead of being reached by playing, so the marks sit at fixed beats. Only the playing pictures
 * are checked, and only for size.
 */
#include "roll/view/frame/TimeMarksTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
/** A playing sketch in TRIGGER mode with cues, two polyphonic trigger voices, the host running, the
    view showing the pre-roll and the runner on a curved focus note. */
void setUpPlayingSketch (nvtest::ProcessorRollRig& r)
{
    auto& roll = r.roll();
    auto& store = r.processor.noteStore;
    roll.setSize (1400, 850);

    const int a = store.createNote (64, 0.0, 6.0);
    store.setPitchPoints (a, { CurvePoint (0.0, 0.0), CurvePoint (0.4, 3.0), CurvePoint (1.0, -2.0) });
    const int b = store.createNote (60, 8.0, 4.0);
    store.setPitchPoints (b, nvtest::risingCurve (5.0));
    store.createNote (67, 13.0, 2.0);
    store.createNote (55, 16.0, 8.0);
    // Follows the last store edit, so the roll's copy of the notes holds all four with their
    // curves.
    roll.syncNoteCache();

    // The third cue spells out the default end of -1.0 only to reach the enabled flag behind it.
    r.processor.triggerCues = { nvtest::makeCue (0.0, 0, 8.0, true, "Intro"), nvtest::makeCue (8.0, 9),
                                nvtest::makeCue (16.0, 4, -1.0, false), nvtest::makeCue (20.0, 5) };
    roll.timeline.playbackMode = 1;
    r.processor.triggerPolyMode = 1;
    r.processor.transport.hostPlaying = true;
    r.processor.transport.lastHostPpq = 14.0;

    // Each voice repeats the beat and colour of a cue above: 0 and 0, then 8 and 9. The host
    // position 14 lies 12 and 7 beats past their starts, more than one section (8 and 4) each.
    auto& voices = r.processor.triggerPlayback.triggerVoiceStatus;
    voices[0].startBeat = 2.0;
    voices[0].cueBeat = 0.0;
    voices[0].sectionLength = 8.0;
    voices[0].colorIndex = 0;
    voices[0].active = true;
    voices[1].startBeat = 7.0;
    voices[1].cueBeat = 8.0;
    voices[1].sectionLength = 4.0;
    voices[1].colorIndex = 9;
    voices[1].active = true;

    roll.timeline.isPlaying = true;
    // Beat 9 falls inside the focus note, which spans 8 to 12.
    roll.timeline.playheadBeat = 9.0;
    roll.timeline.loopMarkerGhosted = false;
    roll.tools.loopWrapStart = 4.0;
    roll.tools.markerBeat = 12.0;
    roll.selection.focusNoteId = b;
    roll.view.runnerEnabled = true;
    roll.view.zoomX = 2.4f;
    roll.view.scrollY = 50.0f;
}
} // namespace

TEST (TimeMarksSnapshot, APlayingRollWithCuesVoicesPreRollAndBothNavigatorsForReview)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::ScopedFrameSettings::settings().viewBeforeBarOne = true;

    for (const bool floating : { false, true })
    {
        // A new rig for each pass keeps the triggers window and layout of one picture out of the
        // other.
        nvtest::ProcessorRollRig r;
        setUpPlayingSketch (r);
        auto& roll = r.roll();
        roll.view.navigatorFloating = floating;
        roll.updateHeaderLayout();
        roll.view.scrollX = -2.0f;
        roll.timeMarks.navigatorPanelBounds = { 900.0f, 420.0f, 380.0f, 200.0f };

        // The floating picture shows the triggers window open too: its working cues at full
        // strength, the selected one's range with its loop-back and name, and one cue on any key.
        if (floating)
        {
            auto window = std::make_unique<MidiTriggerDialog>();
            window->cues = r.processor.triggerCues;
            // Changed after the assignment above, which would overwrite it; 6.0 lies inside this
            // cue's range of 0 to 8.
            window->cues[0].loopBack = 6.0;
            window->cues[3].anyKey = true;
            window->selectedCue = 0;
            // The roll owns the window from here and the local pointer is null, so its setup must
            // come first.
            roll.dialogs.triggerWindow = std::move (window);
        }

        const auto image = nvtest::saveComponentSnapshot (roll, floating ? "time-marks-playing-floating-navigator"
                                                                         : "time-marks-playing-docked-navigator");
        EXPECT_EQ (image.getWidth(), 1400);
        EXPECT_EQ (image.getHeight(), 850);
    }
}

TEST (TimeMarksSnapshot, TheCameraPathWhileStoppedForReview)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::ProcessorRollRig r;
    auto& roll = r.roll();
    roll.setSize (1400, 850);
    roll.tools.currentTool = RollToolState::cameraTool;

    CurvePoint k0 (2.0, 0.0), k1 (10.0, 6.0), k2 (18.5, -4.0), k3 (26.0, 2.0);
    k1.handleInX = 3.0;
    k1.handleInY = 2.0;
    k1.handleOutX = -3.0;
    k1.handleOutY = -1.0;
    roll.camera.cameraPath = { k0, k1, k2, k3 };
    // Set after the path, so that the index refers to one of its four points.
    roll.camera.cameraPointIndex = 2;

    nvtest::saveComponentSnapshot (roll, "time-marks-camera-path");
}
