/*
 * Checks the strip along the top of the roll in two ways. The layout, label and lit-segment
 * functions are called directly with plain numbers, so their results need no painting. The rest is
 * read from snapshots of a whole roll, where painting also fills the bounds kept in topStrip; a
 * test must therefore take a snapshot before it reads them. Settings and the UI scale are shared
 * by the program and are put back by scoped objects.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollPaintTestSupport.h"
#include "roll/view/frame/RollTopStrip.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour kStripLine { 0xFF3A4555 };

/** The UI scale for the test, put back after. */
struct ScopedUiScale
{
    explicit ScopedUiScale (int percent)
    {
        Settings::get().uiScale = percent;
        Settings::get().uiScalePlugin = -1;
    }

    ~ScopedUiScale()
    {
        Settings::get().uiScale = saved;
        Settings::get().uiScalePlugin = savedPlugin;
    }

    // These initialisers run before the constructor's body, so they hold the values from before
    // the change.
    int saved = Settings::get().uiScale.load();
    int savedPlugin = Settings::get().uiScalePlugin.load();
};

/** The strip's band of a snapshot, for review sheets. */
juce::Image stripOf (const juce::Image& frame, int height)
{
    return frame.getClippedImage ({ 0, 0, frame.getWidth(), height });
}

// Needs at least one band, because the first one gives the sheet its width; the bands are expected
// to be equally wide.
juce::Image stacked (const std::vector<juce::Image>& bands)
{
    int height = 0;
    for (const auto& b : bands)
        height += b.getHeight();

    juce::Image sheet (juce::Image::ARGB, bands.front().getWidth(), height, true);
    juce::Graphics g (sheet);
    int y = 0;
    for (const auto& b : bands)
    {
        g.drawImageAt (b, 0, y);
        y += b.getHeight();
    }
    return sheet;
}
} // namespace

TEST (RollTopStrip, TheStripsEdgesAndToolButtonsAtBothScales)
{
    for (const int percent : { 100, 200 })
    {
        // Declared before scale, so the scale is put back first and the other settings after it.
        nvtest::ScopedFrameSettings restore;
        ScopedUiScale scale (percent);
        const float s = percent / 100.0f;
        NorvalentoAudioProcessor processor;
        nvtest::RollTestRig rig (processor.noteStore);
        auto& roll = rig.roll;
        roll.processor = &processor;
        // The roll grows with the scale, as the editor window does, so that nothing crowds.
        roll.setSize (1000 * percent / 100, 600 * percent / 100);
        // Run after the scale and the size are set, since the strip height read next must belong
        // to both.
        roll.updateHeaderLayout();

        const int H = roll.view.barStripHeight;
        // 52 pixels at 100 percent and 104 at 200.
        ASSERT_EQ (H, (int) (52.0f * s));

        std::vector<juce::Image> bands;

        for (int tool = 0; tool <= RollToolState::cameraTool; ++tool)
        {
            roll.tools.currentTool = tool;
            const auto frame = nvtest::snapshotOf (roll);
            bands.push_back (stripOf (frame, H));

            // The two edge lines, (H - 1) apart.
            const int x = roll.getWidth() - 3;
            EXPECT_TRUE (nvtest::pixelIs (frame, x, 0, kStripLine)) << percent;
            EXPECT_TRUE (nvtest::pixelIs (frame, x, H - 1, kStripLine)) << percent;
            // Halfway down the colour must be gone, which tells two thin lines from a filled band.
            EXPECT_FALSE (nvtest::pixelIs (frame, x, H / 2, kStripLine)) << percent;

            // Only the current tool's button is lit; none with the Camera tool.
            for (int i = 0; i < RollTopStrip::kNumToolButtons; ++i)
            {
                const auto b = RollTopStrip::toolButtonBounds (roll.getWidth(), H, s, i);
                // At 100 percent the roll is 1000 wide, so button 0 starts at 1000 - 36 - 252 =
                // 712 and button 1 at 753. At 200 percent they start at 1460 and 1537: the buttons
                // double, but the margin of 36 and the gap of 5 do not.
                EXPECT_FLOAT_EQ (b.getX(), roll.getWidth() - 36.0f - 252.0f * s + i * (36.0f * s + 5.0f));
                EXPECT_FLOAT_EQ (b.getWidth(), 36.0f * s);
                // Taken close to the button's left edge, to read its background.
                const auto probe = frame.getPixelAt ((int) b.getX() + 4, (int) b.getCentreY());
                const bool dark = probe.getBrightness() < 0.08f;
                // One comparison covers both directions: the current tool's button must not be
                // dark, and the others must be.
                EXPECT_EQ (dark, tool != i) << "tool " << tool << " button " << i << " at " << percent;
            }
        }

        nvtest::saveImageSnapshot (stacked (bands), "top_strip_tools_" + juce::String (percent));
    }
}

TEST (RollTopStrip, TheLayoutPlacesTheGroupsAndHidesTheSpaceGroupWhenItWouldCrowdTheTools)
{
    RollTopStrip::Inputs in;
    in.height = 52;
    in.scale = 1.0f;
    // The label's width is an input, so the expected positions do not depend on a font.
    in.playbackLabelWidth = 70.0f;
    in.spaceCandidate = true;

    // Wide: the Space group shows and the two groups are centred together.
    in.width = 1400;
    auto wide = RollTopStrip::computeLayout (in);
    ASSERT_TRUE (wide.spaceShown);
    // The widths of the playback group, 266, and of the Space group, 151.
    const float G = 70.0f + 196.0f, S = 126.0f + 25.0f;
    // Centring 417 pixels in 1400 leaves 491.5 on the left, and the label starts 31 before that,
    // at 460.5.
    EXPECT_FLOAT_EQ (wide.playbackLabel.getX(), (1400.0f - (G + S)) / 2.0f - 31.0f);
    EXPECT_FLOAT_EQ (wide.autoSegment.getX(), wide.playbackLabel.getRight());
    EXPECT_FLOAT_EQ (wide.offSegment.getX(), wide.autoSegment.getX() + 114.0f);
    EXPECT_FLOAT_EQ (wide.spacePill.getX(), wide.gearButton.getRight() + 10.0f + 21.0f + 64.0f);

    // The narrowest width that keeps 30 px before the tools, and one pixel less.
    int narrowest = 2000;
    // Narrows the strip pixel by pixel until one pixel less would hide the group. The floor of 300
    // ends the loop if it never hides.
    while (narrowest > 300)
    {
        in.width = narrowest - 1;
        if (! RollTopStrip::computeLayout (in).spaceShown)
            break;
        --narrowest;
    }

    in.width = narrowest;
    const auto shown = RollTopStrip::computeLayout (in);
    EXPECT_TRUE (shown.spaceShown);
    // Not an exact match, because widths go in whole pixels and centring moves the group by half a
    // pixel for each.
    EXPECT_LE (shown.playbackLabel.getX() + G + S + 30.0f, RollTopStrip::toolButtonsLeft (narrowest, 1.0f));

    in.width = narrowest - 1;
    const auto hidden = RollTopStrip::computeLayout (in);
    EXPECT_FALSE (hidden.spaceShown);
    EXPECT_TRUE (hidden.spacePill.isEmpty());
    // Without the Space group, half of its 151 pixels falls to the left side, so the playback
    // group moves 75.5 to the right.
    EXPECT_FLOAT_EQ (hidden.playbackLabel.getX(), (in.width - G) / 2.0f - 31.0f) << "recentred on its own width";

    // No candidate (standalone, or no processor): never shown.
    in.width = 1400;
    // 1400 was wide enough above, so only the missing candidate can hide the group here.
    in.spaceCandidate = false;
    EXPECT_FALSE (RollTopStrip::computeLayout (in).spaceShown);

    // The scale label moves the Groove button; without it the button sits 2 px right of Scale.
    in.scaleLabelTextWidth = 40.0f;
    // The label takes its text width plus 4, so 40 becomes 44, with 2 pixels on either side.
    const auto labelled = RollTopStrip::computeLayout (in);
    EXPECT_FLOAT_EQ (labelled.grooveButton.getX(), labelled.scaleButton.getRight() + 2.0f + 44.0f + 2.0f);
    // A negative width stands for no label at all, and its bounds are then empty.
    in.scaleLabelTextWidth = -1.0f;
    const auto plain = RollTopStrip::computeLayout (in);
    EXPECT_FLOAT_EQ (plain.grooveButton.getX(), plain.scaleButton.getRight() + 2.0f);
    EXPECT_TRUE (plain.scaleLabel.isEmpty());

    // Button 0 starts at 1400 - 36 - 252 = 1112, so x 1113 is just inside it; y 26 is the middle
    // of the strip.
    EXPECT_EQ (RollTopStrip::toolButtonAt ({ 1400.0f - 36.0f - 252.0f + 1.0f, 26.0f }, 1400, 52, 1.0f), 0);
    // -1 means that no button is there.
    EXPECT_EQ (RollTopStrip::toolButtonAt ({ 10.0f, 26.0f }, 1400, 52, 1.0f), -1);
}

TEST (RollTopStrip, ScaleLabelAndLitSegments)
{
    EXPECT_EQ (RollTopStrip::scaleLabelText (6, 2), "F# Dor");
    EXPECT_EQ (RollTopStrip::scaleLabelText (0, 0), "C Maj");
    EXPECT_EQ (RollTopStrip::scaleLabelText (11, 11), "B Blu");

    std::atomic<bool> on { true }, off { false };

    struct Case
    {
        int mode;
        const std::atomic<bool>* flag;
        bool autoLit, triggerLit, offLit;
    };

    // The flag goes before the mode: switched off, only OFF is lit. A null flag counts as on, and
    // a mode other than 0, here 3, lights TRIGGER.
    const Case cases[] { { 0, &on, true, false, false },     { 1, &on, false, true, false },
                         { 0, &off, false, false, true },    { 1, &off, false, false, true },
                         { 0, nullptr, true, false, false }, { 3, nullptr, false, true, false } };

    for (const auto& c : cases)
    {
        const auto lit = RollTopStrip::litSegments (c.mode, c.flag);
        EXPECT_EQ (lit.autoLit, c.autoLit);
        EXPECT_EQ (lit.triggerLit, c.triggerLit);
        EXPECT_EQ (lit.offLit, c.offLit);
    }
}

TEST (RollTopStrip, TheSpaceGroupShowsOnlyInAPlugin)
{
    nvtest::ScopedFrameSettings restore;

    // No processor.
    nvtest::StandaloneRollRig bare;
    nvtest::snapshotOf (bare.rig.roll);
    EXPECT_TRUE (bare.rig.roll.topStrip.spaceModeBounds.isEmpty());
    // Only the Space group is missing; the playback group is laid out without a processor too.
    EXPECT_FALSE (bare.rig.roll.topStrip.autoModeBounds.isEmpty());

    // The standalone application.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    NorvalentoAudioProcessor standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    nvtest::RollTestRig app (standalone.noteStore);
    app.roll.processor = &standalone;
    nvtest::snapshotOf (app.roll);
    EXPECT_TRUE (app.roll.topStrip.spaceModeBounds.isEmpty());

    // A plug-in, with the scale highlighted and playback off.
    NorvalentoAudioProcessor plugin;
    nvtest::RollTestRig hosted (plugin.noteStore);
    auto& roll = hosted.roll;
    roll.processor = &plugin;
    std::atomic<bool> playback { false };
    roll.playbackEnabled = &playback;
    roll.scale.scaleHighlight = true;
    roll.scale.scaleRoot = 6;
    roll.scale.scaleMode = 2;
    roll.tools.spaceBarDAW = true;
    const auto frame = nvtest::saveComponentSnapshot (roll, "top_strip_plugin_scale_off");
    EXPECT_FALSE (roll.topStrip.spaceModeBounds.isEmpty());

    // OFF is lit in grey: its middle is far brighter than the unlit AUTO beside it.
    const auto offCentre = roll.topStrip.playbackOffBounds.getCentre().toInt();
    const auto autoCorner = roll.topStrip.autoModeBounds.getTopLeft().toInt() + juce::Point<int> (4, 4);
    // The margin of 0.15 asks for a clear difference, more than a shade between two unlit
    // segments.
    EXPECT_GT (frame.getPixelAt (offCentre.x - 12, offCentre.y + 6).getBrightness(),
               frame.getPixelAt (autoCorner.x, autoCorner.y).getBrightness() + 0.15f);
}
