#include "voice/panel/input/InputControlRules.h"

#include <algorithm>
#include <cmath>

namespace inputcontrolrules
{
double highCutStartHz (float storedHz) noexcept
{
    return std::isfinite (storedHz) && storedHz >= kHighCutLowestShownHz ? (double) storedHz : kHighCutTopHz;
}

double gainAfterFix (double gainDb, double clipFixDb) noexcept
{
    return std::isfinite (clipFixDb) && clipFixDb > 0.0 ? gainDb - clipFixDb : gainDb;
}

juce::Array<juce::File> listVoicePresetFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.mvp");

    // A stable sort keeps two names that differ only in case in the folder's own order.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });
    return files;
}
} // namespace inputcontrolrules
