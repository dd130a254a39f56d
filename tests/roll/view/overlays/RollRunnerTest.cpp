// The runner's plain functions and its painting into an image. Built into the sanitizer targets
// too (tests/sanitized), so it uses nothing but the runner, the geometry and the notes.

#include "NorvalentoResources.h"
#include "roll/view/overlays/RollRunner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<juce::Image> sheetFrames()
{
    return RollRunner::cutFrames (NorvalentoResources::runner_sheet_png,
                                  (size_t) NorvalentoResources::runner_sheet_pngSize);
}

/** A 1000 x 600 roll's geometry with rows of the given height. */
RollGeometry geometryWithRows (float rowHeight)
{
    RollGeometry g;
    g.width = 1000.0f;
    g.height = 600.0f;
    g.gridTop = 100.0f;
    // Row height is the grid's 500 px times zoomY over 128 pitches, solved here for zoomY: rows of
    // 20 px need 20 * 128 / 500 = 5.12. height and gridTop are read here, so they must be set
    // first.
    g.zoomY = rowHeight * 128.0f / (g.height - g.gridTop);
    g.scrollY = 127.0f - 60.0f - 10.0f; // pitch 60 ten rows below the top
    g.scrollX = -4.0f;
    return g;
}

// The points run over the note's own length, from 0 at its start to 1 at its end, with values in
// semitones above pitch 60. A rise of 4 over 4 beats is 2 semitones up after two beats.
Note curvedNote (double start, double length, double rise)
{
    Note note;
    note.noteNumber = 60;
    note.startBeat = start;
    note.lengthBeats = length;
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, rise) };
    return note;
}

int opaquePixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}
} // namespace

// The rate is in strides per beat and grows by 0.00625 per BPM, from 0.5 at 90 BPM to 0.875 at
// 150. It meets its limits 0.4 and 1.2 exactly at 74 and 202 BPM, so 40 and 300 BPM give no other
// values.
TEST (RollRunner, TheStrideRateFollowsTheTempoWithinItsLimits)
{
    struct Case { double bpm, rate; };
    const Case cases[] = { { 90.0, 0.5 }, { 120.0, 0.6875 }, { 150.0, 0.875 }, { 202.0, 1.2 },
                           { 300.0, 1.2 }, { 74.0, 0.4 },    { 40.0, 0.4 } };

    for (const auto& c : cases)
        EXPECT_NEAR (RollRunner::strideRate (c.bpm), c.rate, 1e-9) << c.bpm;

    // At 90 BPM the 36 frames come round every 2 beats, at 150 every 1/0.875 beats.
    for (const double beat : { 0.0, 0.3, 1.27, 5.9 })
    {
        EXPECT_EQ (RollRunner::frameIndex (0.5, beat), RollRunner::frameIndex (0.5, beat + 2.0)) << beat;
        EXPECT_EQ (RollRunner::frameIndex (0.875, beat), RollRunner::frameIndex (0.875, beat + 1.0 / 0.875)) << beat;
    }

    // One beat at half a stride per beat is phase 0.5, and 0.5 * 36 = 18. Just short of two beats
    // the phase is 0.9995, or 35.98 frames, which must round down because 36 is past the last
    // frame.
    EXPECT_EQ (RollRunner::frameIndex (0.5, 1.0), 18);
    EXPECT_EQ (RollRunner::frameIndex (0.5, 1.999), 35);
}

TEST (RollRunner, FramesBeforeBeatZeroWrapIntoTheCycle)
{
    // Notes may start before beat 0: the phase there keeps running the same way.
    struct Case { double rate, beat; int frame; };
    // The phase is measured up from the next lower whole stride, not as a remainder towards zero.
    // At rate 0.6875 beat -1 is -0.6875 strides, phase 0.3125, and 0.3125 * 36 = 11.25 gives frame
    // 11. Beat -1e-9 sits a hair before a whole stride and must give 35, not 36.
    const Case cases[] = { { 0.6875, -1.0, 11 }, { 0.5, -0.5, 27 }, { 0.5, -2.0, 0 }, { 1.2, -1e-9, 35 },
                           { 0.4, -1000.25, 32 } };

    for (const auto& c : cases)
    {
        const int k = RollRunner::frameIndex (c.rate, c.beat);
        EXPECT_EQ (k, c.frame) << c.beat;
        EXPECT_EQ (k, RollRunner::frameIndex (c.rate, c.beat + 1.0 / c.rate)) << "one stride later, same frame";
    }

    // Converting NaN to an int is undefined behaviour in C++, so the index has to be settled
    // before any conversion.
    EXPECT_EQ (RollRunner::frameIndex (0.5, std::nan ("")), 0);
}

TEST (RollRunner, TheSheetGivesThirtySixFramesOfAFigureAndBadDataGivesNone)
{
    const auto frames = sheetFrames();
    ASSERT_EQ (frames.size(), (size_t) RollRunner::kFrameCount);

    for (size_t k = 0; k < frames.size(); ++k)
    {
        ASSERT_EQ (frames[k].getWidth(), 64);
        ASSERT_EQ (frames[k].getHeight(), 64);
        EXPECT_EQ (frames[k].getFormat(), juce::Image::ARGB);
        EXPECT_GT (opaquePixels (frames[k]), 150) << k;
        // The figure stands on the frame's bottom edge.
        int bottomRow = 0;
        for (int x = 0; x < 64; ++x)
            bottomRow += frames[k].getPixelAt (x, 62).getAlpha() > 60 ? 1 : 0;
        EXPECT_GT (bottomRow, 0) << k;
    }

    // Frames 0 and 9 are a quarter of the cycle apart. A sheet cut into 36 copies of one picture
    // would give equal counts in these upper 40 rows.
    EXPECT_NE (opaquePixels (frames[0].getClippedImage ({ 0, 0, 64, 40 })),
               opaquePixels (frames[9].getClippedImage ({ 0, 0, 64, 40 })))
        << "a running cycle, not one picture";

    const char junk[] = "not a picture";
    EXPECT_TRUE (RollRunner::cutFrames (junk, sizeof (junk)).empty());
}

TEST (RollRunner, TintingColoursByBrightnessAndKeepsFaintPixels)
{
    juce::Image frame (juce::Image::ARGB, 4, 1, true);
    frame.setPixelAt (0, 0, juce::Colour (0xFFFFFFFF));
    // The brightest channel sets the brightness, here 128 of 255: red becomes 48 * 128 / 255 = 24
    // and blue 240 * 128 / 255 = 120, while alpha stays 200.
    frame.setPixelAt (1, 0, juce::Colour (0xC880643C)); // (128, 100, 60) at alpha 200
    frame.setPixelAt (2, 0, juce::Colour (0x04C8C8C8));

    const juce::Colour tint (0xFF3080F0);
    const auto tinted = RollRunner::tintFrames ({ frame }, tint);
    ASSERT_EQ (tinted.size(), 1u);
    const auto& t = tinted[0];

    EXPECT_EQ (t.getPixelAt (0, 0), tint);
    const auto half = t.getPixelAt (1, 0);
    EXPECT_EQ (half.getAlpha(), 200);
    EXPECT_NEAR (half.getRed(), 0x30 * 128 / 255, 2);
    EXPECT_NEAR (half.getBlue(), 0xF0 * 128 / 255, 2);
    EXPECT_EQ (t.getPixelAt (2, 0).getAlpha(), 4) << "alpha 4 and below stays as it was";
    EXPECT_EQ (t.getPixelAt (3, 0).getAlpha(), 0);
    // Copies of a juce::Image share their pixels, so tinting in place would show up here in the
    // original.
    EXPECT_EQ (frame.getPixelAt (0, 0), juce::Colour (0xFFFFFFFF)) << "the base frame is untouched";
}

TEST (RollRunner, TheFigureStandsOnTheCurvePerpendicularAndScalesWithTheRows)
{
    const auto geometry = geometryWithRows (20.0f);
    const float rowH = geometry.getRowHeight();
    ASSERT_FLOAT_EQ (rowH, 20.0f);

    const auto flat = RollRunner::place (curvedNote (0.0, 4.0, 0.0), 2.0, geometry);
    ASSERT_TRUE (flat.has_value());
    EXPECT_FLOAT_EQ (flat->angle, 0.0f) << "upright on a flat curve";
    EXPECT_FLOAT_EQ (flat->x, geometry.beatToX (2.0));
    EXPECT_NEAR (flat->y, geometry.pitchToYFractional (60.0) + rowH * 0.5f, 1e-3) << "the centre of its row";

    const auto rising = RollRunner::place (curvedNote (0.0, 4.0, 4.0), 2.0, geometry);
    ASSERT_TRUE (rising.has_value());
    EXPECT_NEAR (rising->y, flat->y - 2.0f * rowH, 1e-3) << "two semitones up at the middle";
    // The whole rise is 4 rows of 20 px, so 80 px over the width of 4 beats; it is negative
    // because y grows downwards.
    const double expected = std::atan2 (-4.0 * rowH, 4.0 * geometry.getPixelsPerBeat());
    EXPECT_NEAR (rising->angle, expected, 1e-4) << "turned anticlockwise on a rising curve";
    EXPECT_LT (rising->angle, 0.0f);

    struct Case { float rowHeight, size; };
    // Rows of 20 px give a figure of 50, 2.5 times the row. By that measure rows of 8 and 5 px
    // would give 20 and 12.5, but both stop at 28.
    for (const auto c : { Case { 8.0f, 28.0f }, Case { 20.0f, 50.0f }, Case { 5.0f, 28.0f } })
    {
        const auto at = RollRunner::place (curvedNote (0.0, 4.0, 0.0), 1.0, geometryWithRows (c.rowHeight));
        ASSERT_TRUE (at.has_value());
        EXPECT_FLOAT_EQ (at->size, c.size) << c.rowHeight;
    }
}

TEST (RollRunner, NothingStandsOutsideTheNoteOrOnANoteWithoutCurve)
{
    const auto geometry = geometryWithRows (20.0f);
    const auto note = curvedNote (2.0, 4.0, 3.0);

    // Both ends belong to the note: beats 2 and 6 give a place, a hundredth of a beat outside
    // gives none.
    EXPECT_FALSE (RollRunner::place (note, 1.99, geometry).has_value());
    EXPECT_TRUE (RollRunner::place (note, 2.0, geometry).has_value());
    EXPECT_TRUE (RollRunner::place (note, 6.0, geometry).has_value());
    EXPECT_FALSE (RollRunner::place (note, 6.01, geometry).has_value());

    auto plain = note;
    plain.pitchPoints.clear();
    EXPECT_FALSE (RollRunner::place (plain, 3.0, geometry).has_value());
}

TEST (RollRunner, ANoteBeforeBeatZeroAndAZeroLengthNotePaint)
{
    const auto frames = sheetFrames();
    ASSERT_EQ (frames.size(), 36u);
    const auto tinted = RollRunner::tintFrames (frames, juce::Colour (0xFFF472B6));
    const auto geometry = geometryWithRows (20.0f);

    struct Case
    {
        const char* name;
        Note note;
        double playhead;
    };

    auto zeroLength = curvedNote (3.0, 0.0, 5.0);
    const Case cases[] = { { "from -2, play head at -1", curvedNote (-2.0, 4.0, 2.0), -1.0 },
                           { "zero length, play head on it", zeroLength, 3.0 } };

    for (const auto& c : cases)
    {
        const auto at = RollRunner::place (c.note, c.playhead, geometry);
        ASSERT_TRUE (at.has_value()) << c.name;
        EXPECT_TRUE (std::isfinite (at->angle) && std::isfinite (at->y)) << c.name;

        // At 120 BPM the rate is 0.6875: beat -1 gives frame 11, and beat 3 is 2.0625 strides, so
        // frame 2. The fatal checks that follow keep the index into tinted within its 36 images.
        const int k = RollRunner::frameIndex (RollRunner::strideRate (120.0), c.playhead);
        ASSERT_GE (k, 0) << c.name;
        ASSERT_LT (k, 36) << c.name;

        juce::Image image (juce::Image::ARGB, 1000, 600, true);
        {
            // The Graphics ends with this block, so its drawing is complete before the pixels are
            // read.
            juce::Graphics g (image);
            RollRunner::paint (g, tinted[(size_t) k], *at, geometry.getGridArea());
        }

        // Drawn upright or leaning, the figure covers pixels just above its foot point.
        int covered = 0;
        // The searched box is as tall as the figure and ends at its foot, so a figure hanging
        // below that point would not be counted.
        for (int y = (int) at->y - (int) at->size; y < (int) at->y; ++y)
            for (int x = (int) at->x - 30; x < (int) at->x + 30; ++x)
                covered += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        EXPECT_GT (covered, 100) << c.name;
    }

    // The rise of 5 has no length to spread over, so the foot stays on pitch 60, half a 20 px row
    // down, and does not jump to pitch 65.
    const auto upright = RollRunner::place (zeroLength, 3.0, geometry);
    EXPECT_EQ (upright->angle, 0.0f) << "a zero-length note has no slope";
    EXPECT_NEAR (upright->y, geometry.pitchToYFractional (60.0) + 10.0f, 1e-3) << "its curve at u = 0";
}

TEST (RollRunner, TheFigureIsClippedToTheGrid)
{
    const auto frames = sheetFrames();
    auto geometry = geometryWithRows (20.0f);
    const auto note = curvedNote (-6.0, 4.0, 0.0);
    // Beat -4 is the grid's left edge, so part of the figure would lie over the keyboard if paint
    // did not clip to the area it is given.
    const auto at = RollRunner::place (note, -4.0, geometry); // on the keyboard's edge
    ASSERT_TRUE (at.has_value());

    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    {
        juce::Graphics g (image);
        RollRunner::paint (g, frames[0], *at, geometry.getGridArea());
    }

    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 46; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // Without this, a figure that was never drawn would pass the check above.
    EXPECT_GT (opaquePixels (image), 0);
}
