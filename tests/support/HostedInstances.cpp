/*
 * Gets plug-ins into a host under test: it locates bundles, scans them for descriptions, creates
 * instances and inserts them without the host's own loading threads. insertBundle chains these
 * steps, while settleLoads serves tests that do start a load through the host. Paths come from
 * build definitions, and a bundle that was not built yields an empty string. Some helpers record a
 * test failure and still return, so callers must cope with an empty description or a null
 * instance.
 */
#include "support/HostedInstances.h"

#include "support/MessageQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace nvtest
{
bool insertInstance (SynthHost& host, std::unique_ptr<juce::AudioPluginInstance> instance,
                     const juce::String& name, const juce::String& path)
{
    // Just these two fields are filled in; the rest of the description keeps its defaults.
    juce::PluginDescription description;
    description.name = name;
    description.fileOrIdentifier = path;
    return host.insertCreatedInstance (description, std::move (instance));
}

// The binary lives at <name>.vst3/Contents/x86_64-linux/<name>.so. Builds that make no fixture
// bundles (the sanitizer builds) find none.
#ifdef NV_FIX_SYNTH_BINARY
namespace
{
juce::String bundleOf (const char* binary)
{
    // The three parents of the binary are the architecture folder, Contents and the bundle folder
    // itself.
    return juce::File (binary).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}
} // namespace

juce::String fixSynthBundle() { return bundleOf (NV_FIX_SYNTH_BINARY); }
juce::String fixSynth6Bundle() { return bundleOf (NV_FIX_SYNTH6_BINARY); }
juce::String fixVitalBundle() { return bundleOf (NV_FIX_VITAL_BINARY); }
juce::String fixCrashBundle() { return bundleOf (NV_FIX_CRASH_BINARY); }
juce::String fixHangBundle() { return bundleOf (NV_FIX_HANG_BINARY); }
#else
juce::String fixSynthBundle() { return {}; }
juce::String fixSynth6Bundle() { return {}; }
juce::String fixVitalBundle() { return {}; }
juce::String fixCrashBundle() { return {}; }
juce::String fixHangBundle() { return {}; }
#endif

juce::File sharedPluginsFolder()
{
    // The environment variable wins over the built-in folder, and one that is set but empty counts
    // as unset.
    if (const char* chosen = std::getenv ("NV_SHARED_VST3_DIR"); chosen != nullptr && *chosen != 0)
        return juce::File (juce::String::fromUTF8 (chosen));

#ifdef NV_SHARED_VST3_DIR
    return juce::File (NV_SHARED_VST3_DIR);
#else
    return {};
#endif
}

juce::String notAPluginBundle()
{
#ifdef NV_TEST_FIXTURES_DIR
    return juce::File (NV_TEST_FIXTURES_DIR).getChildFile ("plugins/NotAPlugin.vst3").getFullPathName();
#else
    return {};
#endif
}

juce::PluginDescription describeBundle (SynthHost& host, const juce::String& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* format : host.getFormatManager().getFormats())
        format->findAllTypesForFile (found, bundle);

    // The expectation records the failure without leaving the function, so an empty description
    // goes back to the caller.
    EXPECT_FALSE (found.isEmpty()) << bundle;
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

juce::String sharedBundle (const juce::String& fileName)
{
#ifdef NV_SHARED_VST3_DIR
    const auto bundle = juce::File (NV_SHARED_VST3_DIR).getChildFile (fileName);
    // The bundle is a folder, so a plain file of the same name counts as absent.
    return bundle.isDirectory() ? bundle.getFullPathName() : juce::String();
#else
    juce::ignoreUnused (fileName);
    return {};
#endif
}

juce::PluginDescription describeClass (SynthHost& host, const juce::String& bundle, const juce::String& className)
{
    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* format : host.getFormatManager().getFormats())
        format->findAllTypesForFile (found, bundle);

    // A missing class records no test failure, unlike an empty scan in describeBundle, so the
    // caller has to check the result.
    for (auto* description : found)
        if (description->name == className)
            return *description;

    return {};
}

std::unique_ptr<juce::AudioPluginInstance> createFromBundle (SynthHost& host, const juce::PluginDescription& description)
{
    juce::String error;
    auto instance = host.getFormatManager().createPluginInstance (description, host.sampleRate, host.blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

bool insertBundle (SynthHost& host, const juce::String& bundle)
{
    const auto description = describeBundle (host, bundle);
    auto instance = createFromBundle (host, description);
    // The null check comes first, so the host is not asked to insert an instance that could not be
    // made.
    return instance != nullptr && host.insertCreatedInstance (description, std::move (instance));
}

juce::AudioProcessorParameter* findParameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (128) == name)
            return parameter;

    return nullptr;
}

void settleLoads (SynthHost& host)
{
    // Joined scans may post messages, and delivered messages may start further scans, so one pass
    // is not enough. The limit of 100 rounds turns an endless exchange into a test failure.
    for (int round = 0; round < 100; ++round)
    {
        std::vector<std::thread> threads;

        {
            // The threads are taken out under the lock but joined after it is released, so a scan
            // that needs the mutex can still finish.
            const std::lock_guard<std::mutex> lock (host.scanThreadsMutex);
            threads.swap (host.scanThreads);
        }

        for (auto& thread : threads)
            thread.join();

        // The joined threads stay in the local vector, so a round that joined any is followed by
        // another. With one scan that posts one message, round 1 joins and delivers, and round 2
        // finds nothing and returns. Dispatching stands first in the condition so that it runs in
        // every round.
        if (dispatchPendingMessages() == 0 && threads.empty())
            return;
    }

    ADD_FAILURE() << "the load never settled";
}
} // namespace nvtest
