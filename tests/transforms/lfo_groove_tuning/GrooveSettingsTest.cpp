#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <gtest/gtest.h>

namespace
{
GrooveSettings swingOf (float swing, int stepsPerBeat = 2)
{
    GrooveSettings groove;
    groove.enabled = true;
    groove.stepsPerBeat = stepsPerBeat;
    groove.swing = swing;
    return groove;
}
} // namespace

TEST (GrooveSettings, SwingMovesOffbeatsByAThirdOfAStepPerUnit)
{
    const struct
    {
        float swing;
        double beat;
        double expected;
    } cases[] = {
        { 1.0f, 0.5, 2.0 / 3.0 },
        { 1.0f, 1.0, 1.0 },
        { 1.0f, 0.25, 1.0 / 3.0 },
        { -1.0f, 0.5, 1.0 / 3.0 },
        { 1.5f, 0.5, 0.75 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (swingOf (c.swing).mapBeat (c.beat), c.expected, 1e-12) << c.swing << " " << c.beat;
}

TEST (GrooveSettings, AnInactiveGrooveMapsEveryBeatToItself)
{
    auto off = swingOf (1.0f);
    off.enabled = false;

    auto noAmount = swingOf (1.0f);
    noAmount.amount = 0.0001f;

    auto nothingToMove = swingOf (0.00005f);
    nothingToMove.tighten = 1.0f;

    for (const auto& groove : { off, noAmount, nothingToMove })
        EXPECT_EQ (groove.mapBeat (0.5), 0.5);
}

TEST (GrooveSettings, StepTableWrapsWithTheCycleOnlyWhenTheCycleHoldsWholeSteps)
{
    GrooveSettings groove;
    groove.enabled = true;
    groove.stepsPerBeat = 4;
    groove.stepTable = { 0.0f, 0.25f, 0.1f };

    EXPECT_EQ (groove.stepOffset (15), 0.0);
    EXPECT_EQ (groove.stepOffset (16), 0.0) << "16 wraps to 0 before the table is indexed";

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

    EXPECT_EQ (grooveTightenCurve (0.4, 0.0f), 0.4);
    EXPECT_GT (grooveTightenCurve (0.6, 1.0f), grooveTightenCurve (0.6, 0.5f));
}
