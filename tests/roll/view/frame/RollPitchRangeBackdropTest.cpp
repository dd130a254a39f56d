/*
 * Checks the shading outside the playable pitches and before beat 0 in two steps:
 * RollPitchRangeBackdrop::compute turns the roll's geometry into areas, then the roll's own paint
 * method draws them into an image whose pixels are probed. The tests move the view through
 * roll.view first, because both steps read the scroll and zoom at the moment of the call. An alpha
 * of 0 in the image means that the layer left that pixel alone.
 */
#include "roll/view/frame/RollPitchRangeBackdrop.h"
#include "roll/view/frame/TimeMarksTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::Image paintBackdrop (PianoRollEditor& roll)
{
    return nvtest::paintLayer (roll, &PianoRollEditor::paintPitchRangeBackdrop);
}
} // namespace

TEST (RollPitchRangeBackdrop, TheDefaultViewShowsNothingOutsideThePlayableSpace)
{
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    const auto areas = RollPitchRangeBackdrop::compute (roll.getGeometry());

    EXPECT_FALSE (areas.belowShown);
    EXPECT_FALSE (areas.aboveShown);
    EXPECT_FALSE (areas.preRollShown);
    EXPECT_EQ (nvtest::paintedPixels (paintBackdrop (roll)), 0);
}

TEST (RollPitchRangeBackdrop, BelowPitchZeroIsShadedToTheBottomWithAShadowTwoRowsDeep)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    const auto fill = ThemeStore::get().getBackgroundDarkened();

    // The depth is two rows, but at most 28 px: 20 px rows would give 40 and are cut to 28, 14 px
    // rows give exactly 28, and 5 px rows give 10.
    struct Case { float rowHeight, depth; };

    for (const auto c : { Case { 20.0f, 28.0f }, Case { 14.0f, 28.0f }, Case { 5.0f, 10.0f } })
    {
        // Pitch 0's row ends 100 px above the component's bottom.
        roll.view.zoomY = c.rowHeight * 128.0f / 500.0f;
        // Pitch 0 is row 127 counted from the top. With 20 px rows scrollY is 127 - 380 / 20 =
        // 108, so the row starts at 100 + 19 x 20 = 480 and ends at 500.
        roll.view.scrollY = 127.0f - (500.0f - 100.0f - c.rowHeight) / c.rowHeight;

        const auto areas = RollPitchRangeBackdrop::compute (roll.getGeometry());
        ASSERT_TRUE (areas.belowShown);
        ASSERT_NEAR (areas.yLow, 500.0f, 1e-3f) << c.rowHeight;
        EXPECT_FLOAT_EQ (areas.depth, c.depth);

        const auto image = paintBackdrop (roll);
        const int depth = (int) c.depth;

        for (const int x : { 10, 500, 999 }) // the keyboard column too
        {
            EXPECT_EQ (image.getPixelAt (x, 499).getAlpha(), 0) << c.rowHeight;
            // One pixel past the shadow the plain fill must already be reached, so the gradient
            // may not run deeper than areas.depth.
            EXPECT_EQ (image.getPixelAt (x, 500 + depth + 1), fill) << c.rowHeight;
            EXPECT_EQ (image.getPixelAt (x, 599), fill) << c.rowHeight;
            EXPECT_LT (image.getPixelAt (x, 502).getBrightness(), image.getPixelAt (x, 500 + depth - 2).getBrightness())
                << "darkest at the boundary";
            // The small allowance lets the shadow's last pixels equal the fill, but never be
            // brighter than it.
            EXPECT_LT (image.getPixelAt (x, 500 + depth - 2).getBrightness(), fill.getBrightness() + 1e-6f);
        }
    }
}

TEST (RollPitchRangeBackdrop, AbovePitch127IsShadedDownToTheRowsTopEdge)
{
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    roll.view.scrollY = -5.0f; // five empty rows above pitch 127, 20 px each

    const auto areas = RollPitchRangeBackdrop::compute (roll.getGeometry());
    ASSERT_TRUE (areas.aboveShown);
    // The grid starts at y 100, and five rows of 20 px put the top edge of pitch 127 at 200.
    EXPECT_FLOAT_EQ (areas.yHigh, 200.0f);

    const auto image = paintBackdrop (roll);
    const auto fill = ThemeStore::get().getBackgroundDarkened();
    EXPECT_EQ (image.getPixelAt (500, 120), fill);
    EXPECT_EQ (image.getPixelAt (500, 99).getAlpha(), 0) << "not over the ruler";
    EXPECT_EQ (image.getPixelAt (500, 200).getAlpha(), 0);
    // Here the shadow deepens downwards, towards the boundary at 200, so 3 px above it is darker
    // than 25 px above it.
    EXPECT_LT (image.getPixelAt (500, 197).getBrightness(), image.getPixelAt (500, 175).getBrightness());
}

TEST (RollPitchRangeBackdrop, ThePreRollBeforeBeatZeroIsDimmed)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;

    roll.view.scrollX = -2.0f;
    const auto areas = RollPitchRangeBackdrop::compute (roll.getGeometry());
    ASSERT_TRUE (areas.preRollShown);
    const float x0 = roll.beatToX (0.0);
    // The keyboard column is 46 px wide, and the dimmed strip runs from its right edge to beat 0.
    EXPECT_FLOAT_EQ (areas.preRollWidth, x0 - 46.0f);

    const auto image = paintBackdrop (roll);
    EXPECT_EQ (image.getPixelAt (50, 300), juce::Colour (0x73000000)) << "black at 115/255";
    EXPECT_EQ (image.getPixelAt (50, 99).getAlpha(), 0) << "from the grid's top";
    EXPECT_EQ (image.getPixelAt (40, 300).getAlpha(), 0) << "not over the keyboard";
    // The plain dimming has alpha 115, so a value above 128 can only come from the shadow added on
    // top.
    EXPECT_GT (image.getPixelAt ((int) x0 - 3, 300).getAlpha(), 0x80) << "the shadow deepens towards beat 0";
    EXPECT_EQ (image.getPixelAt ((int) x0 + 1, 300).getAlpha(), 0);

    for (const float scroll : { 0.0f, 3.0f })
    {
        roll.view.scrollX = scroll;
        EXPECT_EQ (nvtest::paintedPixels (paintBackdrop (roll)), 0) << scroll;
    }
}

TEST (RollPitchRangeBackdrop, TheEdgeDarkensALightSkinAndLightensADarkOne)
{
    const auto onLight = RollPitchRangeBackdrop::edgeColour (juce::Colour (0xFFF0F0F0));
    const auto onDark = RollPitchRangeBackdrop::edgeColour (juce::Colour (0xFF101418));

    EXPECT_EQ (onLight.getAlpha(), 41);
    EXPECT_EQ (onDark.getAlpha(), 41);
    // The edge colour lies halfway to black on a light skin and halfway to white on a dark one:
    // 240 / 2 = 120 and (16 + 255) / 2 = 135. The tolerance of 1 covers the rounding.
    EXPECT_NEAR (onLight.getRed(), 0xF0 / 2, 1);
    EXPECT_NEAR (onDark.getRed(), (0x10 + 255) / 2, 1);
}
