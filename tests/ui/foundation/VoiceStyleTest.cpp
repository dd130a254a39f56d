/*
 * Checks the shared drawing kit by painting into in-memory images and reading the pixels back, or
 * by comparing with a second image painted from the expected steps. Font sizes depend on the
 * process-wide UI scale and card accents on the shared theme store, so tests that change either
 * put the old value back. The fixture swaps in a temporary user folder before a test body touches
 * the settings. The last test writes the whole kit to PNG files to be looked at.
 */
#include "ui/foundation/VoiceStyle.h"

#include "support/ComponentSnapshot.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::sameImages;

/** Sets the process-wide UI scale for the test's life and puts the old one back. */
class ScopedUiScale
{
public:
    explicit ScopedUiScale (int percent)
        : settings (Settings::get()),
          oldScale (settings.uiScale.load()), oldPlugin (settings.uiScalePlugin.load()),
          oldRunning (settings.runningAsPlugin.load())
    {
        // The plug-in has a scale setting of its own. With this flag off, the value stored in
        // uiScale is the one in force: 150 gives VoiceStyle::uiScale() of 1.5.
        settings.runningAsPlugin = false;
        settings.uiScale = percent;
    }

    // Runs as well when a failed ASSERT leaves the test early, so a failure does not carry its
    // scale into the next test.
    ~ScopedUiScale()
    {
        settings.uiScale = oldScale;
        settings.uiScalePlugin = oldPlugin;
        settings.runningAsPlugin = oldRunning;
    }

private:
    // Must stay the first member. Members are initialised in the order they are declared, and the
    // old values are read through this reference.
    Settings& settings;
    int oldScale, oldPlugin;
    bool oldRunning;
};

class VoiceStyleTest : public ::testing::Test
{
protected:
    nvtest::TempUserFolder home;   // the settings record must never touch the real per-user folder
};

juce::Image blankImage (int width, int height)
{
    // The last argument clears the image to fully transparent. The pixel checks below rely on
    // that, since whatever has alpha was then put there by the code under test.
    return juce::Image (juce::Image::ARGB, width, height, true);
}

/** The smallest rectangle holding every pixel whose alpha is above half. */
juce::Rectangle<int> opaqueBounds (const juce::Image& image)
{
    // Faint edge pixels from anti-aliasing fall below the limit, so the result follows the shape
    // and not its soft rim. An image with nothing above the limit gives an empty rectangle.
    juce::Rectangle<int> bounds;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }

    return bounds;
}

// Stricter than opaqueBounds: a single pixel with alpha 1 is enough to make this false.
bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

// Adds up the differences of red, green and blue, from 0 for equal colours to 765 between black
// and white. Alpha is left out, so a faint pixel can still match an opaque colour.
int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
         + std::abs (a.getBlue() - b.getBlue());
}
} // namespace

//==============================================================================
TEST_F (VoiceStyleTest, FontsAreScaledByTheUiScale)
{
    {
        // Confined to a block so that the old scale is back before the second ScopedUiScale saves
        // it and sets 100.
        ScopedUiScale scale (150);
        EXPECT_FLOAT_EQ (VoiceStyle::uiScale(), 1.5f);
        EXPECT_FLOAT_EQ (VoiceStyle::juraMedium (10.0f).getHeight(), 15.0f);
        EXPECT_FLOAT_EQ (VoiceStyle::juraSemiBold (10.0f).getHeight(), 15.0f);
        EXPECT_FLOAT_EQ (VoiceStyle::juraBold (10.0f).getHeight(), 15.0f);
        // The Saira fonts come out 1.14 times taller than the size asked for, on top of the UI
        // scale: 10 * 1.5 * 1.14 = 17.1. The Jura fonts have no such factor.
        EXPECT_NEAR (VoiceStyle::sairaBold (10.0f).getHeight(), 17.1f, 1.0e-4f);
        EXPECT_NEAR (VoiceStyle::sairaSemiBold (10.0f).getHeight(), 17.1f, 1.0e-4f);
    }

    ScopedUiScale scale (100);
    const auto font = VoiceStyle::juraMedium (9.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.01f);
    EXPECT_FLOAT_EQ (VoiceStyle::juraMedium (0.0f).getHeight(), 0.1f);   // the framework's lower limit
}

TEST_F (VoiceStyleTest, EachTypefaceComesFromTheEmbeddedFont)
{
    struct Case { const char* getter; juce::Font font; const char* family; const char* style; };
    // The expected names are those in the font data. The Saira faces carry their weight partly in
    // the family name, so they do not follow the family and style pattern of Jura. A system font
    // used as a fallback would show up as a wrong name.
    const Case cases[] = {
        { "juraMedium",    VoiceStyle::juraMedium (12.0f),    "Jura", "Medium" },
        { "juraSemiBold",  VoiceStyle::juraSemiBold (12.0f),  "Jura", "SemiBold" },
        { "juraBold",      VoiceStyle::juraBold (12.0f),      "Jura", "Bold" },
        { "sairaSemiBold", VoiceStyle::sairaSemiBold (12.0f), "Saira SemiCondensed SemiBold", "Regular" },
        { "sairaBold",     VoiceStyle::sairaBold (12.0f),     "Saira SemiCondensed SemiCond", "Bold" },
    };

    for (const auto& c : cases)
    {
        // A plain pointer is enough, because the font in the table keeps its typeface alive for
        // the whole loop.
        auto* typeface = c.font.getTypefacePtr().get();
        ASSERT_NE (typeface, nullptr) << c.getter;
        EXPECT_EQ (typeface->getName(), c.family) << c.getter;
        EXPECT_EQ (typeface->getStyle(), c.style) << c.getter;

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions ("N", glyphs, offsets);
        // Stops here if the letter did not map to one glyph, since the outline check below reads
        // glyphs[0].
        ASSERT_EQ (glyphs.size(), 1) << c.getter;

        juce::Path outline;
        EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[0], outline)) << c.getter;
        EXPECT_FALSE (outline.isEmpty()) << c.getter;
    }

    // The same typeface object every time: it is built once.
    EXPECT_EQ (VoiceStyle::juraBold (8.0f).getTypefacePtr(), VoiceStyle::juraBold (20.0f).getTypefacePtr());
}

//==============================================================================
TEST_F (VoiceStyleTest, IconGridIsFittedCentredIntoTheArea)
{
    // A bar from (6, 12) to (18, 12), stroke 2 units with round caps: 14 x 2 units inked.
    struct Case { int width, height; juce::Rectangle<int> expected; };
    // The 24-unit grid becomes a centred square with the area's shorter side. At 48 x 24 the scale
    // is 1 and the offset 12, so the bar runs from 18 to 30 and its round caps add 1 on both ends:
    // 17 to 31. At 48 x 48 the scale is 2, so it runs from 12 to 36 with caps of 2, giving 10 to
    // 38, and is 4 high.
    const Case cases[] = {
        { 48, 24, { 17, 11, 14, 2 } },   // centred 24 x 24 square at x 12; stroke unchanged
        { 48, 48, { 10, 22, 28, 4 } },   // everything doubled, stroke too
        { 24, 48, {  5, 23, 14, 2 } },   // square at y 12
    };

    for (const auto& c : cases)
    {
        auto image = blankImage (c.width, c.height);
        juce::Graphics g (image);
        VoiceStyle::drawIcon (g, "M6 12 L18 12", juce::Rectangle<float> (0.0f, 0.0f, (float) c.width, (float) c.height),
                              juce::Colours::white, 2.0f);

        const auto inked = opaqueBounds (image);
        // One pixel of slack on the four sides, because anti-aliasing may tip an edge pixel over
        // or under half alpha.
        EXPECT_NEAR (inked.getX(), c.expected.getX(), 1) << c.width << "x" << c.height;
        EXPECT_NEAR (inked.getRight(), c.expected.getRight(), 1) << c.width << "x" << c.height;
        EXPECT_NEAR (inked.getY(), c.expected.getY(), 1) << c.width << "x" << c.height;
        EXPECT_NEAR (inked.getBottom(), c.expected.getBottom(), 1) << c.width << "x" << c.height;
    }
}

TEST_F (VoiceStyleTest, PathWithoutLinesOrCurvesDrawsNothing)
{
    // The empty text and the unreadable one give no path. The last two give start points without a
    // segment, where a stroke with round caps could otherwise leave dots.
    for (const char* path : { "", "not a path", "M5 5", "M5 5 M10 10 Z" })
    {
        auto image = blankImage (32, 32);
        juce::Graphics g (image);
        VoiceStyle::drawIcon (g, path, { 0.0f, 0.0f, 32.0f, 32.0f }, juce::Colours::white, 2.0f);
        EXPECT_TRUE (isBlank (image)) << "'" << path << "'";
    }
}

TEST_F (VoiceStyleTest, CutCornerPathPassesItsCorners)
{
    // The first size, 4, belongs to the rounded corners at top left and bottom right; the second,
    // 7, to the straight cuts at top right and bottom left.
    const auto path = VoiceStyle::makeCutCornerPath ({ 0.0f, 0.0f, 100.0f, 30.0f }, 4.0f, 7.0f);

    using It = juce::Path::Iterator;
    struct Element { It::PathElementType type; float x, y; };   // end point of each element
    // Clockwise from the end of the top-left curve. The top edge stops at 100 - 7 = 93 and the cut
    // comes down to y 7; the right side stops at 30 - 4 = 26 for the curve, and the bottom-left
    // cut ends at 30 - 7 = 23.
    const Element expected[] = {
        { It::startNewSubPath, 4, 0 },  { It::lineTo, 93, 0 },       { It::lineTo, 100, 7 },
        { It::lineTo, 100, 26 },        { It::quadraticTo, 96, 30 }, { It::lineTo, 7, 30 },
        { It::lineTo, 0, 23 },          { It::lineTo, 0, 4 },        { It::quadraticTo, 4, 0 },
        { It::closePath, 0, 0 },
    };

    It it (path);
    for (const auto& e : expected)
    {
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.elementType, e.type);

        // A quadratic element keeps its control point in x1 and y1 and its end in x2 and y2, while
        // a line has its end in x1 and y1. The closing element has no point, so its zeros in the
        // table are not compared.
        if (e.type == It::quadraticTo)
        {
            EXPECT_FLOAT_EQ (it.x2, e.x);
            EXPECT_FLOAT_EQ (it.y2, e.y);
            EXPECT_TRUE (juce::approximatelyEqual (it.x1, e.y == 30 ? 100.0f : 0.0f));   // the corner is the control
        }
        else if (e.type != It::closePath)
        {
            EXPECT_FLOAT_EQ (it.x1, e.x);
            EXPECT_FLOAT_EQ (it.y1, e.y);
        }
    }
    // The path must end here; an extra element after the close would otherwise go unnoticed.
    EXPECT_FALSE (it.next());
}

TEST_F (VoiceStyleTest, SelectedCardWithoutOutlineColourTakesTheSkinsAccent)
{
    // The card reads the shared store, so a local ThemeStore would have no effect here. The old
    // skin is put back at the end because later tests in the same process use this store too.
    auto& store = ThemeStore::get();
    const int oldSkin = store.getSkinIndex();

    auto outlinePixel = [] (juce::Colour outline)
    {
        auto image = blankImage (40, 20);
        juce::Graphics g (image);
        VoiceStyle::drawCard (g, { 0.0f, 0.0f, 40.0f, 20.0f }, true, false, outline);
        // Halfway down the left edge, well clear of the corners, where the shape of the card would
        // change the pixel.
        return image.getPixelAt (0, 10);   // inside the 1.5 px outline on the left edge
    };

    store.setSkinIndex (0);
    // Transparent black stands for no colour given. The limit of 60 is a sum over three channels,
    // about 20 for each, and leaves room for the blending of a 1.5 px line.
    EXPECT_LT (colourDistance (outlinePixel (juce::Colours::transparentBlack), store.getAccent()), 60);

    store.setSkinIndex (4);   // Ember: a different accent, same call
    EXPECT_LT (colourDistance (outlinePixel (juce::Colours::transparentBlack), store.getAccent()), 60);
    // Still on Ember: a colour that is passed in wins over the skin's accent.
    EXPECT_LT (colourDistance (outlinePixel (juce::Colour (0xff3b82f6)), juce::Colour (0xff3b82f6)), 60);

    store.setSkinIndex (oldSkin);
}

TEST_F (VoiceStyleTest, ATallCardLooksAsItsGradientWouldPaintIt)
{
    // A page-sized card is filled in solid bands; it must look as the one gradient fill does, on
    // a ground and at a place that is not whole pixels, plain and hovered.
    for (const bool hovered : { false, true })
    {
        const juce::Rectangle<float> area (3.0f, 2.5f, 150.0f, 300.0f);
        auto banded = blankImage (160, 310), reference = blankImage (160, 310);
        {
            juce::Graphics g (banded);
            // Both images get the same opaque ground, because the edges and the translucent lines
            // blend with what lies beneath.
            g.fillAll (juce::Colour (0xff050508));
            VoiceStyle::drawCard (g, area, false, hovered, {});
        }
        {
            juce::Graphics g (reference);
            g.fillAll (juce::Colour (0xff050508));
            // The area drawn in, reduced by half a pixel on its four sides: 3 + 0.5 = 3.5, 2.5 +
            // 0.5 = 3 and 150 - 1 = 149.
            const juce::Rectangle<float> inner (3.5f, 3.0f, 149.0f, 299.0f);
            g.setGradientFill (juce::ColourGradient (hovered ? VoiceStyle::cardHotTopColour : VoiceStyle::cardTopColour,
                                                     inner.getTopLeft(),
                                                     hovered ? VoiceStyle::cardHotBottomColour : VoiceStyle::cardBottomColour,
                                                     inner.getBottomLeft(), false));
            g.fillRoundedRectangle (inner, 2.0f);
            // A faint highlight one pixel high along the top, held back by the corner radius of 2
            // at both ends. The outline is drawn after it and so lies over it; the order affects
            // the blended pixels.
            g.setColour (juce::Colour (0x10ffffff));
            g.fillRect (juce::Rectangle<float> (inner.getX() + 2.0f, inner.getY(), inner.getWidth() - 4.0f, 1.0f));
            g.setColour (hovered ? darkOutlineHotColour() : darkOutlineColour());
            g.drawRoundedRectangle (inner, 2.0f, 0.8f);
        }

        // Keeps the largest difference and not an average, so one visible seam between two bands
        // is enough to fail.
        int worst = 0;
        for (int y = 0; y < banded.getHeight(); ++y)
            for (int x = 0; x < banded.getWidth(); ++x)
                worst = juce::jmax (worst, colourDistance (banded.getPixelAt (x, y), reference.getPixelAt (x, y)));

        // A total of 3 amounts to one step in each channel, which rounding alone can cause.
        EXPECT_LE (worst, 3) << (hovered ? "hovered" : "plain");
    }
}

TEST_F (VoiceStyleTest, SpacedLabelIsUpperCaseLetterSpacedWithARuleWhenThereIsRoom)
{
    ScopedUiScale scale (100);
    const auto font = VoiceStyle::juraSemiBold (9.0f);
    // Measured on the text as it is drawn: "ab" becomes "A B", with a space between the letters.
    // The cast cuts the fraction off, and the 2 px added to the text box make up for it.
    const int textWidth = static_cast<int> (font.getStringWidthFloat ("A B"));
    const int height = 16, ruleY = height / 2;

    auto drawExpected = [&] (juce::Graphics& g, int areaWidth)
    {
        g.setFont (font);
        g.setColour (sectionLabelColour());
        g.drawText ("A B", juce::Rectangle<int> (0, 0, textWidth + 2, height), juce::Justification::centredLeft, true);

        // The rule starts 8 px after the text and runs to the end of the area. The comparison is
        // strict: at textWidth + 14 there is no rule, and one pixel more gives a rule of 7 px.
        if (textWidth + 14 < areaWidth)
        {
            g.setColour (juce::Colour (0xff1c1c26));
            g.fillRect (textWidth + 8, ruleY, areaWidth - textWidth - 8, 1);
        }
    };

    // A roomy area and one exactly at the limit.
    for (const int areaWidth : { 120, textWidth + 14 })
    {
        // The image stays 120 wide for the narrow area as well, so drawing beyond the area would
        // show up in the comparison.
        auto drawn = blankImage (120, height);
        auto expected = blankImage (120, height);
        {
            juce::Graphics g (drawn);
            VoiceStyle::drawSpacedLabel (g, { 0, 0, areaWidth, height }, "ab", 1.0f);
        }
        {
            juce::Graphics g (expected);
            drawExpected (g, areaWidth);
        }

        EXPECT_TRUE (sameImages (drawn, expected)) << "width " << areaWidth;
    }

    auto narrow = blankImage (120, height);
    juce::Graphics g (narrow);
    // Repeats the limit case without drawExpected, so the missing rule is also confirmed by plain
    // pixels. The scan starts right after the text box.
    VoiceStyle::drawSpacedLabel (g, { 0, 0, textWidth + 14, height }, "ab", 1.0f);
    for (int x = textWidth + 2; x < 120; ++x)
        EXPECT_EQ (narrow.getPixelAt (x, ruleY).getAlpha(), 0) << x;   // no rule without room for it
}

TEST_F (VoiceStyleTest, RuledCaptionHasRulesOnBothSidesOnlyWhenTheyFit)
{
    ScopedUiScale scale (100);
    const int height = 16, ruleY = height / 2;

    auto draw = [&] (int width)
    {
        auto image = blankImage (width, height);
        juce::Graphics g (image);
        VoiceStyle::drawRuledCaption (g, { 0, 0, width, height }, "mix", 1.0f);
        return image;
    };

    const auto wide = draw (200);
    // The rules must reach the outermost pixels on both sides, 0 and 199 in an image 200 wide.
    EXPECT_EQ (wide.getPixelAt (0, ruleY), juce::Colour (0xff1c1c26));
    EXPECT_EQ (wide.getPixelAt (199, ruleY), juce::Colour (0xff1c1c26));
    EXPECT_EQ (wide.getPixelAt (100, 0).getAlpha(), 0);

    // The caption is put in upper case but not letter-spaced: "mix" is measured as "MIX", again
    // with 2 px added for the cut fraction.
    const int textWidth = static_cast<int> (VoiceStyle::juraSemiBold (9.0f).getStringWidthFloat ("MIX")) + 2;
    const auto tight = draw (textWidth + 6);   // margins of 3 px: no room for a 5 px gap and a rule
    // Checks the first and last column, textWidth + 5 being the last one in an image textWidth + 6
    // wide.
    EXPECT_EQ (tight.getPixelAt (0, ruleY).getAlpha(), 0);
    EXPECT_EQ (tight.getPixelAt (textWidth + 5, ruleY).getAlpha(), 0);
}

TEST_F (VoiceStyleTest, KitPictureForReview)
{
    // The three icons use different parts of the path syntax: relative arcs and lines with two
    // subpaths, a closed polygon, and curves with the smooth shorthand.
    const juce::String linkIcon = "M10 13a5 5 0 0 0 7.54.54l3-3a5 5 0 0 0-7.07-7.07l-1.72 1.71"
                                  "M14 11a5 5 0 0 0-7.54-.54l-3 3a5 5 0 0 0 7.07 7.07l1.71-1.71";
    const juce::String playIcon = "M6 4 L20 12 L6 20 Z";
    const juce::String waveIcon = "M2 12 C5 4 7 4 9 12 S13 20 16 12 S20 4 22 12";

    // Positions and sizes are multiplied by s here, but font sizes are passed unscaled because the
    // font functions apply the UI scale themselves. Multiplying them as well would give text four
    // times as large at 200 percent.
    auto drawKit = [&] (juce::Graphics& g, float s)
    {
        g.fillAll (ThemeStore::get().getBackground());

        VoiceStyle::drawSpacedLabel (g, juce::Rectangle<float> (8 * s, 6 * s, 300 * s, 14 * s).toNearestInt(), "Output", s);
        VoiceStyle::drawCard (g, { 8 * s, 24 * s, 90 * s, 26 * s }, false, false, {});
        VoiceStyle::drawCard (g, { 104 * s, 24 * s, 90 * s, 26 * s }, false, true, {});
        VoiceStyle::drawCard (g, { 200 * s, 24 * s, 90 * s, 26 * s }, true, false, {});

        g.setColour (paleTextColour());
        g.setFont (VoiceStyle::sairaSemiBold (11.0f));
        g.drawText ("Synth", juce::Rectangle<float> (8 * s, 24 * s, 90 * s, 26 * s), juce::Justification::centred);
        g.setFont (VoiceStyle::sairaBold (11.0f));
        g.drawText ("Hover", juce::Rectangle<float> (104 * s, 24 * s, 90 * s, 26 * s), juce::Justification::centred);
        g.setFont (VoiceStyle::juraBold (11.0f));
        g.drawText ("Selected", juce::Rectangle<float> (200 * s, 24 * s, 90 * s, 26 * s), juce::Justification::centred);

        VoiceStyle::drawWell (g, { 8 * s, 58 * s, 186 * s, 40 * s }, juce::Colour (0xff22c55e));
        g.setColour (paleTextColour());
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText ("Jura Medium 10 / well", juce::Rectangle<float> (14 * s, 58 * s, 180 * s, 20 * s), juce::Justification::centredLeft);
        g.setFont (VoiceStyle::juraSemiBold (10.0f));
        g.drawText ("Jura SemiBold 10", juce::Rectangle<float> (14 * s, 76 * s, 180 * s, 20 * s), juce::Justification::centredLeft);

        g.setColour (juce::Colour (0xff1a1a24));
        g.fillPath (VoiceStyle::makeCutCornerPath ({ 200 * s, 58 * s, 90 * s, 40 * s }, 4 * s, 7 * s));

        VoiceStyle::drawRuledCaption (g, juce::Rectangle<float> (8 * s, 104 * s, 282 * s, 14 * s).toNearestInt(), "Icons", s);

        // Steps of 32 leave a gap of 8 between pictures 24 wide. Six steps bring x from 8 to 200,
        // and the last area, 48 wide, ends at 248, inside the 300 of the picture.
        float x = 8 * s;
        for (const auto& icon : { linkIcon, playIcon, waveIcon })
        {
            VoiceStyle::drawIcon (g, icon, { x, 122 * s, 24 * s, 24 * s }, amberColour(), 2.0f);
            x += 32 * s;
        }
        VoiceStyle::drawCurveGlyph (g, { x, 122 * s, 24 * s, 24 * s }, ThemeStore::get().getAccent());
        x += 32 * s;
        VoiceStyle::drawCloseIcon (g, { x, 122 * s, 24 * s, 24 * s }, false);
        x += 32 * s;
        VoiceStyle::drawCloseIcon (g, { x, 122 * s, 24 * s, 24 * s }, true);
        x += 32 * s;
        VoiceStyle::drawIcon (g, playIcon, { x, 122 * s, 48 * s, 24 * s }, sectionLabelColour(), 2.0f);
    };

    for (const int percent : { 100, 200 })
    {
        // Has to be the same percentage as s, or the text would not fit the layout around it.
        ScopedUiScale scale (percent);
        const float s = static_cast<float> (percent) / 100.0f;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (300 * s), juce::roundToInt (154 * s), true);
        {
            juce::Graphics g (image);
            drawKit (g, s);
        }

        const auto file = nvtest::testOutputFolder().getChildFile ("VoiceStyleKit_" + juce::String (percent) + ".png");
        // An output stream on an existing file appends to it, so a picture from an earlier run has
        // to go first.
        file.deleteFile();
        {
            // The block closes the stream, which writes out its buffer, before the file size is
            // read below.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        }
        EXPECT_GT (file.getSize(), 0);
    }
}
