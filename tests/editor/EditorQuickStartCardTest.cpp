/*
 * Paints the quick start card into an image of its own and reads single pixels, then works it with
 * the help button and mouse presses. computeMpeCompatPaneLayout gives the places to probe and to
 * press, so the checks follow the same geometry at each scale. The fade value steers the
 * animation: it stands at 0.3 on opening and the rig's ticks bring it to 1.
 */
#include "editor/EditorTestRig.h"

#include "support/ComponentSnapshot.h"
#include "editor/toolbar/ToolbarMouse.h"

namespace
{
using nvtest::EditorTestRig;

/** The card alone, painted by the editor over an opaque white image of the editor's size. */
juce::Image paintCard (NorvalentoAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    // White makes the dimming measurable: a layer without red at alpha a leaves a red of 255 x (1
    // - a).
    g.fillAll (juce::Colours::white);
    editor.paintSynthCompatibilityPanel (g);
    return image;
}

NorvalentoAudioProcessorEditor& openCard (EditorTestRig& rig)
{
    auto& editor = rig.open();
    rig.runScheduled();
    // The size is set before the card opens, and the tests work out the layout from these same
    // bounds afterwards.
    editor.setSize (1400, 1000);
    editor.openQuickStartPanel();
    return editor;
}
} // namespace

TEST (EditorQuickStartCard, SlidesAndFadesInWhileTheButtonRowStaysPut)
{
    for (const int percent : { 100, 200 })
    {
        EditorTestRig rig (percent);
        auto& editor = openCard (rig);
        const float s = (float) percent / 100.0f;
        const auto layout = computeMpeCompatPaneLayout (editor.getLocalBounds(), s);
        const int probeX = (int) layout.pane.getCentreX() + 150;

        // The figures below fit a cubic ease-out: at fade 0.3, 0.7 cubed = 0.343 of the way is
        // left, and the alpha is 1 - 0.343 = 0.657. At 100% the card therefore sits 18 x 0.343 =
        // 6.2 pixels low.
        ASSERT_FLOAT_EQ (editor.quickStartPane.quickStartFade, 0.3f);
        const auto early = paintCard (editor);
        nvtest::saveImageSnapshot (early, "quick-start-card-p030-s" + juce::String (percent));

        // The top highlight follows the card: 18 s x 0.343 below its final row, at alpha 0.657.
        const int earlyRow = (int) std::floor (layout.pane.getY() + 18.0f * s * 0.343f + 1.0f);
        const int finalRow = (int) std::floor (layout.pane.getY() + 1.0f);
        const int cardRed = 0x0F;
        EXPECT_NEAR (early.getPixelAt (probeX, earlyRow).getRed(), cardRed + (255 - cardRed) * 0.657f, 3) << percent;
        // The card has not reached this row yet, so it shows the dimmed white alone: 255 x (1 -
        // 0.82 x 0.657), about 118.
        EXPECT_NEAR (early.getPixelAt (probeX, finalRow).getRed(), 255 * (1.0f - 0.82f * 0.657f), 3) << percent;
        EXPECT_NEAR (early.getPixelAt (5, 5).getRed(), 255 * (1.0f - 0.82f * 0.657f), 3);

        // The divider is at its place from the first frame.
        const int dividerRow = (int) layout.contentBottom;
        EXPECT_GT (early.getPixelAt (probeX, dividerRow).getRed(), early.getPixelAt (probeX, dividerRow - 3).getRed() + 4) << percent;

        // Nine ticks must cover the 0.7 that is missing, so a slower fade step fails here.
        for (int tick = 0; tick < 9; ++tick)
            rig.tick();

        EXPECT_FLOAT_EQ (editor.quickStartPane.quickStartFade, 1.0f);
        const auto done = paintCard (editor);
        nvtest::saveImageSnapshot (done, "quick-start-card-p100-s" + juce::String (percent));
        EXPECT_EQ (done.getPixelAt (probeX, finalRow).getRed(), 255) << percent;
        EXPECT_NEAR (done.getPixelAt (5, 5).getRed(), 255 * (1.0f - 0.82f), 2);
    }
}

TEST (EditorQuickStartCard, ShowsTheStoredBendRange)
{
    EditorTestRig rig;
    auto& editor = openCard (rig);
    // Skips the animation, so both pictures show the card at its final place and full strength and
    // can differ by the bend range alone.
    editor.quickStartPane.quickStartFade = 1.0f;
    const auto layout = computeMpeCompatPaneLayout (editor.getLocalBounds(), 1.0f);

    rig.processor.mpePitchBendRange = 96;
    const auto wide = paintCard (editor);
    rig.processor.mpePitchBendRange = 48;
    const auto narrow = paintCard (editor);

    // Only the third bullet's row differs: title 28 + 30, rule 14, heading 22, two bullets of 24.
    const int bulletTop = (int) layout.pane.getY() + 28 + 30 + 14 + 22 + 48;
    int differingRows = 0, outside = 0;

    for (int y = 0; y < wide.getHeight(); ++y)
    {
        bool differs = false;

        for (int x = 0; x < wide.getWidth() && ! differs; ++x)
            differs = wide.getPixelAt (x, y) != narrow.getPixelAt (x, y);

        // One differing pixel is enough to count a row. The conditional names one of the two
        // counters, and ++ raises that one.
        if (differs)
            ++(y >= bulletTop && y < bulletTop + 22 ? differingRows : outside);
    }

    EXPECT_GT (differingRows, 3);
    EXPECT_EQ (outside, 0);
}

TEST (EditorQuickStartCard, HelpButtonOpensItAndClicksCloseOrTick)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.runScheduled();
    editor.setSize (1400, 1000);
    Settings::get().showSynthQuickStart = false;

    // The help button opens it whatever the setting, leaving the page switch's memory alone.
    editor.hostedPage.onHelp();
    EXPECT_TRUE (editor.quickStartPane.quickStartShown);
    EXPECT_FALSE (editor.quickStartPane.quickStartSeen);
    ASSERT_NE (editor.quickStartPane.quickStartCatcher, nullptr);
    EXPECT_EQ (editor.quickStartPane.quickStartCatcher->getBounds(), editor.getLocalBounds());

    // A press on the right edge is outside the card.
    editor.mouseDown (nvtest::mouseAt (editor, { (float) editor.getWidth() - 2.0f, 500.0f }));
    EXPECT_FALSE (editor.quickStartPane.quickStartShown);

    // The box, then "Got it": the card stays away from now on.
    Settings::get().showSynthQuickStart = true;
    editor.openQuickStartPanel();
    const auto layout = computeMpeCompatPaneLayout (editor.getLocalBounds(), 1.0f);
    // Ticking the box changes the pane's own flag and leaves the card open; the setting is
    // expected to be off once the button has closed it.
    editor.mouseDown (nvtest::mouseAt (editor, layout.checkBox.getCentre()));
    EXPECT_TRUE (editor.quickStartPane.quickStartDontShow);
    EXPECT_TRUE (editor.quickStartPane.quickStartShown);
    nvtest::saveImageSnapshot (paintCard (editor), "quick-start-card-ticked");
    editor.mouseDown (nvtest::mouseAt (editor, layout.button.getCentre()));
    EXPECT_FALSE (editor.quickStartPane.quickStartShown);
    EXPECT_FALSE (Settings::get().showSynthQuickStart);
}
