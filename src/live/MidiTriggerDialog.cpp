#include "live/MidiTriggerDialog.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

int getMidiTriggerDialogWidth()
{
    return juce::roundToInt (492.0f * Settings::get().getUiScale());
}

void MidiTriggerDialog::updateSize()
{
    // A header, one row per cue and per mod route, and the footer: the rows the window's controls
    // fill.
    constexpr int kHeader = 120, kCueRow = 28, kRouteRow = 24, kFooter = 64, kMinimum = 260;
    const int routes = processor != nullptr ? static_cast<int> (processor->triggerModRoutes.size()) : 0;
    const int height = std::max (kMinimum, kHeader + kCueRow * static_cast<int> (cues.size()) + kRouteRow * routes + kFooter);
    setSize (getMidiTriggerDialogWidth(), juce::roundToInt (static_cast<float> (height) * Settings::get().getUiScale()));
}
