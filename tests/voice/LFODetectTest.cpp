/*
 * Checks LFODetect::run, which turns steady vibrato in a note's pitch points into pitch LFOs. A
 * table of hand-made waves covers the edges of detection: each entry gives a take, the expected
 * number of captures and a check of its own, and a take without captures has to come back bit for
 * bit unchanged. A second test generates vibrato of known rate and depth and compares the captured
 * cycles and depth with that truth, under both the lenient and the strict parameters. It ends with
 * lines that hold no vibrato, where nothing may be captured.
 */
#include "voice/LFODetect.h"

#include "support/VibratoTakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using nvtest::takeOfPoints;

constexpr double kTwoPi = juce::MathConstants<double>::twoPi;

/** A wave starting on a trough (or, with a negative depth, on a peak) holding `cycles` cycles
    over the note. */
std::function<double (double)> troughFirstWave (double depth, double cycles)
{
    return [=] (double t) { return -depth * std::cos (kTwoPi * cycles * t); };
}

// Compares bits rather than values: NaN never equals itself, so the take with a NaN point would
// fail with ==, and 0.0 against -0.0 would pass unnoticed.
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

void expectUnchanged (const Note& before, const Note& after)
{
    // Fatal, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ (after.pitchPoints.size(), before.pitchPoints.size());
    EXPECT_EQ (after.pitchLfos.size(), before.pitchLfos.size());

    for (size_t i = 0; i < before.pitchPoints.size(); ++i)
    {
        const auto& a = before.pitchPoints[i];
        const auto& b = after.pitchPoints[i];
        EXPECT_TRUE (sameBits (a.time, b.time) && sameBits (a.value, b.value) && sameBits (a.handleInX, b.handleInX)
                     && sameBits (a.handleInY, b.handleInY) && sameBits (a.handleOutX, b.handleOutX)
                     && sameBits (a.handleOutY, b.handleOutY) && a.handlesBroken == b.handlesBroken
                     && a.isOrigin == b.isOrigin)
            << "point " << i;
    }
}

/** The cycles the rendered wave draws: a speed envelope averaging above 1 ends the cycles early. */
double drawnCycles (const CurveLfo& lfo)
{
    // Without speed points the cycles run at their plain rate, a mean of 1.
    double mean = 1.0;

    if (! lfo.speedPoints.empty())
    {
        mean = 0.0;

        // Adds up trapezoids under the envelope. The sum is the mean only when the points span
        // times 0 to 1: values 0.8 at 0 and 1.0 at 1 give 0.9, so 5 cycles draw 4.5.
        for (size_t i = 0; i + 1 < lfo.speedPoints.size(); ++i)
            mean += (lfo.speedPoints[i + 1].time - lfo.speedPoints[i].time) * 0.5
                    * (lfo.speedPoints[i].value + lfo.speedPoints[i + 1].value);
    }

    return std::min (lfo.cycles * mean, lfo.cycles);
}

/** Eight cycles whose periods alternate between short and long. */
double wanderingPhase (double t)
{
    // The two factors average 1, so four pairs of 0.075 and 0.175 fill the note exactly.
    const double periods[] { 0.6, 1.4 };
    const double base = 1.0 / 8.0;
    double start = 0.0;

    for (int k = 0; k < 8; ++k)
    {
        const double period = base * periods[k % 2];

        // Returns whole cycles plus the share of the current one: t = 0.1 lies 0.025 into the
        // second period of 0.175, giving about 1.14. The k == 7 test keeps t = 1, or a rounding
        // error near it, in the last cycle, where t = 1 gives 8.
        if (t < start + period || k == 7)
            return k + (t - start) / period;

        start += period;
    }

    return 8.0;
}

/** Vibrato from 0 to 0.4375 and from 0.5625 to the end, level in between. */
double twoStretches (double t)
{
    // The edges are 5.25 and 6.75 cycles into the wave, where the cosine is zero, so vibrato and
    // level part meet without a jump.
    const bool level = t > 0.4375 && t < 0.5625;
    return level ? 0.0 : -0.5 * std::cos (kTwoPi * 12.0 * t);
}

/** Sixteen points, level but for three cycles in the middle with a swing at every point: a
    steady stretch of too few points to score a shape on. */
double sparseZigzag (double t)
{
    // Rounding recovers the point number from a time of i / 15 despite floating-point error.
    // Points 4 to 11 alternate, even ones at -0.5 and odd ones at 0.5.
    const auto index = juce::roundToInt (t * 15.0);
    return index < 4 || index > 11 ? 0.0 : (index % 2 == 0 ? -0.5 : 0.5);
}

// One row of the table: captured is the expected return value of run, and check gets the processed
// note and the stats after the common expectations, also when nothing was captured.
struct DetectCase
{
    const char* name;
    Note take;
    LfoDetectParams params;
    int captured;
    std::function<void (const Note&, const LfoDetectStats&)> check;
};

std::vector<DetectCase> detectCases()
{
    const auto lenient = LfoDetectParams::lenient();
    const auto noCheck = [] (const Note&, const LfoDetectStats&) {};
    // The wave is the one captured under "least cycles + 1 crossings", so only the LFO added here
    // can be the reason for the refusal. The NaN take below varies the same wave in one point.
    Note withLfo = takeOfPoints (200, troughFirstWave (0.5, 4.25));
    withLfo.pitchLfos.emplace_back();
    Note notFinite = takeOfPoints (200, troughFirstWave (0.5, 4.25));
    notFinite.pitchPoints[50].value = std::nan ("");

    return {
        { "fifteen points", takeOfPoints (15, troughFirstWave (0.5, 4.25)), lenient, 0, noCheck },
        { "a pitch LFO already there", withLfo, lenient, 0, noCheck },
        { "a point that is not a number", notFinite, lenient, 0, noCheck },
        { "wobble under half the least swing", takeOfPoints (200, [] (double t) { return 0.025 * std::sin (kTwoPi * 6.0 * t); }),
          lenient, 0, [] (const Note&, const LfoDetectStats& stats) { EXPECT_EQ (stats.extremaCount, 0); } },
        { "least cycles + 1 crossings", takeOfPoints (200, troughFirstWave (0.5, 4.25)), lenient, 1,
          [] (const Note& note, const LfoDetectStats&)
          {
              // The wave starts on a trough and first rises through its centre a quarter cycle in.
              // From there to its end at 4.25 leaves 4 cycles.
              const auto& lfo = note.pitchLfos[0];
              EXPECT_NEAR (lfo.cycles, 4.0, 0.05) << "three whole cycles, the falling half and the tail";
              EXPECT_EQ (lfo.shapePoints[1].value, 1.0) << "the sine rises first";
          } },
        { "least cycles crossings", takeOfPoints (200, troughFirstWave (0.5, 3.25)), lenient, 0,
          [] (const Note&, const LfoDetectStats& stats)
          {
              // Together the two counts tell why nothing was captured: the stretch did not become
              // a candidate, yet it was not turned down for uneven periods either.
              EXPECT_EQ (stats.candidateCount, 0);
              EXPECT_EQ (stats.irregularRuns, 0) << "regular, but one cycle short";
          } },
        { "a stretch starting on a peak", takeOfPoints (200, troughFirstWave (-0.5, 4.25)), lenient, 1,
          [] (const Note& note, const LfoDetectStats&)
          {
              const auto& lfo = note.pitchLfos[0];
              // The tolerance of 0.005 is about the spacing of 200 points over the note, so the
              // start may fall on a point beside the true crossing.
              EXPECT_NEAR (lfo.startT, 0.25 / 4.25, 0.005) << "from the first falling crossing";
              EXPECT_NEAR (lfo.cycles, 4.0, 0.05);
              EXPECT_EQ (lfo.shapePoints[1].value, -1.0) << "the sine starts downwards";
              EXPECT_TRUE (lfo.speedPoints.empty());
          } },
        { "a steadily rising rate", takeOfPoints (300, [] (double t) { return -0.5 * std::cos (kTwoPi * (4.0 * t + 2.0 * t * t)); }),
          lenient, 1, [] (const Note& note, const LfoDetectStats&)
          {
              // The phase 4t + 2t² has the rate 4 + 4t, rising evenly from 4 to 8, so a straight
              // line of two points describes it.
              const auto& speed = note.pitchLfos[0].speedPoints;
              ASSERT_EQ (speed.size(), 2u);
              EXPECT_LT (speed[0].value, speed[1].value);
          } },
        { "a wandering rate", takeOfPoints (400, [] (double t) { return -0.5 * std::cos (kTwoPi * wanderingPhase (t)); }),
          lenient, 1, [] (const Note& note, const LfoDetectStats&)
          {
              // Eight cycles from a trough rise through the centre at phases 0.25 to 7.25, which
              // bound seven whole cycles.
              EXPECT_EQ (note.pitchLfos[0].speedPoints.size(), 7u + 2u) << "one per cycle and both ends";
          } },
        { "a fade-in", takeOfPoints (300, [] (double t) { return -(0.2 + 0.8 * t) * std::cos (kTwoPi * 6.25 * t); }),
          lenient, 1, [] (const Note& note, const LfoDetectStats&)
          {
              // The swing grows as 0.2 + 0.8t. At the first rising crossing, t = 0.25 / 6.25 =
              // 0.04, it is about 0.23, well under the 0.5 allowed below.
              const auto& depth = note.pitchLfos[0].depthPoints;
              ASSERT_EQ (depth.size(), 4u);
              EXPECT_LT (depth.front().value, 0.5);
              EXPECT_EQ (depth.back().value, 1.0) << "the loudest swing is full depth, exactly";
          } },
        { "two stretches", takeOfPoints (400, twoStretches), lenient, 2,
          [] (const Note& note, const LfoDetectStats&)
          {
              const auto& lfos = note.pitchLfos;
              EXPECT_LT (lfos[0].endT, 0.45);
              EXPECT_GT (lfos[1].startT, 0.55);

              for (const auto& lfo : lfos)
              {
                  // Has to hold before the casts below, which would turn a negative anchor into a
                  // huge index. The times must match exactly because an LFO starts and ends on
                  // pitch points.
                  ASSERT_GE (lfo.startAnchor, 0);
                  EXPECT_EQ (note.pitchPoints[(size_t) lfo.startAnchor].time, lfo.startT);
                  EXPECT_EQ (note.pitchPoints[(size_t) lfo.endAnchor].time, lfo.endT);
              }
          } },
        { "a pulse train no shape fits", takeOfPoints (400, [] (double t) { return std::fmod (6.25 * t, 1.0) > 0.7 ? 1.0 : 0.0; }),
          lenient, 0, [] (const Note&, const LfoDetectStats& stats)
          {
              // The pulses repeat evenly, so the stretch gets as far as a candidate. It is the fit
              // that fails, with even the best error above its tolerance.
              EXPECT_GT (stats.candidateCount, 0);
              EXPECT_GT (stats.bestRms, stats.bestTolerance);
          } },
        { "a stretch too sparse to score a shape on", takeOfPoints (16, sparseZigzag), lenient, 0,
          [] (const Note&, const LfoDetectStats& stats)
          {
              EXPECT_GT (stats.candidateCount, 0);
              EXPECT_EQ (stats.bestRms, -1.0) << "no shape was fitted, so no fit error is reported";
          } },
    };
}
} // namespace

TEST (LFODetect, FindsSteadyVibratoAndLeavesEverythingElseAsItWas)
{
    for (auto& c : detectCases())
    {
        SCOPED_TRACE (c.name);
        // Works on a copy, so that c.take stays as the reference for expectUnchanged.
        Note note = c.take;
        LfoDetectStats stats;

        const int captured = LFODetect::run (note, c.params, &stats);

        EXPECT_EQ (captured, c.captured);
        EXPECT_EQ (stats.captured, captured);

        if (captured == 0)
        {
            expectUnchanged (c.take, note);
        }
        else
        {
            ASSERT_EQ (note.pitchLfos.size(), (size_t) captured);

            for (const auto& lfo : note.pitchLfos)
            {
                EXPECT_FALSE (lfo.generatedPoints.empty());
                EXPECT_LT (lfo.startAnchor, lfo.endAnchor);
            }
        }

        c.check (note, stats);
    }
}

TEST (LFODetect, CapturesGeneratedVibratoAtItsRateAndDepthInBothSets)
{
    // A fixed seed gives the same twenty takes on every run, so the printed table can be compared
    // between runs.
    juce::Random random (20261216);
    std::printf ("%-4s %-7s %5s %5s %5s | %6s %6s %6s | %6s %6s\n", "take", "set", "Hz", "depth", "secs", "cycles",
                 "truth", "error", "depth", "error");

    for (int i = 0; i < 20; ++i)
    {
        nvtest::VibratoShape shape;
        // The ranges are 4 to 7 Hz, a depth of 0.2 to 1.0, 2 to 3 seconds and an onset of 0.1 to
        // 0.4 seconds.
        shape.rateHz = 4.0 + 3.0 * random.nextDouble();
        shape.depth = 0.2 + 0.8 * random.nextDouble();
        shape.seconds = 2.0 + random.nextDouble();
        shape.onsetSeconds = 0.1 + 0.3 * random.nextDouble();
        shape.jitter = 0.01;
        const Note take = nvtest::vibratoTake (shape, 100 + i);

        for (const bool strict : { false, true })
        {
            SCOPED_TRACE (juce::String (i) + (strict ? " strict" : " lenient"));
            Note note = take;
            const int captured = LFODetect::run (note, strict ? LfoDetectParams::strict() : LfoDetectParams::lenient());
            // Fatal, since the lines below read the first LFO.
            ASSERT_EQ (captured, 1);

            const auto& lfo = note.pitchLfos[0];
            // Counts the true cycles only between the captured ends, so a late start or early end
            // is not itself held against the cycle count.
            const double truth = shape.cyclesBetween (lfo.startT, lfo.endT);
            const double cycles = drawnCycles (lfo);
            std::printf ("%-4d %-7s %5.2f %5.2f %5.2f | %6.2f %6.2f %+6.2f | %6.3f %+5.1f%%\n", i,
                         strict ? "strict" : "lenient", shape.rateHz, shape.depth, shape.seconds, cycles, truth,
                         cycles - truth, lfo.depth, 100.0 * (lfo.depth - shape.depth) / shape.depth);
            EXPECT_NEAR (cycles, truth, 0.5);
            // The tolerance scales with the depth: 0.4 may be off by 0.06, 1.0 by 0.15.
            EXPECT_NEAR (lfo.depth, shape.depth, 0.15 * shape.depth);
        }
    }

    // Lines without wobble: level, a slow glide, a scoop into the note and a slow wide drift.
    juce::Random noise (7);
    const std::function<double (double)> plain[] {
        [] (double) { return 0.0; },
        [] (double t) { return 2.0 * t; },
        [] (double t) { return -1.0 * std::exp (-12.0 * t); },
        [] (double t) { return 0.8 * std::sin (kTwoPi * 1.0 * t); },
    };

    // The slow drift swings as widely as much of the vibrato above but completes one cycle only,
    // so a wide swing alone must not lead to a capture.
    for (const auto& line : plain)
        for (const bool strict : { false, true })
        {
            // Adds noise of up to 0.01 either way. The generator runs on between takes, so the two
            // parameter sets see different noise on the same line.
            Note note = takeOfPoints (250, [&] (double t) { return line (t) + 0.01 * (2.0 * noise.nextDouble() - 1.0); });
            EXPECT_EQ (LFODetect::run (note, strict ? LfoDetectParams::strict() : LfoDetectParams::lenient()), 0);
        }
}
