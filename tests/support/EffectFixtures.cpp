/*
 * Resolves plug-in bundles to paths, giving an empty string for a missing one, and lets a test
 * wait for asynchronous loads by pumping messages on its own thread.
 */
#include "support/EffectFixtures.h"

#include "support/MessageQueue.h"

#include <thread>

namespace nvtest
{
namespace
{
/** The fixtures are built beside FixSynth, each in its own artefacts folder. */
juce::String siblingBundle (const juce::String& name)
{
#ifdef NV_FIX_SYNTH_BINARY
    const juce::String synthBinary (NV_FIX_SYNTH_BINARY);
    // Replaces the name wherever it occurs in the path, so folders and file name change together.
    const auto binary = juce::File (synthBinary.replace ("FixSynth", name));
    const auto bundle = binary.getParentDirectory().getParentDirectory().getParentDirectory();
    return bundle.isDirectory() ? bundle.getFullPathName() : juce::String();
#else
    juce::ignoreUnused (name);
    return {};
#endif
}
} // namespace

juce::String fixFxBundle() { return siblingBundle ("FixFx"); }
juce::String fixMidiGenBundle() { return siblingBundle ("FixMidiGen"); }
juce::String fixManyBundle() { return siblingBundle ("FixMany"); }

juce::String installedEffect (const juce::String& name)
{
    const auto bundle = juce::File ("/usr/lib/vst3").getChildFile (name + ".vst3");
    return bundle.isDirectory() ? bundle.getFullPathName() : juce::String();
}

std::function<void (bool, const juce::String&)> LoadTold::completion()
{
    // The callback holds a plain pointer to this object, which must stay in place and alive until
    // the load has reported.
    return [this] (bool wasOk, const juce::String& text)
    {
        ++calls;
        ok = wasOk;
        message = text;
    };
}

bool settleUntil (const std::function<bool()>& condition, int maxRounds)
{
    // Bounded by rounds, not by a clock the test asserts on: a scan child takes some 60 ms.
    for (int round = 0; round < maxRounds; ++round)
    {
        // Messages go out before the check, so a condition they fulfil is seen in the same round;
        // 2,000 failed rounds sleep for at least 10 seconds.
        dispatchPendingMessages();

        if (condition())
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return false;
}

void settleBriefly()
{
    constexpr int kRounds = 10;
    settleUntil ([] { return false; }, kRounds);
}
} // namespace nvtest
