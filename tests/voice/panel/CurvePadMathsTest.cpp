/*
 * Pins down the numbers behind the curve pads, with no component involved. A curve is a list of
 * points sorted by x, each carrying the bend of the segment to its right; evaluating or sampling
 * it gives the output, and the inverse search goes back from output to input. The geometry tests
 * turn curve units into pixels and back, and the hit tests build on that. The edit tests change a
 * curve in place and check the returned index or flag as well as the points.
 */
#include "voice/panel/CurvePadMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The curve pads' maths without a component: values, inverse, stored lists, geometry and edits.

using namespace CurvePadMaths;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The bend goes on the first point because a segment takes its bend from its left end; the last
// point's bend has no segment to shape.
PadCurve line (float y0, float y1, float bend = 0.0f)
{
    return { { 0.0f, y0, bend }, { 1.0f, y1, 0.0f } };
}
} // namespace

TEST (CurvePadMaths, ShapeBendsEachWayAndEvaluateHoldsTheEndsOutside)
{
    // A bend this close to zero counts as straight and returns the input itself. Otherwise the
    // exponent is 1 + 3 x |bend|: 0.5 gives 2.5 and 1 gives 4. A negative bend mirrors the shape,
    // so 0.5 maps to about 0.823 instead of 0.177.
    EXPECT_FLOAT_EQ (shape (0.3f, 0.0005f), 0.3f);
    EXPECT_FLOAT_EQ (shape (0.5f, 0.5f), std::pow (0.5f, 2.5f));
    EXPECT_FLOAT_EQ (shape (0.5f, -0.5f), 1.0f - std::pow (0.5f, 2.5f));
    EXPECT_FLOAT_EQ (shape (0.5f, 1.0f), std::pow (0.5f, 4.0f));

    const PadCurve inner { { 0.2f, 0.3f, 0.0f }, { 0.6f, 0.7f, 0.0f }, { 0.8f, 0.1f, 0.0f } };
    EXPECT_FLOAT_EQ (evaluate (inner, 0.0f), 0.3f);   // left of the first point
    // 0.4 is halfway from 0.2 to 0.6, so the result is halfway from 0.3 to 0.7.
    EXPECT_FLOAT_EQ (evaluate (inner, 0.4f), 0.5f);
    EXPECT_FLOAT_EQ (evaluate (inner, 0.7f), 0.4f);   // on the falling segment
    EXPECT_FLOAT_EQ (evaluate (inner, 1.0f), 0.1f);   // right of the last point
    EXPECT_FLOAT_EQ (evaluate (inner, 5.0f), 0.1f);   // clamped input
    EXPECT_FLOAT_EQ (evaluate ({}, 0.37f), 0.37f);    // fewer than two points: the identity
    EXPECT_FLOAT_EQ (evaluate (line (0.0f, 1.0f, 0.5f), 0.5f), std::pow (0.5f, 2.5f));
}

TEST (CurvePadMaths, InputForOutputFindsTheFirstCrossingOrAnEnd)
{
    const auto rising = line (0.2f, 0.8f);
    EXPECT_FLOAT_EQ (inputForOutput (rising, 0.9f), 1.0f);  // above every sample
    EXPECT_FLOAT_EQ (inputForOutput (rising, 0.2f), 0.0f);  // at the start
    EXPECT_FLOAT_EQ (inputForOutput (rising, 0.1f), 0.0f);  // below it
    EXPECT_NEAR (inputForOutput (rising, 0.5f), 0.5f, 1.0e-5f);

    // A curve that rises and falls back: the first input that reaches the value.
    const PadCurve hump { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } };
    // The hump passes 0.5 at inputs 0.25 and 0.75; the lower one is returned.
    EXPECT_NEAR (inputForOutput (hump, 0.5f), 0.25f, 1.0e-5f);
}

TEST (CurvePadMaths, SamplesAreThirtyThreeAndAlwaysFinite)
{
    const auto identity = sampleCurve (defaultCurve());

    for (int i = 0; i < kCurveSamples; ++i)
        EXPECT_FLOAT_EQ (identity[(size_t) i], (float) i / 32.0f) << i;

    // The curve has a single segment, so its NaN height and bend could spoil the samples across
    // the whole range.
    const auto broken = sampleCurve ({ { 0.0f, kNaN, 0.0f }, { 1.0f, 1.0f, kNaN } });

    for (const float v : broken)
        EXPECT_TRUE (std::isfinite (v));
}

TEST (CurvePadMaths, StoredListsLoadClampedSortedFiniteAndAtMostTwelve)
{
    struct Case
    {
        const char* name;
        PadCurve stored;
        PadCurve expected;
    };

    PadCurve thirteen;
    // The x values run down from 1 to 0. The expected list ends at 11 / 12, so sorting comes
    // before cutting to twelve: the point at x = 1 is dropped although it was stored first.
    for (int i = 0; i < 13; ++i)
        thirteen.push_back ({ (float) (12 - i) / 12.0f, 0.5f, 0.0f });

    PadCurve firstTwelve;
    for (int i = 0; i < 12; ++i)
        firstTwelve.push_back ({ (float) i / 12.0f, 0.5f, 0.0f });

    // x and y are held to 0..1 and the bend to -1..1, a NaN becomes 0, and a list too short to
    // form a segment is replaced by the default curve.
    const Case cases[] = {
        { "out of range", { { -0.5f, 1.5f, 3.0f }, { 2.0f, -1.0f, -3.0f } }, { { 0.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, -1.0f } } },
        { "unsorted", { { 1.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 0.2f }, { 0.5f, 0.3f, 0.0f } },
          { { 0.0f, 0.0f, 0.2f }, { 0.5f, 0.3f, 0.0f }, { 1.0f, 1.0f, 0.0f } } },
        { "NaN", { { kNaN, 0.5f, 0.0f }, { 1.0f, kNaN, kNaN } }, { { 0.0f, 0.5f, 0.0f }, { 1.0f, 0.0f, 0.0f } } },
        { "thirteen points", thirteen, firstTwelve },
        { "a single point", { { 0.5f, 0.5f, 0.0f } }, defaultCurve() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto safe = sanitised (c.stored);
        // Stops here on a size mismatch, since the loop below indexes both lists.
        ASSERT_EQ (safe.size(), c.expected.size());

        for (size_t i = 0; i < safe.size(); ++i)
        {
            EXPECT_FLOAT_EQ (safe[i].x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ (safe[i].y, c.expected[i].y) << i;
            EXPECT_FLOAT_EQ (safe[i].bend, c.expected[i].bend) << i;
        }
    }
}

TEST (CurvePadMaths, PlotGeometryLeavesTheMeterAndLabelMarginsAndRefusesTinyPads)
{
    // The plot gives up 9 px at the bottom. With labels it also loses 12 px on the left and
    // another 11 px of height, from 191 to 180.
    const auto plain = PlotGeometry::forPad (200, 200, false);
    EXPECT_EQ (plain.px, 0.0f);
    EXPECT_EQ (plain.pw, 200.0f);
    EXPECT_EQ (plain.ph, 191.0f);

    const auto labelled = PlotGeometry::forPad (200, 200, true);
    EXPECT_EQ (labelled.px, 12.0f);
    EXPECT_EQ (labelled.pw, 188.0f);
    EXPECT_EQ (labelled.ph, 180.0f);

    // Points sit 6 px inside the plot and pixel y grows downwards, so the origin is at (6, 191 -
    // 6). Going back, (100 - 6) / (200 - 12) = 0.5, and pixels outside the inset area clamp.
    EXPECT_FLOAT_EQ (plain.toPixel (0.0f, 0.0f).x, 6.0f);
    EXPECT_FLOAT_EQ (plain.toPixel (0.0f, 0.0f).y, 185.0f);
    EXPECT_FLOAT_EQ (plain.xFromPixel (100.0f), 0.5f);
    EXPECT_FLOAT_EQ (plain.yFromPixel (95.5f), 0.5f);
    EXPECT_FLOAT_EQ (plain.xFromPixel (-50.0f), 0.0f);

    // 10 x 10 leaves a plot of 10 x 1: no room inside the insets, and nothing divides by it.
    for (const auto& tiny : { PlotGeometry::forPad (10, 10, false), PlotGeometry::forPad (24, 30, true), PlotGeometry::forPad (0, 0, true) })
    {
        // 24 x 30 with labels leaves a plot 12 px wide, which the two 6 px insets use up exactly.
        // The conversions must then return 0 instead of dividing by that width.
        EXPECT_FALSE (tiny.acceptsPresses());
        EXPECT_EQ (tiny.xFromPixel (5.0f), 0.0f);
        EXPECT_EQ (tiny.yFromPixel (5.0f), 0.0f);
    }

    EXPECT_TRUE (plain.inSnapBox ({ 166.0f, 177.0f }));   // left and top edges inclusive
    EXPECT_FALSE (plain.inSnapBox ({ 198.0f, 180.0f }));  // right edge exclusive
}

TEST (CurvePadMaths, HitTestsTakeTheNearestWithinTheRadiusAndTheLowerIndexOnATie)
{
    const auto plot = PlotGeometry::forPad (200, 200, false);
    const PadCurve twins { { 0.0f, 0.5f, 0.0f }, { 0.0f, 0.5f, 0.0f }, { 1.0f, 0.5f, 0.0f } };
    const auto p = plot.toPixel (0.0f, 0.5f);
    EXPECT_EQ (findPointNear (twins, plot, { p.x + 3.0f, p.y }, 9.0f), 0);
    EXPECT_EQ (findPointNear (twins, plot, { p.x + 9.0f, p.y }, 9.0f), -1);  // strictly within

    const auto curve = defaultCurve();
    const auto handle = bendHandlePosition (curve, plot, 1);
    // Segment 1 runs from 0.25 to 0.5 and is straight, so its handle sits at the middle, 0.375 on
    // both axes.
    EXPECT_FLOAT_EQ (handle.x, plot.toPixel (0.375f, 0.0f).x);
    EXPECT_FLOAT_EQ (handle.y, plot.toPixel (0.0f, 0.375f).y);
    EXPECT_EQ (findBendHandleNear (curve, plot, { handle.x, handle.y + 2.0f }, 8.0f), 1);
    // One point makes no segment, so there is no handle to find however large the radius.
    EXPECT_EQ (findBendHandleNear ({ { 0.5f, 0.5f, 0.0f } }, plot, handle, 100.0f), -1);
}

TEST (CurvePadMaths, MovingAPointSnapsKeepsItsGapAndEndsMoveOnlyInY)
{
    auto curve = defaultCurve();
    ASSERT_TRUE (movePoint (curve, 1, 0.31f, 0.4f, true));
    EXPECT_FLOAT_EQ (curve[1].x, 0.25f);  // nearest eighth
    EXPECT_FLOAT_EQ (curve[1].y, 0.4f);

    ASSERT_TRUE (movePoint (curve, 1, 0.31f, 0.4f, false));
    EXPECT_FLOAT_EQ (curve[1].x, 0.31f);

    // 0.6 snaps to 0.625 first and is then held to 0.5 - 0.02, so the gap wins over the grid and
    // the point may rest off an eighth.
    ASSERT_TRUE (movePoint (curve, 1, 0.6f, 0.4f, true));
    EXPECT_FLOAT_EQ (curve[1].x, 0.48f);  // the neighbour at 0.5 stops it 0.02 short

    // An end point ignores the requested x but still counts as moved.
    ASSERT_TRUE (movePoint (curve, 0, 0.7f, 0.9f, true));
    EXPECT_FLOAT_EQ (curve[0].x, 0.0f);
    EXPECT_FLOAT_EQ (curve[0].y, 0.9f);

    // Neighbours closer than twice the gap: x stays.
    PadCurve crowded { { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.5f, 0.0f }, { 0.51f, 0.5f, 0.0f }, { 0.53f, 0.6f, 0.0f }, { 1.0f, 1.0f, 0.0f } };
    // The neighbours at 0.5 and 0.53 would allow x from 0.52 to 0.51, an empty range, so only y
    // changes.
    ASSERT_TRUE (movePoint (crowded, 2, 0.3f, 0.2f, false));
    EXPECT_FLOAT_EQ (crowded[2].x, 0.51f);
    EXPECT_FLOAT_EQ (crowded[2].y, 0.2f);

    EXPECT_FALSE (movePoint (curve, 7, 0.5f, 0.5f, true));
    EXPECT_FALSE (movePoint (curve, -1, 0.5f, 0.5f, true));
}

TEST (CurvePadMaths, ABendDragOf35PixelsDownIsHalfABendSignedByTheSegment)
{
    const PadCurve upDown { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } };
    // 70 px of drag is a full bend, so 35 px gives 0.5; a falling segment flips the sign. The drag
    // adds to the starting bend: 0.8 + 1 is held to 1.
    EXPECT_FLOAT_EQ (bendAfterDrag (upDown, 0, 0.0f, 35.0f), 0.5f);
    EXPECT_FLOAT_EQ (bendAfterDrag (upDown, 1, 0.0f, 35.0f), -0.5f);
    EXPECT_FLOAT_EQ (bendAfterDrag (upDown, 0, 0.8f, 70.0f), 1.0f);    // clamped
    EXPECT_FLOAT_EQ (bendAfterDrag (upDown, 1, 0.0f, 140.0f), -1.0f);
    // Dragging down lowers the middle of either segment.
    auto bentDown = upDown;
    bentDown[0].bend = bendAfterDrag (upDown, 0, 0.0f, 35.0f);
    bentDown[1].bend = bendAfterDrag (upDown, 1, 0.0f, 35.0f);
    // Both middles drop from 0.5 to about 0.177: the rising half gives 0.5 to the power 2.5, and
    // the falling half gives 1 - 0.823.
    EXPECT_LT (evaluate (bentDown, 0.25f), 0.5f);
    EXPECT_LT (evaluate (bentDown, 0.75f), 0.5f);
}

TEST (CurvePadMaths, EndsStayAndTheTwelfthPointIsTheLast)
{
    auto curve = defaultCurve();
    EXPECT_FALSE (removePoint (curve, 0));
    EXPECT_FALSE (removePoint (curve, 4));
    EXPECT_TRUE (removePoint (curve, 2));
    EXPECT_EQ (curve.size(), 4u);

    curve = defaultCurve();
    EXPECT_EQ (insertPoint (curve, 0.6f, 0.1f), 3);  // between 0.5 and 0.75
    EXPECT_EQ (insertPoint (curve, 0.5f, 0.1f), 5);  // on a point's x: before the last

    // Ends only because insertPoint keeps adding below the limit, even when 0.9 is already taken.
    while (curve.size() < 11)
        insertPoint (curve, 0.9f, 0.5f);

    EXPECT_GE (insertPoint (curve, 0.1f, 0.5f), 0);  // the twelfth
    EXPECT_EQ (curve.size(), 12u);
    // A full list reports -1 and stays unchanged, so callers must check the index before using it.
    EXPECT_EQ (insertPoint (curve, 0.2f, 0.5f), -1); // no thirteenth
    EXPECT_EQ (curve.size(), 12u);

    curve = defaultCurve();
    curve[2].bend = 0.7f;
    EXPECT_TRUE (resetPointToDiagonal (curve, 2));
    EXPECT_FLOAT_EQ (curve[2].y, curve[2].x);
    EXPECT_EQ (curve[2].bend, 0.0f);
}

TEST (CurvePadMaths, InputDynamicsPresetsByItemId)
{
    // Item ids count from 1 and rows from 0; ids outside the range are held to the first or last
    // row.
    EXPECT_EQ (padDynPresetRow (1), 0);
    EXPECT_EQ (padDynPresetRow (5), 4);
    EXPECT_EQ (padDynPresetRow (0), 0);
    EXPECT_EQ (padDynPresetRow (99), 5);

    const auto& hard = kPadDynPresets[(size_t) padDynPresetRow (5)];
    EXPECT_STREQ (hard.name, "Hard Compress");
    const std::array<float, 5> hardYs { 0.0f, 0.52f, 0.72f, 0.85f, 0.94f };
    EXPECT_EQ (hard.ys, hardYs);
    EXPECT_FLOAT_EQ (kPadDynPresets[1].xs[1], 0.125f);  // the gate preset's knee
}
