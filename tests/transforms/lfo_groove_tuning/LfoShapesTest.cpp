/*
 * Checks the curve builders and the point list conversion against fixed numbers, mostly through
 * free functions that need neither files nor a message loop. Random curves are compared with
 * stored levels for given seeds, so a change to the generator shows up even if its output still
 * looks random. Point lists go to a juce::var and back, partly by way of JSON text, to show what
 * reading forgives and what writing preserves. Only the last test builds a dialog, to see which
 * button a shape type lights.
 */
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "transforms/lfo_groove_tuning/LfoShapes.h"

#include <gtest/gtest.h>

// The shape buttons' curves, the seeded random wave and the JSON form of point lists.

namespace
{
// Eight levels need sixteen points, two for each. Inner borders lie at multiples of 1/8 and each
// ramp reaches 0.003 to either side: the first runs from 0.125 - 0.003 = 0.122 to 0.128. Seven
// ramps give fourteen points, and times 0 and 1 add the other two.
TEST (LfoShapes, RandomCurveHoldsEightLevelsJoinedByShortRamps)
{
    const auto curve = buildRandomLfoCurve (1u);
    ASSERT_EQ (curve.size(), 16u);

    const double times[] = { 0, 0.122, 0.128, 0.247, 0.253, 0.372, 0.378, 0.497,
                             0.503, 0.622, 0.628, 0.747, 0.753, 0.872, 0.878, 1 };
    const double levels[] = { -0.3992, 0.4521, 0.2382, 0.5954, 0.4807, 0.6525, -0.1305, 0.6318 };

    // Points 2k and 2k + 1 are the two ends of level k, hence i / 2. The stored levels have four
    // decimals, so their tolerance is half of the last digit, while times must match almost
    // exactly.
    for (size_t i = 0; i < curve.size(); ++i)
    {
        EXPECT_NEAR (curve[i].time, times[i], 1e-12) << i;
        // Each level holds from one ramp to the next; the last one to time 1, not back to L0.
        EXPECT_NEAR (curve[i].value, levels[i / 2], 5e-5) << i;
        EXPECT_FALSE (curve[i].hasHandles());
        EXPECT_FALSE (curve[i].handlesBroken || curve[i].isOrigin);
    }

    // Seed 0 is an ordinary seed, not a request for a flat or default curve. Index 2 below is the
    // start of the second level.
    EXPECT_NEAR (buildRandomLfoCurve (0u)[0].value, -0.4429, 5e-5);
    const auto eight = buildRandomLfoCurve (8u);
    EXPECT_NEAR (eight[0].value, -0.0936, 5e-5);
    EXPECT_NEAR (eight[2].value, -0.8563, 5e-5);

    // The same seed, the same curve; a wrapping seed is still a seed.
    const auto again = buildRandomLfoCurve (8u);

    for (size_t i = 0; i < eight.size(); ++i)
        EXPECT_EQ (again[i].value, eight[i].value);

    for (const auto& p : buildRandomLfoCurve (0xffffffffu))
        EXPECT_TRUE (p.value >= -1.0 && p.value <= 1.0);
}

TEST (LfoShapes, RandomLevelsReachBothEndsExactly)
{
    // In these inputs the low eight bits make no difference. The upper 24 bits all set must give
    // exactly 1, so they are scaled by their largest value; dividing by 2^24 instead would stop
    // just short of it.
    EXPECT_EQ (randomLfoLevel (0xffffffffu), 1.0);
    EXPECT_EQ (randomLfoLevel (0xffffff00u), 1.0);
    EXPECT_EQ (randomLfoLevel (0x000000ffu), -1.0);
}

TEST (LfoShapes, FixedCurvesSpanOneCycleInsideTheirRanges)
{
    // The upper limit is 1 for all curves. A low of 0 marks those that must also fit a 0..1
    // envelope.
    struct Case
    {
        const char* name;
        CurvePointList points;
        size_t count;
        double low;
    };

    const Case cases[] = {
        { "saw", buildLfoPresetCurve1(), 4, -1.0 },   { "square", buildLfoPresetCurve2(), 6, -1.0 },
        { "decay", buildLfoPresetCurve3(), 3, -1.0 }, { "hump", buildLfoPresetCurve4(), 3, -1.0 },
        { "pulse", buildLfoPresetCurve5(), 5, -1.0 }, { "soft hump", buildLfoPresetCurve6(), 3, 0.0 },
        { "straight hump", buildLfoPresetCurve7(), 3, 0.0 }, { "flat", buildFlatEnvelope(), 2, 0.0 },
    };

    for (const auto& c : cases)
    {
        // Has to stop the test on a mismatch, because front() and back() on an empty list are
        // undefined.
        ASSERT_EQ (c.points.size(), c.count) << c.name;
        EXPECT_EQ (c.points.front().time, 0.0) << c.name;
        EXPECT_EQ (c.points.back().time, 1.0) << c.name;

        for (size_t i = 0; i < c.points.size(); ++i)
        {
            EXPECT_TRUE (c.points[i].value >= c.low && c.points[i].value <= 1.0) << c.name << " " << i;
            EXPECT_FALSE (c.points[i].handlesBroken) << c.name;

            if (i > 0)
            {
                // Equal neighbouring times are allowed, which lets a curve jump vertically; going
                // backwards is not.
                EXPECT_GE (c.points[i].time, c.points[i - 1].time) << c.name;
            }
        }
    }

    // The soft hump is the hump with lower end handles.
    EXPECT_DOUBLE_EQ (buildLfoPresetCurve4()[0].handleOutY, 0.7);
    EXPECT_DOUBLE_EQ (buildLfoPresetCurve6()[0].handleOutY, 0.55);
    EXPECT_DOUBLE_EQ (buildLfoPresetCurve6()[2].handleInY, 0.55);
    EXPECT_DOUBLE_EQ (buildLfoPresetCurve3()[1].handleOutY, 0.9);
}

TEST (LfoShapes, EmptyListsAreNullAndNullReadsEmpty)
{
    // An empty list becomes a void value and so is written as null, not as []. Reading gives an
    // empty list for null, and for a plain string too.
    const auto empty = shapePointsToVar ({});
    EXPECT_TRUE (empty.isVoid());
    EXPECT_EQ (juce::JSON::toString (empty), "null");
    EXPECT_TRUE (pointsFromVar (juce::JSON::parse ("null")).empty());
    EXPECT_TRUE (pointsFromVar (juce::var ("text")).empty());
}

TEST (LfoShapes, ElementsThatAreNotObjectsReadAsZeroPoints)
{
    // The 5 is not skipped but becomes a point at 0, 0, so the count stays three. Missing keys
    // read as 0 or false, and other types are converted: "0.25" to 0.25, true to 1.0 and 1 to
    // true.
    const auto points = pointsFromVar (juce::JSON::parse (R"([5, {"t": 0.5}, {"t": "0.25", "v": true, "hb": 1}])"));
    ASSERT_EQ (points.size(), 3u);
    EXPECT_EQ (points[0].time, 0.0);
    EXPECT_EQ (points[0].value, 0.0);
    EXPECT_EQ (points[1].time, 0.5);
    EXPECT_EQ (points[1].value, 0.0);
    EXPECT_FALSE (points[1].hasHandles() || points[1].handlesBroken);
    EXPECT_EQ (points[2].time, 0.25);
    EXPECT_EQ (points[2].value, 1.0);
    EXPECT_TRUE (points[2].handlesBroken);
}

TEST (LfoShapes, ARoundTripKeepsEveryPointAsWritten)
{
    // Its time is later than that of the second point and its value is above 1, so any sorting or
    // clamping on the way would be caught.
    CurvePoint a (0.7, 1.8);
    a.handleInX = -0.1;
    a.handleInY = 0.2;
    a.handleOutX = 0.05;
    a.handleOutY = -0.3;
    a.handlesBroken = true;
    a.isOrigin = true;
    CurvePoint b (0.2, -3.0);

    const auto written = shapePointsToVar ({ a, b });
    auto* first = written[0].getDynamicObject();
    ASSERT_NE (first, nullptr);
    juce::StringArray keys;

    for (const auto& property : first->getProperties())
        keys.add (property.name.toString());

    // The keys have a fixed order, and none of them carries isOrigin, which is why that flag is
    // lost on the way back.
    EXPECT_EQ (keys.joinIntoString (" "), "t v hix hiy hox hoy hb");
    // Written as a real boolean, although reading also takes a number.
    EXPECT_TRUE (first->getProperty ("hb").isBool());

    const auto text = juce::JSON::toString (written, true);

    // Out of order and out of range, the points come back unchanged; the origin flag does not.
    const auto back = pointsFromVar (juce::JSON::parse (text));
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[0].time, 0.7);
    EXPECT_EQ (back[0].value, 1.8);
    EXPECT_EQ (back[0].handleInX, -0.1);
    EXPECT_EQ (back[0].handleInY, 0.2);
    EXPECT_EQ (back[0].handleOutX, 0.05);
    EXPECT_EQ (back[0].handleOutY, -0.3);
    EXPECT_TRUE (back[0].handlesBroken);
    EXPECT_FALSE (back[0].isOrigin);
    EXPECT_EQ (back[1].time, 0.2);
    EXPECT_EQ (back[1].value, -3.0);
}

TEST (LfoShapes, ShapeTypeLightsOnlyItsOwnButton)
{
    LFODialog dialog;
    EXPECT_EQ (dialog.getShapeType(), Sine);
    EXPECT_TRUE (dialog.shapeButtons[0].selected);

    // All cases run on one dialog, so each also checks that the button lit before goes out. A lit
    // of -1 matches no button: None and the unknown kind 12 leave them all dark, and Square then
    // shows that a button can be lit again.
    const struct
    {
        int kind;
        int lit;
    } cases[] = { { Random, Random }, { None, -1 }, { 12, -1 }, { Square, Square } };

    for (const auto& c : cases)
    {
        dialog.setShapeType (c.kind);

        for (int k = 0; k < kLfoShapeKindCount; ++k)
            EXPECT_EQ (dialog.shapeButtons[(size_t) k].selected, k == c.lit) << c.kind << " button " << k;
    }
}
} // namespace
