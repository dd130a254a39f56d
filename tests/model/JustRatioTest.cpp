/*
 * Runs a table of pitch offsets in cents through justRatioLabel and compares each label with the
 * expected text. The rows cover whole octaves, negative offsets, the edge of the 15-cent limit and
 * inputs that are not finite.
 */
#include "model/JustRatio.h"

#include <gtest/gtest.h>

#include <limits>

TEST (JustRatio, LabelsTheNearestRatioWithin15Cents)
{
    struct Case
    {
        double cents;
        const char* expected;
    };

    // 15/8 lies at 1088.269 cents, so 1103.2 is 14.931 away and 1103.3 is 15.031 away: one row on
    // each side of the limit.
    const Case cases[] = {
        { 0.0, "1/1" },
        { 1200.0, "1/1" },
        { -1200.0, "1/1" },
        { -100.0, "15/8" },    // folds to 1100, 11.731 from 15/8
        { 85.0, "25/24" },     // 14.328 away
        { 30.0, "" },          // nearest is 1/1, 30 away
        { 1195.0, "" },        // no wrap onto 1/1 across the octave
        { 1103.2, "15/8" },
        { 1103.3, "" },
        { 701.955, "3/2" },
        { 700.0, "3/2" },      // the tempered fifth
        { 2400.0 + 386.0, "5/4" },
        { 968.826, "7/4" },
        { 551.318, "11/8" },
        { std::numeric_limits<double>::quiet_NaN(), "" },
        { std::numeric_limits<double>::infinity(), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (justRatioLabel (c.cents), juce::String (c.expected)) << c.cents;
}
