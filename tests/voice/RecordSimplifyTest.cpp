/*
 * Checks how RecordSimplify thins the pitch and expression curves of a recorded note and what it
 * leaves of the LFOs laid on them. The cases build a take, either by formula or from SungTake, run
 * a copy of it through one mode and compare the copy with the untouched take. That comparison
 * covers the number of points, the values that must survive and the LFO anchors, which are indices
 * into the curves and go stale as soon as a point before them is dropped. The last case measures
 * the thinned pitch curve against the pitch the take was generated from.
 */
#include "voice/RecordSimplify.h"

#include "model/CurveEval.h"
#include "support/CurvePoints.h"
#include "support/SketchText.h"
#include "support/SungTake.h"
#include "voice/CurveReduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// Every call here passes this same grid, so results differ only through the take, the mode, the
// strengths and the two flags.
constexpr double kQuarterBeatGrid = 0.25;

// Goes through the text form of the note so that one string comparison covers whatever that text
// holds, instead of a comparison field by field.
juce::String savedText (const Note& note)
{
    return nvtest::notesText (std::vector<Note> { note });
}

/** Every pitch LFO and expression LFO anchor names a point of its curve at the LFO's end, or is
    -1. */
void expectAnchorsOnTheirEnds (const Note& note)
{
    // -1 stands for an LFO end with no point of its own and passes as it is. The range is asserted
    // before the index is used, because a negative anchor cast to size_t would read far outside
    // the curve; the assertion leaves only this lambda, so the remaining anchors are still
    // checked.
    const auto expectAnchor = [] (int anchor, const CurvePointList& points, double time)
    {
        if (anchor == -1)
            return;
        ASSERT_TRUE (anchor >= 0 && anchor < (int) points.size()) << anchor;
        EXPECT_NEAR (points[(size_t) anchor].time, time, 1e-9);
    };

    for (const auto& lfo : note.pitchLfos)
    {
        expectAnchor (lfo.startAnchor, note.pitchPoints, lfo.startT);
        expectAnchor (lfo.endAnchor, note.pitchPoints, lfo.endT);
    }

    for (const auto& lfo : note.exprLfos)
    {
        // An LFO that is neither slide nor pan is looked up in the pressure curve.
        const auto& curve = lfo.type == ExprLfo::kSlide ? note.slidePoints
                            : lfo.type == ExprLfo::kPan ? note.panPoints
                                                        : note.pressurePoints;
        expectAnchor (lfo.startAnchor, curve, lfo.startT);
        expectAnchor (lfo.endAnchor, curve, lfo.endT);
    }
}

/** A take over 4 beats: a hold on the note, a vibrato from 0.3 to 0.6 where LFO detection laid a
    pitch LFO, a slide up two semitones and a hold there, with a little jitter throughout. */
Note takeWithCapturedVibrato()
{
    Note note;
    note.lengthBeats = 4.0;
    note.recordedExpression = true;
    // The fixed seed gives the same jitter on every run, so the point counts compared later are
    // repeatable.
    juce::Random random (5);

    for (int i = 0; i <= 400; ++i)
    {
        const double t = i / 400.0;
        double v = 0.0;
        // Ten whole cycles fit between 0.3 and 0.6, 12 points to each. The sine is therefore back
        // at 0 at 0.6, where the slide starts from 0, and the curve has no jump there apart from
        // jitter of at most 0.01.
        if (t >= 0.3 && t <= 0.6)
            v = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 10.0 * (t - 0.3) / 0.3);
        else if (t > 0.6)
            v = 2.0 * std::min (1.0, (t - 0.6) / 0.1);
        note.pitchPoints.emplace_back (t, v + (random.nextDouble() - 0.5) * 0.02);
    }

    CurveLfo lfo;
    lfo.startT = 0.3;
    lfo.endT = 0.6;
    // With 401 points at i / 400, time 0.3 is point 120 and time 0.6 is point 240.
    lfo.startAnchor = 120;
    lfo.endAnchor = 240;
    note.pitchLfos.push_back (lfo);
    return note;
}
} // namespace

TEST (RecordSimplify, TouchesOnlyMarkedTakesAndOffOnlyClearsTheMark)
{
    auto take = nvtest::SungTake::make (300, 100, 1).note;
    take.recordedExpression = false;
    const auto text = savedText (take);

    for (int mode : { kSimplifyMusical, kSimplifyGeometric, kSimplifyOff })
    {
        auto unmarked = take;
        RecordSimplify (unmarked, false, mode, kQuarterBeatGrid, 0.5, 0.5, false);
        EXPECT_EQ (savedText (unmarked), text) << mode;
        EXPECT_FALSE (unmarked.recordedExpression);
    }

    auto marked = take;
    marked.recordedExpression = true;
    RecordSimplify (marked, false, kSimplifyOff, kQuarterBeatGrid, 0.5, 0.5, false);
    EXPECT_EQ (savedText (marked), text);
    EXPECT_FALSE (marked.recordedExpression);

    // Off cleared the mark but left the points, so setting it again gives the Geometric run the
    // full curves. Without the mark the call would change nothing.
    marked.recordedExpression = true;
    RecordSimplify (marked, false, kSimplifyGeometric, kQuarterBeatGrid, 0.5, 0.5, false);
    EXPECT_LT (marked.pitchPoints.size(), take.pitchPoints.size());
    EXPECT_LT (marked.pressurePoints.size(), take.pressurePoints.size());
}

TEST (RecordSimplify, GeometricPitchToleranceFollowsStrengthAndHighSampleCapture)
{
    struct Case
    {
        double offLine; // semitones of the middle point from the line through the ends
        double strength;
        bool highSample;
        bool kept;
    };

    // 0.008 semitone at strength 0, tenfold at strength 1, 0.002 with high-sample capture.
    const Case cases[] = {
        { 0.05, 0.0, false, true },   { 0.0075, 0.0, false, false }, { 0.05, 1.0, false, false },
        { 0.081, 1.0, false, true },  { 0.05, 1.0, true, true },     { 0.0019, 1.0, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.offLine << " at strength " << c.strength << (c.highSample ? ", high" : ""));
        Note note;
        note.recordedExpression = true;
        // Both ends are at 0, so the middle value is itself the distance from the line. At
        // strength 1 the tolerance is 0.08: 0.05 is dropped and 0.081 is kept.
        note.pitchPoints = nvtest::curve ({ { 0.0, 0.0 }, { 0.5, c.offLine }, { 1.0, 0.0 } });

        RecordSimplify (note, c.highSample, kSimplifyGeometric, kQuarterBeatGrid, c.strength, 0.0, false);
        EXPECT_EQ (note.pitchPoints.size(), c.kept ? 3u : 2u);
    }
}

TEST (RecordSimplify, CapturedLfosKeepTheirPointsAndAnchors)
{
    const auto take = takeWithCapturedVibrato();

    auto musical = take;
    RecordSimplify (musical, false, kSimplifyMusical, kQuarterBeatGrid, 0.5, 0.5, true);

    EXPECT_LT (musical.pitchPoints.size(), take.pitchPoints.size()) << "the stretches outside the LFO are thinned";

    // Every point of the LFO's range is still there, as it was, in order.
    const auto& lfo = musical.pitchLfos.front();
    // Each search starts where the last one matched, so a point that moved ahead of its neighbour
    // would not be found. The comparison is exact because these points must not be altered at all.
    auto found = musical.pitchPoints.begin();
    for (const auto& p : take.pitchPoints)
    {
        if (p.time < lfo.startT || p.time > lfo.endT)
            continue;
        found = std::find_if (found, musical.pitchPoints.end(),
                              [&p] (const CurvePoint& q) { return q.time == p.time && q.value == p.value; });
        ASSERT_NE (found, musical.pitchPoints.end()) << p.time;
    }

    ASSERT_GE (lfo.startAnchor, 0);
    ASSERT_GE (lfo.endAnchor, 0);
    EXPECT_EQ (musical.pitchPoints[(size_t) lfo.startAnchor].time, 0.3);
    EXPECT_EQ (musical.pitchPoints[(size_t) lfo.endAnchor].time, 0.6);

    auto geometric = take;
    RecordSimplify (geometric, false, kSimplifyGeometric, kQuarterBeatGrid, 0.5, 0.5, true);
    // In this mode captured LFOs keep the whole curve, not just their own stretch: all 401 points
    // stay, so index 120 still names the point at 0.3.
    EXPECT_EQ (geometric.pitchPoints.size(), take.pitchPoints.size());
    EXPECT_EQ (geometric.pitchLfos.front().startAnchor, 120);
}

TEST (RecordSimplify, ExpressionLfosAreAnchoredAgainAfterTheirCurveIsThinned)
{
    Note take;
    take.recordedExpression = true;
    for (int i = 0; i <= 500; ++i)
    {
        const double t = i / 500.0;
        // Flat at 0.2 up to time 0.2, a ramp to 0.9 at time 0.8, then flat again: only the two
        // corners carry shape between the ends.
        take.pressurePoints.emplace_back (t, 0.2 + 0.7 * std::clamp ((t - 0.2) / 0.6, 0.0, 1.0));
        take.slidePoints.emplace_back (t, 0.2 + 0.6 * t);
    }

    // Over the whole pressure curve, anchored at its first and last point; over a stretch in the
    // middle of the slide curve.
    ExprLfo pressure;
    pressure.type = ExprLfo::kPressure;
    pressure.startT = 0.0;
    pressure.endT = 1.0;
    pressure.startAnchor = 0;
    pressure.endAnchor = 500;
    ExprLfo slide;
    slide.type = ExprLfo::kSlide;
    slide.startT = 0.5;
    slide.endT = 0.55;
    slide.startAnchor = 250;
    slide.endAnchor = 275;
    take.exprLfos = { pressure, slide };

    for (int mode : { kSimplifyMusical, kSimplifyGeometric })
    {
        SCOPED_TRACE (mode);
        auto note = take;
        RecordSimplify (note, false, mode, kQuarterBeatGrid, 0.5, 0.5, false);

        ASSERT_LT (note.pressurePoints.size(), 500u);
        EXPECT_EQ (note.exprLfos[0].startAnchor, 0);
        // The old anchor 500 lies past the end of the thinned curve; the LFO still ends at time 1,
        // which is now the last point that remains.
        EXPECT_EQ (note.exprLfos[0].endAnchor, (int) note.pressurePoints.size() - 1);
        EXPECT_EQ (note.exprLfos[1].startAnchor, -1) << "the slide's straight line keeps no point at 0.5";
        EXPECT_EQ (note.exprLfos[1].endAnchor, -1);
        expectAnchorsOnTheirEnds (note);
    }
}

TEST (RecordSimplify, BadPointsAndAnchorsComeBackFiniteAndValid)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN(), infinite = std::numeric_limits<double>::infinity();

    auto take = nvtest::SungTake::make (400, 200, 9).note;
    take.pitchPoints[10].value = notANumber;
    take.pitchPoints[20].time = infinite;
    take.pitchPoints[30].handleOutY = -infinite;
    take.pressurePoints[5].value = notANumber;
    take.slidePoints.clear();
    take.panPoints.resize (1);

    CurveLfo pitchLfo;
    // One anchor lies past the end of the curve and the other is negative without being -1. Each
    // must come back as -1 or as a point at its LFO's end.
    pitchLfo.startAnchor = 999;
    pitchLfo.endAnchor = -7;
    take.pitchLfos.push_back (pitchLfo);
    ExprLfo pressureLfo;
    pressureLfo.startAnchor = 999;
    take.exprLfos.push_back (pressureLfo);

    for (int mode : { kSimplifyMusical, kSimplifyGeometric })
    {
        for (bool lfosCaptured : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << (lfosCaptured ? ", LFOs captured" : ""));
            auto note = take;
            RecordSimplify (note, false, mode, kQuarterBeatGrid, 0.5, 0.5, lfosCaptured);

            for (const auto* curve : { &note.pitchPoints, &note.pressurePoints, &note.slidePoints, &note.panPoints })
                for (const auto& p : *curve)
                    EXPECT_TRUE (std::isfinite (p.time) && std::isfinite (p.value) && std::isfinite (p.handleInX)
                                 && std::isfinite (p.handleInY) && std::isfinite (p.handleOutX) && std::isfinite (p.handleOutY));

            EXPECT_LT (note.pitchPoints.size(), take.pitchPoints.size());
            EXPECT_LT (note.pressurePoints.size(), take.pressurePoints.size());
            EXPECT_TRUE (note.slidePoints.empty());
            EXPECT_EQ (note.panPoints.size(), 1u);
            expectAnchorsOnTheirEnds (note);
        }
    }
}

TEST (RecordSimplify, SungTakeStaysNearItsIntendedPitch)
{
    // A 2,000-point take (slides, holds, vibrato and 0.02 semitone of jitter) against the pitch it
    // was generated from: how many points each pitch strength keeps and how far the curve it
    // leaves strays from the intended pitch at every recorded time. Above strength 0 the largest
    // miss is the 0.4-semitone scoop at the start, which the Musical mode smooths away on purpose.
    const auto take = nvtest::SungTake::make (2000, 0, 17);

    std::printf ("\n  strength  points kept  max deviation  RMS deviation (semitones)\n");

    for (double strength : { 0.0, 0.5, 1.0 })
    {
        auto note = take.note;
        RecordSimplify (note, false, kSimplifyMusical, kQuarterBeatGrid, strength, 0.5, false);

        double largest = 0.0, sumOfSquares = 0.0;
        for (size_t i = 0; i < take.truth.size(); ++i)
        {
            // The thinned curve no longer has a point for each entry of truth, so it is evaluated
            // at the times of the original take, whose point i belongs to truth[i].
            const double d = evalPitchCurve (note.pitchPoints, take.note.pitchPoints[i].time) - take.truth[i];
            largest = std::max (largest, std::abs (d));
            sumOfSquares += d * d;
        }
        const double rms = std::sqrt (sumOfSquares / (double) take.truth.size());

        std::printf ("  %8.1f  %11zu  %13.3f  %13.3f\n", strength, note.pitchPoints.size(), largest, rms);

        // The limit on the largest miss leaves room for the 0.4-semitone scoop, while the RMS
        // limit catches a curve that is off over long stretches. At most one point in twenty may
        // stay, 100 of 2,000.
        EXPECT_LT (largest, 0.5) << strength;
        EXPECT_LT (rms, 0.1) << strength;
        EXPECT_LE (note.pitchPoints.size(), take.note.pitchPoints.size() / 20) << strength;
    }
}
