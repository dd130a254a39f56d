#pragma once

#include <juce_core/juce_core.h>

// What an end-to-end run of the standalone app left behind for its check: the settings file the
// app wrote on quit (named by NV_E2E_SAVED_SETTINGS) and the plug-in state inside it.

namespace nvtest
{
/** The run's settings file; a default File when the test runs on its own. */
inline juce::File savedSettingsFile()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}));
}

/** The plug-in state in the run's settings file; empty when there is none. */
inline juce::MemoryBlock savedPluginState()
{
    juce::MemoryBlock state;

    if (const auto settings = juce::parseXML (savedSettingsFile()))
        for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                state.fromBase64Encoding (value->getStringAttribute ("val"));

    return state;
}
} // namespace nvtest
