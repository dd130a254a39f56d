#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Starting points for live pitch correction: six named settings of the five correction knobs
    AUTO-TUNE, RETUNE, FLEX, HUMANIZE and SMOOTH, in the TUNE tab's preset box order (ids 1..6).
    Plain numbers, no GUI: the panel sets its knobs from them and watches the knobs drift away. */
namespace correctionpresets
{
constexpr int kNumKnobs = 5;
/** A knob this far or further from its preset's value means the user has made the setting theirs. */
constexpr double kMovedBy = 0.5;

/** Knob values: AUTO-TUNE %, RETUNE ms, FLEX %, HUMANIZE %, SMOOTH (frames). */
using KnobValues = std::array<double, kNumKnobs>;

struct CorrectionPreset
{
    const char* name;
    KnobValues knobs;
};

/** The six presets in box order; count receives their number. */
const CorrectionPreset* getCorrectionPresets (int& count) noexcept;
/** The preset of box id 1..6, or null for any other id. */
const CorrectionPreset* presetForId (int id) noexcept;
/** Any knob kMovedBy or more away from the preset's value (a value that is no number counts as moved). */
bool knobsMoved (const CorrectionPreset& preset, const KnobValues& knobs) noexcept;
/** The banner's title once a preset is loaded: its name + " loaded". */
juce::String loadedTitle (const CorrectionPreset& preset);
inline constexpr const char* kLoadedText = "Five correction knobs set. Adjust freely.";
} // namespace correctionpresets
