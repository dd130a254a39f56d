// A Brush stroke becomes one note: its key from the mean pitch, its start from the first beat
// (snapped as asked), its length from the samples, and a pitch curve of few smooth points that
// stays close to the hand.

#include "roll/panels/strokes/BrushStrokeReduction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<BrushStrokeSample> line (double fromBeat, double toBeat, double pitch, int count)
{
    std::vector<BrushStrokeSample> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back ({ fromBeat + (toBeat - fromBeat) * i / (count - 1), pitch });
    return samples;
}

std::vector<BrushStrokeSample> wave (int count, double semitones)
{
    std::vector<BrushStrokeSample> samples;
    for (int i = 0; i < count; ++i)
    {
        const double beat = 1.0 + 4.0 * i / (count - 1);
        samples.push_back ({ beat, 60.0 + semitones * std::sin (beat * 6.0) });
    }
    return samples;
}

/** How far the note's curve lies from the hand, on average over the stroke's samples. */
double meanMiss (const BrushNote& note, const std::vector<BrushStrokeSample>& stroke)
{
    std::vector<RdpSample> normalised;
    for (const auto& s : stroke)
        normalised.push_back ({ (s.beat - note.start) / note.length, s.pitch - note.noteNumber });

    double sum = 0.0;
    size_t segment = 0;
    const auto& points = note.pitchPoints;

    for (int k = 0; k < (int) normalised.size(); ++k)
    {
        while (segment + 2 < points.size() && normalised[(size_t) k].x > points[segment + 1].time)
            ++segment;

        sum += maxBezierSegmentError (points[segment], points[segment + 1], normalised, k, k);
    }

    return sum / (double) normalised.size();
}

const std::function<double (double)> noSnap = [] (double beat) { return beat; };
} // namespace

TEST (BrushStrokeReduction, WhatAStrokeBecomes)
{
    struct Case
    {
        const char* what;
        std::vector<BrushStrokeSample> stroke;
        int noteNumber;
        double start, length;
        size_t points;
    };

    auto backwards = line (2.0, 4.0, 62.0, 30);
    std::reverse (backwards.begin(), backwards.end());

    const Case cases[] = {
        { "a flat stroke on a row centre", line (2.0, 4.0, 62.0, 30), 62, 2.0, 2.0, 2 },
        { "the same drawn right to left", backwards, 62, 2.0, 2.0, 2 },
        { "shorter than a quarter beat", line (3.0, 3.2, 60.0, 10), 60, 3.0, 0.25, 2 },
        { "a mean of 60.5 rounds up", { { 1.0, 60.0 }, { 2.0, 61.0 } }, 61, 1.0, 1.0, 2 },
        { "a stroke before the sketch starts at 0", line (-0.5, 1.5, 70.0, 10), 70, 0.0, 2.0, 2 },
        { "a mean above the keyboard clamps", line (0.0, 1.0, 140.0, 5), 127, 0.0, 1.0, 2 },
    };

    for (const auto& c : cases)
    {
        const auto note = reduceBrushSamples (c.stroke, 0.3, noSnap);
        ASSERT_TRUE (note.has_value()) << c.what;
        EXPECT_EQ (note->noteNumber, c.noteNumber) << c.what;
        EXPECT_NEAR (note->start, c.start, 1e-9) << c.what;
        EXPECT_NEAR (note->length, c.length, 1e-9) << c.what;
        ASSERT_EQ (note->pitchPoints.size(), c.points) << c.what;
        EXPECT_EQ (note->pitchPoints.front().time, 0.0) << c.what;
        EXPECT_EQ (note->pitchPoints.back().time, 1.0) << c.what;
    }

    // Flat means flat: the key's own pitch, with level handles.
    const auto flat = reduceBrushSamples (line (2.0, 4.0, 62.0, 30), 0.3, noSnap);
    for (const auto& p : flat->pitchPoints)
    {
        EXPECT_EQ (p.value, 0.0);
        EXPECT_EQ (p.handleInY, 0.0);
        EXPECT_EQ (p.handleOutY, 0.0);
        EXPECT_FALSE (p.handlesBroken);
    }

    EXPECT_FALSE (reduceBrushSamples ({ { 1.0, 60.0 } }, 0.3, noSnap).has_value()) << "a click is no stroke";
}

TEST (BrushStrokeReduction, ASnappedStartMovesTheNoteButKeepsItsLength)
{
    const auto note = reduceBrushSamples (line (1.1, 2.6, 60.0, 20), 0.3, [] (double beat) { return std::round (beat); });
    ASSERT_TRUE (note.has_value());
    EXPECT_DOUBLE_EQ (note->start, 1.0);
    EXPECT_NEAR (note->length, 1.5, 1e-9);
}

TEST (BrushStrokeReduction, DetailFollowsTheSliderAndTheCurveFollowsTheHand)
{
    const auto stroke = wave (400, 3.0);
    const auto detailed = reduceBrushSamples (stroke, 0.05, noSnap);
    const auto smooth = reduceBrushSamples (stroke, 1.0, noSnap);
    ASSERT_TRUE (detailed.has_value() && smooth.has_value());

    EXPECT_GT (detailed->pitchPoints.size(), 2 * smooth->pitchPoints.size());
    EXPECT_LT (detailed->pitchPoints.size(), stroke.size() / 4) << "still a reduction";

    // The detailed curve stays closer to the hand than the smooth one.
    EXPECT_LT (meanMiss (*detailed, stroke), 0.05);
    EXPECT_LT (meanMiss (*detailed, stroke), meanMiss (*smooth, stroke) / 2.0);

    for (size_t i = 1; i < detailed->pitchPoints.size(); ++i)
        ASSERT_LE (detailed->pitchPoints[i - 1].time, detailed->pitchPoints[i].time);
}

TEST (BrushStrokeReduction, AHundredThousandSamplesReduce)
{
    // A stroke a hundred beats long with thousands of turns: the reduction keeps thousands of
    // points, which a split by nested calls would take as deep into the stack.
    std::vector<BrushStrokeSample> stroke;
    for (int i = 0; i < 100000; ++i)
        stroke.push_back ({ i * 0.001, 60.0 + 3.0 * std::sin (i * 0.05) });

    const auto note = reduceBrushSamples (stroke, 0.05, noSnap);
    ASSERT_TRUE (note.has_value());
    EXPECT_GT (note->pitchPoints.size(), 1000u);
}

TEST (BrushStrokeReduction, SegmentErrorIsTheFarthestVerticalMiss)
{
    const CurvePoint a (0.0, 0.0), b (1.0, 0.0);
    const std::vector<RdpSample> samples { { 0.0, 0.0 }, { 0.25, 0.1 }, { 0.5, -0.5 }, { 1.0, 0.0 } };
    EXPECT_NEAR (maxBezierSegmentError (a, b, samples, 0, 3), 0.5, 1e-12);
    EXPECT_EQ (maxBezierSegmentError (a, CurvePoint (1e-12, 1.0), samples, 0, 3), 0.0) << "too narrow to measure";

    // A smooth rise: the Bezier with handles a third of the way along passes through its middle.
    CurvePoint rise0 (0.0, 0.0), rise1 (1.0, 2.0);
    rise0.handleOutX = 1.0 / 3.0;
    rise0.handleOutY = 2.0 / 3.0;
    rise1.handleInX = -1.0 / 3.0;
    rise1.handleInY = -2.0 / 3.0;
    const std::vector<RdpSample> onTheLine { { 0.0, 0.0 }, { 0.3, 0.6 }, { 0.5, 1.0 }, { 0.9, 1.8 } };
    EXPECT_LT (maxBezierSegmentError (rise0, rise1, onTheLine, 0, 3), 1e-3);
}
