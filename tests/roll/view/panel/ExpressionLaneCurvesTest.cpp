#include "model/CurveEval.h"
#include "roll/view/panel/ExpressionLaneCurves.h"
#include "roll/view/panel/ExpressionLaneMaps.h"

#include <gtest/gtest.h>

#include <cmath>

// The lane curves sample only what reaches the body. These tests also run under the address and
// undefined-behaviour sanitizers (tests/sanitized): a deep zoom used to size the samples
// from the whole span, hundreds of thousands per frame.

namespace
{
namespace Curves = ExpressionLaneCurves;

/** A 1400-px roll like the benchmark's; zoomX at the roll's limit of 128 shows one beat. */
RollGeometry makeGeometry (float zoomX, float scrollX)
{
    RollGeometry g;
    g.width = 1400.0f;
    g.height = 850.0f;
    g.keyboardWidth = 46.0f;
    g.visibleBeats = 128;
    g.zoomX = zoomX;
    g.scrollX = scrollX;
    return g;
}

constexpr float kMaxZoom = 128.0f;
constexpr float kDefaultZoom = 2.0f;

juce::Rectangle<float> bodyOf (const RollGeometry& g)
{
    return { g.keyboardWidth, 682.0f, g.width - g.keyboardWidth, 150.0f };
}

/** At most one sample per two pixels of the body and its two edge margins, plus the last. */
size_t sampleBound (juce::Rectangle<float> body)
{
    return static_cast<size_t> ((body.getWidth() + 2.0f * Curves::kEdgePixels) * 0.5f) + 1;
}

Note noteWithPressure (double start, double length)
{
    Note n;
    n.startBeat = start;
    n.lengthBeats = length;

    for (int i = 0; i <= 16; ++i)
        n.pressurePoints.emplace_back (i / 16.0, i % 2 == 0 ? 0.2 : 0.8);

    return n;
}

CcLane laneWithPoints (int count, double firstBeat, double lastBeat)
{
    CcLane lane;
    lane.id = 1;

    for (int i = 0; i < count; ++i)
        lane.points.emplace_back (firstBeat + (lastBeat - firstBeat) * i / (count - 1), i % 2 == 0 ? 0.1 : 0.9);

    return lane;
}
} // namespace

TEST (ExpressionLaneCurves, NoteCurvesAreSampledOnlyInsideTheBody)
{
    const struct
    {
        const char* name;
        float zoomX;
        float scrollX;
        double start, length;
        size_t expectedMin, expectedMax;   // samples
    } cases[] = {
        { "64-beat note across the view at the deepest zoom", kMaxZoom, 30.0f, 0.0, 64.0, 600, 0 },
        { "64-beat note starting inside the view", kMaxZoom, 30.0f, 30.5, 64.0, 300, 0 },
        { "64-beat note wholly right of the view", kMaxZoom, 30.0f, 40.0, 64.0, 0, 0 },
        { "64-beat note wholly left of the view", kMaxZoom, 30.0f, 0.0, 29.0, 0, 0 },
        { "a note that fits keeps one sample per two pixels", kDefaultZoom, 0.0f, 4.0, 3.0, 32, 32 },
        { "a note 4 px wide takes three samples", kDefaultZoom, 0.0f, 4.0, 4.0 / 21.15625, 3, 3 },
        { "a note under a pixel takes none", kDefaultZoom, 0.0f, 4.0, 0.02, 0, 0 },
    };

    std::vector<juce::Point<float>> samples;

    for (const auto& c : cases)
    {
        const auto g = makeGeometry (c.zoomX, c.scrollX);
        const auto body = bodyOf (g);
        const auto note = noteWithPressure (c.start, c.length);
        Curves::sampleNoteCurve (note, 1, g, body, samples);

        EXPECT_LE (samples.size(), sampleBound (body)) << c.name;
        EXPECT_GE (samples.size(), c.expectedMin) << c.name;

        if (c.expectedMax > 0)
        {
            EXPECT_LE (samples.size(), c.expectedMax) << c.name;
        }

        // Each sample shows what sounds at its x.
        for (size_t i = 0; i < samples.size(); i += 37)
        {
            const double beat = g.xToBeat (samples[i].x);
            EXPECT_NEAR (samples[i].y, ExpressionLaneMaps::expressionValueToY (note.pressureAt (beat), body), 0.05)
                << c.name << " sample " << i;
        }
    }
}

TEST (ExpressionLaneCurves, ANoteInViewIsSampledFromItsStartToItsEnd)
{
    const auto g = makeGeometry (kDefaultZoom, 0.0f);
    const auto body = bodyOf (g);
    const auto note = noteWithPressure (4.0, 3.0);
    std::vector<juce::Point<float>> samples;
    Curves::sampleNoteCurve (note, 1, g, body, samples);

    const float x0 = g.beatToX (4.0);
    const float x1 = g.beatToX (7.0);
    ASSERT_EQ (samples.size(), static_cast<size_t> ((x1 - x0) * 0.5f) + 1);
    EXPECT_FLOAT_EQ (samples.front().x, x0);
    EXPECT_FLOAT_EQ (samples.back().x, x1);
}

TEST (ExpressionLaneCurves, LfoBaseCurvesAreBoundedToo)
{
    const auto g = makeGeometry (kMaxZoom, 30.0f);
    const auto body = bodyOf (g);
    auto note = noteWithPressure (0.0, 64.0);
    ExprLfo lfo;
    lfo.startT = 0.1;
    lfo.endT = 0.9;
    lfo.generatedPoints = { CurvePoint (0.1, 0.5), CurvePoint (0.9, 0.6) };

    std::vector<juce::Point<float>> samples;
    Curves::sampleNoteLfoBase (note, 1, lfo, g, body, samples);
    EXPECT_GE (samples.size(), 600u);
    EXPECT_LE (samples.size(), sampleBound (body));

    // The base curve is the note's own curve at the LFO's times.
    const double t = (g.xToBeat (samples[100].x) - note.startBeat) / note.lengthBeats;
    EXPECT_NEAR (samples[100].y, ExpressionLaneMaps::expressionValueToY (evalExpressionCurve (note.pressurePoints, t), body),
                 0.05);

    auto lane = laneWithPoints (2000, 0.0, 500.0);
    CurveLfo laneLfo;
    laneLfo.startT = 10.0;
    laneLfo.endT = 400.0;
    laneLfo.generatedPoints = { CurvePoint (10.0, 0.2), CurvePoint (400.0, 0.7) };
    Curves::sampleCcLfoBase (lane, laneLfo, g, body, samples);
    EXPECT_GE (samples.size(), 600u);
    EXPECT_LE (samples.size(), sampleBound (body));
}

TEST (ExpressionLaneCurves, ALaneFarFromTheViewCostsNothingAtTheDeepestZoom)
{
    const auto g = makeGeometry (kMaxZoom, 300.0f);
    const auto body = bodyOf (g);
    std::vector<juce::Point<float>> samples;

    // Every point lies left of the view: no curve, no visible point.
    const auto left = laneWithPoints (2000, 0.0, 250.0);
    Curves::sampleCcLaneCurve (left, g, body, samples);
    EXPECT_TRUE (samples.empty());
    EXPECT_EQ (Curves::pointWindow (left.points, g.xToBeat (body.getX() - 10.0f),
                                    g.xToBeat (body.getRight() + 10.0f)).count(), 0);

    // A lane running through the view is sampled over the body only.
    const auto across = laneWithPoints (2000, 0.0, 500.0);
    Curves::sampleCcLaneCurve (across, g, body, samples);
    EXPECT_GE (samples.size(), 600u);
    EXPECT_LE (samples.size(), sampleBound (body));
    EXPECT_NEAR (samples.front().x, body.getX() - Curves::kEdgePixels, 0.01);
    EXPECT_NEAR (samples.back().x, body.getRight() + Curves::kEdgePixels, 0.01);
    EXPECT_NEAR (samples[50].y, ExpressionLaneMaps::expressionValueToY (across.valueAt (g.xToBeat (samples[50].x)), body),
                 0.05);

    // The dashed extension after the last point starts just left of the body, on the pattern it
    // would have had from the point itself.
    const float xl = g.beatToX (left.points.back().time);
    const float start = Curves::dashStartNear (xl, body.getX() - Curves::kEdgePixels, 7.0f);
    EXPECT_LE (start, body.getX() - Curves::kEdgePixels);
    EXPECT_GT (start, body.getX() - Curves::kEdgePixels - 7.0f);
    const double periods = (static_cast<double> (start) - xl) / 7.0;
    EXPECT_NEAR (periods, std::round (periods), 0.02);
    EXPECT_EQ (Curves::dashStartNear (100.0f, 46.0f, 7.0f), 100.0f);
}

TEST (ExpressionLaneCurves, ABodyShowsAboutOnePointPerFourPixels)
{
    const struct
    {
        int count;
        float width;
        int stride;
    } cases[] = {
        { 2000, 400.0f, 20 }, { 100, 400.0f, 1 }, { 101, 400.0f, 2 }, { 5, 4.0f, 5 }, { 3, 0.0f, 3 }, { 0, 400.0f, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Curves::pointStride (c.count, c.width), c.stride) << c.count << " in " << c.width;

    // 2,000 points in a 400-px body: every 20th from the first visible one, plus a selected one.
    CurvePointList points;

    for (int i = -100; i < 2000; ++i)
        points.emplace_back (i * 0.05, 0.5);

    const auto window = Curves::pointWindow (points, 0.0, 99.97);
    EXPECT_EQ (points[(size_t) window.first].time, 0.0);
    EXPECT_EQ (window.count(), 2000);

    const auto drawn = Curves::drawnPoints (window, Curves::pointStride (window.count(), 400.0f),
                                            [&] (int k) { return k == window.first + 7; });
    ASSERT_EQ (drawn.size(), 101u);
    EXPECT_EQ (drawn[0], window.first);
    EXPECT_EQ (drawn[1], window.first + 7);

    for (size_t i = 2; i < drawn.size(); ++i)
        EXPECT_EQ (drawn[i] - window.first, static_cast<int> (i - 1) * 20);
}

TEST (ExpressionLaneCurves, APressedPointReadsAsAMidiValue)
{
    EXPECT_EQ (Curves::pointValueLabel (0.5), "64");
    EXPECT_EQ (Curves::pointValueLabel (0.0), "0");
    EXPECT_EQ (Curves::pointValueLabel (1.0), "127");
}
