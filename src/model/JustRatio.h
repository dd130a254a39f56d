#pragma once

#include <juce_core/juce_core.h>

/** One just-intonation ratio: its size in cents (1200 × log2 of the ratio, to three decimals) and
    its label. */
struct JustRatio
{
    double cents;
    const char* label;
};

/** The label of the just ratio nearest to an interval, folded into one octave ("3/2", "7/4"), or
    empty text when no ratio lies within 15 cents. The fold does not wrap past the octave: just
    below 1200 cents is not read as 1/1. */
juce::String justRatioLabel (double cents);
