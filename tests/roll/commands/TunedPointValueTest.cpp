/*
 * Checks that a value drawn at a curve point, in semitones above its note, lands on the nearest
 * whole pitch plus what the tuning and the reference pitch add. Each table row is one call, and
 * the result is again an offset in semitones from the note, not an absolute pitch.
 */
#include "roll/commands/TunedPointValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nvtest
{
namespace
{
/** Degree k lies k x step cents off. */
Tuning tuningOf (int intervals, double step, bool rootDependent = false)
{
    Tuning tuning;
    tuning.numIntervals = intervals;
    tuning.rootDependent = rootDependent;

    // Even a tuning of 0 intervals gets 12 offsets here, so the row without degrees cannot pass
    // merely because the list is empty.
    for (int k = 0; k < std::max (intervals, 12); ++k)
        tuning.centOffsets.push_back (k * step);

    return tuning;
}
} // namespace

TEST (TunedPointValue, ANearestWholePitchPlusTheTuningsCents)
{
    // In semitones, not cents: 1200 x log2 (442 / 440) is about 7.85 cents, so about 0.0785.
    const double cents442 = 1200.0 * std::log2 (442.0 / 440.0) / 100.0;

    struct Case { int note; double value; Tuning tuning; int root; double hz; double expected; const char* why; };
    const Case cases[] = {
        { 60, 0.3,  tuningOf (12, 0.0),  0, 440.0,   0.0,           "the nearest semitone, no offset" },
        { 60, 0.3,  tuningOf (12, 0.0),  0, 442.0,   cents442,      "a reference of 442 Hz lifts by about 7.85 cents" },
        { 60, 0.3,  tuningOf (12, 0.0),  0, 440.005, 0.0,           "within 0.01 Hz of 440 adds nothing" },
        { 60, -0.5, tuningOf (12, 1.0),  0, 440.0,   0.0,           "59.5 rounds away from zero to 60 (degree 0)" },
        { 60, 1.6,  tuningOf (12, 1.0),  0, 440.0,   2.02,          "62: degree 2" },
        { 67, 0.0,  tuningOf (19, 10.0), 5, 440.0,   1.1,           "19 steps, not root-dependent: pitch class 7 is step 11" },
        { 67, 0.2,  tuningOf (12, 10.0, true), 2, 440.0, 0.5,       "root-dependent: 67 is degree 5 above D" },
        { 60, 0.3,  tuningOf (0, 10.0),  0, 442.0,   0.0,           "no degrees (a damaged file): no cents, no division by zero" },
    };

    // For example 60 + 1.6 rounds to 62, whose degree 2 adds 2 cents: 2 + 0.02 = 2.02.
    for (const auto& c : cases)
        EXPECT_NEAR (tunedPointValue (c.note, c.value, c.tuning, c.root, c.hz), c.expected, 1e-9) << c.why;

    EXPECT_NEAR (cents442, 0.0785, 1e-4);
}
} // namespace nvtest
