/*
 * Checks how NoteStore edits the points of a controller lane and keeps LFOs attached to them,
 * where an LFO names its end points by index. A test builds a lane with makeLane, edits it through
 * the store and looks at it from two sides: copyCcLanes gives the live points in editing order,
 * while renderCcLanes gives what is sent from the published, sorted points. The lane version tells
 * whether an edit was published, so calls that find nothing to change must leave it alone.
 */
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
/** A store with one lane holding points at the given times (values 0.1, 0.2, ...). */
struct LaneFixture : public ::testing::Test
{
    NoteStore store;
    int laneId = 0;

    // Pass the times in ascending order, as the points are appended as given. It adds a single
    // lane, so the tests can use laneId + 1 as an id that no lane has.
    void makeLane (std::initializer_list<double> times)
    {
        laneId = store.addCcLane (1, "Mod");
        CurvePointList points;

        for (double t : times)
            points.emplace_back (t, 0.1 * (double) (points.size() + 1));

        store.appendCcLanePoints (laneId, points);
    }

    // Needs makeLane first, because the lane pointer is used unchecked. The anchors are point
    // indices, and startT and endT should equal the times of those points. The generated points
    // sit on both ends, so a test can see whether the generated curve moves along.
    void addLfo (int startAnchor, int endAnchor, double startT, double endT)
    {
        auto* lane = store.findCcLane (laneId);
        CurveLfo lfo;
        lfo.initForCcLane();
        lfo.startAnchor = startAnchor;
        lfo.endAnchor = endAnchor;
        lfo.startT = startT;
        lfo.endT = endT;
        lfo.generatedPoints = { CurvePoint (startT, 0.5), CurvePoint (endT, 0.5) };
        lane->lfos.push_back (lfo);
        store.collectGarbage();
    }

    // Returns a copy: later edits don't show in it, so take a new one after each edit.
    CcLane lane() const { return store.copyCcLanes().front(); }

    std::vector<double> times() const
    {
        std::vector<double> t;

        // Binding to a data member of the temporary lane keeps the whole copy alive for the loop.
        for (const auto& p : lane().points)
            t.push_back (p.time);

        return t;
    }

    /** The value the audio thread sends at a beat (a fresh cache each time). */
    int sentValueAt (double beat)
    {
        store.resetCcLaneCache();
        std::array<CcLaneEvent, NoteStore::kMaxCcLaneEvents> events {};
        std::array<int, NoteStore::kMaxCcLaneEvents> offsets {};
        const int offset = 0;
        // Renders a single beat. Anything but exactly one event gives -1, which no controller
        // value can equal.
        const int n = store.renderCcLanes (&beat, &offset, 1, events.data(), offsets.data());
        return n == 1 ? events[0].value : -1;
    }
};
} // namespace

using CcLanePointEdits = LaneFixture;

TEST_F (CcLanePointEdits, RemoveLanePublishesOnlyWhenSomethingWentAway)
{
    makeLane ({ 0.0 });
    const int other = store.addCcLane (7, "Volume");
    const auto v = store.getCcLaneVersion();

    store.removeCcLane (999);
    EXPECT_EQ (store.getCcLaneVersion(), v);

    store.removeCcLane (laneId);
    EXPECT_EQ (store.getCcLaneVersion(), v + 1);
    ASSERT_EQ (store.copyCcLanes().size(), 1u);
    EXPECT_EQ (store.copyCcLanes().front().id, other);
}

TEST_F (CcLanePointEdits, InsertGoesBeforeEqualTimesClampsTheValueAndShiftsAnchors)
{
    makeLane ({ 1.0, 2.0, 3.0 });
    addLfo (1, 2, 2.0, 3.0);

    // The new point takes index 1 and pushes the old one at 2.0 to index 2. Anchors at or above
    // the insertion index rise by one, so the LFO goes from 1..2 to 2..3 and still spans the same
    // two points.
    store.insertCcLanePoint (laneId, 2.0, 1.4);

    const auto l = lane();
    ASSERT_EQ (l.points.size(), 4u);
    EXPECT_DOUBLE_EQ (l.points[1].time, 2.0);
    EXPECT_DOUBLE_EQ (l.points[1].value, 1.0);
    EXPECT_DOUBLE_EQ (l.points[2].value, 0.2) << "the old point moved up";
    EXPECT_EQ (l.lfos[0].startAnchor, 2);
    EXPECT_EQ (l.lfos[0].endAnchor, 3);

    store.insertCcLanePoint (laneId, 9.0, -0.5);
    EXPECT_DOUBLE_EQ (lane().points.back().value, 0.0);

    const auto v = store.getCcLaneVersion();
    store.insertCcLanePoint (laneId + 1, 1.0, 0.5);
    EXPECT_EQ (store.getCcLaneVersion(), v);
}

TEST_F (CcLanePointEdits, DeleteRemovesLfosAnchoredAtThePointAndShiftsTheRest)
{
    makeLane ({ 0.0, 1.0, 2.0, 3.0 });
    addLfo (0, 2, 0.0, 2.0);  // ends at the point to delete
    addLfo (2, 3, 2.0, 3.0);  // starts at it
    addLfo (0, 1, 0.0, 1.0);  // below it
    addLfo (1, 3, 1.0, 3.0);  // across it

    // An LFO that loses an end point goes with it, which removes the first two. Of the others,
    // only anchors above index 2 drop by one: 0..1 stays and 1..3 becomes 1..2.
    store.deleteCcLanePoint (laneId, 2);

    const auto l = lane();
    EXPECT_EQ (l.points.size(), 3u);
    ASSERT_EQ (l.lfos.size(), 2u);
    EXPECT_EQ (l.lfos[0].endAnchor, 1);
    EXPECT_EQ (l.lfos[1].startAnchor, 1);
    EXPECT_EQ (l.lfos[1].endAnchor, 2);

    const auto v = store.getCcLaneVersion();
    // Three points are left, so index 3 is just past the end.
    store.deleteCcLanePoint (laneId, 3);
    store.deleteCcLanePoint (laneId, -1);
    EXPECT_EQ (store.getCcLaneVersion(), v);
}

TEST_F (CcLanePointEdits, MovePointKeepsTheLiveOrderAndPublishesSorted)
{
    makeLane ({ 0.0, 1.0, 2.0 });

    store.moveCcLanePoint (laneId, 0, 2.5, 1.3);
    EXPECT_EQ (times(), (std::vector<double> { 2.5, 1.0, 2.0 })) << "the roll keeps dragging index 0";
    EXPECT_DOUBLE_EQ (lane().points[0].value, 1.0);

    // Read in order: (1, 0.2), (2, 0.3), (2.5, 1.0). Unsorted, a binary search misreads the lane.
    EXPECT_EQ (sentValueAt (1.5), 32);
    // Values are interpolated, scaled by 127 and rounded: halfway between 0.3 and 1.0 is 0.65, and
    // 82.55 becomes 83. Before the first point its value holds: 0.2 * 127 = 25.4 gives 25.
    EXPECT_EQ (sentValueAt (2.25), 83);
    EXPECT_EQ (sentValueAt (0.5), 25);

    store.moveCcLanePoint (laneId, 0, -1.0, 0.0);
    EXPECT_DOUBLE_EQ (lane().points[0].time, -1.0) << "a single-point move stores the time as given";
}

TEST_F (CcLanePointEdits, FindAndDuplicatePointsInRange)
{
    makeLane ({ 0.5, 1.0, 2.0, 3.0, 4.0 });

    // Both ends of the range are included, so the points at 1.0 and 3.0 are found as well.
    const auto found = store.findCcLanePointsInRange (laneId, 1.0, 3.0);
    ASSERT_EQ (found.size(), 3u);
    EXPECT_EQ (found[0].index, 1);
    EXPECT_DOUBLE_EQ (found[2].time, 3.0);
    EXPECT_TRUE (store.findCcLanePointsInRange (laneId + 1, 0.0, 9.0).empty());

    const auto v = store.getCcLaneVersion();
    EXPECT_TRUE (store.duplicateCcLanePointsInRange (laneId, 5.0, 6.0).empty());
    EXPECT_EQ (store.getCcLaneVersion(), v);

    const auto copies = store.duplicateCcLanePointsInRange (laneId, 1.0, 3.0);
    ASSERT_EQ (copies.size(), 3u);
    EXPECT_EQ (store.getCcLaneVersion(), v + 1);

    // Copy k is shifted by (k + 1) * 1e-7, so it never shares a time with its original.
    const double expected[] { 1.0000001, 2.0000002, 3.0000003 };

    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ (copies[k].index, (int) (5 + k));
        EXPECT_NEAR (copies[k].time, expected[k], 1e-12);
        EXPECT_NEAR (lane().points[5 + k].time, expected[k], 1e-12);
    }

    // The copies sit at the end of the live points but reach the audio thread in order.
    EXPECT_EQ (sentValueAt (2.0000001), 38);
    // Halfway between the copy at 3.0000003 (0.4) and the point at 4.0 (0.5) the value is 0.45,
    // and 57.15 is sent as 57. Read unsorted, the copies would come after 4.0.
    EXPECT_EQ (sentValueAt (3.5), 57);
}

TEST_F (CcLanePointEdits, MovePointsFollowsTheDragAndNeverGoesBelowZero)
{
    makeLane ({ 1.0, 2.0, 6.0 });
    // The selection keeps the indices and times from the start of the drag. Each move therefore
    // gets the previous and the new total offset, not the distance since the last step.
    const auto selection = store.findCcLanePointsInRange (laneId, 0.0, 2.5);

    store.moveCcLanePoints (laneId, selection, 0.0, 0.5);
    EXPECT_EQ (times(), (std::vector<double> { 1.5, 2.5, 6.0 }));
    // Each point is held at zero by itself: 1.0 - 1.5 stops at 0 while 2.0 - 1.5 gives 0.5, so
    // their spacing shrinks from 1.0 to 0.5.
    store.moveCcLanePoints (laneId, selection, 0.5, -1.5);
    EXPECT_EQ (times(), (std::vector<double> { 0.0, 0.5, 6.0 }));

    const auto v = store.getCcLaneVersion();
    store.moveCcLanePoints (laneId, selection, -1.5, -1.5);
    EXPECT_EQ (store.getCcLaneVersion(), v + 1) << "an unmoved drag step still sorts and publishes";
    EXPECT_EQ (times(), (std::vector<double> { 0.0, 0.5, 6.0 }));
}

TEST_F (CcLanePointEdits, MovePointsKeepsValuesWithTheirPointsWhenStepsEqualTheSpacing)
{
    makeLane ({ 1.0, 2.0 });
    const auto selection = store.findCcLanePointsInRange (laneId, 0.0, 9.0);

    // In the first step point one lands on 2.0, where point two still was. Finding and moving the
    // points one after another by time could take the wrong one, and the values would change
    // places.
    for (double step : { 1.0, 2.0, 3.0 })
    {
        store.moveCcLanePoints (laneId, selection, step - 1.0, step);

        const auto l = lane();
        EXPECT_EQ (times(), (std::vector<double> { 1.0 + step, 2.0 + step }));
        EXPECT_DOUBLE_EQ (l.points[0].value, 0.1) << "after step " << step;
        EXPECT_DOUBLE_EQ (l.points[1].value, 0.2) << "after step " << step;
    }
}

TEST_F (CcLanePointEdits, MovePointsCarriesAnchoredLfosThroughAReorder)
{
    makeLane ({ 1.0, 2.0, 3.0, 4.0 });
    addLfo (2, 3, 3.0, 4.0);  // on the unselected points
    addLfo (0, 1, 1.0, 2.0);  // on the dragged points

    const auto selection = store.findCcLanePointsInRange (laneId, 0.0, 2.5);
    store.moveCcLanePoints (laneId, selection, 0.0, 3.5);  // 1 -> 4.5, 2 -> 5.5: past the others

    // Unlike a single-point move, a group move leaves the live points sorted too, so the anchors
    // have to be renumbered.
    auto l = lane();
    EXPECT_EQ (times(), (std::vector<double> { 3.0, 4.0, 4.5, 5.5 }));

    // The unselected LFO still names its own points, and stays where it was.
    EXPECT_EQ (l.lfos[0].startAnchor, 0);
    EXPECT_EQ (l.lfos[0].endAnchor, 1);
    EXPECT_DOUBLE_EQ (l.lfos[0].startT, 3.0);
    EXPECT_DOUBLE_EQ (l.lfos[0].endT, 4.0);

    // The dragged LFO follows its points to their new indices and times.
    EXPECT_EQ (l.lfos[1].startAnchor, 2);
    EXPECT_EQ (l.lfos[1].endAnchor, 3);
    EXPECT_DOUBLE_EQ (l.lfos[1].startT, 4.5);
    EXPECT_DOUBLE_EQ (l.lfos[1].endT, 5.5);
    // Generated points hold absolute times and must shift with the LFO: 1.0 + 3.5 = 4.5.
    EXPECT_DOUBLE_EQ (l.lfos[1].generatedPoints[0].time, 4.5);

    // The next drag step still moves the dragged LFO only.
    store.moveCcLanePoints (laneId, selection, 3.5, 4.0);
    // The selection still says indices 0 and 1, which now belong to the points that weren't
    // dragged; going by them would move the wrong LFO. The new times count from the drag start:
    // 1.0 + 4.0 and 2.0 + 4.0.
    l = lane();
    EXPECT_DOUBLE_EQ (l.lfos[0].startT, 3.0);
    EXPECT_DOUBLE_EQ (l.lfos[1].startT, 5.0);
    EXPECT_DOUBLE_EQ (l.lfos[1].endT, 6.0);
}

TEST_F (CcLanePointEdits, SetStringSetsTheLabelAndPublishes)
{
    makeLane ({ 0.0 });
    const auto v = store.getCcLaneVersion();

    // A label change is published although no point changed; an unknown lane id publishes nothing.
    store.setCcLaneString (laneId, "Cutoff");
    EXPECT_EQ (lane().label, juce::String ("Cutoff"));
    EXPECT_EQ (store.getCcLaneVersion(), v + 1);

    store.setCcLaneString (laneId + 1, "x");
    EXPECT_EQ (store.getCcLaneVersion(), v + 1);
}
