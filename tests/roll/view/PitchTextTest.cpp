#include "roll/view/PitchText.h"

#include <gtest/gtest.h>

TEST (PitchText, TypedNamesReadAsFractionalPitches)
{
    const struct
    {
        const char* text;
        double pitch;
    } cases[] = {
        { "G#5", 68.0 },
        { "C4 +40", 48.4 },
        { "Eb3 -20", 38.8 },
        { "a", 69.0 },             // octave 5 when none is typed
        { "  d#  ", 63.0 },
        { "Db", 61.0 },
        { "Cb5", 59.0 },           // a flat below C stays in the octave typed
        { "B#4", 60.0 },
        { "C-1", -12.0 },
        { "C-", 60.0 },            // a minus without a digit is no octave, and as cents it is 0
        { "E 12", 64.0 },          // the octave follows the letter directly; 12 without a sign is no cents
        { "C5+", 60.0 },
        { "C5 +12.5", 60.125 },
        { "C5 +7xyz", 60.07 },     // whatever follows the number is ignored
        // After the letter B a "b" is no flat, and the octave is then never read.
        { "Bb4", 71.0 },
        { "Bb3", 71.0 },
        { "bb", 71.0 },
        { "Bb-1", 71.0 },
        { "Ab4", 56.0 },
        // One octave digit: whatever follows it is ignored.
        { "C10", 12.0 },
        { "G#10", 20.0 },
        { "C100", 12.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (parsePitchText (c.text), c.pitch, 1e-9) << c.text;

    EXPECT_NEAR (parsePitchText (juce::String::fromUTF8 ("F#4+15\xc2\xa2")), 54.15, 1e-9) << "a trailing cent sign";
    EXPECT_NEAR (parsePitchText (juce::String::fromUTF8 ("F#4 -15\xc2\xa2\xc2\xa2")), 53.85, 1e-9);
}

TEST (PitchText, WhatIsNoPitchGivesMinusOne)
{
    for (const char* text : { "", "   ", "H4", "4", "#", "x" })
        EXPECT_EQ (parsePitchText (text), -1.0) << "\"" << text << "\"";
}
