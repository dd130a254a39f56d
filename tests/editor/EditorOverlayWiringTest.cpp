/*
 * Sends key presses to an editor opened by the test rig, then checks the processor's flags and the
 * pixels of a snapshot. F10 has to switch two things together, the overlay drawn by the editor and
 * the timing done by the processor, so both sides are read after each press. The return value of
 * keyPressed matters too, since it says whether the key was used.
 */
#include "editor/EditorTestRig.h"

#include "support/ComponentSnapshot.h"

using nvtest::EditorTestRig;

TEST (EditorOverlay, F10ShowsTheOverlayOverTheRollAndTimesTheAudio)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // A peak left from before, so that the 0 read after F10 can come from the reset alone.
    rig.processor.perf.peakBlockMs = 3.0f;

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::F10Key)));
    EXPECT_TRUE (editor.perfHud.perfHudVisible);
    EXPECT_TRUE (rig.processor.perf.perfTimingEnabled.load());
    EXPECT_EQ (rig.processor.perf.peakBlockMs.load(), 0.0f) << "showing starts the figures afresh";

    const auto image = nvtest::saveComponentSnapshot (editor, "editor-perf-overlay");
    const auto box = editor.perfHud.perfHudBounds;
    ASSERT_FALSE (box.isEmpty());
    EXPECT_EQ (box.getRight(), editor.roll.getRight() - 10);
    EXPECT_TRUE (editor.roll.getBounds().contains (box));

    // The box's dark face and its green border (no load yet).
    const auto face = image.getPixelAt (box.getCentreX(), box.getY() + 3);
    // Three rows below the top edge lies the face; the border is probed on the top row itself.
    EXPECT_LT (face.getBrightness(), 0.12f);
    const auto border = image.getPixelAt (box.getCentreX(), box.getY());
    EXPECT_GT (border.getGreen(), border.getRed() + 60);

    // The frame bevel is drawn over everything, always.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xFF01030A));
    EXPECT_EQ (image.getPixelAt (editor.getWidth() / 2, editor.getHeight() - 1), juce::Colour (0xFF01030A));

    // c copies while the overlay shows; F10 hides it and stops the timing.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('c', {}, 'c')));
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::F10Key)));
    EXPECT_FALSE (editor.perfHud.perfHudVisible);
    EXPECT_FALSE (rig.processor.perf.perfTimingEnabled.load());
    // The same key that was taken a moment ago must now be refused, so that JUCE can pass it on.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('c', {}, 'c')));
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "not fullscreen";
}

TEST (EditorOverlay, SpaceDrivesTheOwnTransport)
{
    EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    rig.processor.outputEnabled = true;

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (rig.processor.transport.transportPlaying.load());
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (rig.processor.transport.transportPlaying.load());
}

TEST (EditorOverlay, RenderingNoticeCoversTheEditor)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // Set by hand, so the notice is painted without a render running. It is cleared right after
    // the snapshot, before the checks and before the rig is taken down.
    editor.audioExport.renderInProgress = true;
    const auto image = nvtest::saveComponentSnapshot (editor, "editor-rendering-notice");
    editor.audioExport.renderInProgress = false;

    // The box's face at the centre, the darkened roll around it.
    const auto centre = image.getPixelAt (editor.getWidth() / 2, editor.getHeight() / 2 - 30);
    EXPECT_EQ (centre, juce::Colour (0xFF1E293B));
    EXPECT_LT (image.getPixelAt (100, 400).getBrightness(), 0.1f);
}
