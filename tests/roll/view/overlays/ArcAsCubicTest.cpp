#include "roll/view/overlays/ArcAsCubic.h"

#include <gtest/gtest.h>

TEST (ArcAsCubic, AQuarterCircleAndTheDegenerateCases)
{
    // A quarter circle of radius 10 from (10, 0) to (0, 10) around the origin, clockwise on screen.
    juce::Path path;
    addArcAsCubic (path, { 10.0f, 0.0f }, { 0.0f, 10.0f }, 10.0f, true);
    ASSERT_FALSE (path.isEmpty());
    const auto mid = path.getPointAlongPath (path.getLength() * 0.5f);
    EXPECT_NEAR (mid.getDistanceFromOrigin(), 10.0f, 0.05f);
    EXPECT_GT (mid.x, 0.0f);

    // A radius under half the chord gives a half circle around the chord's middle.
    juce::Path half;
    addArcAsCubic (half, { 0.0f, 0.0f }, { 20.0f, 0.0f }, 1.0f, true);
    const auto top = half.getPointAlongPath (half.getLength() * 0.5f);
    EXPECT_NEAR (std::abs (top.y), 10.0f, 0.2f);

    // No chord: nothing, where the centre would come from a division by zero.
    juce::Path none;
    addArcAsCubic (none, { 5.0f, 5.0f }, { 5.0f, 5.0f }, 3.0f, false);
    EXPECT_TRUE (none.isEmpty());

    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.strokePath (none, juce::PathStrokeType (2.0f));

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}
