#include "hosting/SynthHost.h"

void SynthHost::loadPluginFromFile (const juce::String&, LoadCompletion) {}
void SynthHost::beginPluginLoad (const juce::PluginDescription&, std::uint64_t, LoadCompletion) {}
void SynthHost::onPluginInstanceCreated (std::unique_ptr<juce::AudioPluginInstance>, const juce::String&,
                                         const juce::PluginDescription&, std::uint64_t, LoadCompletion) {}
