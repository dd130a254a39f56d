/*
 * Keeps one constant table of named knob settings and serves it by pointer, so a caller holds a
 * preset without owning or freeing it, and can later hand it back to learn whether the live knobs
 * have drifted from it.
 */
#include "voice/calibration/CorrectionPresets.h"

#include <cmath>

namespace correctionpresets
{
namespace
{
constexpr std::array<CorrectionPreset, 6> kPresets { { { "Natural", { 55, 40, 50, 40, 5 } },
                                                       { "Flat holds", { 100, 5, 0, 0, 7 } },
                                                       { "Hard tune", { 100, 5, 0, 0, 3 } },
                                                       { "Expressive", { 40, 90, 70, 70, 5 } },
                                                       { "Smooth glides", { 70, 140, 90, 30, 9 } },
                                                       { "No correction", { 0, 40, 50, 40, 5 } } } };
} // namespace

const CorrectionPreset* getCorrectionPresets (int& count) noexcept
{
    count = (int) kPresets.size();
    return kPresets.data();
}

const CorrectionPreset* presetForId (int id) noexcept
{
    return id >= 1 && id <= (int) kPresets.size() ? &kPresets[(size_t) (id - 1)] : nullptr;
}

bool knobsMoved (const CorrectionPreset& preset, const KnobValues& knobs) noexcept
{
    // The test is negated so that NaN, for which the comparison is false, counts as moved. Against
    // a preset value of 55, 55.4 still matches while 55.5 does not.
    for (size_t i = 0; i < knobs.size(); ++i)
        if (! (std::abs (knobs[i] - preset.knobs[i]) < kMovedBy))
            return true;

    return false;
}

juce::String loadedTitle (const CorrectionPreset& preset)
{
    return juce::String (preset.name) + " loaded";
}
} // namespace correctionpresets
