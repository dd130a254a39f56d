#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One chord as the stamp tool places it: a name and the semitones above its root, ascending,
    starting at 0. */
struct ChordShape
{
    juce::String name;
    std::vector<int> intervals;

    /** A named, ordered list of shapes, as the stamp tool shows it. */
    struct Family
    {
        juce::String name;
        std::vector<ChordShape> shapes;
    };

    /** The built-in families, in order: "Single", "Intervals", "Triads", "7ths", "Extended",
        "Special". (The stamp tool's own "Custom" family follows them at index 6.) */
    static constexpr int kNumBuiltInFamilies = 6;
    static constexpr int kCustomFamilyIndex = 6;

    static const std::vector<Family>& getBuiltInFamilies();

    /** The built-in family at an index; any index outside 0..5 stands for "Single", so a stale or
        corrupt index still places a note rather than nothing. */
    static const Family& getBuiltInFamily (int index);
};
