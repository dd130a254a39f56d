#include "support/ComponentSnapshot.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "transforms/lfo_groove_tuning/SavedShapeRow.h"
#include "transforms/lfo_groove_tuning/ShapeThumbnail.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

// The saved-shapes menu's pictures: where the curve's line lies in the 56 x 22 thumbnail for a
// flat line, a ramp and an envelope curve, and a row painted plain and highlighted with its cross.

namespace
{
bool inked (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() > 100;
}

/** The rows of column x the line covers. */
std::vector<int> inkedRows (const juce::Image& image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (inked (image, x, y))
            rows.push_back (y);
    return rows;
}
} // namespace

TEST (ShapeThumbnail, DrawsFortyNineSamplesFromXTwoToFiftyFourAndYTwentyToTwo)
{
    const struct
    {
        const char* label;
        CurvePointList points;
        bool range01;
        int leftY, middleY, rightY;   // the line's row at x 2, 28 and 54 (pixel centres)
    } cases[] = {
        { "flat 1", { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) }, false, 2, 2, 2 },
        { "ramp -1 to 1", { CurvePoint (0.0, -1.0), CurvePoint (1.0, 1.0) }, false, 20, 11, 2 },
        { "envelope 0 to 1", { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) }, true, 20, 11, 2 },
        { "envelope 0.5, beyond the range", { CurvePoint (0.0, 0.5), CurvePoint (0.5, 3.0), CurvePoint (1.0, 0.5) }, true, 11, 2, 11 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto image = makeShapeThumbnail (c.points, c.range01);
        ASSERT_EQ (image.getWidth(), 56);
        ASSERT_EQ (image.getHeight(), 22);
        EXPECT_TRUE (image.hasAlphaChannel());

        const std::pair<int, int> ends[] = { { 2, c.leftY }, { 28, c.middleY }, { 53, c.rightY } };
        for (const auto& [x, y] : ends)
        {
            const auto rows = inkedRows (image, x);
            ASSERT_FALSE (rows.empty()) << "x " << x;
            EXPECT_LE (rows.front(), y) << "x " << x;
            EXPECT_GE (rows.back(), y - 1) << "x " << x;
            EXPECT_LE (rows.back() - rows.front(), 3) << "a thin line at x " << x;
        }

        // Nothing left of x 1 or right of x 55, and the corners clear.
        for (int y = 0; y < 22; ++y)
        {
            EXPECT_EQ (image.getPixelAt (0, y).getAlpha(), 0);
            EXPECT_EQ (image.getPixelAt (55, y).getAlpha(), 0);
        }
    }

    // In the theme's accent.
    const auto flat = makeShapeThumbnail ({ CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) }, false);
    const auto accent = ThemeStore::get().getAccent();
    const auto pixel = flat.getPixelAt (28, 2);
    EXPECT_NEAR (pixel.getRed(), accent.getRed(), 3);
    EXPECT_NEAR (pixel.getGreen(), accent.getGreen(), 3);
    EXPECT_NEAR (pixel.getBlue(), accent.getBlue(), 3);

    // No points: the line runs along the middle (a list's value with no points is 0).
    EXPECT_TRUE (inked (makeShapeThumbnail ({}, false), 28, 11));
}

TEST (SavedShapeRow, PaintsItsPictureNameAndWhenHighlightedTheCross)
{
    const auto picture = makeShapeThumbnail ({ CurvePoint (0.0, -1.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, -1.0) }, false);
    LFODialog::HouseComboLnF house;

    auto paintRow = [&] (bool highlighted, bool crossHovered, const juce::String& file)
    {
        SavedShapeRow row ("Shape 01 with a name far too long for the row", picture, [] {});
        int w = 0, h = 0;
        row.getIdealSize (w, h);
        EXPECT_EQ (w, 214);
        EXPECT_EQ (h, 24);
        row.setSize (w, h);
        row.setLookAndFeel (&house);
        row.setHighlighted (highlighted);
        row.deleteHovered = crossHovered;

        // On the menu's own background, as the house look fills it.
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        house.drawPopupMenuBackground (g, w, h);
        row.paintEntireComponent (g, false);
        row.setLookAndFeel (nullptr);
        return nvtest::saveImageSnapshot (image, file);
    };

    const auto plain = paintRow (false, false, "saved-shape-row-plain");
    const auto hovered = paintRow (true, true, "saved-shape-row-cross-hovered");
    const auto highlighted = paintRow (true, false, "saved-shape-row-highlighted");

    // The cross's middle: red while hovered, slate while only the row is highlighted, absent plain.
    const auto crossCentre = [] (const juce::Image& im) { return im.getPixelAt (214 - 26 + 13, 12); };
    EXPECT_GT (crossCentre (hovered).getRed(), 200);
    EXPECT_LT (crossCentre (hovered).getGreen(), 160);
    EXPECT_NEAR (crossCentre (highlighted).getBlue(), 0x8b, 30);
    EXPECT_LT (crossCentre (highlighted).getRed(), 140);
    EXPECT_LT (crossCentre (plain).getBrightness(), 0.3f);

    // The highlight lifts the background; the picture is drawn at x 5..61 either way.
    EXPECT_GT (highlighted.getPixelAt (3, 12).getBrightness(), plain.getPixelAt (3, 12).getBrightness());
    // The picture keeps its full strength under the translucent highlight.
    const auto brightest = [] (const juce::Image& im)
    {
        float b = 0.0f;
        for (int y = 0; y < 24; ++y)
            b = std::max (b, im.getPixelAt (33, y).getBrightness());
        return b;
    };
    EXPECT_GT (brightest (plain), 0.35f);
    EXPECT_GE (brightest (highlighted), brightest (plain));
}

TEST (SavedShapeRow, TheWholeMenuInTheHouseLook)
{
    // Three rows (the second under the mouse, over its cross), the separator and the two file
    // items, laid out as the menu stacks them, for a person to look at.
    LFODialog::HouseComboLnF house;
    const int border = house.getPopupMenuBorderSize();
    const int width = SavedShapeRow::kIdealWidth + 2 * border;

    struct Item { juce::String text; bool separator; };
    const Item items[] = { { {}, true }, { "Import shape from file...", false }, { "Export current shape...", false } };
    std::vector<int> heights;
    for (const auto& item : items)
    {
        int w = 0, h = 0;
        house.getIdealPopupMenuItemSize (item.text, item.separator, -1, w, h);
        heights.push_back (h);
    }

    int height = 2 * border + 3 * SavedShapeRow::kIdealHeight;
    for (int h : heights)
        height += h;

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    house.drawPopupMenuBackground (g, width, height);

    const CurvePointList curves[] = {
        { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) },
        buildLfoPresetCurve2(),
        { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.2) },
    };
    const char* names[] = { "Depth 01", "Shape 01", "Speed 01" };
    int y = border;

    for (int i = 0; i < 3; ++i)
    {
        SavedShapeRow row (names[i], makeShapeThumbnail (curves[i], i != 1), [] {});
        row.setBounds (border, y, SavedShapeRow::kIdealWidth, SavedShapeRow::kIdealHeight);
        row.setHighlighted (i == 1);
        row.deleteHovered = i == 1;
        g.saveState();
        g.setOrigin (row.getPosition());
        row.paintEntireComponent (g, false);
        g.restoreState();
        y += SavedShapeRow::kIdealHeight;
    }

    for (size_t i = 0; i < std::size (items); ++i)
    {
        const juce::Rectangle<int> area (border, y, SavedShapeRow::kIdealWidth, heights[i]);
        house.drawPopupMenuItem (g, area, items[i].separator, true, false, false, false, items[i].text, {}, nullptr, nullptr);
        y += heights[i];
    }

    nvtest::saveImageSnapshot (image, "saved-shapes-menu");
    // The hovered cross of the second row is red on the menu's dark background.
    const auto cross = image.getPixelAt (border + 214 - 26 + 13, border + 24 + 12);
    EXPECT_GT (cross.getRed(), 200);
    EXPECT_LT (image.getPixelAt (border + 214 - 26 + 13, border + 12).getBrightness(), 0.3f);
}
