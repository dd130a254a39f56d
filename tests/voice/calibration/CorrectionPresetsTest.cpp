/*
 * Pins the preset table row by row, then takes preset 3 from that table as the reference against
 * which single knob offsets count as moved or not.
 */
#include "voice/calibration/CorrectionPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The six starting points of the five correction knobs, and when the knobs have left one.

TEST (CorrectionPresets, ListsTheSixStartingPointsInBoxOrder)
{
    using namespace correctionpresets;

    const CorrectionPreset expected[] = {
        { "Natural", { 55, 40, 50, 40, 5 } },    { "Flat holds", { 100, 5, 0, 0, 7 } },
        { "Hard tune", { 100, 5, 0, 0, 3 } },    { "Expressive", { 40, 90, 70, 70, 5 } },
        { "Smooth glides", { 70, 140, 90, 30, 9 } }, { "No correction", { 0, 40, 50, 40, 5 } },
    };

    int count = 0;
    const auto* presets = getCorrectionPresets (count);
    // Fatal, because the loop below indexes expected by this count and would run past its six
    // rows.
    ASSERT_EQ (count, 6);

    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_STREQ (presets[i].name, expected[i].name);
        EXPECT_EQ (presets[i].knobs, expected[i].knobs);
        // Ids are one-based, so row 0 answers to id 1, and the pointer must lead into the table
        // itself, not to a copy.
        EXPECT_EQ (presetForId (i + 1), &presets[i]);
    }

    for (int id : { 0, 7, -1 })
        EXPECT_EQ (presetForId (id), nullptr) << id;

    EXPECT_EQ (loadedTitle (*presetForId (3)), "Hard tune loaded");
}

TEST (CorrectionPresets, AKnobHalfAStepAwayMakesTheSettingTheUsers)
{
    using namespace correctionpresets;

    const auto& hard = *presetForId (3);
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        int knob;
        double offset;
        bool moved;
    };

    // Half a step already counts: 5 + 0.4 still belongs to the preset, 5 + 0.5 does not. A bare
    // test for a difference of at least 0.5 is false for NaN and would report that knob as
    // untouched.
    const Case cases[] = { { 0, 0.0, false }, { 0, -0.4, false }, { 1, 0.4, false }, { 1, 0.5, true },
                           { 4, -0.5, true }, { 2, 5.0, true }, { 3, nan, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "knob " << c.knob << " by " << c.offset);
        auto knobs = hard.knobs;
        knobs[(size_t) c.knob] += c.offset;
        EXPECT_EQ (knobsMoved (hard, knobs), c.moved);
    }
}
