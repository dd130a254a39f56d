#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

/** What the effect slots and the MIDI generator share when they load a plug-in from a file. */
namespace SlotPluginLoad
{
/** The description to load, or null and the text that says why there is none. */
using Described = std::function<void (std::unique_ptr<juce::PluginDescription> description, const juce::String& whyNot)>;

/** Finds the description of the file's class that pluginClass names (PluginDescriber::classIdOf),
    or with none named its first effect, else its first class, and hands it to `then` on the
    message thread. Cached descriptions are used at once; otherwise the file is described by the
    scan child on a thread of its own, so that a plug-in which crashes while it is scanned never
    takes this process down, and the result is cached for the next load. */
void describe (const juce::String& path, juce::AudioPluginFormatManager& formats, Described then,
               const juce::String& pluginClass = {});

using StillWanted = std::function<bool()>;
using PlayConfig = std::function<std::pair<double, int>()>;
using Created = std::function<void (std::unique_ptr<juce::AudioPluginInstance> instance)>;
using Failed = std::function<void (const juce::String& message)>;

/** The whole road of a load from a file: describe() it, then create its instance at the sample
    rate and block size `config` gives at that moment, and hand it to `created`. `stillWanted` is
    asked before each step: when a newer request or the owner's end has overtaken this one, the
    load stops quietly (a created instance is deleted). `failed` hears why nothing was made. */
void load (const juce::String& path, juce::AudioPluginFormatManager& formats, StillWanted stillWanted,
           PlayConfig config, Created created, Failed failed, const juce::String& pluginClass = {});

/** The owner's sample rate and block size (its defaults while unset), read under its state
    mutex: the host may be preparing it again on its own thread. */
template <typename Owner>
std::pair<double, int> currentPlayConfig (Owner& owner)
{
    const std::lock_guard<std::recursive_mutex> state (owner.stateMutex);
    return { owner.sampleRate > 0.0 ? owner.sampleRate : Owner::kDefaultSampleRate,
             owner.blockSize > 0 ? owner.blockSize : Owner::kDefaultBlockSize };
}

/** Makes a created instance ready to join its owner, whose state mutex the caller holds: stereo
    main buses only (requestStereo), the owner's rate and block size, prepared when the owner is.
    False, with `done` told why, when the plug-in refuses stereo. */
template <typename Owner, typename Done>
bool readyForInstall (const Owner& owner, juce::AudioPluginInstance& instance, const Done& done);

/** "No plugin found in " and the file's name. */
juce::String nothingFoundMessage (const juce::String& path);

/** The text of a load whose plug-in refuses plain stereo. */
juce::String stereoRefusedMessage();

/** Switches off every bus but the main ones and asks for stereo on those that exist, so that the
    plug-in never reads or writes past the two channels it is given. False when it refuses. */
bool requestStereo (juce::AudioPluginInstance& instance);

template <typename Owner, typename Done>
bool readyForInstall (const Owner& owner, juce::AudioPluginInstance& instance, const Done& done)
{
    if (! requestStereo (instance))
    {
        if (done)
            done (false, stereoRefusedMessage());

        return false;
    }

    instance.setRateAndBufferSizeDetails (owner.sampleRate, owner.blockSize);

    if (owner.prepared)
        instance.prepareToPlay (owner.sampleRate, owner.blockSize);

    return true;
}
} // namespace SlotPluginLoad
