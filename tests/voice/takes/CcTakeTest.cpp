/*
 * Runs ccTake on a real NoteStore and checks what it leaves in the lanes, in the take and in the
 * breadcrumbs, and the notice it returns. Each test builds a TakeFixture, records points through
 * write() or straight into the take's maps, then calls ccTake once or twice. The call rewrites the
 * lanes in the store, so the checks read fresh copies from there. It also empties the take, so a
 * second call on the same take sees no lanes.
 */
#include "model/NoteStore.h"
#include "voice/CcTake.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
CurvePoint point (double time, double value)
{
    CurvePoint p;
    p.time = time;
    p.value = value;
    return p;
}

/** A store with one lane holding the given points, and a take on it as the editor builds one. */
struct TakeFixture
{
    NoteStore store;
    CcTakeState take;
    // The initialiser uses store, and members are built in declaration order, so this must stay
    // below store.
    int laneId = store.addCcLane (74, "Slide");
    juce::StringArray crumbs;

    // The callback holds this, so it may only be called while the fixture is alive.
    std::function<void (const juce::String&)> crumb() { return [this] (const juce::String& t) { crumbs.add (t); }; }

    void write (double time, double value)
    {
        take.touched.insert (laneId);
        // try_emplace keeps the first snapshot: later writes do not replace the points the lane
        // had when the take first touched it. Index 0 works because the fixture's lane is the
        // first one added to the store.
        take.before.try_emplace (laneId, store.copyCcLanes()[0].points);
        take.written[laneId].push_back (point (time, value));
    }

    CurvePointList lanePoints() { return store.copyCcLanes()[0].points; }
};
} // namespace

TEST (CcTake, KeepsTheLanesPointsOutsideTheTakeAndHoldsItsValueToTheCoverEnd)
{
    TakeFixture f;
    f.store.replaceCcLanePoints (f.laneId, { point (0, 0.1), point (4, 0.9), point (8, 0.3) });

    // Writes 21 points from beat 3.0 to 5.0, across the old point at 4.
    for (int i = 0; i <= 20; ++i)
        f.write (3.0 + i * 0.1, 0.5);

    // The cover end lies past the last written beat (5.0) and before the kept point at 8, so a
    // point at 6.0 can only come from holding the take's value.
    f.take.coverEnd = 6.0;
    ccTake (f.take, f.store, { 1, 0.5 }, f.crumb());

    const auto points = f.lanePoints();
    ASSERT_GE (points.size(), 4u);
    EXPECT_DOUBLE_EQ (points.front().time, 0.0);
    EXPECT_DOUBLE_EQ (points.back().time, 8.0);

    // The point at 4 lay inside the take and is gone; the take's value holds until beat 6.
    const auto at6 = std::find_if (points.begin(), points.end(), [] (const CurvePoint& p) { return p.time == 6.0; });
    // ASSERT rather than EXPECT, because the next check dereferences the iterator.
    ASSERT_NE (at6, points.end());
    EXPECT_DOUBLE_EQ (at6->value, 0.5);
    // The take wrote a point at 4.0 as well (i = 10), so a count of zero also needs the flat run
    // to be thinned.
    EXPECT_EQ (std::count_if (points.begin(), points.end(), [] (const CurvePoint& p) { return p.time == 4.0; }), 0);

    // The take is consumed.
    EXPECT_TRUE (f.take.touched.empty());
    EXPECT_TRUE (f.take.written.empty());
    EXPECT_DOUBLE_EQ (f.take.coverEnd, -1.0);
}

TEST (CcTake, ReportsTheReductionOverAllLanes)
{
    TakeFixture f;
    // Added after the fixture's lane, which therefore stays at index 0 for write().
    const int second = f.store.addCcLane (1, "Mod");

    for (int i = 0; i < 200; ++i)
        f.write (i * 0.05, i / 199.0);  // a straight ramp thins to a handful

    for (int i = 0; i < 10; ++i)
    {
        f.take.touched.insert (second);
        // Goes round write(), so this lane has written points but no entry in before. Its 10
        // points and the ramp's 200 make the 210 in the notice.
        f.take.written[second].push_back (point (i, (i % 2) == 0 ? 0.0 : 1.0));  // a square wave keeps its corners
    }

    const auto notice = ccTake (f.take, f.store, { 1, 0.5 }, f.crumb());

    int after = 0;
    for (const auto& lane : f.store.copyCcLanes())
        after += (int) lane.points.size();

    // Rounds half up to a whole percent: 21 points left would give floor(90.5) = 90. Dividing by
    // 210.0 keeps the fraction that an integer division would lose.
    const int percent = (int) std::floor ((1.0 - after / 210.0) * 100.0 + 0.5);
    EXPECT_EQ (notice, "CC take reduced: 210 -> " + juce::String (after) + " points (-" + juce::String (percent) + "%)");
    EXPECT_LT (after, 210);
}

TEST (CcTake, RawModeAndEmptyTakesOnlyLeaveABreadcrumb)
{
    TakeFixture f;
    f.write (1.0, 0.2);
    f.write (2.0, 0.4);
    // Puts the two points into the lane beforehand, so finding exactly two after the raw call
    // shows that it neither removed nor added any.
    f.store.appendCcLanePoints (f.laneId, f.take.written[f.laneId]);

    EXPECT_TRUE (ccTake (f.take, f.store, { 2, 0.5 }, f.crumb()).isEmpty());
    ASSERT_EQ (f.crumbs.size(), 2);
    EXPECT_EQ (f.crumbs[1], "ccTake: ABORT mode=Raw");
    EXPECT_EQ (f.lanePoints().size(), 2u);

    f.crumbs.clear();
    // The same take goes in again with a mode that would reduce it. "no lanes" shows that the raw
    // call emptied the take although it aborted.
    EXPECT_TRUE (ccTake (f.take, f.store, { 0, 0.5 }, f.crumb()).isEmpty());
    EXPECT_EQ (f.crumbs[1], "ccTake: ABORT no lanes");
}

TEST (CcTake, LanesWithoutALineAndDeletedLanesAreLeftAlone)
{
    TakeFixture f;
    // One point alone makes no line, so this lane counts as having no written points and the point
    // is not put into the store.
    f.write (1.0, 0.2);
    const int gone = f.store.addCcLane (1, "Mod");
    f.take.touched.insert (gone);
    f.take.written[gone] = { point (0, 0), point (1, 1), point (2, 0) };
    // The lane goes after the take has recorded three points for it, so ccTake meets an id that
    // the store no longer knows.
    f.store.removeCcLane (gone);

    EXPECT_EQ (ccTake (f.take, f.store, { 0, 0.5 }, f.crumb()), "CC take: no reduction (no written pts)");
    EXPECT_TRUE (f.lanePoints().empty());
}

TEST (CcTake, ATakeThatArrivedOutOfOrderLandsInTimeOrder)
{
    // Events of a looping transport arrive with falling beats: the lane must still play forward.
    TakeFixture f;
    f.write (2.0, 0.8);
    f.write (1.0, 0.2);
    f.write (1.5, 0.9);

    ccTake (f.take, f.store, { 0, 0.0 }, f.crumb());
    const auto points = f.lanePoints();
    ASSERT_GE (points.size(), 2u);
    // Comparing with < lets two points share a time; only a step backwards fails.
    EXPECT_TRUE (std::is_sorted (points.begin(), points.end(),
                                 [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; }));
}

TEST (CcTake, ToleranceScaleFollowsTheExpressionStrength)
{
    // Pins both ends of the range, 0.15 and 0.60. The strength of 7.0 shows that values above 1
    // are held at the upper end.
    EXPECT_NEAR (ccTakeToleranceScale (0.0), 0.15, 1e-12);
    EXPECT_NEAR (ccTakeToleranceScale (1.0), 0.60, 1e-12);
    EXPECT_NEAR (ccTakeToleranceScale (7.0), 0.60, 1e-12);
}
