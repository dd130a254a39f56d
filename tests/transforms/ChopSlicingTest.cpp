#include "transforms/ChopDialog.h"
#include "transforms/SeededUnitRandom.h"

#include <gtest/gtest.h>

// The slicing arithmetic of the Chop dialog (equal shares of the speed curve's area, rhythm hits
// laid along the range) and the repeatable per-note random numbers.

namespace nvtest
{
namespace
{
CurvePointList curve (std::initializer_list<std::pair<double, double>> points)
{
    CurvePointList out;
    for (const auto& [t, v] : points)
        out.emplace_back (t, v);
    return out;
}

struct ChopSlicing : public ::testing::Test
{
    ChopDialog dialog;
};
} // namespace

TEST (SeededUnitRandom, IsAPureFunctionOfIndexAndSeed)
{
    EXPECT_DOUBLE_EQ (seededUnitRandom (1, 0), 57720.0 / 65535.0);
    EXPECT_DOUBLE_EQ (seededUnitRandom (7, 42), seededUnitRandom (7, 42));
    EXPECT_NE (seededUnitRandom (7, 42), seededUnitRandom (7, 43));
    EXPECT_NE (seededUnitRandom (7, 42), seededUnitRandom (8, 42));

    for (std::uint32_t i = 0; i < 200; ++i)
    {
        const double r = seededUnitRandom (i, -12345);
        EXPECT_GE (r, 0.0);
        EXPECT_LE (r, 1.0);
    }
}

TEST_F (ChopSlicing, SlicesShareTheSpeedCurvesAreaEqually)
{
    dialog.slicesSlider.setValue (4.0);
    const auto flat = dialog.sliceBoundaries();
    ASSERT_EQ (flat.size(), 5u);

    for (size_t k = 0; k < flat.size(); ++k)
        EXPECT_NEAR (flat[k], 0.25 * (double) k, 1e-9);

    // A speed rising from 1 to 3: the slices get shorter toward the end.
    dialog.speedCanvas.setPoints (curve ({ { 0.0, 1.0 }, { 1.0, 3.0 } }));
    const auto rising = dialog.sliceBoundaries();
    ASSERT_EQ (rising.size(), 5u);
    EXPECT_GT (rising[1] - rising[0], rising[4] - rising[3]);

    // A speed at or below the floor everywhere counts as flat.
    dialog.speedCanvas.setPoints (curve ({ { 0.0, 0.0 }, { 1.0, 0.0 } }));
    const auto floor = dialog.sliceBoundaries();
    ASSERT_EQ (floor.size(), 5u);
    EXPECT_NEAR (floor[2], 0.5, 1e-9);
}

TEST_F (ChopSlicing, RhythmHitsAreLaidAsOftenAsTheRateSays)
{
    dialog.mode = 1;
    EXPECT_TRUE (dialog.computeSliceRanges().empty()) << "no rhythm to lay";

    dialog.rhythms.push_back ({ 4.0, { { 0.0, 0.7 } } });

    struct Case
    {
        double rate;
        std::vector<std::pair<double, double>> ranges;
    };

    for (const auto& c : { Case { 1.0, { { 0.0, 0.175 } } },
                           Case { 2.0, { { 0.0, 0.0875 }, { 0.5, 0.5875 } } },
                           Case { 0.05, { { 0.0, 1.0 } } } })
    {
        dialog.rateSlider.setRange (0.01, 8.0, 0.0);
        dialog.rateSlider.setValue (c.rate);
        const auto ranges = dialog.computeSliceRanges();
        ASSERT_EQ (ranges.size(), c.ranges.size()) << "rate " << c.rate;

        for (size_t i = 0; i < ranges.size(); ++i)
        {
            EXPECT_NEAR (ranges[i].start, c.ranges[i].first, 1e-6) << "rate " << c.rate;
            EXPECT_NEAR (ranges[i].end, c.ranges[i].second, 1e-6) << "rate " << c.rate;
        }
    }

    // The boundaries of the rhythm mode: 0, each range's ends, then 1.
    dialog.rateSlider.setValue (1.0);
    const auto boundaries = dialog.sliceBoundaries();
    ASSERT_EQ (boundaries.size(), 4u);
    EXPECT_EQ (boundaries.front(), 0.0);
    EXPECT_EQ (boundaries.back(), 1.0);

    dialog.mode = 0;
    EXPECT_TRUE (dialog.computeSliceRanges().empty()) << "only the rhythm mode lays ranges";
}
} // namespace nvtest
