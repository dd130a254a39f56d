#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <mutex>

/** The per-processor plug-in scanner, built on first use with the synth host's format list.
    Scans run on its own threads, which its destructor joins; none runs until a scan starts. */
class PluginScanner
{
public:
    explicit PluginScanner (juce::AudioPluginFormatManager& formats);
    ~PluginScanner();

    /** Fills the table of known synths and their MPE support; called right after construction. */
    void buildKnownSynthTable();

    juce::AudioPluginFormatManager& getFormatManager() noexcept { return formatManager; }

    /** Called when a scan finishes, on the thread that ran it. */
    void setOnScanFinished (std::function<void()> callback);

    /** A scan has found plug-ins (none has run yet). */
    bool hasScanResults() const noexcept { return false; }

private:
    juce::AudioPluginFormatManager& formatManager;
    std::mutex callbackLock;
    std::function<void()> onScanFinished;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginScanner)
};
