#include "hosting/SynthHost.h"

namespace
{
using NodeID = juce::AudioProcessorGraph::NodeID;
using Connection = juce::AudioProcessorGraph::Connection;

/** Turns on the instance's first parameter whose name holds both "mpe" and "enable". */
void switchOnMpe (juce::AudioPluginInstance& instance)
{
    for (auto* parameter : instance.getParameters())
    {
        const auto name = parameter->getName (128).toLowerCase();

        if (name.contains ("mpe") && name.contains ("enable"))
        {
            if (parameter->getValue() < 0.5f)
                parameter->setValueNotifyingHost (1.0f);

            return;
        }
    }
}
} // namespace

bool SynthHost::insertCreatedInstance (const juce::PluginDescription& description, std::unique_ptr<juce::AudioPluginInstance> instance)
{
    if (instance == nullptr)
        return false;

    appendBreadcrumb ("  [1] Plugin instance created OK (" + juce::String (instance->getBusCount (false)) + " output buses, "
                      + juce::String (instance->getBusCount (true)) + " input buses)");

    // The audio thread may still be inside an instance that this one replaces, with the scratch
    // buffer the insertion resizes.
    pauseAudio();
    graph.suspendProcessing (true);
    bool inserted = false;

    {
        const juce::ScopedLock lock (graph.getCallbackLock());
        inserted = insertGuarded (description, instance.release());
    }

    graph.suspendProcessing (false);

    if (! inserted)
    {
        restoringFromState = false;
        removePluginNode();
        appendBreadcrumb ("  [FAIL] Load callback failed or crashed (SEH caught)");
    }

    return inserted;
}

bool SynthHost::insertGuarded (const juce::PluginDescription& description, juce::AudioPluginInstance* instance)
{
    // Linux has no structured exceptions to catch an access violation inside the plug-in.
    return insertPluginIntoGraph (description, instance);
}

bool SynthHost::insertPluginIntoGraph (const juce::PluginDescription& description, juce::AudioPluginInstance* instance)
{
    // [2] Every output bus on, so that a multi-output synth plays all its voices.
    const int outputBuses = instance->getBusCount (false);
    appendBreadcrumb ("  [2] Configuring output buses (nativeMaxOuts=" + juce::String (instance->getTotalNumOutputChannels())
                      + ", buses=" + juce::String (outputBuses) + ")...");

    if (outputBuses > 1)
    {
        appendBreadcrumb ("  [2b] Multi-bus: enabling all " + juce::String (outputBuses) + " output buses");

        for (int i = 0; i < outputBuses; ++i)
            if (auto* bus = instance->getBus (false, i))
                bus->enable (true);
    }
    else if (outputBuses == 1)
    {
        auto* bus = instance->getBus (false, 0);
        bus->enable (true);

        if (bus->getCurrentLayout() != juce::AudioChannelSet::stereo())
            bus->setCurrentLayout (juce::AudioChannelSet::stereo());
    }

    if (instance->getBusCount (true) > 0)
        instance->getBus (true, 0)->enable (true);

    // Counted once the buses are on: counted before, a synth whose aux pairs start disabled would
    // render all its channels into a stereo buffer and never be folded.
    pluginOutputChannels = juce::jmax (2, instance->getTotalNumOutputChannels());

    if (prepared)
    {
        scratchBuffer.setSize (pluginOutputChannels, blockSize);
        scratchBuffer.clear();
        rebuildSubBlockViews();
    }

    appendBreadcrumb ("  [3] Graph exclusively gated for node insertion...");

    if (pluginNode != nullptr)
    {
        appendBreadcrumb ("  [3b] Removing stale plugin node...");
        graph.removeNode (NodeID { pluginNodeId });
        pluginNode = nullptr;
    }

    ++lastNodeId;
    pluginNodeId = lastNodeId;
    appendBreadcrumb ("  [4] Adding plugin to graph...");
    pluginNode = graph.addNode (std::unique_ptr<juce::AudioProcessor> (instance), NodeID { pluginNodeId });

    if (pluginNode == nullptr)
    {
        appendBreadcrumb ("  [FAIL] graph.addNode returned nullptr");
        return false;
    }

    currentDescription = description;
    currentFilePath = description.fileOrIdentifier;

    appendBreadcrumb ("  [5] Connecting MIDI + audio...");
    const auto midiChannel = juce::AudioProcessorGraph::midiChannelIndex;

    for (const Connection connection : { Connection { { NodeID { midiInputNodeId }, midiChannel }, { NodeID { pluginNodeId }, midiChannel } },
                                         Connection { { NodeID { pluginNodeId }, 0 }, { NodeID { audioOutputNodeId }, 0 } },
                                         Connection { { NodeID { pluginNodeId }, 1 }, { NodeID { audioOutputNodeId }, 1 } } })
    {
        if (graph.canConnect (connection) && ! graph.isConnected (connection))
            graph.addConnection (connection);
    }

    muteSamplesRemaining = (int) (kMuteSecondsAfterInsert * sampleRate);
    renderedSinceInsert = false;

    // No default state document is carried for any instrument: a new instance keeps its own. An
    // instrument known to start with its MPE switch off has it turned on when it plays in MPE
    // mode, unless the sketch brings back the user's own setting.
    appendBreadcrumb ("  [6] Applying default preset...");
    const bool pitchWheel = outputModeSource != nullptr && outputModeSource->load() == 1;

    if (! pitchWheel && ! restoringFromState && pluginNode != nullptr && description.name.toLowerCase().contains ("vital"))
        switchOnMpe (*instance);

    restoringFromState = false;

    appendBreadcrumb ("  [7] Sending MPE configuration...");
    pendingMpeMemberChannels = pitchWheel ? 0 : kMpeMemberChannels;

    pluginLoaded = true;

    // Published only while prepared: between releaseResources and the next prepare the instance
    // would be called unprepared.
    if (prepared)
        audioPlugin.exchange (instance, std::memory_order_seq_cst);

    appendBreadcrumb (juce::String ("  [8] Load complete ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94")) + " success");
    return true;
}
