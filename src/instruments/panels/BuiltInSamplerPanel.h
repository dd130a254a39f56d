#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BuiltInSampler;

/** The built-in sampler's page inside the built-in instrument shell. It knows the sampler it
    edits; its controls come with the sampler's panel itself. */
class BuiltInSamplerPanel : public juce::Component
{
public:
    BuiltInSamplerPanel() = default;

    void setSource (BuiltInSampler& sampler);
    BuiltInSampler* getSource() const noexcept { return source; }

private:
    BuiltInSampler* source = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSamplerPanel)
};
