#include "support/CurvePoints.h"
#include "transforms/ChopSlicing.h"
#include "transforms/SeededUnitRandom.h"

#include <gtest/gtest.h>

// The chop's slicing arithmetic (equal shares of the speed curve's area, rhythm hits laid along the
// range, the note's chop block built from the controls) and the repeatable per-note random numbers.

namespace nvtest
{
namespace
{
const CurvePointList kFlat = curve ({ { 0.0, 1.0 }, { 1.0, 1.0 } });

ChopSlicingInput slices (int count, CurvePointList speed = kFlat)
{
    ChopSlicingInput in;
    in.sliceCount = count;
    in.speedPoints = std::move (speed);
    return in;
}

ChopSlicingInput rhythmOf (const RhythmPattern& pattern, double rate, CurvePointList speed = kFlat)
{
    ChopSlicingInput in;
    in.mode = 1;
    in.rate = rate;
    in.rhythm = &pattern;
    in.speedPoints = std::move (speed);
    return in;
}

using Ranges = std::vector<std::pair<double, double>>;

void expectRanges (const std::vector<ChopSettings::RhythmRange>& actual, const Ranges& expected, const std::string& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].start, expected[i].first, 1e-6) << what << " range " << i;
        EXPECT_NEAR (actual[i].end, expected[i].second, 1e-6) << what << " range " << i;
    }
}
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

TEST (ChopSlicing, SlicesShareTheSpeedCurvesAreaEqually)
{
    const auto flat = chopSliceBoundaries (slices (4));
    ASSERT_EQ (flat.size(), 5u);

    for (size_t k = 0; k < flat.size(); ++k)
        EXPECT_NEAR (flat[k], 0.25 * (double) k, 1e-9);

    // A speed rising from 1 to 3: every slice shorter than the one before.
    const auto rising = chopSliceBoundaries (slices (4, curve ({ { 0.0, 1.0 }, { 1.0, 3.0 } })));
    ASSERT_EQ (rising.size(), 5u);
    for (size_t k = 1; k + 1 < rising.size(); ++k)
        EXPECT_GT (rising[k] - rising[k - 1], rising[k + 1] - rising[k]) << k;

    // A speed at or below the floor everywhere (and an empty curve, speed 0) counts as flat.
    for (const auto& low : { curve ({ { 0.0, 0.0 }, { 1.0, 0.0 } }), curve ({ { 0.0, 0.05 }, { 1.0, 0.02 } }), CurvePointList {} })
    {
        const auto floor = chopSliceBoundaries (slices (4, low));
        ASSERT_EQ (floor.size(), 5u);
        for (size_t k = 0; k < floor.size(); ++k)
            EXPECT_NEAR (floor[k], 0.25 * (double) k, 1e-9);
    }

    // Fewer than two slices: nothing, and the note's block cuts no slice.
    for (const int count : { 1, 0, -3 })
        EXPECT_TRUE (chopSliceBoundaries (slices (count)).empty()) << count;

    ChopSettings block;
    block.slicePositions = chopSliceBoundaries (slices (1));
    int cut = 0;
    block.forEachSlice ([&cut] (double, double) { ++cut; });
    EXPECT_EQ (cut, 0) << "the note plays whole";
}

TEST (ChopSlicing, RhythmHitsAreLaidAsOftenAsTheRateSays)
{
    const RhythmPattern one { 4.0, { { 0.0, 0.7 } } };

    expectRanges (chopRhythmRanges (rhythmOf (one, 1.0)), { { 0.0, 0.175 } }, "rate 1");
    expectRanges (chopRhythmRanges (rhythmOf (one, 2.0)), { { 0.0, 0.0875 }, { 0.5, 0.5875 } }, "rate 2");

    // Rate 0.05 lays the pattern as Rate 0.1 does: a tenth of a repetition, its hit cut at the end.
    const auto slow = chopRhythmRanges (rhythmOf (one, 0.05));
    expectRanges (slow, { { 0.0, 1.0 } }, "rate 0.05");
    expectRanges (chopRhythmRanges (rhythmOf (one, 0.1)), { { slow[0].start, slow[0].end } }, "rate 0.1");

    // Area 2.5 (Rate 2.5 on the flat curve): hits of the third repetition from 2.5 on are
    // skipped, the one straddling 2.5 ends at 1.
    const RhythmPattern halves { 4.0, { { 0.0, 1.0 }, { 1.6, 2.4 }, { 2.4, 3.0 } } };
    expectRanges (chopRhythmRanges (rhythmOf (halves, 2.5)),
                  { { 0.0, 0.1 }, { 0.16, 0.24 }, { 0.24, 0.3 },
                    { 0.4, 0.5 }, { 0.56, 0.64 }, { 0.64, 0.7 },
                    { 0.8, 0.9 }, { 0.96, 1.0 } },
                  "area 2.5");

    // Hits shorter than 0.001 of the range give nothing, and the block falls back to whole notes.
    const RhythmPattern ticks { 4.0, { { 0.0, 0.001 }, { 1.0, 1.002 } } };
    EXPECT_TRUE (chopRhythmRanges (rhythmOf (ticks, 1.0)).empty());
    EXPECT_TRUE (chopSliceBoundaries (rhythmOf (ticks, 1.0)).empty());

    // No rhythm, an empty one, one too short, or the "Slices" mode: nothing.
    const RhythmPattern none { 4.0, {} };
    const RhythmPattern tiny { 0.0005, { { 0.0, 0.0004 } } };
    EXPECT_TRUE (chopRhythmRanges (rhythmOf (none, 1.0)).empty());
    EXPECT_TRUE (chopRhythmRanges (rhythmOf (tiny, 1.0)).empty());
    auto noRhythm = rhythmOf (one, 1.0);
    noRhythm.rhythm = nullptr;
    EXPECT_TRUE (chopRhythmRanges (noRhythm).empty());
    auto slicesMode = rhythmOf (one, 1.0);
    slicesMode.mode = 0;
    EXPECT_TRUE (chopRhythmRanges (slicesMode).empty());
}

TEST (ChopSlicing, TheHitLimitIsCheckedOnlyWhenARepetitionStarts)
{
    // 300 hits over 3 repetitions: the first two (600 hits) are laid, the third is not.
    RhythmPattern dense;
    dense.lengthBeats = 300.0;
    for (int i = 0; i < 300; ++i)
        dense.hits.emplace_back (i, i + 0.95);

    const auto ranges = chopRhythmRanges (rhythmOf (dense, 3.0));
    ASSERT_EQ (ranges.size(), 600u);
    EXPECT_LT (ranges.back().end, 2.0 / 3.0 + 1e-6) << "nothing of the third repetition";

    // 200 hits: 500 is reached inside the third repetition, which is finished.
    dense.hits.resize (200);
    dense.lengthBeats = 200.0;
    EXPECT_EQ (chopRhythmRanges (rhythmOf (dense, 4.0)).size(), 600u);
}

TEST (ChopSlicing, RhythmBoundariesStartAtZeroAndHoldEveryRangesEnds)
{
    const RhythmPattern one { 4.0, { { 0.0, 0.7 } } };
    const auto boundaries = chopSliceBoundaries (rhythmOf (one, 1.0));
    ASSERT_EQ (boundaries.size(), 4u);
    EXPECT_EQ (boundaries[0], 0.0);
    EXPECT_EQ (boundaries[1], 0.0) << "0 twice: the first range starts at 0";
    EXPECT_NEAR (boundaries[2], 0.175, 1e-6);
    EXPECT_EQ (boundaries[3], 1.0);

    // A range running to the end stops a hair short of 1 (the lookup's guard), so 1 still follows.
    const RhythmPattern full { 4.0, { { 2.0, 4.0 } } };
    const auto ending = chopSliceBoundaries (rhythmOf (full, 1.0));
    ASSERT_EQ (ending.size(), 4u);
    EXPECT_NEAR (ending[1], 0.5, 1e-6);
    EXPECT_NEAR (ending[2], 1.0, 1e-9);
    EXPECT_LT (ending[2], 1.0);
    EXPECT_EQ (ending[3], 1.0);
}

TEST (ChopSlicing, TheBlockCarriesTheRhythmOnlyInTheRhythmMode)
{
    const RhythmPattern waltz { 3.0, { { 0.0, 0.85 }, { 1.0, 1.6 }, { 2.0, 2.6 } } };
    ChopShape shape;
    shape.gap = 0.25;
    shape.followCurve = false;
    shape.velocityPoints = curve ({ { 0.0, 0.5 }, { 1.0, 1.0 } });
    const ChopSpan span { 0.2, 0.6, 1, 3 };

    auto in = rhythmOf (waltz, 2.0);
    in.sliceCount = 7;
    const auto rhythm = assembleChopBlock (in, shape, span);
    EXPECT_EQ (rhythm.mode, 1);
    EXPECT_EQ (rhythm.sliceCount, 7);
    EXPECT_EQ (rhythm.gap, 0.25);
    EXPECT_FALSE (rhythm.followCurve);
    EXPECT_EQ (rhythm.velocityPoints.size(), 2u);
    EXPECT_EQ (rhythm.shapePoints.size(), 2u);
    EXPECT_EQ (rhythm.rhythmRanges.size(), 6u);
    EXPECT_EQ (rhythm.slicePositions.size(), 14u);
    EXPECT_EQ (rhythm.rhythmLength, 3.0);
    EXPECT_EQ (rhythm.rhythmRate, 2.0);
    EXPECT_EQ (rhythm.rangeStart, 0.2);
    EXPECT_EQ (rhythm.rangeEnd, 0.6);
    EXPECT_EQ (rhythm.rangeStartAnchor, 1);
    EXPECT_EQ (rhythm.rangeEndAnchor, 3);

    // A rhythm index naming nothing: no ranges, the default length, the Rate kept.
    in.rhythm = nullptr;
    const auto lost = assembleChopBlock (in, shape, span);
    EXPECT_TRUE (lost.rhythmRanges.empty());
    EXPECT_EQ (lost.rhythmLength, 4.0);
    EXPECT_EQ (lost.rhythmRate, 2.0);

    in.mode = 0;
    in.rhythm = &waltz;
    const auto plain = assembleChopBlock (in, shape, span);
    EXPECT_TRUE (plain.rhythmRanges.empty());
    EXPECT_EQ (plain.rhythmLength, 4.0);
    EXPECT_EQ (plain.rhythmRate, 1.0);
    EXPECT_EQ (plain.slicePositions.size(), 8u);
}
} // namespace nvtest
