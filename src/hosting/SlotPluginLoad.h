#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** What the effect slots and the MIDI generator share when they load a plug-in from a file. */
namespace SlotPluginLoad
{
using Described = std::function<void (std::unique_ptr<juce::PluginDescription> description)>;

/** Finds the file's first plug-in description and hands it (null when there is none) to `then`
    on the message thread. A cached description is used at once; otherwise the file is described
    by the scan child on a thread of its own, so that a plug-in which crashes while it is scanned
    never takes this process down, and the result is cached for the next load. */
void describe (const juce::String& path, juce::AudioPluginFormatManager& formats, Described then);

/** "No plugin found in " and the file's name. */
juce::String nothingFoundMessage (const juce::String& path);

/** The text of a load whose plug-in refuses plain stereo. */
juce::String stereoRefusedMessage();

/** Switches off every bus but the main ones and asks for stereo on those that exist, so that the
    plug-in never reads or writes past the two channels it is given. False when it refuses. */
bool requestStereo (juce::AudioPluginInstance& instance);
} // namespace SlotPluginLoad
