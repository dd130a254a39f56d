// The gamepad cursor painted into images: its pulse, its cross and cell box, its label.

#include "roll/view/overlays/GamepadCursor.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour kAccent (0xFF22C55E);

/** Rows of 20 px with pitch 72's top at 0; 40 px per beat from x 0. */
juce::Image paintCursor (const GamepadCursor& cursor)
{
    juce::Image image (juce::Image::ARGB, 300, 200, true);
    juce::Graphics g (image);
    cursor.paint (g, [] (double beat) { return static_cast<float> (beat * 40.0) - 400.0f; },
                  [] (int row) { return 20.0f * static_cast<float> (72 - row) + 40.0f; }, 20.0f, kAccent);
    return image;
}

TEST (GamepadCursorPaint, PulsesBetweenFullAndThreeTenths)
{
    EXPECT_FLOAT_EQ (GamepadCursor::pulseAlpha (0.25f), 1.0f);
    EXPECT_NEAR (GamepadCursor::pulseAlpha (0.75f), 0.3f, 1e-6f);

    GamepadCursor cursor;
    cursor.snappedBeat = 12.5; // x 100
    cursor.pitchRow = 68;      // row top 120, centre 130
    auto hidden = paintCursor (cursor);
    EXPECT_EQ (hidden.getPixelAt (90, 130).getAlpha(), 0) << "hidden: nothing";

    cursor.active = true;
    cursor.phase = 0.25f;
    const auto bright = nvtest::saveImageSnapshot (paintCursor (cursor), "gamepad-cursor-bright");
    cursor.phase = 0.75f;
    const auto dim = nvtest::saveImageSnapshot (paintCursor (cursor), "gamepad-cursor-dim");

    // The left arm runs from x - 18 - 12 to x - 12 on the row's centre line.
    const auto arm = bright.getPixelAt (80, 130);
    EXPECT_GE (arm.getAlpha(), 250);
    EXPECT_EQ (arm.getGreen(), kAccent.getGreen());
    EXPECT_NEAR (dim.getPixelAt (80, 130).getAlpha(), 0.3 * 255, 6);

    // Inside the arms' gap the cell box shows at 0.15 o.
    EXPECT_NEAR (bright.getPixelAt (110, 130).getAlpha(), 0.15 * 255, 4);
    EXPECT_EQ (bright.getPixelAt (250, 190).getAlpha(), 0);
}

TEST (GamepadCursorPaint, TheLabelNamesTheRowAndTheBeat)
{
    EXPECT_EQ (GamepadCursor::labelText (61, 12.5), "C#5 | 12.5b");
    EXPECT_EQ (GamepadCursor::labelText (60, 0.0), "C5 | 0.0b");
    EXPECT_EQ (GamepadCursor::labelText (0, 3.5), "C0 | 3.5b");

    GamepadCursor cursor;
    cursor.active = true;
    cursor.phase = 0.25f;
    cursor.snappedBeat = 12.5;
    cursor.pitchRow = 66;
    const auto image = paintCursor (cursor);

    // The label box: 80 x 16, its left at x - 40, its top 18 px above the upper arm.
    const float armTop = 20.0f * (72 - 66) + 40.0f + 10.0f - 18.0f - 12.0f;
    int lit = 0;

    for (int y = (int) (armTop - 34.0f); y < (int) (armTop - 18.0f); ++y)
        for (int x = 60; x < 140; ++x)
            lit += image.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;

    EXPECT_GT (lit, 30) << "text drawn in the label box";
}
} // namespace
