/*
 * Names chord families and inversions and computes an inversion's offsets, in plain functions that
 * share no state.
 */
#include "roll/panels/stamps/StampChordFamilies.h"

#include "model/ChordShape.h"

#include <algorithm>

namespace
{
constexpr int kOctave = 12;
} // namespace

juce::String getChordFamilyName (int family)
{
    if (family == ChordShape::kCustomFamilyIndex)
        return "Custom";

    return ChordShape::getBuiltInFamily (family).name;
}

std::vector<int> applyChordInversion (std::vector<int> offsets, int n)
{
    if (n <= 0 || offsets.size() < 2)
        return offsets;

    // Three tones hold n = 5 to 2 steps, since a third would only give the root chord an octave
    // up.
    const int steps = std::min (n, static_cast<int> (offsets.size()) - 1);

    for (int i = 0; i < steps; ++i)
    {
        offsets.front() += kOctave;
        // Sorting puts the next lowest tone in front for the following step.
        std::sort (offsets.begin(), offsets.end());
    }

    for (auto& offset : offsets)
        offset -= kOctave;

    return offsets;
}

juce::String getInversionName (int n)
{
    switch (n)
    {
        case 1:  return "1st Inv";
        case 2:  return "2nd Inv";
        case 3:  return "3rd Inv";
        default: return "Root";
    }
}
