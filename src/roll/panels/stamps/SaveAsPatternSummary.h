#pragma once

#include "roll/panels/stamps/PatternStamp.h"

/** The Save-as-Pattern card's line about the phrase: its note count, length in beats with one
    decimal and pitch span, as "6 notes | 4.0 beats | 7st span". */
juce::String describePatternForSaving (const PatternStamp& pattern);
