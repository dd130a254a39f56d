#pragma once

#include "hosting/SynthHost.h"

#include <memory>

namespace nvtest
{
/** Inserts an instance made by the test as the host's instrument, described by a name and a
    path, the way a finished load inserts one. */
bool insertInstance (SynthHost& host, std::unique_ptr<juce::AudioPluginInstance> instance,
                     const juce::String& name, const juce::String& path);

/** The bundles of the fixture instruments built with the tests. */
juce::String fixSynthBundle();
juce::String fixSynth6Bundle();

/** A bundle's first description, scanned with the host's format manager. */
juce::PluginDescription describeBundle (SynthHost& host, const juce::String& bundle);

/** A new instance of the bundle's instrument, made through the host's format manager at the
    host's rate and block size; null (and a failed expectation) when it cannot be made. */
std::unique_ptr<juce::AudioPluginInstance> createFromBundle (SynthHost& host, const juce::PluginDescription& description);

/** describeBundle, createFromBundle and the insertion in one. */
bool insertBundle (SynthHost& host, const juce::String& bundle);

/** The parameter of the instance with that name, or null. */
juce::AudioProcessorParameter* findParameterNamed (juce::AudioPluginInstance& instance, const juce::String& name);
} // namespace nvtest
