#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace nvtest
{
/** The VST3 bundle built with the tests (Norvalento.vst3), or the bundle NV_PLUGIN_BUNDLE names,
    so that a benchmark can measure an older build beside the current one. */
juce::File builtBundle();

/** An instance of the bundle made the way a host makes one, through the framework's own VST3
    hosting, at 48 kHz; null, with the reason in error, when it cannot be made. */
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (juce::PluginDescription& description,
                                                            juce::String& error, int blockSize = 256);
} // namespace nvtest
