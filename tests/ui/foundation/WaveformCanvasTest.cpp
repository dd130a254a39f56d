/*
 * Drives a waveform editor canvas through synthetic pointer gestures and checks the curve points
 * that result. A fixture fixes the canvas size and UI scale, so that pixel positions convert to
 * times and values by simple arithmetic, and counts change callbacks. Gestures run in the order
 * pointerDown, pointerDrag, pointerUp, and the tests read the point list between those steps as
 * well as after them. Point positions are computed from the current list, because an edit can move
 * points or shift their indices. The cases cover adding, removing, dragging, snapping, linked
 * ends, handles, flipping and painting.
 */
#include "ui/foundation/WaveformCanvas.h"

#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

namespace
{
using Mods = juce::ModifierKeys;

const Mods left { Mods::leftButtonModifier };
const Mods right { Mods::rightButtonModifier };
const Mods middle { Mods::middleButtonModifier };
// On a point this combination pulls out new handles; on an existing handle, Alt during the drag
// breaks the pair.
const Mods leftAlt { Mods::leftButtonModifier | Mods::altModifier };
const Mods leftShift { Mods::leftButtonModifier | Mods::shiftModifier };

// Handles are offsets from the point in time and value units, not absolute positions: the incoming
// x is zero or negative, the outgoing x zero or positive. With the defaults the point is a sharp
// corner.
CurvePoint makePoint (double t, double v, double inX = 0, double inY = 0, double outX = 0, double outY = 0)
{
    CurvePoint p (t, v);
    p.handleInX = inX;
    p.handleInY = inY;
    p.handleOutX = outX;
    p.handleOutY = outY;
    return p;
}

// The time gets an absolute tolerance, which leaves room for the rounding in 1 - (1 - t) after two
// flips. The isOrigin flag is not compared here.
void expectSamePoint (const CurvePoint& a, const CurvePoint& b)
{
    EXPECT_NEAR (a.time, b.time, 1e-12);
    EXPECT_DOUBLE_EQ (a.value, b.value);
    EXPECT_DOUBLE_EQ (a.handleInX, b.handleInX);
    EXPECT_DOUBLE_EQ (a.handleInY, b.handleInY);
    EXPECT_DOUBLE_EQ (a.handleOutX, b.handleOutX);
    EXPECT_DOUBLE_EQ (a.handleOutY, b.handleOutY);
    EXPECT_EQ (a.handlesBroken, b.handlesBroken);
}

/** A 400 x 200 canvas at 100 %: a time t lies at x = 400 t; the range -1..1 fills y 190..10,
    90 pixels per value unit. */
class WaveformCanvasTest : public ::testing::Test
{
protected:
    WaveformCanvasTest()
    {
        canvas.setSize (400, 200);
        // Counts every onChange call, including the one that setPoints causes, so a test that
        // loads its own points must allow for that one.
        canvas.onChange = [this] { ++changes; };
    }

    // Computed from the point as it is now, so ask again after an edit. The index is not
    // range-checked.
    juce::Point<float> at (int index) const { return canvas.pointPosition (points()[(size_t) index]); }
    const CurvePointList& points() const    { return canvas.getPoints(); }

    // A press and release with no drag event between them.
    void click (juce::Point<float> p, Mods mods)
    {
        canvas.pointerDown (p, mods);
        canvas.pointerUp();
    }

    // The press and the movement take separate modifiers, so a test can start a plain drag and
    // hold Shift or Alt only while moving.
    void drag (juce::Point<float> from, juce::Point<float> to, Mods downMods, Mods dragMods)
    {
        canvas.pointerDown (from, downMods);
        canvas.pointerDrag (to, dragMods);
        canvas.pointerUp();
    }

    void paintOnce()
    {
        juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        juce::Graphics g (image);
        canvas.paint (g);
    }

    // Declared before the canvas so that the 100 % scale is in force when the canvas is
    // constructed and until after it is destroyed.
    nvtest::ScopedUiScale scale { 100 };
    WaveformCanvas canvas;
    int changes = 0;
};
} // namespace

TEST (WaveformCanvasDefaults, ANewCanvasShowsTheFivePointSine)
{
    const CurvePoint expected[] = {
        makePoint (0.0, 0.0, 0.0, 0.0, 0.091, 0.524),
        makePoint (0.25, 1.0, -0.091, 0.0, 0.091, 0.0),
        makePoint (0.5, 0.0, -0.091, 0.524, 0.091, -0.524),
        makePoint (0.75, -1.0, -0.091, 0.0, 0.091, 0.0),
        makePoint (1.0, 0.0, -0.091, -0.524, 0.0, 0.0),
    };

    const auto sine = makeDefaultSinePoints();
    // Stops the test on a wrong count, since the loop below indexes both lists by the same i.
    ASSERT_EQ (sine.size(), std::size (expected));

    for (size_t i = 0; i < sine.size(); ++i)
    {
        SCOPED_TRACE (i);
        expectSamePoint (sine[i], expected[i]);
        EXPECT_FALSE (sine[i].isOrigin);
    }

    // Built without the fixture and never given a size: the default curve must not depend on
    // either.
    WaveformCanvas canvas;
    ASSERT_EQ (canvas.getPoints().size(), sine.size());
    for (size_t i = 0; i < sine.size(); ++i)
        expectSamePoint (canvas.getPoints()[i], sine[i]);

    EXPECT_EQ (canvas.getSelectedIndex(), -1);
    EXPECT_FALSE (canvas.endpointsLinked);
    EXPECT_EQ (canvas.minValue, -1.0);
    EXPECT_EQ (canvas.maxValue, 1.0);
}

TEST_F (WaveformCanvasTest, ClicksAtTheEdgesAddPointsInsideTheCycle)
{
    // The first point sits at (0, 100), 90 px away, so this press adds a point instead of grabbing
    // that one. Time 0 is raised to 0.01, and y 190 gives (100 - 190) / 90 = -1.
    click ({ 0.0f, 190.0f }, left);
    ASSERT_EQ (points().size(), 6u);
    EXPECT_DOUBLE_EQ (points()[1].time, 0.01);
    EXPECT_DOUBLE_EQ (points()[1].value, -1.0);
    EXPECT_FALSE (points()[1].hasHandles());
    EXPECT_EQ (canvas.getSelectedIndex(), 1);

    click ({ 400.0f, 0.0f }, left);   // above the range: the value is clamped to the top
    ASSERT_EQ (points().size(), 7u);
    EXPECT_DOUBLE_EQ (points()[5].time, 0.99);
    EXPECT_DOUBLE_EQ (points()[5].value, 1.0);
    EXPECT_EQ (canvas.getSelectedIndex(), 5);
    EXPECT_EQ (changes, 2);

    // Only the left button adds.
    click ({ 200.0f, 190.0f }, middle);
    click ({ 200.0f, 190.0f }, right);
    EXPECT_EQ (points().size(), 7u);
}

TEST_F (WaveformCanvasTest, RightClickRemovesOnlyInteriorPointsAndNeverBelowTwo)
{
    click (at (0), right);
    // Index 4 is the last point; the refused removals must not report a change either.
    click (at (4), right);
    EXPECT_EQ (points().size(), 5u);
    EXPECT_EQ (changes, 0);

    click (at (2) + juce::Point<float> (11.0f, 0.0f), right);   // within 12 px
    ASSERT_EQ (points().size(), 4u);
    // With the point at 0.5 gone, the one at 0.75 moves down from index 3 to 2.
    EXPECT_DOUBLE_EQ (points()[2].time, 0.75);
    EXPECT_EQ (changes, 1);

    // The same index twice: after the point at 0.25 goes, the one at 0.75 takes its place.
    click (at (1), right);
    click (at (1), right);
    EXPECT_EQ (points().size(), 2u);

    // Two points left: a right click on either removes nothing.
    click (at (0), right);
    click (at (1), right);
    EXPECT_EQ (points().size(), 2u);
}

TEST_F (WaveformCanvasTest, AnInteriorPointStopsJustBeforeItsNeighbours)
{
    std::vector<std::tuple<double, double>> dragged;
    canvas.onPointDragged = [&] (int index, double t, double v)
    {
        EXPECT_EQ (index, 1);
        dragged.emplace_back (t, v);
    };

    canvas.pointerDown (at (1), left);
    ASSERT_EQ (canvas.getSelectedIndex(), 1);
    ASSERT_TRUE (canvas.isDragging());

    canvas.pointerDrag ({ 300.0f, 100.0f }, left);    // past the point at 0.5
    // x 300 asks for time 0.75, but the point is held 0.005 short of its neighbour so that the
    // list stays in time order. The value still follows the pointer: y 100 is 0.
    EXPECT_DOUBLE_EQ (points()[1].time, 0.5 - 0.005);
    EXPECT_DOUBLE_EQ (points()[1].value, 0.0);

    canvas.pointerDrag ({ -50.0f, 250.0f }, left);    // before the first point, below the range
    EXPECT_DOUBLE_EQ (points()[1].time, 0.005);
    EXPECT_DOUBLE_EQ (points()[1].value, -1.0);

    canvas.pointerUp();
    EXPECT_FALSE (canvas.isDragging());
    // One callback per pointerDrag; neither the press nor the release adds one.
    ASSERT_EQ (dragged.size(), 2u);
    EXPECT_DOUBLE_EQ (std::get<0> (dragged[1]), 0.005);

    // Dragging without a gesture in progress does nothing.
    canvas.pointerDrag ({ 200.0f, 10.0f }, left);
    EXPECT_DOUBLE_EQ (points()[1].time, 0.005);
}

TEST_F (WaveformCanvasTest, ShiftDragSnapsToTheGrid)
{
    // The value grid counts in quarters of the whole range, which is 2 here, so its steps are 0.5
    // and 0.6 lands on 0.5.
    drag (at (1), { 0.3f * 400.0f, canvas.valueToY (0.6) }, left, leftShift);
    EXPECT_DOUBLE_EQ (points()[1].time, 0.25);     // 0.3 to the nearest eighth
    EXPECT_DOUBLE_EQ (points()[1].value, 0.5);     // 0.6 to the nearest quarter of the range
}

TEST_F (WaveformCanvasTest, EndPointsKeepTheirTimesAndFollowEachOtherWhenLinked)
{
    drag (at (4), { 300.0f, canvas.valueToY (0.5) }, left, left);
    EXPECT_DOUBLE_EQ (points()[4].time, 1.0);
    EXPECT_NEAR (points()[4].value, 0.5, 1e-6);
    EXPECT_DOUBLE_EQ (points()[0].value, 0.0);

    // Turning the link on copies the first value to the last.
    paintOnce();
    const auto link = canvas.getLinkIconBounds();
    ASSERT_FALSE (link.isEmpty());
    EXPECT_EQ (link, juce::Rectangle<float> (378.0f, 6.0f, 14.0f, 14.0f));

    click (link.getCentre(), left);
    EXPECT_TRUE (canvas.endpointsLinked);
    EXPECT_DOUBLE_EQ (points()[4].value, 0.0);
    // The press on the icon is used up by the toggle and adds no point beneath it.
    EXPECT_EQ (points().size(), 5u);

    drag (at (0), { 0.0f, canvas.valueToY (-0.25) }, left, left);
    EXPECT_NEAR (points()[0].value, -0.25, 1e-6);
    EXPECT_DOUBLE_EQ (points()[0].time, 0.0);
    EXPECT_DOUBLE_EQ (points()[4].value, points()[0].value);

    click (link.getCentre(), left);
    EXPECT_FALSE (canvas.endpointsLinked);
}

TEST_F (WaveformCanvasTest, HandlesClampAndMirrorUnlessBroken)
{
    click (at (1), left);                              // select the peak
    const auto out = canvas.handlePosition (points()[1], 1);
    // The peak lies at x 100 and its handle reaches 0.091 * 400 = 36.4 px to the right.
    EXPECT_NEAR (out.x, 136.4f, 1e-3f);
    EXPECT_FLOAT_EQ (out.y, 10.0f);

    canvas.pointerDown (out, left);
    EXPECT_EQ (canvas.getHandleMode(), 1);

    canvas.pointerDrag ({ 50.0f, 10.0f }, left);       // left of its point: held at 0
    EXPECT_DOUBLE_EQ (points()[1].handleOutX, 0.0);

    canvas.pointerDrag ({ 390.0f, 55.0f }, left);      // far right and 45 px down
    // The pointer asks for (390 - 100) / 400 = 0.725 but the handle stops at 0.25. In value it
    // moves by -45 / 90 = -0.5, and the incoming handle takes the negated pair.
    EXPECT_DOUBLE_EQ (points()[1].handleOutX, 0.25);
    EXPECT_NEAR (points()[1].handleOutY, -0.5, 1e-9);
    EXPECT_DOUBLE_EQ (points()[1].handleInX, -0.25);
    EXPECT_NEAR (points()[1].handleInY, 0.5, 1e-9);
    canvas.pointerUp();

    // Grab the incoming handle and hold Alt: the pair breaks and the other side stays put.
    canvas.pointerDown (canvas.handlePosition (points()[1], -1), left);
    EXPECT_EQ (canvas.getHandleMode(), -1);
    canvas.pointerDrag ({ 80.0f, 10.0f }, leftAlt);
    EXPECT_TRUE (points()[1].handlesBroken);
    EXPECT_DOUBLE_EQ (points()[1].handleInX, -20.0 / 400.0);
    EXPECT_DOUBLE_EQ (points()[1].handleInY, 0.0);
    EXPECT_DOUBLE_EQ (points()[1].handleOutX, 0.25);
    EXPECT_NEAR (points()[1].handleOutY, -0.5, 1e-9);

    canvas.pointerDrag ({ 130.0f, 10.0f }, left);     // right of its point: held at 0
    EXPECT_DOUBLE_EQ (points()[1].handleInX, 0.0);
    canvas.pointerUp();
}

// The lock lines the handle up with its point, not with where the handle was when grabbed.
TEST_F (WaveformCanvasTest, ShiftLocksTheHandleToTheAxisItFirstMovesAlong)
{
    click (at (1), left);
    const auto out = canvas.handlePosition (points()[1], 1);

    canvas.pointerDown (out, left);
    canvas.pointerDrag (out + juce::Point<float> (3.0f, 3.0f), leftShift);   // not yet past 4 px
    // 3 px on each axis sets no lock yet, so the vertical movement still counts.
    EXPECT_NEAR (points()[1].handleOutY, -3.0 / 90.0, 1e-9);
    canvas.pointerDrag (out + juce::Point<float> (30.0f, 9.0f), leftShift);  // mostly sideways
    EXPECT_DOUBLE_EQ (points()[1].handleOutY, 0.0);
    canvas.pointerDrag (out + juce::Point<float> (30.0f, 9.0f), left);       // Shift released
    EXPECT_NEAR (points()[1].handleOutY, -9.0 / 90.0, 1e-9);
    canvas.pointerUp();

    // Asked again because the first gesture left the handle at 0.166 and -0.1.
    const auto out2 = canvas.handlePosition (points()[1], 1);
    canvas.pointerDown (out2, left);
    canvas.pointerDrag (out2 + juce::Point<float> (2.0f, -36.0f), leftShift); // mostly upwards
    // A vertical lock leaves a width of 0.001 rather than zero, although the handle started at
    // 0.166; its mirror gets -0.001.
    EXPECT_DOUBLE_EQ (points()[1].handleOutX, 0.001);
    EXPECT_DOUBLE_EQ (points()[1].handleInX, -0.001);
    canvas.pointerUp();
}

TEST_F (WaveformCanvasTest, PullHandlesClickAndDrag)
{
    canvas.setPoints ({ CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.5), CurvePoint (1.0, 0.0) });
    // Drops the change that setPoints reported.
    changes = 0;

    // Alt-click and release without moving: the point stays a sharp corner.
    canvas.pointerDown (at (1), leftAlt);
    EXPECT_TRUE (points()[1].hasHandles());     // tiny handles while the button is down
    canvas.pointerUp();
    EXPECT_FALSE (points()[1].hasHandles());
    EXPECT_EQ (changes, 1);

    // Alt-drag pulls out a symmetric pair, even though Alt is held during the drag.
    const auto p = at (1);
    canvas.pointerDown (p, leftAlt);
    canvas.pointerDrag (p + juce::Point<float> (40.0f, -18.0f), leftAlt);
    canvas.pointerUp();
    EXPECT_FALSE (points()[1].handlesBroken);
    // 40 px right is 40 / 400 = 0.1 in time, and 18 px up is 18 / 90 = 0.2 in value.
    EXPECT_DOUBLE_EQ (points()[1].handleOutX, 0.1);
    EXPECT_NEAR (points()[1].handleOutY, 0.2, 1e-9);
    EXPECT_DOUBLE_EQ (points()[1].handleInX, -0.1);
    EXPECT_NEAR (points()[1].handleInY, -0.2, 1e-9);

    // The middle button does the same; away from every point it does nothing.
    canvas.pointerDown (at (2), middle);
    EXPECT_EQ (canvas.getSelectedIndex(), 2);
    canvas.pointerUp();
    EXPECT_FALSE (points()[2].hasHandles());

    const int before = changes;
    canvas.pointerDown ({ 300.0f, 20.0f }, middle);
    canvas.pointerUp();
    EXPECT_EQ (points().size(), 3u);
    EXPECT_EQ (changes, before);
}

// The double click takes no position: it acts on the selected point.
TEST_F (WaveformCanvasTest, DoubleClickTogglesSharpAndSmooth)
{
    canvas.pointerDoubleClick();     // nothing selected: nothing happens
    EXPECT_EQ (changes, 0);

    click (at (2), left);
    canvas.pointerDoubleClick();
    EXPECT_FALSE (points()[2].hasHandles());

    canvas.pointerDoubleClick();
    // Smoothing sets flat handles of 0.08 and does not bring back the sine's sloping ones.
    EXPECT_DOUBLE_EQ (points()[2].handleInX, -0.08);
    EXPECT_DOUBLE_EQ (points()[2].handleOutX, 0.08);
    EXPECT_DOUBLE_EQ (points()[2].handleInY, 0.0);
    EXPECT_DOUBLE_EQ (points()[2].handleOutY, 0.0);
    // Two toggles, two changes: the click that selected the point does not count.
    EXPECT_EQ (changes, 2);
}

TEST_F (WaveformCanvasTest, FlippingMirrorsHandlesAndTwiceRestoresTheCurve)
{
    auto original = makeDefaultSinePoints();
    original[1].handlesBroken = true;
    original[1].handleOutY = 0.3;
    // Inserted between 0.25 and 0.5 to keep the list in time order. Its unequal handles show
    // whether a flip really swaps the two sides.
    original.insert (original.begin() + 2, makePoint (0.4, 0.2, -0.05, 0.1, 0.02, -0.3));
    canvas.setPoints (original);

    canvas.flipHorizontally();
    const auto& flipped = points();
    ASSERT_EQ (flipped.size(), original.size());
    // The first point becomes the last, and its outgoing handle (0.091, 0.524) becomes the
    // incoming (-0.091, 0.524): x changes sign, y does not. The -0.0 compares equal to 0.0.
    expectSamePoint (flipped.back(), makePoint (1.0, 0.0, -0.091, 0.524, -0.0, 0.0));
    // Index 2 of six becomes index 3, and its time 0.4 becomes 0.6.
    EXPECT_NEAR (flipped[3].time, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ (flipped[3].handleInX, -0.02);
    EXPECT_DOUBLE_EQ (flipped[3].handleInY, -0.3);
    EXPECT_DOUBLE_EQ (flipped[3].handleOutX, 0.05);
    EXPECT_DOUBLE_EQ (flipped[3].handleOutY, 0.1);
    // The broken flag travels with its point, from index 1 to index 4.
    EXPECT_TRUE (flipped[4].handlesBroken);

    canvas.flipHorizontally();
    for (size_t i = 0; i < original.size(); ++i)
    {
        SCOPED_TRACE (i);
        expectSamePoint (points()[i], original[i]);
    }

    // One change from setPoints and one from each flip.
    EXPECT_EQ (changes, 3);
}

TEST_F (WaveformCanvasTest, RendersForAReviewer)
{
    canvas.topLabel = "MAX";
    canvas.bottomLabel = "MIN";
    // Selects the peak, so the picture shows the canvas with a selection.
    click (at (1), left);
    auto image = nvtest::saveComponentSnapshot (canvas, "WaveformCanvas");
    EXPECT_EQ (image.getWidth(), 400);
    // The background, away from lines and the curve.
    EXPECT_EQ (image.getPixelAt (10, 60).getRed(), 0x05);
}
