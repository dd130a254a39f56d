#include "roll/panels/stamps/StampChordFamilies.h"

#include "model/ChordShape.h"

#include <algorithm>

juce::String getChordFamilyName (int family)
{
    if (family == ChordShape::kCustomFamilyIndex)
        return "Custom";

    // Any other index outside the built-in families reads as "Single", as the family list does.
    return ChordShape::getBuiltInFamily (family).name;
}

std::vector<int> applyChordInversion (std::vector<int> intervals, int n)
{
    std::sort (intervals.begin(), intervals.end());

    if (intervals.empty())
        return intervals;

    for (int i = 0; i < n; ++i)
    {
        intervals.front() += 12;
        std::sort (intervals.begin(), intervals.end());
    }

    return intervals;
}
