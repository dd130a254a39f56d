/*
 * Locates the VST3 bundle on disk and opens the first plug-in found in it through the framework's
 * hosting, filling in its description beside the instance.
 */
#include "support/BuiltPlugin.h"

namespace nvtest
{
juce::File builtBundle()
{
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("NV_PLUGIN_BUNDLE", {});

    if (chosen.isNotEmpty())
        return juce::File (chosen);

    // The binary lives at Norvalento.vst3/Contents/<arch>/Norvalento.so.
    return juce::File (NV_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (juce::PluginDescription& description,
                                                            juce::String& error, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtBundle().getFullPathName());

    // An empty scan leaves description untouched; if creating the instance fails further down,
    // description has already been overwritten and the format supplies the error text.
    if (found.isEmpty())
    {
        error = "no plug-in in " + builtBundle().getFullPathName();
        return nullptr;
    }

    description = *found.getFirst();
    return format.createInstanceFromDescription (description, 48000.0, blockSize, error);
}
} // namespace nvtest
