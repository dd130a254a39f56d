#pragma once

#include "instruments/panels/BuiltInSamplerPanel.h"
#include "instruments/panels/BuiltInSynthPanel.h"

#include <functional>

/** The synth page's built-in instrument: the synth panel or the sampler panel, one at a time,
    filling the shell. The panels belong to the shell's owner. */
class BuiltInSynthShell : public juce::Component
{
public:
    BuiltInSynthShell (BuiltInSynthPanel& synthPanel, BuiltInSamplerPanel& samplerPanel);

    void showSynthPage();
    void showSamplerPage();
    bool isShowingSampler() const noexcept { return showingSampler; }

    void resized() override;

    /** The shell is the synth page's instrument. */
    bool active = false;

    /** A parameter of the built-in instrument changed. */
    std::function<void()> onParametersChanged;

private:
    BuiltInSynthPanel& synthPanel;
    BuiltInSamplerPanel& samplerPanel;
    bool showingSampler = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynthShell)
};
