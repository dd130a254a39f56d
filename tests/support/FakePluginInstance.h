#pragma once

#include "support/PluginInstanceStub.h"

#include <atomic>

namespace nvtest
{
/** A hosted plug-in that does nothing, for slots that must hold one (effects, generators). Counts
    the instances alive, so a test sees that an unloaded slot deleted its plug-in. */
class FakePluginInstance final : public PluginInstanceStub
{
public:
    explicit FakePluginInstance (const juce::String& nameToUse = "Fake Effect")
        : PluginInstanceStub (nameToUse, false,
                              BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                               .withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
        ++alive();
    }

    ~FakePluginInstance() override { --alive(); }

    static std::atomic<int>& alive()
    {
        static std::atomic<int> count { 0 };
        return count;
    }
};
} // namespace nvtest
