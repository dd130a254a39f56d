/*
 * Checks the grid's arithmetic as plain values: where lines between beats fall, how strongly they
 * show at a given zoom, how rows are toned, where equal-division bands lie, how a groove shifts
 * and recolours lines, and how cache keys are built. Each test passes literals to RollGrid and
 * compares what comes back, so no editor or image is needed. Only the groove test changes an input
 * halfway, switching one settings object off for its last checks. Bands and lines come back as
 * lists whose order is part of what is checked.
 */
#include "roll/view/frame/RollGrid.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the order of the lines, so the comparison below checks the sequence in which levels are
// added and not merely the set of offsets.
std::vector<double> offsetsOf (const std::vector<RollGrid::SubdivisionLine>& lines)
{
    std::vector<double> offsets;
    for (const auto& line : lines)
        offsets.push_back (line.offset);
    return offsets;
}
} // namespace

TEST (RollGrid, SubdivisionRowsFollowTheDivisionsAndTheZoom)
{
    const struct
    {
        bool triplet;
        int divisions;
        float ppb;
        std::vector<double> offsets;
        const char* why;
    } cases[] = {
        { true, 3, 100.0f, { 1.0 / 3, 2.0 / 3 }, "triplet thirds" },
        { true, 6, 200.0f, { 1.0 / 3, 2.0 / 3, 1.0 / 6, 0.5, 5.0 / 6 }, "sixths add 1/6, 1/2 and 5/6" },
        { true, 6, 20.0f, { 1.0 / 3, 2.0 / 3 }, "sixths need 24 px per beat" },
        { false, 4, 100.0f, { 0.5, 0.25, 0.75 }, "straight quarters after the half" },
        { false, 2, 7.0f, {}, "halves need 8 px per beat" },
        { false, 0, 400.0f, {}, "no divisions, no lines" },
        { false, 32, 2000.0f, {}, "filled below" },
    };

    // Each finer level adds just the offsets the coarser ones lack. With 6 triplet divisions the
    // thirds come first, then 1/6, 1/2 and 5/6; 2/6 and 4/6 are not repeated.
    for (const auto& c : cases)
    {
        const auto lines = RollGrid::subdivisionLines (c.triplet, c.divisions, c.ppb, false);

        if (c.divisions == 32)
        {
            // Levels 2, 4, 8, 16 and 32 add the odd multiples of their step, which gives 1 + 2 + 4
            // + 8 + 16 = 31 lines. The empty offsets in the table are a placeholder, so this case
            // must skip the comparison below.
            EXPECT_EQ (lines.size(), 1u + 2u + 4u + 8u + 16u) << c.why;
            continue;
        }

        const auto offsets = offsetsOf (lines);
        // Stops the test on a length mismatch, because the loop indexes both lists by the same i.
        ASSERT_EQ (offsets.size(), c.offsets.size()) << c.why;

        for (size_t i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR (offsets[i], c.offsets[i], 1e-12) << c.why;
    }
}

TEST (RollGrid, SubdivisionLevelsFadeInWithTheZoomButAFixedDivisionShowsItsRowFully)
{
    // Straight halves: clamp ((ppb - 40) x 0.15 / 70 + 0.05, 0.05, 0.2).
    EXPECT_FLOAT_EQ (RollGrid::subdivisionLines (false, 2, 30.0f, false)[0].level, 0.05f);
    // (75 - 40) x 0.15 / 70 + 0.05 = 0.125, inside the clamp. A zoom of 30 gives about 0.029 and
    // is raised to 0.05; 500 gives about 1.04 and is cut to 0.2.
    EXPECT_FLOAT_EQ (RollGrid::subdivisionLines (false, 2, 75.0f, false)[0].level, 0.125f);
    EXPECT_FLOAT_EQ (RollGrid::subdivisionLines (false, 2, 500.0f, false)[0].level, 0.2f);

    // A fixed division of 4 at a zoom that would give its row little: full strength for the row
    // of 4, the faded level for the row of 2 above it.
    const auto fixedQuarters = RollGrid::subdivisionLines (false, 4, 20.0f, true);
    // Index 0 is the half at 0.5, indices 1 and 2 are the quarters at 0.25 and 0.75. The size is
    // asserted first because all three are read.
    ASSERT_EQ (fixedQuarters.size(), 3u);
    EXPECT_FLOAT_EQ (fixedQuarters[0].level, 0.05f);
    EXPECT_FLOAT_EQ (fixedQuarters[1].level, 0.1f);
    EXPECT_FLOAT_EQ (fixedQuarters[2].level, 0.1f);
    EXPECT_FLOAT_EQ (RollGrid::subdivisionLines (false, 4, 20.0f, false)[1].level, 0.025f);
}

TEST (RollGrid, LineFadesAndBarBands)
{
    const struct
    {
        float ppb, bar, beat;
    } fades[] = {
        { 4.9f, 0.0f, 0.0f },   // zoomed out: no thin bar lines, no beat lines
        { 7.5f, 0.5f, 0.0f },
        { 10.0f, 1.0f, 0.0f },
        { 19.0f, 1.0f, 0.5f },
        { 24.0f, 1.0f, 1.0f },
    };

    // The middle values pin the slope as well as the ends: bar lines reach half strength at 7.5
    // and full at 10, beat lines half at 19 and full at 24.
    for (const auto& f : fades)
    {
        EXPECT_FLOAT_EQ (RollGrid::barLineFade (f.ppb), f.bar) << f.ppb;
        EXPECT_FLOAT_EQ (RollGrid::beatLineFade (f.ppb), f.beat) << f.ppb;
    }

    EXPECT_EQ (RollGrid::barBandSpan (120.0f), 4);
    EXPECT_EQ (RollGrid::barBandSpan (20.0f), 8);
    EXPECT_EQ (RollGrid::barBandSpan (0.5f), 64) << "never wider than 64 bars";
}

TEST (RollGrid, RowTonesSeparateKeysAndGroupsUnlessTheBackgroundIsFlat)
{
    using Tone = RollGrid::RowTone;
    // With the first argument true the second stops mattering: (true, true, x) gives the tone of
    // (false, false, x) for both values of x. The third argument, the group, still changes the
    // tone.
    EXPECT_EQ (RollGrid::rowTone (false, false, false), Tone::shadeSoft);
    EXPECT_EQ (RollGrid::rowTone (false, false, true), Tone::shadeSlight);
    EXPECT_EQ (RollGrid::rowTone (false, true, false), Tone::shadeFaint);
    EXPECT_EQ (RollGrid::rowTone (false, true, true), Tone::darkenedSlightly);
    EXPECT_EQ (RollGrid::rowTone (true, true, false), Tone::shadeSoft) << "black keys look like white ones";
    EXPECT_EQ (RollGrid::rowTone (true, true, true), Tone::shadeSlight);
    // Negative groups need care because -1 % 2 is -1 in C++, so a test for a remainder of 1 would
    // miss them.
    EXPECT_TRUE (RollGrid::isOddGroup (-1));
    EXPECT_FALSE (RollGrid::isOddGroup (-2));

    EXPECT_FLOAT_EQ (RollGrid::predictorWeight (7), 0.9f);
    // -5 + 12 = 7, so a fourth down weighs the same as a fifth up.
    EXPECT_FLOAT_EQ (RollGrid::predictorWeight (-5), 0.9f) << "intervals wrap into the octave";
}

TEST (RollGrid, NineteenDivisionBandsAreLabelledFromC4WithStrongOctaveLines)
{
    // The default view: 25 rows of 20 px from pitch 72 down.
    const RollGrid::EdoView view { 19, 20.0f, 100.0f, 600.0f, 55.0f };
    // A scroll of 55 rows puts pitch 127 - 55 = 72 on top, and (600 - 100) / 20 = 25 rows fit
    // below the grid's top edge.
    const auto bands = RollGrid::edoBands (view);
    ASSERT_FALSE (bands.empty());

    // One step is about 0.632 semitones, which makes a band about 12.63 px high on 20 px rows.
    const double step = 12.0 / 19.0;
    const RollGrid::EdoBand* middleC = nullptr;

    for (size_t i = 0; i < bands.size(); ++i)
    {
        const auto& band = bands[i];
        EXPECT_NEAR (band.bottom - band.top, 20.0 * step, 1e-3);
        // Bands cut by an edge of the view are allowed: a band has to touch the visible area, not
        // lie within it.
        EXPECT_GE (band.bottom, view.gridTop);
        EXPECT_LE (band.top, view.height);

        if (i > 0)
        {
            EXPECT_NEAR (band.pitch - bands[i - 1].pitch, step, 1e-9) << "bands run upwards without a gap";
            // Pixels grow downwards while the list climbs in pitch, so each band's bottom edge
            // meets the top edge of the one before.
            EXPECT_NEAR (band.bottom, bands[i - 1].top, 1e-3);
        }

        // The pitch is a sum of fractional steps, so it is matched within a tolerance. The pointer
        // stays valid because the list is not changed afterwards.
        if (std::abs (band.pitch - 60.0) < 1e-9)
            middleC = &band;
    }

    ASSERT_NE (middleC, nullptr);
    EXPECT_EQ (middleC->step, 0);
    // Pitch 60's row is the 13th from the top: its centre lies at 100 + 12.5 x 20.
    EXPECT_NEAR (middleC->centre, 350.0, 1e-3);

    // The octave number is the pitch divided by 12: 60 reads C5, 72 reads C6 and 48 reads C4. Step
    // 3 carries no note name.
    EXPECT_EQ (RollGrid::edoBandLabel (*middleC, 19), "0\\19  C5");
    EXPECT_EQ (RollGrid::edoBandLabel ({ 60.0 + 3 * step, 0, 0, 0, 3 }, 19), "3\\19");
    EXPECT_EQ (RollGrid::edoBandLabel ({ 72.0, 0, 0, 0, 0 }, 19), "0\\19  C6");
    // 19 x (12 / 19) need not be exactly 12 in floating point, so the octave must not slip when
    // the pitch lands a hair off 48.
    EXPECT_EQ (RollGrid::edoBandLabel ({ 60.0 - 19 * step, 0, 0, 0, 0 }, 19), "0\\19  C4");

    // Steps run from 0 to 18, so step 18 is the last before the next octave begins.
    EXPECT_FLOAT_EQ (RollGrid::edoLineStrength (18, 19), 2.2f) << "the octave boundary";
    EXPECT_FLOAT_EQ (RollGrid::edoLineStrength (5, 19), 1.0f);

    // Twelve divisions would just repeat the semitone rows, so they get no bands; a single
    // division gets none either.
    EXPECT_TRUE (RollGrid::edoBands ({ 12, 20.0f, 100.0f, 600.0f, 55.0f }).empty());
    EXPECT_TRUE (RollGrid::edoBands ({ 1, 20.0f, 100.0f, 600.0f, 55.0f }).empty());
}

TEST (RollGrid, GrooveMovesOddStepsDimsOffStepLinesAndColoursMovedStepsWhileItsDialogIsOpen)
{
    GrooveSettings groove;
    groove.enabled = true;
    groove.stepsPerBeat = 2;
    groove.swing = 0.6f; // odd steps move by 0.2 steps, 0.1 beats

    // Two steps per beat leave one odd step in each beat, at 0.5. Moved by 0.1 it lands on 0.6, so
    // three beats give three ticks, the last at 2.6.
    const auto ticks = RollGrid::grooveTickBeats (groove, 0, 3);
    ASSERT_EQ (ticks.size(), 3u);
    EXPECT_NEAR (ticks[0], 0.6, 1e-6);
    EXPECT_NEAR (ticks[2], 2.6, 1e-6);

    // An alpha of 0x33 is 51 / 255 = 0.2, the value the clamp below starts from.
    const auto grey = juce::Colour (0x33AABBCC);
    const auto accent = juce::Colour (0xFF22C55E);
    const auto movedStep = RollGrid::grooveLineColour (groove, true, 0.5, grey, accent);
    // Forces full alpha so that the colour is compared on its own; the next check covers the
    // alpha, within the rounding of 8 bits.
    EXPECT_EQ (movedStep.withAlpha ((juce::uint8) 255), accent);
    EXPECT_NEAR (movedStep.getFloatAlpha(), 0.85f, 0.005f) << "clamp (0.2 x 3 + 0.25, 0.35, 0.9)";
    // 0.01 x 3 + 0.25 is about 0.28, which the lower bound raises to 0.35.
    EXPECT_NEAR (RollGrid::grooveLineColour (groove, true, 0.5, grey.withAlpha (0.01f), accent).getFloatAlpha(), 0.35f,
                 0.005f) << "never fainter than 0.35";
    EXPECT_EQ (RollGrid::grooveLineColour (groove, false, 0.5, grey, accent), grey) << "dialog closed";
    EXPECT_EQ (RollGrid::grooveLineColour (groove, true, 1.0, grey, accent), grey) << "an even step stays";
    // Beat 0.25 is step 0.5, which is no whole step, so the line keeps its colour and drops to
    // 0.45 of its alpha.
    EXPECT_EQ (RollGrid::grooveLineColour (groove, true, 0.25, grey, accent).getAlpha(),
               grey.withMultipliedAlpha (0.45f).getAlpha()) << "between steps";

    groove.enabled = false;
    EXPECT_TRUE (RollGrid::grooveTickBeats (groove, 0, 3).empty());
    // The same off-step line is no longer dimmed once the groove is off, even with the dialog flag
    // still true.
    EXPECT_EQ (RollGrid::grooveLineColour (groove, true, 0.25, grey, accent), grey);
}

TEST (RollGrid, CacheKeysDifferWithEveryValueAndItsOrder)
{
    const auto key = [] (double a, double b) { return RollGrid::CacheKey().add (a).add (b).get(); };

    EXPECT_EQ (key (1.0, 2.0), key (1.0, 2.0));
    EXPECT_NE (key (1.0, 2.0), key (2.0, 1.0));
    // 0.0 and -0.0 compare equal as numbers but differ in the sign bit, so hashing the bits gives
    // two keys. The cost of such a mismatch is a needless redraw, never a stale picture.
    EXPECT_NE (key (0.0, 0.0), key (-0.0, 0.0)) << "doubles enter as their bits";
    EXPECT_NE (RollGrid::CacheKey().add (true).get(), RollGrid::CacheKey().add (false).get());

    // FNV-1a of one 64-bit value 0: the offset basis times the prime.
    EXPECT_EQ (RollGrid::CacheKey().add (std::uint64_t { 0 }).get(), 0xCBF29CE484222325ull * 0x100000001B3ull);
}
