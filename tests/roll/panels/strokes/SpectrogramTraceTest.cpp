#include "roll/panels/strokes/SpectrogramTrace.h"

#include <gtest/gtest.h>

// A trace's segments become one note: the phrases merged with the curve bridging their gaps, the
// curve thinned by Smoothing (0 keeps every point) and the times pulled to the grid by Quantize
// (0 keeps them), lengths never under 0.01 beat.

namespace
{
AudioScanSegment segment (int note, double start, double length, std::vector<std::pair<double, double>> points)
{
    AudioScanSegment s;
    s.noteNumber = note;
    s.startBeat = start;
    s.lengthBeats = length;
    s.velocity = 90 + note;
    s.confidence = 0.5;
    for (const auto& [t, v] : points)
    {
        AudioScanPoint p;
        p.time = t;
        p.value = v;
        s.points.push_back (p);
    }
    return s;
}

CurvePointList line (std::initializer_list<std::pair<double, double>> points)
{
    CurvePointList list;
    for (const auto& [t, v] : points)
        list.push_back (CurvePoint (t, v));
    return list;
}

double quarterGrid (double beat) { return std::round (beat * 4.0) / 4.0; }
} // namespace

TEST (SpectrogramTrace, ThreePhrasesInAnyOrderBecomeOneNoteSpanningThem)
{
    const auto merged = SpectrogramTrace::mergeSegments ({ segment (64, 2.0, 0.5, { { 0.0, 0.0 }, { 1.0, 0.2 } }),
                                                           segment (60, 0.0, 0.5, { { 0.0, 0.0 }, { 1.0, 0.0 } }),
                                                           segment (62, 1.0, 0.5, { { 0.0, -0.1 }, { 1.0, 0.0 } }) });
    EXPECT_EQ (merged.noteNumber, 60);
    EXPECT_DOUBLE_EQ (merged.startBeat, 0.0);
    EXPECT_DOUBLE_EQ (merged.lengthBeats, 2.5);
    EXPECT_EQ (merged.velocity, 150) << "the first phrase's";

    const std::pair<double, double> expected[] { { 0.0, 0.0 }, { 0.2, 0.0 }, { 0.4, 1.9 }, { 0.6, 2.0 }, { 0.8, 4.0 }, { 1.0, 4.2 } };
    ASSERT_EQ (merged.points.size(), std::size (expected));
    for (size_t i = 0; i < merged.points.size(); ++i)
    {
        EXPECT_NEAR (merged.points[i].time, expected[i].first, 1e-9) << i;
        EXPECT_NEAR (merged.points[i].value, expected[i].second, 1e-9) << i;
        EXPECT_FALSE (merged.points[i].hasHandles);
    }

    // A single point of a phrase still spans at least 0.01 beat.
    EXPECT_DOUBLE_EQ (SpectrogramTrace::mergeSegments ({ segment (60, 1.0, 0.0, { { 0.0, 0.0 } }) }).lengthBeats, 0.01);
}

TEST (SpectrogramTrace, SmoothingThinsTheCurveAndZeroKeepsEveryPoint)
{
    // A straight rise with a small wobble and one real bend.
    const auto curve = line ({ { 0.0, 0.0 }, { 0.1, 0.11 }, { 0.2, 0.2 }, { 0.3, 0.29 }, { 0.5, 1.5 }, { 0.8, 0.8 }, { 1.0, 1.0 } });

    EXPECT_EQ (SpectrogramTrace::thinPoints (curve, 0.0f).size(), curve.size());
    EXPECT_EQ (SpectrogramTrace::thinPoints (curve, 0.001f).size(), curve.size());

    const auto thinned = SpectrogramTrace::thinPoints (curve, 0.09f);
    ASSERT_GE (thinned.size(), 3u);
    EXPECT_LT (thinned.size(), curve.size());
    EXPECT_EQ (thinned.front().time, 0.0);
    EXPECT_EQ (thinned.back().time, 1.0);
    EXPECT_TRUE (std::any_of (thinned.begin(), thinned.end(), [] (const CurvePoint& p) { return p.time == 0.5; }))
        << "the bend stays";

    // Two points are never thinned.
    EXPECT_EQ (SpectrogramTrace::thinPoints (line ({ { 0.0, 0.0 }, { 1.0, 5.0 } }), 1.0f).size(), 2u);
}

TEST (SpectrogramTrace, QuantizePullsTowardsTheGridAndZeroKeepsTheTimes)
{
    const struct { double start, length; float amount; double newStart, newLength; } cases[] {
        { 0.1, 0.8, 0.0f, 0.1, 0.8 },        // as traced
        { 0.1, 0.8, 1.0f, 0.0, 1.0 },        // whole way: 0..1
        { 0.1, 0.8, 0.5f, 0.05, 0.9 },       // half way
        { 0.3, 0.05, 1.0f, 0.25, 0.25 },     // both ends snap to 0.25: a snapped quarter after it
        { 0.3, 0.005, 0.002f, 0.2999, 0.25 } // barely moved but under 0.01 beat: 0.25
    };

    for (const auto& c : cases)
    {
        Note note;
        note.startBeat = c.start;
        note.lengthBeats = c.length;
        SpectrogramTrace::quantize (note, c.amount, quarterGrid);
        EXPECT_NEAR (note.startBeat, c.newStart, 1e-4) << c.start << " " << c.amount;
        EXPECT_NEAR (note.lengthBeats, c.newLength, 1e-4) << c.start << " " << c.amount;
    }

    // Snapping off leaves the times whatever the amount.
    Note note;
    note.startBeat = 0.13;
    note.lengthBeats = 0.61;
    SpectrogramTrace::quantize (note, 1.0f, [] (double beat) { return beat; });
    EXPECT_DOUBLE_EQ (note.startBeat, 0.13);
    EXPECT_DOUBLE_EQ (note.lengthBeats, 0.61);
}
