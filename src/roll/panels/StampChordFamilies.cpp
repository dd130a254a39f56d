#include "roll/panels/StampChordFamilies.h"

#include "model/ChordShape.h"

juce::String getChordFamilyName (int family)
{
    if (family == ChordShape::kCustomFamilyIndex)
        return "Custom";

    // Any other index outside the built-in families reads as "Single", as the family list does.
    return ChordShape::getBuiltInFamily (family).name;
}
