#include "hosting/scan/SvgArcPath.h"

#include <gtest/gtest.h>

TEST (SvgArcPath, AQuarterArcBulgesToTheSweepsSide)
{
    // From (0, 10) to (10, 0) with radius 10: clockwise on screen (sweep 1) the arc bulges away
    // from (10, 10), up and left through (2.93, 2.93); the other sweep bulges toward it.
    for (const bool sweep : { true, false })
    {
        juce::Path path;
        path.startNewSubPath (0.0f, 10.0f);
        addSvgArcToPath (path, 0.0f, 10.0f, 10.0f, 0.0f, 10.0f, sweep);
        const float middle = path.getPointAlongPath (path.getLength() / 2.0f).x;
        const float expected = sweep ? 10.0f - 10.0f / std::sqrt (2.0f) : 10.0f / std::sqrt (2.0f);
        EXPECT_NEAR (middle, expected, 0.05f) << sweep;
        EXPECT_NEAR (path.getLength(), juce::MathConstants<float>::pi * 5.0f, 0.1f) << sweep;
    }

    // A radius too small for the chord becomes half of it: a half circle.
    juce::Path half;
    half.startNewSubPath (0.0f, 0.0f);
    addSvgArcToPath (half, 0.0f, 0.0f, 10.0f, 0.0f, 1.0f, true);
    const auto top = half.getPointAlongPath (half.getLength() / 2.0f);
    EXPECT_NEAR (top.x, 5.0f, 0.1f);
    EXPECT_NEAR (top.y, -5.0f, 0.1f) << "clockwise on screen from left to right goes over the top";
}
