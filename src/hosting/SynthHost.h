#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

/** The hosted instrument, played inside its own audio graph.

    The audio thread reaches the graph only through an atomic pointer and holds an in-use counter
    while it renders; the message thread withdraws the pointer and waits for the counter to reach
    0 before it changes or releases the graph. No plug-in loading lives here yet: a fresh host has
    no plug-in and renders nothing. */
class SynthHost
{
public:
    /** midiOutputMode: the processor's output mode (0 MPE, 1 pitch wheel), read when a
        plug-in is configured. */
    explicit SynthHost (const std::atomic<int>* midiOutputMode);
    ~SynthHost();

    void prepareToPlay (double sampleRate, int blockSize);

    /** The hosted plug-in as a new "HostedPlugin" element, never null. */
    std::unique_ptr<juce::XmlElement> getState();

    /** Loads the plug-in a "HostedPlugin" element names and gives it its saved state. */
    void restoreState (const juce::XmlElement& hostedPlugin);

    /** Removes the hosted plug-in and lowers the restore flag. */
    void unloadPlugin();
    void removePluginNode();

    bool isPluginLoaded() const noexcept;

    /** Writes the hosted plug-in's own state (its getStateInformation bytes) to the file, with
        the audio thread kept out of the graph while it is read. False, writing nothing, without a
        plug-in or when the file cannot be written. */
    bool writePluginStateToFile (const juce::File& file);

    /** The hosted plug-in's own editor, made now; null without a plug-in or when it has none. */
    std::unique_ptr<juce::AudioProcessorEditor> createPluginEditor();

    /** The node of a plug-in that left the graph. Whoever holds it keeps the plug-in alive: a
        removal on another thread hands it to the message thread, so that no editor of the plug-in
        outlives it. */
    using RemovedPlugin = juce::AudioProcessorGraph::Node::Ptr;

    /** Called on the removing thread after the plug-in's node left the graph, with that node; the
        plug-in is deleted when the last holder lets go of it. */
    std::function<void (RemovedPlugin)> onPluginRemoved;

    /** Puts a created plug-in into the graph as the hosted instrument, in place of one already
        there: the last step of loading one. */
    void hostPlugin (std::unique_ptr<juce::AudioProcessor> plugin, const juce::String& name, const juce::String& filePath);

    /** The play head handed to the hosted plug-in at the next processBlock. */
    void setPlayHead (juce::AudioPlayHead* playHead) noexcept;

    // audio thread: no allocation, no waiting
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;

    /** Stores null into the audio thread's graph pointer and waits, yielding, until the audio
        thread has left the graph. */
    void withdrawAudioGraph() noexcept;

    /** The graph releases its resources and is marked unprepared; withdraw it first. */
    void releaseGraphResources();
    bool isGraphPrepared() const noexcept { return graphPrepared; }

    int getPluginLatencySamples() const;
    /** Sets parameter `index` of the hosted plug-in without waiting: host automation and the audio
        block call it while the message thread may be unloading the plug-in. False when no plug-in
        is loaded; true, with the value dropped, while the graph is withdrawn for a change. An
        index at or beyond the plug-in's parameter count is ignored.
        audio thread: no allocation, no waiting */
    bool trySetPluginParameter (int index, float value) noexcept;

    /** The loaded plug-in's parameters by index; empty without a plug-in. */
    juce::Array<juce::AudioProcessorParameter*> getPluginParameters() const;

    juce::AudioPluginFormatManager& getFormatManager() noexcept { return formatManager; }
    juce::String getPluginName() const { return pluginName; }
    std::uint32_t getGeneration() const noexcept { return generation.load(); }

    /** Raised while a restore's load is pending; the instance link raises it itself between
        unloadPlugin and restoreState. */
    bool restorePending = false;

private:
    const std::atomic<int>* const midiOutputMode;
    juce::AudioPluginFormatManager formatManager;
    juce::AudioProcessorGraph graph;
    std::atomic<juce::AudioProcessorGraph*> audioGraph { nullptr };
    std::atomic<int> graphInUse { 0 };
    bool graphPrepared = false;
    std::atomic<std::uint32_t> generation { 0 };
    juce::AudioProcessorGraph::Node::Ptr pluginNode;
    std::atomic<bool> pluginLoaded { false };
    juce::String pluginName;
    juce::String pluginFilePath;
    std::atomic<juce::AudioPlayHead*> nextPlayHead { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthHost)
};
