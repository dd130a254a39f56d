#pragma once

#include "hosting/SlotChannelFold.h"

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

/** Makes a created instance ready to join its owner, whose state mutex the caller holds: the
    best layout it accepts (`fold`), the owner's rate and block size, prepared when the owner is. */
template <typename Owner>
void readyForInstall (const Owner& owner, juce::AudioPluginInstance& instance, SlotChannelFold& fold);

/** "No plugin found in " and the file's name. */
juce::String nothingFoundMessage (const juce::String& path);

template <typename Owner>
void readyForInstall (const Owner& owner, juce::AudioPluginInstance& instance, SlotChannelFold& fold)
{
    fold.chooseLayout (instance);
    fold.prepare (owner.blockSize);
    instance.setRateAndBufferSizeDetails (owner.sampleRate, owner.blockSize);

    if (owner.prepared)
        instance.prepareToPlay (owner.sampleRate, owner.blockSize);
}
} // namespace SlotPluginLoad
