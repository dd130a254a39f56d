/*
 * Simulated mouse gestures act on a lane in the note store, and the tests then check the stored
 * points. A test writes the lane, syncs the roll's copy of it, opens the panel on it and aims with
 * xAt and yOfValue; laneOf and laneTimes read the result back from the processor's store. Beats
 * lie 100 px apart, so a 30 px pull is 0.3 beats. The last test also reads the roll's own copy, to
 * see when it catches up with the store.
 */
#include "roll/editing/panel/ExpressionEditingFixture.h"

// The CC lane in the EXPRESSION panel: deleting, adding and moving points, pulling handles,
// bending segments, and how often a drag refreshes the roll's copy of the lanes.

namespace nvtest
{
class PianoRollEditorCcLaneEdits : public ExpressionEditingFixture
{
public:
    // Kind 4 is the CC lane, and the panel finds the lane by the id the store gave it, not by its
    // position. Each call adds another lane, so a test that calls this twice works on the newer
    // one while the older stays in the store.
    int showLane (const CurvePointList& points)
    {
        const int id = addLane (points);
        openPanel (4, id);
        return id;
    }

    void rightClick (float x, float y)
    {
        mouse.press (x, y, {}, 1, juce::ModifierKeys::rightButtonModifier);
        mouse.release (x, y);
    }

    // Reads the copy the roll keeps, where laneOf reads the store. The empty lane is static so
    // that the returned reference stays valid when no id matches.
    const CcLane& cachedLane (int id) const
    {
        for (const auto& lane : roll.ccLaneCache)
            if (lane.id == id)
                return lane;

        static const CcLane none;
        return none;
    }
};

TEST_F (PianoRollEditorCcLaneEdits, ARightPressDeletesAnUnselectedPointButNeverTheLastOne)
{
    const int id = showLane ({ CurvePoint (1.0, 0.5), CurvePoint (2.0, 0.5), CurvePoint (3.0, 0.5) });

    rightClick (xAt (2.0), yOfValue (0.5));
    EXPECT_EQ (laneTimes (id), (std::vector<double> { 1.0, 3.0 }));
    EXPECT_TRUE (menus.empty());

    // One undo brings the point back, so the deletion is a single step in the store's history.
    store().undo();
    EXPECT_EQ (laneTimes (id), (std::vector<double> { 1.0, 2.0, 3.0 }));

    const int lone = showLane ({ CurvePoint (2.0, 0.5) });
    rightClick (xAt (2.0), yOfValue (0.5));
    EXPECT_EQ (laneTimes (lone), (std::vector<double> { 2.0 }));
}

TEST_F (PianoRollEditorCcLaneEdits, TheMenuOfSelectedPointsDeletesThemAllButOne)
{
    const int id = showLane ({ CurvePoint (1.0, 0.5), CurvePoint (2.0, 0.5) });
    mouse.click (xAt (1.0), yOfValue (0.5));
    mouse.click (xAt (2.0), yOfValue (0.5), RollMouseDriver::shift());
    ASSERT_EQ (roll.expressionPanel.ccSelectedPoints, (std::set<int> { 0, 1 }));

    // On a selected point the right press opens the menu instead of deleting at once, and the
    // entry counts the whole selection.
    rightClick (xAt (2.0), yOfValue (0.5));
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (itemsOf (menus.front().menu), (std::vector<juce::String> { "1 Delete 2 points", "-", "4 Add LFO..." }));

    // Both points are selected, yet one has to stay: a lane is not emptied this way. The selection
    // is cleared as well, since its indices would no longer fit the shorter list.
    menus.front().choose (1);
    EXPECT_EQ (laneOf (id).points.size(), 1u);
    EXPECT_TRUE (roll.expressionPanel.ccSelectedPoints.empty());
}

TEST_F (PianoRollEditorCcLaneEdits, AHandlePulledFromACornerTakesTheSideThePointerIsOn)
{
    const int id = showLane ({ CurvePoint (1.0, 0.5), CurvePoint (3.0, 0.5) });
    const float x = xAt (1.0);
    const float y = yOfValue (0.5);
    // Fetches the point afresh at each call, so the checks between the drags see what the gesture
    // has already written before the release.
    const auto handles = [&] { return laneOf (id).points.front(); };

    mouse.press (x, y, {}, 1, juce::ModifierKeys::middleButtonModifier);

    // Nothing until the pointer is clearly away from the point.
    mouse.drag (x - 5.0f, y);
    EXPECT_FALSE (handles().hasHandles());

    // 30 px to the left is 0.3 beats: the incoming handle follows the pointer and the outgoing one
    // mirrors it.
    mouse.drag (x - 30.0f, y);
    EXPECT_NEAR (handles().handleInX, -0.3, 1e-6);
    EXPECT_NEAR (handles().handleOutX, 0.3, 1e-6);

    // Crossing to the right within the same drag swaps the roles: the outgoing handle now follows
    // at 40 px, or 0.4 beats, and the incoming one mirrors it. The pointer is also 20 px higher,
    // which makes handleOutY positive.
    mouse.drag (x + 40.0f, y - 20.0f);
    EXPECT_NEAR (handles().handleOutX, 0.4, 1e-6);
    EXPECT_GT (handles().handleOutY, 0.0);
    EXPECT_NEAR (handles().handleInX, -0.4, 1e-6);
    mouse.release (x + 40.0f, y - 20.0f);

    EXPECT_FALSE (roll.expressionPanel.ccHandle.active);
}

TEST_F (PianoRollEditorCcLaneEdits, ABlockOfSelectedPointsStopsShortOfAnUnselectedNeighbour)
{
    const int id = showLane ({ CurvePoint (1.0, 0.5), CurvePoint (2.0, 0.5), CurvePoint (3.0, 0.5), CurvePoint (4.0, 0.5) });

    // The highlight-select box picks the middle two.
    mouse.dragFromTo (xAt (1.5), body().getY() + 5.0f, xAt (3.5), body().getBottom() - 5.0f, RollMouseDriver::ctrl());
    ASSERT_EQ (roll.expressionPanel.ccSelectedPoints, (std::set<int> { 1, 2 }));

    // The pointer asks for 2.5 beats, but the block's last point may only go from 3.0 to 3.999, a
    // thousandth of a beat before the neighbour at 4.0. The whole block therefore moves by 0.999,
    // and its points stay one beat apart.
    mouse.dragFromTo (xAt (2.0), yOfValue (0.5), xAt (4.5), yOfValue (0.5));

    const auto times = laneTimes (id);
    ASSERT_EQ (times.size(), 4u);
    EXPECT_NEAR (times[1], 2.999, 1e-9);
    EXPECT_NEAR (times[2], 3.999, 1e-9);
    EXPECT_DOUBLE_EQ (times[3], 4.0);
}

TEST_F (PianoRollEditorCcLaneEdits, SnappedValuesStepFinerInATallerBody)
{
    struct Case
    {
        int bodyHeight;
        double value;
    };

    // The three results are what steps of 0.05, 0.1 and 0.25 make of 0.37. In the lowest body 0.25
    // is 0.12 away and 0.5 is 0.13 away, so 0.25 wins.
    for (const auto c : { Case { 300, 0.35 }, Case { 180, 0.4 }, Case { 150, 0.25 } })
    {
        // The height has to be set before yOfValue is called, because that converts the value
        // through the body's current rectangle.
        roll.view.expressionPanelHeight = c.bodyHeight;
        const int id = showLane ({ CurvePoint (3.0, 0.5) });

        mouse.click (xAt (1.0), yOfValue (0.37));

        const auto points = laneOf (id).points;
        ASSERT_EQ (points.size(), 2u) << c.bodyHeight;
        EXPECT_DOUBLE_EQ (points.front().time, 1.0);
        EXPECT_NEAR (points.front().value, c.value, 1e-9) << c.bodyHeight;
    }
}

TEST_F (PianoRollEditorCcLaneEdits, ASegmentBentPastItsEndAimsBothHandlesAt95Percent)
{
    const int id = showLane ({ CurvePoint (1.0, 0.5), CurvePoint (3.0, 0.5) });

    mouse.press (xAt (2.0), yOfValue (0.5), RollMouseDriver::alt());
    mouse.drag (xAt (5.0), yOfValue (0.8));
    mouse.release (xAt (5.0), yOfValue (0.8));

    // The segment is 2 beats long and 95% of it is 1.9, so both handles aim at beat 2.9: 1.0 + 1.9
    // from the first point and 3.0 - 0.1 from the second. They are marked broken because each is
    // set for this segment alone, without a mirrored partner.
    const auto points = laneOf (id).points;
    EXPECT_NEAR (points[0].handleOutX, 1.9, 1e-9);
    EXPECT_NEAR (points[1].handleInX, -0.1, 1e-9);
    EXPECT_GT (points[0].handleOutY, 0.0);
    EXPECT_TRUE (points[0].handlesBroken && points[1].handlesBroken);
}

TEST_F (PianoRollEditorCcLaneEdits, APressJustOutsideTheBodyStillEditsTheLane)
{
    const int id = showLane ({ CurvePoint (3.0, 0.5) });
    const float y = yOfValue (0.5);

    // 13 px outside the left edge adds nothing, while 11 px outside still adds a point, which
    // lands on beat 0.
    mouse.click (body().getX() - 13.0f, y);
    EXPECT_EQ (laneOf (id).points.size(), 1u);

    mouse.click (body().getX() - 11.0f, y);
    EXPECT_EQ (laneTimes (id), (std::vector<double> { 0.0, 3.0 }));
}

TEST_F (PianoRollEditorCcLaneEdits, ABendRefreshesTheLaneCopyAndItsLfosAtMostEvery16MsAndAtTheRelease)
{
    CcLane lane;
    lane.id = 7;
    lane.ccNumber = 11;
    lane.points = { CurvePoint (1.0, 0.5), CurvePoint (3.0, 0.5) };
    CurveLfo lfo;
    lfo.initForCcLane();
    lfo.startT = 1.0;
    // The LFO is anchored to points 0 and 1, the ends of the segment that is bent, so every bend
    // changes the curve it is drawn on. Its single generated point is a stale result, which makes
    // a count above 1 proof that it was drawn again.
    lfo.endT = 3.0;
    lfo.startAnchor = 0;
    lfo.endAnchor = 1;
    lfo.shapePoints = { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.5, 0.0), CurvePoint (0.75, -1.0),
                        CurvePoint (1.0, 0.0) };
    lfo.generatedPoints = { CurvePoint (1.0, 0.5) }; // an LFO drawn before: drawn again
    lane.lfos = { lfo };
    store().replaceCcLanes ({ lane });
    roll.syncCcLanes();
    openPanel (4, 7);
    // Each mouse event moves the driver's clock on by 5 ms, which makes the 16 ms limit countable
    // in drags.
    mouse.msPerEvent = 5;

    float y = yOfValue (0.5);
    // Returns whether the roll's copy equals the store right after a drag. Each call goes 3 px
    // higher, so the stored handle changes every time and an old copy cannot match by chance.
    const auto bendOnce = [&] {
        y -= 3.0f;
        mouse.drag (xAt (2.0), y);
        return cachedLane (7).points[0].handleOutY == laneOf (7).points[0].handleOutY;
    };

    mouse.press (xAt (2.0), y, RollMouseDriver::alt());
    EXPECT_TRUE (bendOnce());
    EXPECT_GT (cachedLane (7).lfos.front().generatedPoints.size(), 1u);
    EXPECT_FALSE (bendOnce());   // 5 ms after the refresh
    EXPECT_FALSE (bendOnce());
    EXPECT_FALSE (bendOnce());   // 15 ms
    EXPECT_TRUE (bendOnce());    // 20 ms
    // Leaves the copy behind the store on purpose, so that the check after the release shows the
    // release itself refreshing it.
    EXPECT_FALSE (bendOnce());

    mouse.release (xAt (2.0), y);
    EXPECT_EQ (cachedLane (7).points[0].handleOutY, laneOf (7).points[0].handleOutY);
}
} // namespace nvtest
