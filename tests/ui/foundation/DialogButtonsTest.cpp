/*
 * Drives the two dialog button types without a window or a real mouse: clicks are made by calling
 * pointerReleased with a position, and looks are judged by painting into an image and reading
 * pixels. The tests that paint fix the UI scale first, because their expected pixels and sizes
 * hold for 100 percent. The last test lays both types out on one board and saves a picture of it.
 */
#include "ui/foundation/GlowButton.h"
#include "ui/foundation/WaveformCanvas.h"
#include "ui/foundation/WaveformIconButton.h"

#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::sameImages;

// Hover and press are passed in as arguments, so each look can be painted without moving a
// pointer. The image starts transparent and takes the button's size, which must therefore be set
// beforehand.
juce::Image paintGlow (const GlowButton& button, bool hovered, bool pressed)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, hovered, pressed);
    return image;
}

juce::Image paintIcon (const WaveformIconButton& button)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, false);
    return image;
}
} // namespace

TEST (GlowButton, ClicksOnlyWhenReleasedInsideWhileEnabled)
{
    juce::Component parent;
    GlowButton button;
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 80, 24);

    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // The hit area is half open: in an 80 x 24 button the point (79.5, 23.5) is inside, while x =
    // 80 or y = 24 is already outside.
    button.pointerReleased ({ 79.5f, 23.5f });
    EXPECT_EQ (clicks, 1);

    for (auto outside : { juce::Point<float> (80.0f, 10.0f), juce::Point<float> (10.0f, 24.0f),
                          juce::Point<float> (-0.5f, 10.0f) })
        button.pointerReleased (outside);
    EXPECT_EQ (clicks, 1);

    parent.setEnabled (false);        // a disabled ancestor disables the button too
    button.pointerReleased ({ 10.0f, 10.0f });
    EXPECT_EQ (clicks, 1);
}

TEST (GlowButton, GlowsWhileHeldOrLit)
{
    nvtest::ScopedUiScale scale (100);
    GlowButton button;
    button.setSize (80, 24);
    // A blue glow lets the blue channel alone measure its strength: the dark body stays below 0x30
    // and the held one rises above 0x80.
    button.setGlowColour (juce::Colour (0xff2060ff));

    // A pixel of the body left of the (empty) text.
    auto bodyPixel = [&] (bool hovered, bool pressed) { return paintGlow (button, hovered, pressed).getPixelAt (6, 12); };

    const auto plain = bodyPixel (false, false);
    const auto held = bodyPixel (false, true);
    EXPECT_LT (plain.getBlue(), 0x30);
    EXPECT_GT (held.getBlue(), 0x80);

    button.setLit();
    EXPECT_GT (bodyPixel (false, false).getBlue(), held.getBlue());        // lit, darker by 0.1 only
    EXPECT_GT (bodyPixel (true, false).getBlue(), bodyPixel (false, false).getBlue());
}

TEST (WaveformIconButton, ClicksWhenReleasedInside)
{
    WaveformIconButton button;
    button.setSize (30, 20);

    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.pointerReleased ({ 5.0f, 5.0f });
    // The button is 30 wide, so x = 30 lies just outside and must not add a second click.
    button.pointerReleased ({ 30.0f, 5.0f });
    EXPECT_EQ (clicks, 1);
}

TEST (WaveformIconButton, AGlyphReplacesTheWave)
{
    nvtest::ScopedUiScale scale (100);
    WaveformIconButton withWave, withoutWave;

    for (auto* b : { &withWave, &withoutWave })
    {
        b->setSize (36, 24);
        b->glyph = 'U';
    }

    makeShapeIconPoints (withWave, makeDefaultSinePoints(), false);
    // Without stored points the two images would match for the wrong reason, so the test stops
    // here if there are none.
    ASSERT_FALSE (withWave.getIconPoints().empty());
    EXPECT_TRUE (sameImages (paintIcon (withWave), paintIcon (withoutWave)));

    // Glyph 0 means no glyph, which brings the wave back, while the other button still draws its
    // letter.
    withWave.glyph = 0;
    EXPECT_FALSE (sameImages (paintIcon (withWave), paintIcon (withoutWave)));
}

TEST (WaveformIconButton, ShapeIconSamplesTheCurveAt41Points)
{
    WaveformIconButton button;

    // A unit ramp spread over -1..1, and a curve beyond the range clamped.
    makeShapeIconPoints (button, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) }, true);
    const auto& ramp = button.getIconPoints();
    ASSERT_EQ (ramp.size(), 41u);
    EXPECT_FLOAT_EQ (ramp.front().x, 0.0f);
    EXPECT_FLOAT_EQ (ramp.front().y, -1.0f);
    // Sample i stands at x = i / 40, so index 20 is the middle. There the ramp is 0.5, which
    // spreads to 2 x 0.5 - 1 = 0.
    EXPECT_FLOAT_EQ (ramp[20].x, 0.5f);
    EXPECT_NEAR (ramp[20].y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ (ramp.back().y, 1.0f);

    // With false the values are taken as they are and only limited, so -3 and 3 end at -1 and 1.
    makeShapeIconPoints (button, { CurvePoint (0.0, -3.0), CurvePoint (1.0, 3.0) }, false);
    EXPECT_FLOAT_EQ (button.getIconPoints().front().y, -1.0f);
    EXPECT_FLOAT_EQ (button.getIconPoints().back().y, 1.0f);
}

TEST (DialogButtons, RenderForAReviewer)
{
    nvtest::ScopedUiScale scale (100);
    juce::Component board;
    board.setSize (360, 40);

    GlowButton plain, lit;
    plain.setText ("Apply");
    lit.setText ("Sine");
    lit.setLit();

    WaveformIconButton wave, up, down, vertical, horizontal;
    makeShapeIconPoints (wave, makeDefaultSinePoints(), false);
    wave.selected = true;
    up.glyph = 'U';
    down.glyph = 'E';
    vertical.glyph = 'V';
    horizontal.glyph = 'H';

    // Two buttons at a pitch of 78 move x from 8 to 164. Five icons at a pitch of 36 then end at
    // 164 + 4 x 36 + 30 = 338, inside the board's 360.
    int x = 8;
    for (auto* c : std::initializer_list<juce::Component*> { &plain, &lit })
    {
        board.addAndMakeVisible (c);
        c->setBounds (x, 8, 70, 24);
        x += 78;
    }
    for (auto* c : std::initializer_list<juce::Component*> { &wave, &up, &down, &vertical, &horizontal })
    {
        board.addAndMakeVisible (c);
        c->setBounds (x, 8, 30, 24);
        x += 36;
    }

    const auto image = nvtest::saveComponentSnapshot (board, "DialogButtons");
    EXPECT_EQ (image.getWidth(), 360);
}
