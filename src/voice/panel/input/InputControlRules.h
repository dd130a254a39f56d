#pragma once

#include <juce_core/juce_core.h>

/** The INPUT tab's and the preset strip's decisions that need no control: where HIGH CUT starts
    from a stored corner, the gain "FIX" leaves, and which preset files the strip lists in what
    order. The panel applies them; tests read them without a panel. The knob texts and the
    loudness range they share with other callbacks live in callbacks/PanelCallbackRules.h. */
namespace inputcontrolrules
{
/** HIGH CUT's top, which reads "Off": a low-pass corner below 1 kHz is no setting it can show. */
constexpr double kHighCutTopHz = 20000.0, kHighCutLowestShownHz = 1000.0;

/** The value HIGH CUT starts from: the stored low-pass corner from 1 kHz up, else (off, or a
    corner the knob cannot show) its top. */
double highCutStartHz (float storedHz) noexcept;

/** The gain GAIN moves to when "FIX" is pressed: lowered by the recommended reduction when there
    is one (above 0 dB), else where it is. */
double gainAfterFix (double gainDb, double clipFixDb) noexcept;

/** The voice presets the strip offers: the "*.mvp" files directly inside folder, by file name
    without regard to case, so "A", "b" and "c" list in that order whatever the file system's own
    order or case rules. */
juce::Array<juce::File> listVoicePresetFiles (const juce::File& folder);
} // namespace inputcontrolrules
