#pragma once

#include "hosting/SynthHost.h"
#include "hosting/PluginDescriber.h"
#include "platform/ScanChild.h"

#include <atomic>
#include <cstdint>
#include <memory>

/** The scan of one plug-in file whose description is not cached, run on a thread of its own.
    The plug-in's code runs in the scan child, never in this process; a child that dies or hangs
    leaves the file's sentinel behind as a crash of the host would, so the next load skips it.
    Its results reach the host only through steps posted to the message thread, and only while the
    host lives and the load's generation is current. */
struct PluginScanJob
{
    SynthHost* host = nullptr;
    std::shared_ptr<bool> aliveToken;
    juce::String path;
    juce::String pluginClass;  // the class to load (PluginDescriber::classIdOf); empty: the first instrument
    juce::AudioPluginFormatManager* formatManager = nullptr;
    SynthHost::LoadCompletion onComplete;
    juce::String completionPath;
    std::uint64_t generation = 0;

    /** How long a scan child may run before it is killed as a hung plug-in; tests shorten it. */
    static inline std::atomic<int> scanTimeoutMs { ScanChild::kTimeoutMs };

    /** Scan thread. */
    void run();

    /** Message thread: the start-load step of a load from a file. Begins the pipeline with a
        completion that ends the load, records the path and tells the caller. */
    static void startLoad (SynthHost& host, const juce::PluginDescription& description, std::uint64_t generation,
                           const juce::String& path, SynthHost::LoadCompletion onComplete);

    /** Posts a step that runs only while the host lives and the generation is current. */
    static void postIfCurrent (SynthHost* host, std::shared_ptr<bool> alive, std::uint64_t generation,
                               std::function<void()> step);

    /** Message thread: the load of the class the file's descriptions hold, or the completion told
        that the class is gone. */
    static void startLoadOfClass (SynthHost& host, const std::vector<juce::PluginDescription>& descriptions,
                                  const juce::String& pluginClass, std::uint64_t generation, const juce::String& path,
                                  SynthHost::LoadCompletion onComplete);

    /** The text the user sees when the file's previous scan died. */
    static juce::String scanSkippedMessage();
};
