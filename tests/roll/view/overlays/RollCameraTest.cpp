/*
 * Checks the roll's camera both by calling RollCamera's functions directly and by painting a roll
 * and reading its view afterwards. The follow tests set tools.followMode, the timeline and the
 * camera settings, run a paint pass, then compare view.scrollX and view.scrollY. Mode 0 leaves the
 * view alone, 1 centres the play head, 2 adds the rows of the camera path and 3 steers the rows
 * towards a note; modes 1 to 3 share the horizontal centring. Changed inputs reach the view only
 * with the next frame(). The last test paints the path itself and looks at pixels and glyphs.
 */
#include "roll/view/GlyphRecorder.h"
#include "roll/view/overlays/RollCamera.h"
#include "roll/view/frame/TimeMarksTestSupport.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
/** A roll of 1000 x 600 showing 32 of its 64 beats, with the camera settings put back at the end. */
struct CameraRig
{
    CameraRig()
    {
        // No shake, so the scroll values can be compared exactly; a test that wants shake or
        // another smoothing sets it after building the rig.
        Settings::get().setCameraShakeAmount (0.0f);
        Settings::get().setCameraFollowSmoothing (0.5f);
    }

    /** One paint pass, which settles the view. */
    void frame() { nvtest::snapshotOf (roll()); }

    PianoRollEditor& roll() { return standalone.rig.roll; }

    // Declared ahead of the roll: both are built before the constructor body changes the settings,
    // and destroyed after the roll is gone.
    nvtest::ScopedFrameSettings restoreFrame;
    nvtest::ScopedCameraSettings restoreCamera;
    nvtest::StandaloneRollRig standalone;
};

CurvePoint key (double beat, double rows)
{
    return CurvePoint (beat, rows);
}
} // namespace

TEST (RollCamera, ThePathRunsStraightBetweenKeysOrBendsByTheHandlesLeavingAndArriving)
{
    using RollCamera::pathValue;
    const std::vector<CurvePoint> straight { key (0.0, 0.0), key (8.0, 12.0) };

    // Between the keys the value is linear, 12 rows over 8 beats, so beat 6 gives 9. Before the
    // first key and after the last one the end values hold.
    struct Case { double beat, value; };
    for (const auto c : { Case { -3.0, 0.0 }, Case { 0.0, 0.0 }, Case { 4.0, 6.0 }, Case { 6.0, 9.0 }, Case { 20.0, 12.0 } })
        EXPECT_DOUBLE_EQ (pathValue (straight, c.beat), c.value) << c.beat;

    // handleIn leaves a key towards the next one; handleOut arrives at a key from the one before.
    auto leaving = straight;
    leaving[0].handleInY = 6.0;
    // Beat 2 of 8 is t = 0.25 on a cubic with control values 0, 6, 12, 12: 2.53125 + 1.6875 +
    // 0.1875 = 4.40625, against 3 on the straight line.
    EXPECT_DOUBLE_EQ (pathValue (leaving, 2.0), 3.0 * 0.5625 * 0.25 * 6.0 + 3.0 * 0.75 * 0.0625 * 12.0 + 0.015625 * 12.0);

    auto arriving = straight;
    arriving[1].handleOutY = -6.0;
    // At t = 0.75 the control values are 0, 0, 6, 12, as the handle is an offset from its own key
    // (12 - 6). That gives 7.59375 instead of 9.
    EXPECT_DOUBLE_EQ (pathValue (arriving, 6.0), 3.0 * 0.0625 * 0.75 * 0.0 + 3.0 * 0.25 * 0.5625 * 6.0 + 0.421875 * 12.0);

    // The other pair of the same keys does not bend this segment: only its handle flag counts.
    auto wrongSide = straight;
    wrongSide[0].handleOutY = 6.0;
    // The segment still turns into a cubic, with both control values resting on their keys (0, 0,
    // 12, 12), so beat 2 gives 1.875 and not the linear 3.
    EXPECT_DOUBLE_EQ (pathValue (wrongSide, 2.0), 3.0 * 0.75 * 0.0625 * 12.0 + 0.015625 * 12.0);

    // Time handles do not bend time.
    auto timeHandles = leaving;
    timeHandles[0].handleInX = 3.0;
    EXPECT_DOUBLE_EQ (pathValue (timeHandles, 2.0), pathValue (leaving, 2.0));

    // Keys at one beat, and a single key.
    EXPECT_DOUBLE_EQ (pathValue ({ key (0.0, 1.0), key (4.0, 2.0), key (4.0, 7.0), key (8.0, 3.0) }, 4.0), 2.0);
    EXPECT_DOUBLE_EQ (pathValue ({ key (2.0, 5.0) }, 9.0), 5.0);
}

TEST (RollCamera, FollowingThePlayHeadCentresItEvenBeforeBeatZeroAndLetsGoAfterStopping)
{
    CameraRig rig;
    auto& roll = rig.roll();
    roll.tools.followMode = 1;
    roll.timeline.isPlaying = true;

    struct Case { double playhead; float scrollX; };
    // Half of the 32 visible beats lies left of the play head: 3 - 16 = -13 and 40 - 16 = 24. The
    // negative scroll is not clamped to 0.
    for (const auto c : { Case { 3.0, -13.0f }, Case { 40.0, 24.0f } })
    {
        roll.timeline.playheadBeat = c.playhead;
        rig.frame();
        EXPECT_FLOAT_EQ (roll.view.scrollX, c.scrollX) << c.playhead;
        EXPECT_FLOAT_EQ (roll.view.savedScrollX, c.scrollX);
        // The flag stays false while following and turns true once the saved scroll has been put
        // back, which is what makes the restore happen a single time.
        EXPECT_FALSE (roll.view.savedScrollValid);
    }

    // Stopped: the camera's last view is put back once, then scrolling is the user's.
    roll.timeline.isPlaying = false;
    roll.view.scrollX = 10.0f;
    rig.frame();
    EXPECT_FLOAT_EQ (roll.view.scrollX, 24.0f);
    EXPECT_TRUE (roll.view.savedScrollValid);
    roll.view.scrollX = 5.0f;
    rig.frame();
    EXPECT_FLOAT_EQ (roll.view.scrollX, 5.0f);

    // Off, the view does not follow.
    roll.tools.followMode = 0;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 30.0;
    rig.frame();
    EXPECT_FLOAT_EQ (roll.view.scrollX, 5.0f);
}

TEST (RollCamera, TheCameraPathSetsTheVerticalViewFromItsValue)
{
    CameraRig rig;
    auto& roll = rig.roll();
    roll.tools.followMode = 2;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 4.0;
    roll.camera.cameraPath = { key (0.0, 0.0), key (8.0, 12.0) };

    rig.frame();
    // The path value is added to row 55: beat 4 is halfway from 0 to 12, so 55 + 6 = 61. Below,
    // 200 rows give 255 before clamping.
    EXPECT_FLOAT_EQ (roll.view.scrollY, roll.clampScrollPitch (61.0f));
    EXPECT_FLOAT_EQ (roll.view.scrollX, 4.0f - 16.0f);

    // A path far off the rows is held within the scroll range.
    roll.camera.cameraPath = { key (0.0, 200.0), key (8.0, 200.0) };
    rig.frame();
    EXPECT_FLOAT_EQ (roll.view.scrollY, roll.clampScrollPitch (255.0f));
    EXPECT_LT (roll.view.scrollY, 255.0f);

    // One key is no path: the vertical view stays.
    roll.view.scrollY = 40.0f;
    roll.camera.cameraPath = { key (0.0, 20.0) };
    rig.frame();
    EXPECT_FLOAT_EQ (roll.view.scrollY, 40.0f);
}

TEST (RollCamera, FollowingANoteClosesTheGapBySmoothing)
{
    // With 25 rows in view, pitch 40 is centred at 127 - 40 - 12.5 = 74.5, which is 19.5 from 55.
    // Full smoothing covers 2 % of that per call, none covers it all; the result is held between 0
    // and 128 - 25 = 103.
    EXPECT_FLOAT_EQ (RollCamera::followPitchScroll (55.0f, 40.0, 25.0f, 1.0f), 55.0f + 0.02f * 19.5f);
    EXPECT_FLOAT_EQ (RollCamera::followPitchScroll (55.0f, 40.0, 25.0f, 0.0f), 74.5f);
    EXPECT_FLOAT_EQ (RollCamera::followPitchScroll (55.0f, 127.0, 25.0f, 0.0f), 0.0f) << "not above the top";
    EXPECT_FLOAT_EQ (RollCamera::followPitchScroll (55.0f, 0.0, 25.0f, 0.0f), 103.0f) << "nor below the bottom";

    CameraRig rig;
    auto& roll = rig.roll();
    Settings::get().setCameraFollowSmoothing (1.0f);
    const int id = rig.standalone.ownStore.createNote (40, 0.0, 8.0);
    roll.tools.followMode = 3;
    roll.tools.followNoteId = id;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 2.0;

    float gap = 74.5f - roll.view.scrollY;
    for (int frame = 0; frame < 3; ++frame)
    {
        rig.frame();
        const float next = 74.5f - roll.view.scrollY;
        // Each frame closes 2 % of what is left, so the gap shrinks by a constant factor and
        // depends on the number of paint passes.
        EXPECT_NEAR (next, gap * 0.98f, 1e-4f) << frame;
        gap = next;
    }

    // Beyond a beat past the note, or with the note gone, the vertical view stays; the horizontal
    // one still follows.
    for (const auto& [beat, followed] : { std::pair { 9.5, id }, std::pair { 2.0, id + 100 } })
    {
        const float before = roll.view.scrollY;
        roll.tools.followNoteId = followed;
        roll.timeline.playheadBeat = beat;
        rig.frame();
        EXPECT_FLOAT_EQ (roll.view.scrollY, before) << beat;
        EXPECT_FLOAT_EQ (roll.view.scrollX, (float) beat - 16.0f) << beat;
    }
}

TEST (RollCamera, TheShakeStaysWithinOneAndAHalfRowsAndEightTenthsOfABeat)
{
    double maxRows = 0.0, maxBeats = 0.0;
    for (double t = 0.0; t < 300.0; t += 0.01)
    {
        const auto s = RollCamera::shake (t, 1.0);
        maxRows = std::max (maxRows, std::abs (s.rows));
        maxBeats = std::max (maxBeats, std::abs (s.beats));
        const auto none = RollCamera::shake (t, 0.0);
        // An exact zero, not a small value: the other tests rely on a zero amount adding nothing
        // to the scroll.
        ASSERT_EQ (none.rows, 0.0);
        ASSERT_EQ (none.beats, 0.0);
    }

    EXPECT_LE (maxRows, 1.5);
    EXPECT_LE (maxBeats, 0.8);
    // The lower bounds keep a shake that is always zero from passing the limits above.
    EXPECT_GT (maxRows, 1.0) << "and it does move";
    EXPECT_GT (maxBeats, 0.5);

    // The pass reads the injected high-resolution clock.
    CameraRig rig;
    auto& roll = rig.roll();
    Settings::get().setCameraShakeAmount (1.0f);
    roll.tools.followMode = 1;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 20.0;

    for (const double ms : { 5000.0, 7321.0 })
    {
        rig.standalone.rig.clocks.hiResMs = ms;
        // The expected rows are measured from 55, so each pass starts there and not where the last
        // one left the view.
        roll.view.scrollY = 55.0f;
        rig.frame();
        // The clock counts milliseconds while shake takes seconds, hence the 0.001.
        const auto s = RollCamera::shake (ms * 0.001, 1.0);
        EXPECT_FLOAT_EQ (roll.view.scrollX, 4.0f + (float) s.beats) << ms;
        EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f + (float) s.rows) << ms;
    }
}

TEST (RollCamera, ThePathIsDrawnDimOffItsToolsHiddenWhilePlayingAndLabelledInBeats)
{
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    roll.camera.cameraPath = { key (12.5, 0.0) };
    // A key of 0 rows is drawn at the grid's vertical centre, so this pixel lies on the dot.
    const auto at = juce::Point<int> ((int) roll.beatToX (12.5), (int) roll.getGridArea().getCentreY());

    const auto paintPath = [&] (juce::Image& image)
    {
        nvtest::GlyphRecorder recorder (image);
        juce::Graphics g (recorder);
        roll.paintCameraPath (g);
        return recorder.glyphs;
    };

    struct Case
    {
        int tool;
        float strength;
        bool label;
    };

    const Case cases[] = { { RollToolState::pencilTool, 0.35f, false }, { RollToolState::selectTool, 0.35f, false },
                           { RollToolState::pointTool, 0.9f, false }, { RollToolState::cameraTool, 0.9f, true } };
    const juce::Colour purple (0xFFB36BFF);

    for (const auto& c : cases)
    {
        roll.tools.currentTool = c.tool;
        juce::Image image (juce::Image::ARGB, 1000, 600, true);
        nvtest::GlyphRecorder recorder (image);
        {
            // The inner scope ends the Graphics before the image and the recorded glyphs are read.
            juce::Graphics g (recorder);
            roll.paintCameraPath (g);
        }

        EXPECT_TRUE (nvtest::tintIs (image, at.x, at.y, purple.withAlpha (c.strength))) << c.tool;
        EXPECT_EQ (recorder.drew ("12.5b", VoiceStyle::juraMedium (9.0f)), c.label) << c.tool;
    }

    // The key being dragged is labelled with any tool, in amber with a halo.
    roll.tools.currentTool = RollToolState::pencilTool;
    roll.camera.cameraPointIndex = 0;
    {
        juce::Image image (juce::Image::ARGB, 1000, 600, true);
        nvtest::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            roll.paintCameraPath (g);
        }
        EXPECT_TRUE (recorder.drew ("12.5b", VoiceStyle::juraMedium (9.0f)));
        EXPECT_EQ (image.getPixelAt (at.x, at.y), juce::Colour (0xFFFBBF24));
        // Nine pixels to the side is past the amber dot but still inside the halo.
        EXPECT_TRUE (nvtest::tintIs (image, at.x + 9, at.y, juce::Colour (0x66B36BFF)));
    }

    // The key is still marked as dragged here, so playing hides the path even during a drag.
    roll.timeline.isPlaying = true;
    juce::Image playing (juce::Image::ARGB, 1000, 600, true);
    EXPECT_TRUE (paintPath (playing).empty());
    EXPECT_EQ (playing.getPixelAt (at.x, at.y).getAlpha(), 0) << "hidden while playing";
    EXPECT_EQ (RollCamera::keyLabel (12.5), "12.5b");
    EXPECT_EQ (RollCamera::keyLabel (3.0), "3.0b");
}
