/*
 * Builds the preset list once, checks the order, names and stop counts of the whole list, then
 * samples single stops by index.
 */
#include "transforms/GradientPresets.h"

#include <gtest/gtest.h>

TEST (GradientPresets, EightPresetsInTheirOrderWithSinglePrecisionStops)
{
    const auto presets = buildGradientPresets();

    // Fatal on a mismatch, because the loop uses the preset index to read the two eight-entry
    // tables.
    ASSERT_EQ (presets.size(), 8u);

    const char* const names[] = { "Cool \xe2\x86\x92 Hot", "Ice \xe2\x86\x92 Fire", "Neon Pulse", "Sunset",
                                  "Ocean", "Mono Fade", "Rainbow", "Thermal" };
    const size_t stopCounts[] = { 5, 5, 3, 4, 3, 2, 7, 4 };

    for (size_t i = 0; i < presets.size(); ++i)
    {
        EXPECT_EQ (presets[i].name, juce::String::fromUTF8 (names[i])) << i;
        ASSERT_EQ (presets[i].stops.size(), stopCounts[i]) << i;
        EXPECT_EQ (presets[i].stops.front().position, 0.0f) << i;
        EXPECT_EQ (presets[i].stops.back().position, 1.0f) << i;
    }

    const auto& rainbow = presets[6].stops;
    ASSERT_EQ (rainbow.size(), 7u);
    // Compared exactly with a float literal: a position held as the double 0.167 would differ from
    // 0.167f and fail.
    EXPECT_EQ (rainbow[1].position, 0.167f);
    EXPECT_EQ (rainbow[6].colour, 0xFFFF0088u);

    EXPECT_EQ (presets[1].stops[1].position, 0.35f);
    EXPECT_EQ (presets[7].stops.back().colour, 0xFFFFFFFFu);
}
