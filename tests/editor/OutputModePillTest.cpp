/*
 * Checks the text an OutputModePill builds from its public fields, and that the measured width
 * follows that text.
 */
#include "editor/toolbar/OutputModePill.h"

#include <gtest/gtest.h>

TEST (OutputModePill, TextNamesTheModeAndItsRanges)
{
    struct Case
    {
        bool pitchWheel;
        int bend, wheel;
        const char* text;
    };

    const Case cases[] = {
        { true, 12, 2, "PW: 12st" },
        { false, 48, 2, "PW: 2st   MPE: 48st" },
        { false, 48, 0, "MPE: 48st" },
        { false, 96, 12, "PW: 12st   MPE: 96st" },
    };

    for (const auto& c : cases)
    {
        OutputModePill pill;
        pill.pitchWheelMode = c.pitchWheel;
        pill.bendRange = c.bend;
        pill.wheelRange = c.wheel;
        EXPECT_EQ (pill.getText(), juce::String (c.text));
    }

    // Both pills keep the same defaults otherwise, so a difference in width can come only from
    // wheelRange and the text it gives.
    OutputModePill shortText, longText;
    longText.wheelRange = 2;
    shortText.wheelRange = 0;
    EXPECT_GT (longText.getTextWidth(), shortText.getTextWidth());
}
