#include "hosting/SynthHost.h"

#include "io/SafeFileWrite.h"

#include <thread>

SynthHost::SynthHost (const std::atomic<int>* outputMode)
    : midiOutputMode (outputMode)
{
    formatManager.addFormat (new juce::VST3PluginFormat());
}

SynthHost::~SynthHost()
{
    withdrawAudioGraph();
    pluginNode = nullptr;
}

void SynthHost::prepareToPlay (double sampleRate, int blockSize)
{
    withdrawAudioGraph();
    graph.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    graph.prepareToPlay (sampleRate, blockSize);
    graphPrepared = true;
    audioGraph.store (&graph, std::memory_order_release);
}

std::unique_ptr<juce::XmlElement> SynthHost::getState()
{
    // Keep the audio thread out of the graph while the plug-in is read.
    withdrawAudioGraph();

    auto element = std::make_unique<juce::XmlElement> ("HostedPlugin");
    element->setAttribute ("filePath", pluginFilePath);
    element->createNewChildElement ("RecentPaths");

    if (graphPrepared)
        audioGraph.store (&graph, std::memory_order_release);

    return element;
}

void SynthHost::restoreState (const juce::XmlElement&)
{
    // Nothing can be hosted yet: the element's plug-in stays unloaded.
    restorePending = false;
}

void SynthHost::unloadPlugin()
{
    ++generation;
    pluginLoaded = false;
    pluginName = {};
    pluginFilePath = {};
    removePluginNode();
    restorePending = false;
}

void SynthHost::removePluginNode()
{
    if (pluginNode == nullptr)
        return;

    withdrawAudioGraph();
    pluginLoaded = false;
    RemovedPlugin removed = std::move (pluginNode);
    pluginNode = nullptr;
    graph.removeNode (removed->nodeID);

    if (graphPrepared)
        audioGraph.store (&graph, std::memory_order_release);

    // The callback may keep the node: the plug-in then lives until its holder lets go.
    if (onPluginRemoved)
        onPluginRemoved (std::move (removed));
}

void SynthHost::hostPlugin (std::unique_ptr<juce::AudioProcessor> plugin, const juce::String& name,
                            const juce::String& filePath)
{
    removePluginNode();

    if (plugin == nullptr)
        return;

    withdrawAudioGraph();
    pluginNode = graph.addNode (std::move (plugin));
    pluginName = name;
    pluginFilePath = filePath;
    ++generation;
    pluginLoaded = pluginNode != nullptr;

    if (graphPrepared)
        audioGraph.store (&graph, std::memory_order_release);
}

bool SynthHost::writePluginStateToFile (const juce::File& file)
{
    if (pluginNode == nullptr || pluginNode->getProcessor() == nullptr)
        return false;

    // A plug-in may not be asked for its state while it renders: the audio pauses for the read.
    juce::MemoryBlock state;
    withdrawAudioGraph();
    pluginNode->getProcessor()->getStateInformation (state);

    if (graphPrepared)
        audioGraph.store (&graph, std::memory_order_release);

    return saveFileSafely (file, state.getData(), state.getSize());
}

std::unique_ptr<juce::AudioProcessorEditor> SynthHost::createPluginEditor()
{
    if (pluginNode == nullptr)
        return nullptr;

    auto* plugin = pluginNode->getProcessor();

    if (plugin == nullptr || ! plugin->hasEditor())
        return nullptr;

    return std::unique_ptr<juce::AudioProcessorEditor> (plugin->createEditorIfNeeded());
}

bool SynthHost::isPluginLoaded() const noexcept
{
    return pluginLoaded.load (std::memory_order_acquire);
}

void SynthHost::setPlayHead (juce::AudioPlayHead* playHead) noexcept
{
    nextPlayHead.store (playHead, std::memory_order_relaxed);
}

// audio thread: no allocation, no waiting
void SynthHost::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    graphInUse.fetch_add (1, std::memory_order_seq_cst);

    if (auto* g = audioGraph.load (std::memory_order_seq_cst); g != nullptr && isPluginLoaded())
    {
        g->setPlayHead (nextPlayHead.load (std::memory_order_relaxed));
        g->processBlock (buffer, midi);
    }

    graphInUse.fetch_sub (1, std::memory_order_acq_rel);
}

// audio thread: no allocation, no waiting
bool SynthHost::trySetPluginParameter (int index, float value) noexcept
{
    if (! isPluginLoaded())
        return false;

    // The in-use count keeps the plug-in node alive: the message thread withdraws the graph
    // pointer and waits for the count to drop before it removes or replaces the node.
    graphInUse.fetch_add (1, std::memory_order_seq_cst);

    if (audioGraph.load (std::memory_order_seq_cst) != nullptr && isPluginLoaded() && pluginNode != nullptr)
    {
        const auto& parameters = pluginNode->getProcessor()->getParameters();

        if (juce::isPositiveAndBelow (index, parameters.size()))
            parameters.getUnchecked (index)->setValue (value);
    }

    graphInUse.fetch_sub (1, std::memory_order_acq_rel);
    return true;
}

void SynthHost::withdrawAudioGraph() noexcept
{
    // Sequentially consistent on both sides: the store must not pass the reading of the in-use
    // count, or a reader that has just counted itself in could still see the old graph.
    audioGraph.store (nullptr, std::memory_order_seq_cst);

    while (graphInUse.load (std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

void SynthHost::releaseGraphResources()
{
    graph.releaseResources();
    graphPrepared = false;
}

int SynthHost::getPluginLatencySamples() const
{
    return pluginNode != nullptr ? pluginNode->getProcessor()->getLatencySamples() : 0;
}

juce::Array<juce::AudioProcessorParameter*> SynthHost::getPluginParameters() const
{
    if (pluginNode == nullptr)
        return {};

    return pluginNode->getProcessor()->getParameters();
}
