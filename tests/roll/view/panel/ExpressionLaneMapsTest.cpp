/*
 * Checks the conversions between a position in a lane's body and the velocity or value it stands
 * for. Each test feeds a fixed body rectangle to the functions and also sends results back through
 * the inverse, so the two directions cannot drift apart. No roll or store is needed, as the
 * functions get the body as an argument.
 */
#include "roll/view/panel/ExpressionLaneMaps.h"

#include <gtest/gtest.h>

namespace
{
using Maps = ExpressionLaneMaps;

// A body like the panel's at 100 %: 150 px high, below a 600 px roll's grid.
const juce::Rectangle<float> kBody { 46.0f, 450.0f, 954.0f, 150.0f };
const float kBottom = kBody.getBottom();
const float kTop = kBody.getY();
// The body spans 1.1 units, from -0.1 at the bottom to 1.0 at the top, so the part below zero
// takes one eleventh of it: 150 / 11, about 13.6 px.
const float kFloor = kBody.getHeight() / 11.0f;
} // namespace

TEST (ExpressionLaneMaps, VelocityRunsFromOneAtTheBottomToOneTwentySevenAtTheTop)
{
    const struct
    {
        float y;
        int velocity;
    } cases[] = {
        { kBottom, 1 }, { kBottom + 40.0f, 1 }, { kBottom + 1.0e6f, 1 },
        { kTop, 127 }, { kTop - 40.0f, 127 }, { kTop - 1.0e6f, 127 },
        { kBottom - kBody.getHeight() * 0.5f, 64 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Maps::expressionYToVelocity (c.y, kBody), c.velocity) << c.y;

    // Every velocity maps to a y that reads back as itself: painters and the mouse agree.
    for (int v = 1; v <= 127; ++v)
        EXPECT_EQ (Maps::expressionYToVelocity (Maps::velocityToY (v, kBody), kBody), v);

    // One velocity step is 150 / 126, about 1.19 px, which is why every velocity has a y of its
    // own.
    EXPECT_FLOAT_EQ (Maps::velocityToY (1, kBody), kBottom);
    EXPECT_FLOAT_EQ (Maps::velocityToY (127, kBody), kTop);
}

TEST (ExpressionLaneMaps, ValuesLeaveAFloorBandBelowZero)
{
    const struct
    {
        float y;
        double value;
    } cases[] = {
        { kBottom, 0.0 },               // clamped from -0.1
        { kBottom - kFloor, 0.0 },
        { kTop, 1.0 },
        { kTop - 30.0f, 1.0 },
        { kBottom + 30.0f, 0.0 },
        { kBottom - kFloor - (kBody.getHeight() - kFloor) * 0.5f, 0.5 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (Maps::expressionYToValue (c.y, kBody), c.value, 1.0e-6) << c.y;

    EXPECT_NEAR (Maps::expressionValueToY (0.0, kBody), kBottom - kFloor, 1.0e-3);
    EXPECT_FLOAT_EQ (Maps::expressionValueToY (1.0, kBody), kTop);
    // A value below zero is held at the bottom of the body and not at the zero line: -0.5 becomes
    // -0.1, one floor band under zero.
    EXPECT_FLOAT_EQ (Maps::expressionValueToY (-0.5, kBody), Maps::expressionValueToY (0.0, kBody) + kFloor);
    EXPECT_FLOAT_EQ (Maps::expressionValueToY (3.0, kBody), kTop);

    for (const double v : { 0.0, 0.125, 0.5, 0.9, 1.0 })
        EXPECT_NEAR (Maps::expressionYToValue (Maps::expressionValueToY (v, kBody), kBody), v, 1.0e-5);
}

TEST (ExpressionLaneMaps, HeightsAndDragsAreTheSameScale)
{
    EXPECT_NEAR (Maps::expressionValueToHeight (1.1, kBody), kBody.getHeight(), 1.0e-4);
    EXPECT_NEAR (Maps::expressionPixelsToValue (Maps::expressionValueToHeight (0.3, kBody), kBody), 0.3, 1.0e-6);
    // 150 px stand for 1.1 units, so 15 px are 0.11. The sign of a drag is kept.
    EXPECT_NEAR (Maps::expressionPixelsToValue (-15.0f, kBody), -0.11, 1.0e-6);

    // A body without height has no scale: a drag changes nothing and a press reads the floor.
    const juce::Rectangle<float> flat { 46.0f, 450.0f, 954.0f, 0.0f };
    EXPECT_EQ (Maps::expressionPixelsToValue (25.0f, flat), 0.0);
    EXPECT_EQ (Maps::expressionYToValue (440.0f, flat), 0.0);
    EXPECT_EQ (Maps::expressionYToVelocity (440.0f, flat), 1);
}
