#include "hosting/FxMixerPanel.h"

#include "hosting/FxChain.h"
#include "ui/foundation/Settings.h"

int fxMixerPanelWidth()
{
    return (int) (330.0f * Settings::get().getUiScale());
}

FxMixerPanel::FxMixerPanel (NorvalentoAudioProcessor& processorToMix) : processor (processorToMix)
{
    juce::ignoreUnused (processor);

    // Until its rows and slots are drawn the panel shows nothing over the roll, so every press goes
    // through to what lies under it (the notes, an open dialog).
    setInterceptsMouseClicks (false, false);
}

int FxMixerPanel::getPreferredHeight() const
{
    const int unscaled = kFixedHeight + kNumRows * kRowHeight + FxChain::kNumSlots * kSlotHeight;
    return (int) ((float) unscaled * Settings::get().getUiScale());
}

void FxMixerPanel::showOpenFxEditorWindows()
{
    for (auto& window : openFxEditorWindows)
        if (window != nullptr)
            window->setVisible (true);
}
