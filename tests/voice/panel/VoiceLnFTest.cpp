/*
 * Checks the panel's look and feel, mostly through static functions that return sizes, colours and
 * rectangles, and then by drawing into blank images and reading single pixels. The computed
 * results are compared with literal values, while the drawing tests look only at spots that tell
 * two states apart. The images start transparent, so a pixel that is still transparent was not
 * painted. The glyph button is checked last by comparing snapshots of its shapes with each other.
 */
#include "voice/panel/GlyphButton.h"
#include "voice/panel/VoiceLnF.h"

#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
// The same colour serves as the button background that counts as default, as the top of the idle
// gradient and as the fill a selected tab must end in.
const juce::Colour defaultCard { 0xff0f0f14 };

juce::Image blankImage (int w, int h)
{
    // Clearing the image is what lets the tests read a transparent pixel as one nothing was drawn
    // on.
    return juce::Image (juce::Image::ARGB, w, h, true);
}

juce::Image paintTab (VoiceLnF& lnf, bool selected, int w, int h)
{
    juce::TextButton tab ("INPUT");
    // An ordinary text button becomes a tab through these properties alone. They must be set
    // before the draw call, which gets the button but no separate tab flag.
    tab.getProperties().set (VoiceLnF::tabProperty, true);
    tab.getProperties().set (VoiceLnF::tabOnProperty, selected);
    tab.setBounds (0, 0, w, h);

    auto image = blankImage (w, h);
    juce::Graphics g (image);
    lnf.drawButtonBackground (g, tab, defaultCard, false, false);
    return image;
}
} // namespace

TEST (VoiceLnF, TextButtonFontFollowsTheHeightUnlessItShowsAGlyph)
{
    nvtest::ScopedUiScale scale (100);

    // A plain button's font is 0.46 of its height, held between 9 and 12.5: 24 * 0.46 = 11.04
    // passes through unchanged. A glyph button gets 18 at both heights.
    struct Case { int height; bool glyph; float size; };
    const Case cases[] = {
        { 40, false, 12.5f },   // 18.4 kept at the top
        { 16, false, 9.0f },    // 7.36 kept at the bottom
        { 24, false, 11.04f },
        { 16, true, 18.0f },
        { 40, true, 18.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (VoiceLnF::textButtonFontSize (c.height, c.glyph), c.size) << c.height << " " << c.glyph;

    VoiceLnF lnf;
    juce::TextButton glyphButton ("G");
    glyphButton.getProperties().set (VoiceLnF::glyphProperty, true);
    juce::TextButton plain ("P");

    // The expected height comes from the same font helper, so only the chosen size is under test
    // and not how a typeface reports its height.
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (glyphButton, 16).getHeight(), VoiceStyle::juraSemiBold (18.0f).getHeight());
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (plain, 40).getHeight(), VoiceStyle::juraSemiBold (12.5f).getHeight());
}

TEST (VoiceLnF, DefaultBackgroundsDrawTheDarkGradientAndOthersTintIt)
{
    const auto accent = ThemeStore::get().getAccent();

    // The last background has the RGB of the green used below but an alpha of 0, so it must still
    // count as default: a colour nobody can see is no custom colour.
    for (const auto background : { defaultCard, juce::Colour (0x00000000), juce::Colour (0x0014532d) })
    {
        EXPECT_FALSE (VoiceLnF::isCustomBackground (background)) << background.toString();
        // The four flags are pointer over, pressed, switched on and enabled, in that order.
        const auto idle = VoiceLnF::flatButtonLook (background, false, false, false, true, accent);
        EXPECT_EQ (idle.top, juce::Colour (0xff0f0f14));
        EXPECT_EQ (idle.bottom, juce::Colour (0xff0a0a10));
        EXPECT_EQ (idle.outline, juce::Colour (0xff252530));
        EXPECT_FLOAT_EQ (idle.outlineWidth, 0.8f);

        const auto hot = VoiceLnF::flatButtonLook (background, true, false, false, true, accent);
        EXPECT_EQ (hot.top, juce::Colour (0xff141420));
        EXPECT_EQ (hot.bottom, juce::Colour (0xff0f0f18));
        EXPECT_EQ (hot.outline, juce::Colour (0xff3a3a48));
    }

    // A green button: its gradient leans green and it is outlined in its own colour.
    const juce::Colour green { 0xff14532d };
    ASSERT_TRUE (VoiceLnF::isCustomBackground (green));
    const auto tinted = VoiceLnF::flatButtonLook (green, false, false, false, true, accent);
    EXPECT_GT (tinted.top.getGreen(), tinted.top.getRed());
    // Being greener than it is red is not enough: the top must also have more green than the
    // untinted gradient's 0x14.
    EXPECT_GT (tinted.top.getGreen(), juce::Colour (0xff0f0f14).getGreen());
    EXPECT_EQ (tinted.outline, green.withAlpha (0.85f));
    EXPECT_FLOAT_EQ (tinted.outlineWidth, 1.4f);

    // Disabled, the tint leaves the outline and a veil covers the button.
    const auto disabled = VoiceLnF::flatButtonLook (green, false, false, false, false, accent);
    EXPECT_EQ (disabled.outline, juce::Colour (0xff252530));
    EXPECT_TRUE (disabled.dimmed);

    // Pressed: half a pixel lower, darker, and outlined more strongly; a default button in the accent.
    const auto down = VoiceLnF::flatButtonLook (defaultCard, true, true, false, true, accent);
    EXPECT_FLOAT_EQ (down.y0, 1.0f);
    // The pointer is over the button as well, so the pressed top is measured against the hover
    // colour and not the idle one.
    EXPECT_LT (down.top.getBrightness(), juce::Colour (0xff141420).getBrightness());
    EXPECT_EQ (down.outline, accent);
    EXPECT_FLOAT_EQ (down.outlineWidth, 1.8f);
    EXPECT_EQ (VoiceLnF::flatButtonLook (green, false, true, false, true, accent).outline, green);

    const auto on = VoiceLnF::flatButtonLook (defaultCard, false, false, true, true, accent);
    // A button that is switched on keeps the resting offset of 0.5. It takes the accent outline
    // like a pressed one, but at 1.4 instead of 1.8.
    EXPECT_FLOAT_EQ (on.y0, 0.5f);
    EXPECT_EQ (on.outline, accent);
    EXPECT_FLOAT_EQ (on.outlineWidth, 1.4f);
}

TEST (VoiceLnF, SliderAtItsMinimumStillShowsAFourPixelBar)
{
    // The bar is 4 high around the middle of the area, so y = 0 + 20 / 2 - 2 = 8. Its width is the
    // position minus the left edge, at least 4: a position of 2 gives -8 and still draws 4, and 70
    // gives 60.
    EXPECT_EQ (VoiceLnF::sliderValueBar (10, 0, 20, 10.0f), juce::Rectangle<float> (10.0f, 8.0f, 4.0f, 4.0f));
    EXPECT_EQ (VoiceLnF::sliderValueBar (10, 0, 20, 2.0f).getWidth(), 4.0f);
    EXPECT_EQ (VoiceLnF::sliderValueBar (10, 4, 20, 70.0f), juce::Rectangle<float> (10.0f, 12.0f, 60.0f, 4.0f));
}

TEST (VoiceLnF, TickBoxDrawsASquareWellCentredInItsArea)
{
    // The side is the shorter edge less 2, and the rest is split evenly. For 20 x 14 that is 12,
    // at x = (20 - 12) / 2 = 4 and y = 1. In the second case the area's own origin is added: 3 + 1
    // = 4 and 5 + 4 = 9.
    EXPECT_EQ (VoiceLnF::tickBoxWell (0.0f, 0.0f, 20.0f, 14.0f), juce::Rectangle<float> (4.0f, 1.0f, 12.0f, 12.0f));
    EXPECT_EQ (VoiceLnF::tickBoxWell (3.0f, 5.0f, 14.0f, 20.0f), juce::Rectangle<float> (4.0f, 9.0f, 12.0f, 12.0f));

    VoiceLnF lnf;
    juce::ToggleButton toggle;
    auto image = blankImage (20, 14);
    {
        // The inner scope ends the graphics context before any pixel is read back.
        juce::Graphics g (image);
        lnf.drawTickBox (g, toggle, 0.0f, 0.0f, 20.0f, 14.0f, false, true, false, false);
    }

    // The well covers x from 4 to 16, so columns 2 and 17 lie inside the area but outside the
    // well. A box stretched to the full width would paint them.
    EXPECT_TRUE (image.getPixelAt (2, 7).isTransparent());
    EXPECT_TRUE (image.getPixelAt (17, 7).isTransparent());
    EXPECT_EQ (image.getPixelAt (10, 7), VoiceStyle::wellFillColour);

    // Ticked, the accent shows in the middle of the well.
    auto ticked = blankImage (20, 14);
    {
        juce::Graphics g (ticked);
        lnf.drawTickBox (g, toggle, 0.0f, 0.0f, 20.0f, 14.0f, true, true, false, false);
    }
    EXPECT_FALSE (nvtest::sameImages (image, ticked));
}

TEST (VoiceLnF, SelectedTabRunsIntoThePanelWithoutABottomOutline)
{
    VoiceLnF lnf;
    const int w = 60, h = 24;

    const auto selected = paintTab (lnf, true, w, h);
    // Three rows are checked so that neither a line on the last row nor its soft edge above can
    // slip through. A side outline running down to the bottom would break the uniform row too.
    for (int y = h - 3; y < h; ++y)
    {
        EXPECT_TRUE (nvtest::rowIsUniform (selected, y, 0, w)) << y;
        EXPECT_EQ (selected.getPixelAt (w / 2, y), defaultCard) << y;
    }

    // An unselected tab is closed along the bottom by its outline.
    const auto unselected = paintTab (lnf, false, w, h);
    // The middle of the tab serves as the reference for its fill, so the test does not depend on
    // the exact outline colour.
    EXPECT_NE (unselected.getPixelAt (w / 2, h - 1), unselected.getPixelAt (w / 2, h / 2));
    // Both have rounded top corners: the very corner stays empty.
    EXPECT_TRUE (selected.getPixelAt (0, 0).isTransparent());
    EXPECT_TRUE (unselected.getPixelAt (0, 0).isTransparent());
}

TEST (GlyphButton, EachGlyphDrawsItsOwnShape)
{
    GlyphButton button;
    // One size for all the snapshots, so that they can differ only in the glyph.
    button.setBounds (0, 0, 28, 24);

    std::vector<juce::Image> images;
    for (const int glyph : { GlyphButton::play, GlyphButton::pause, GlyphButton::speaker, GlyphButton::speakerMuted })
    {
        button.setGlyph (glyph);
        EXPECT_EQ (button.getGlyph(), glyph);
        images.push_back (button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f));
    }

    // Each pair is compared once, six for the four glyphs.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_FALSE (nvtest::sameImages (images[i], images[j])) << i << " " << j;

    // Any other value is the struck-through speaker.
    button.setGlyph (7);
    // images[3] is the muted speaker because the list above draws it last. Reordering that list
    // would break this line.
    EXPECT_TRUE (nvtest::sameImages (button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f), images[3]));
}
