#include "roll/view/PianoRollEditor.h"

#include <gtest/gtest.h>

namespace
{
juce::Image paintCursor (const GamepadCursor& cursor, juce::Colour accent)
{
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (image);
    // Rows of 20 px from pitch 72 at the top; 10 px per beat.
    PianoRollEditor::paintGamepadCursor (cursor, g, [] (int pitch) { return 20.0f * static_cast<float> (72 - pitch); },
                                         [] (double beat) { return static_cast<float> (beat * 10.0); }, 20.0f, accent);
    return image;
}
} // namespace

TEST (GamepadCursorPaint, APulsingCrosshairOnTheCursorsCell)
{
    GamepadCursor cursor;
    cursor.snappedBeat = 10.0;
    cursor.pitchRow = 68;
    const juce::Colour accent (0xFF22C55E);

    EXPECT_FLOAT_EQ (PianoRollEditor::gamepadCursorAlpha (0.0f), 0.65f);
    EXPECT_FLOAT_EQ (PianoRollEditor::gamepadCursorAlpha (0.25f), 1.0f);
    EXPECT_NEAR (PianoRollEditor::gamepadCursorAlpha (0.75f), 0.3f, 1e-6);

    // Hidden: nothing.
    auto image = paintCursor (cursor, accent);
    EXPECT_EQ (image.getPixelAt (100, 90).getAlpha(), 0);

    // Shown: centred at (100, 90), the middle of the row of 68, its arms in the accent colour.
    cursor.active = true;
    cursor.phase = 0.25f;
    image = paintCursor (cursor, accent);
    // (The 1.5 px lines cover the pixel rows either side of the centre three quarters each.)
    for (const auto p : { juce::Point<int> (112, 90), juce::Point<int> (100, 78) })
    {
        const auto c = image.getPixelAt (p.x, p.y);
        EXPECT_GT (c.getAlpha(), 180) << p.toString();
        EXPECT_LT (std::abs (c.getGreen() - accent.getGreen()) + std::abs (c.getRed() - accent.getRed()), 40)
            << p.toString() << " " << c.toDisplayString (true);
    }

    EXPECT_EQ (image.getPixelAt (150, 150).getAlpha(), 0);

    // Dimmer at the pulse's low point.
    cursor.phase = 0.75f;
    EXPECT_LT (paintCursor (cursor, accent).getPixelAt (112, 90).getAlpha(), 160);
}
