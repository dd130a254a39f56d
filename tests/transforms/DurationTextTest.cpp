/*
 * Runs a table of beats and tempos through formatBeatsAsDuration and compares each text exactly.
 */
#include "transforms/DurationText.h"

#include <gtest/gtest.h>

// The Ramp and Strum readouts: milliseconds under a second (halves up), then seconds.

TEST (DurationText, BeatsReadAsMillisecondsThenSecondsAtTheTempo)
{
    // At 120 bpm 0.125 beats last 62.5 ms and read 63ms, while 1.999 beats last 999.5 ms and
    // already read 1.0s, not 1000ms. A tempo of 0 gives the 120 bpm text.
    const struct { double beats, bpm; const char* text; } cases[] = {
        { 0.25, 120.0, "125ms" },  { 0.0625, 120.0, "31ms" }, { 0.125, 120.0, "63ms" },
        { 1.998, 120.0, "999ms" }, { 1.999, 120.0, "1.0s" },  { 2.0, 120.0, "1.0s" },
        { 2.5, 120.0, "1.25s" },   { 3.0, 120.0, "1.5s" },    { 4.0, 60.0, "4.0s" },
        { 4.0, 20.0, "12.0s" },    { 0.125, 0.0, "63ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatBeatsAsDuration (c.beats, c.bpm), c.text) << c.beats << " beats at " << c.bpm;
}
