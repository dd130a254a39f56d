/*
 * Checks the arithmetic that carries a straight beat to its grooved place and back. Each step has
 * an offset, from the swing or from a step table, and mapBeat blends the offsets of neighbouring
 * steps along the tighten curve; unmapBeat has to invert that, exactly on steps and within a small
 * tolerance between them. The later tests look at the two parts alone, stepOffset with its
 * wrapping and grooveTightenCurve with its fixed points.
 */
#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Builds an enabled groove and leaves tighten, table, cycle and amount at their defaults, so each
// test changes only what it is about.
GrooveSettings swingOf (float swing, int stepsPerBeat = 2)
{
    GrooveSettings groove;
    groove.enabled = true;
    groove.stepsPerBeat = stepsPerBeat;
    groove.swing = swing;
    return groove;
}
} // namespace

TEST (GrooveSettings, MapBeatMovesOffbeatsBlendsBetweenStepsAndReadsStepsPerBeatBelowTwoAsOne)
{
    // With two steps per beat a swing of 1 moves step 1 by a third of half a beat, from 0.5 to
    // 2/3. Beat 0.25 lies halfway between steps 0 and 1 and gets half that push, landing on 1/3.
    // In the row with four steps, 0.375 is halfway from step 1 to step 2, so half of 1/12 is added
    // whatever the tighten.
    const struct
    {
        float swing;
        int stepsPerBeat;
        float tighten;
        double beat;
        double expected;
    } cases[] = {
        { 1.0f, 2, 0.0f, 0.5, 2.0 / 3.0 },
        { 1.0f, 2, 0.0f, 0.25, 1.0 / 3.0 },
        { 1.0f, 2, 0.0f, 1.0, 1.0 },
        { -1.0f, 2, 0.0f, 0.5, 1.0 / 3.0 },
        { 1.5f, 2, 0.0f, 0.5, 0.75 },
        // Between steps the push follows the tighten curve: 0.1 is a fifth into step 0.
        { 1.0f, 2, 1.0f, 0.1, 0.114748 },
        { 1.0f, 4, 0.5f, 0.375, 0.416667 },
        // One step per beat: the odd beats swing by a third of a beat.
        { 1.0f, 1, 0.0f, 1.0, 4.0 / 3.0 },
        { 1.0f, 0, 0.0f, 1.0, 4.0 / 3.0 },
        { 1.0f, -3, 0.0f, 1.0, 4.0 / 3.0 },
        { 1.0f, -3, 0.0f, 2.0, 2.0 },
    };

    for (const auto& c : cases)
    {
        auto groove = swingOf (c.swing, c.stepsPerBeat);
        groove.tighten = c.tighten;
        // The expected values of the tightened rows are rounded to six decimals, so they can be
        // off by up to 5e-7; the other rows are exact fractions.
        const double tolerance = c.tighten > 0.0f ? 5e-7 : 1e-12;
        EXPECT_NEAR (groove.mapBeat (c.beat), c.expected, tolerance)
            << "swing " << c.swing << " steps " << c.stepsPerBeat << " tighten " << c.tighten << " beat " << c.beat;
    }
}

TEST (GrooveSettings, AnInactiveGrooveMapsAndUnmapsEveryBeatToItselfWhateverTightenAndTail)
{
    auto off = swingOf (1.0f);
    off.enabled = false;

    // An amount or a swing this close to zero counts as none, so such a groove is inactive
    // although it is enabled.
    auto noAmount = swingOf (1.0f);
    noAmount.amount = 0.0001f;

    auto nothingToMove = swingOf (0.00005f);

    for (auto groove : { off, noAmount, nothingToMove })
    {
        groove.tighten = 1.0f;
        groove.tail = -1.0f;
        EXPECT_FALSE (groove.isActive());

        for (const double beat : { -1.3, 0.0, 0.3, 0.5, 7.77 })
        {
            // Compared exactly, negative beats included: an inactive groove has to hand the beat
            // through without any arithmetic that could round it.
            EXPECT_EQ (groove.mapBeat (beat), beat);
            EXPECT_EQ (groove.unmapBeat (beat), beat);
        }
    }

    auto accentOnly = swingOf (0.0f);
    accentOnly.accent = 0.5f;
    EXPECT_TRUE (accentOnly.isActive()) << "an accent alone is a groove";
    EXPECT_EQ (accentOnly.mapBeat (0.5), 0.5) << "but it moves nothing";

    auto tableOnly = swingOf (0.0f);
    // A table makes the groove active by being there, even if its single offset is zero.
    tableOnly.stepTable = { 0.0f };
    EXPECT_TRUE (tableOnly.isActive());
}

TEST (GrooveSettings, UnmapBeatReturnsEveryMappedBeatWithinAFractionOfAStep)
{
    // Seeded, so a failure repeats: 10,000 beats over swings across the dialog's whole range.
    juce::Random random (0x6700);
    // 2^-24 of a step is about 3e-8 beat on 8ths. Scaling by the step length below keeps the
    // demand equally strict for both grids.
    const double tolerance = std::ldexp (1.0, -24);

    for (const int stepsPerBeat : { 2, 4 })
    {
        for (const float tighten : { 0.0f, 1.0f })
        {
            for (int i = 0; i < 2500; ++i)
            {
                // nextFloat lies in 0 up to but not including 1, so swing runs from -1.0 to just
                // under 1.5.
                auto groove = swingOf (-1.0f + 2.5f * random.nextFloat(), stepsPerBeat);
                groove.tighten = tighten;
                const double beat = random.nextDouble() * 64.0;
                const double stepBeats = 1.0 / stepsPerBeat;

                ASSERT_NEAR (groove.unmapBeat (groove.mapBeat (beat)), beat, tolerance * stepBeats)
                    << "swing " << groove.swing << " tighten " << tighten << " beat " << beat;
            }
        }
    }
}

TEST (GrooveSettings, UnmapBeatAtAStepBoundaryGivesThatStepExactlyAndGivesUpOutsideEveryStep)
{
    // Swing 1.0 on 8ths: step 1 starts at 2/3. Beat 2/3 ends step 0 and starts step 1: it is the
    // grooved place of step 1, which comes back exactly.
    const auto groove = swingOf (1.0f);
    EXPECT_EQ (groove.unmapBeat (2.0 / 3.0), 0.5);

    // Offsets far beyond the five candidate steps: no interval holds the beat, which comes back.
    auto farOff = swingOf (0.0f);
    farOff.stepTable = { 10.0f };
    // An offset of 10 steps puts the true source far from the steps that are tried. The input
    // comes back unchanged, so unmapBeat is no inverse for offsets this large.
    EXPECT_EQ (farOff.unmapBeat (0.3), 0.3);
}

TEST (GrooveSettings, EveryStepMappedAndUnmappedIsThatStepToTheBit)
{
    // A note played on the grid must be on it again, to the tick, when the groove comes out.
    struct Case { const char* name; GrooveSettings groove; };
    auto tightened = swingOf (0.6f, 4);
    tightened.tighten = 1.0f;
    auto table = swingOf (0.0f, 4);
    table.stepTable = { 0.0f, 0.31f, -0.12f, 0.2f };
    table.amount = 0.7f;
    auto oddCycle = swingOf (0.45f, 3);
    // 2.5 beats of 3 steps are 7.5 steps, a cycle that does not hold whole steps.
    oddCycle.cycleBeats = 2.5;

    const Case cases[] = { { "8ths swing", swingOf (0.4f) }, { "16ths full swing", swingOf (1.5f, 4) },
                           { "16ths back swing", swingOf (-0.8f, 4) }, { "tightened", tightened },
                           { "step table", table }, { "triplets, odd cycle", oddCycle } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int steps = std::max (c.groove.stepsPerBeat, 1);

        for (int k = 0; k <= 64 * steps; ++k)
        {
            // Multiplying by the step length matters for triplets: k * (1.0 / 3) and k / 3.0 can
            // differ in the last bit, and the check below is exact.
            const double beat = k * (1.0 / steps);
            ASSERT_EQ (c.groove.unmapBeat (c.groove.mapBeat (beat)), beat) << "step " << k;
        }
    }
}

TEST (GrooveSettings, StepTableWrapsWithTheCycleOnlyWhenTheCycleHoldsWholeSteps)
{
    GrooveSettings groove;
    groove.enabled = true;
    groove.stepsPerBeat = 4;
    groove.stepTable = { 0.0f, 0.25f, 0.1f };

    // 15 is a multiple of the table's length 3 and reads entry 0. Step 16 would read entry 1,
    // which is 0.25, if it were not wrapped by the cycle first.
    EXPECT_EQ (groove.stepOffset (15), 0.0);
    EXPECT_EQ (groove.stepOffset (16), 0.0) << "16 wraps to 0 before the table is indexed";

    // 4.1 beats of 4 steps are 16.4 steps, so the cycle no longer wraps and 16 reads entry 1
    // directly. Step -1 reads the last entry, with a tolerance because 0.1 is stored as a float.
    groove.cycleBeats = 4.1;
    EXPECT_EQ (groove.stepOffset (16), 0.25);
    EXPECT_NEAR (groove.stepOffset (-1), 0.1, 1e-7) << "negative steps index the table from its end";
}

TEST (GrooveSettings, TightenCurveKeepsItsEndsAndMiddleAndSteepensTheMiddle)
{
    for (const float tighten : { 0.0f, 0.5f, 1.0f })
    {
        EXPECT_NEAR (grooveTightenCurve (0.0, tighten), 0.0, 1e-12);
        EXPECT_NEAR (grooveTightenCurve (0.5, tighten), 0.5, 1e-12);
        EXPECT_NEAR (grooveTightenCurve (1.0, tighten), 1.0, 1e-12);
    }

    // Without tighten the curve must return its input unchanged.
    EXPECT_EQ (grooveTightenCurve (0.4, 0.0f), 0.4);
    // Above the middle a stronger tighten gives a larger value. Since 0.5 stays fixed, that means
    // a steeper rise through the middle.
    EXPECT_GT (grooveTightenCurve (0.6, 1.0f), grooveTightenCurve (0.6, 0.5f));
}
