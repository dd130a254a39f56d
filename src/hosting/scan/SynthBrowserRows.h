#pragma once

#include "hosting/scan/ScanResult.h"

/** What the synth browser's four tier lists show for a set of scan results and a search text. */
struct SynthBrowserRows
{
    juce::Array<ScanResult> mpe, basic, unknown, incompatible;

    /** The built-in synth, always offered first among the MPE synths. */
    static ScanResult builtInSynthEntry();

    /** The MPE tier: the product's own synth pinned first (the last one listed wins), then the
        synths ready for MPE out of the box, then the rest, each group by name ignoring case. The
        other tiers keep the results' order. Effect classes are never listed. A search text, trimmed and ignoring case, keeps only
        the names that contain it, the pinned entry included; blanks search for nothing. */
    static SynthBrowserRows build (const juce::Array<ScanResult>& results, const juce::String& searchText);
};
