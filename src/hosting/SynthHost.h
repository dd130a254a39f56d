#pragma once

#include "hosting/SynthRestoreNotice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** The hosted instrument: one VST3 instance kept as a node of a private audio graph.

    The graph owns the instance and carries the callback lock and suspension flag that gate every
    change of it; rendering does not go through the graph. The audio thread takes the published
    instance pointer (`audioPlugin`) into its hazard slot (`audioInUse`) and calls the instance
    directly; a writer withdraws the pointer and waits, yielding, for the slot to empty
    (`pauseAudio`), so the audio thread never waits for anyone.

    Fields carry the names the loading, state and learn code shares with this class. */
class SynthHost
{
public:
    SynthHost();
    ~SynthHost();

    //==============================================================================================
    /** Called first in every removal, on the removing thread, while the instance still exists:
        windows showing its editor close here. The editor installs it and empties it. */
    std::function<void()> onBeforePluginRemoved;

    /** The node of an instance that left the graph. Whoever holds it keeps the instance alive. */
    using RemovedPlugin = juce::AudioProcessorGraph::Node::Ptr;

    /** Called after the node left the graph, with that node. A removal off the message thread
        hands it to the message thread here, so that the instance outlives its open editor. */
    std::function<void (RemovedPlugin)> onPluginRemoved;

    //==============================================================================================
    /** The thread of the processor's prepareToPlay, or the export's render thread. */
    void prepareToPlay (double newSampleRate, int newBlockSize);

    /** The processor's releaseResources: the instance stays withdrawn until the next prepare. */
    void releaseResources();

    /** The play head handed to the instance at the next processBlock. */
    void setPlayHead (juce::AudioPlayHead* newPlayHead) noexcept;

    /** Renders the instance into the processor's output buffer from the block's MIDI: silence while
        there is none, while it is muted after an insertion, and when its extra outputs cannot be
        folded (a block longer than prepared). Extra stereo pairs are summed onto the two outputs.
        audio thread: no allocation, no waiting */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** processBlock for an offline render, which nobody hears live: never muted after an
        insertion, so a render's first notes sound. The render thread, the live audio held off. */
    void renderOfflineBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** Calls the instance's processBlock. Where the platform can turn an access violation inside
        the instance into an error, the block is cleared and false returned; here it is a plain
        call. */
    static bool renderGuarded (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer,
                               juce::MidiBuffer& midi);

    bool isPluginLoaded() const noexcept { return pluginLoaded.load (std::memory_order_acquire); }
    bool isGraphPrepared() const noexcept { return prepared; }

    /** Message thread. The instance held by the node, null when none. */
    juce::AudioPluginInstance* getHostedInstance() const;
    juce::String getPluginName() const;
    int getPluginLatencySamples() const;

    /** The instance's own editor, made now; null without an instance or when it has none. */
    std::unique_ptr<juce::AudioProcessorEditor> createPluginEditor();

    juce::AudioPluginFormatManager& getFormatManager() noexcept { return formatManager; }

    //==============================================================================================
    /** Supersedes every load under way and removes the instance. */
    void unloadPlugin();

    /** Takes the instance out of the graph, after onBeforePluginRemoved and once the audio thread
        has left it. Any thread but the audio thread. */
    void removePluginNode();

    /** Asks for an MPE configuration message with this many member channels (0..15), sent at the
        start of the next audible block. Only while an instance is loaded. */
    void requestMpeConfiguration (int memberChannels);

    /** Withdraws the instance from the audio thread and from automation and waits, yielding,
        until neither is inside it. Never on the audio thread. */
    void pauseAudio() noexcept;

    /** Publishes the instance again when one is loaded. */
    void resumeAudio() noexcept;

    void resetGraph();
    void addIoNodes();
    void rebuildSubBlockViews();

    /** Puts a created instance into the graph as the hosted instrument: buses, output count,
        connections, the two-second mute and the MPE configuration; every step leaves a
        breadcrumb. The caller holds the graph's callback lock and has suspended the graph. */
    bool insertPluginIntoGraph (const juce::PluginDescription& description, juce::AudioPluginInstance* instance);

    /** insertPluginIntoGraph behind the access-violation guard (a plain call here). */
    bool insertGuarded (const juce::PluginDescription& description, juce::AudioPluginInstance* instance);

    /** The insertion of a newly created instance as a whole, message thread: the graph suspended
        and locked around insertGuarded; on failure the host is left empty. */
    bool insertCreatedInstance (const juce::PluginDescription& description, std::unique_ptr<juce::AudioPluginInstance> instance);

    /** A load's completion: ok, and the message for the user when not ok. */
    using LoadCompletion = std::function<void (bool ok, const juce::String& message)>;

    /** Loads the plug-in file (a ".vst3" bundle or file) as the hosted instrument, asynchronously:
        its descriptions from the cache or from a scan in a child process, then the instance of the
        class pluginClass names (PluginDescriber::classIdOf), or with none named the file's first
        instrument. The completion runs at most once, on the message thread, and never for a
        superseded load. */
    void loadPluginFromFile (const juce::String& path, LoadCompletion onComplete, const juce::String& pluginClass = {});

    /** Message thread: writes the in-flight marker, removes the current instance and asks the
        format manager for the new one. Nothing when the generation has moved on. */
    void beginPluginLoad (const juce::PluginDescription& description, std::uint64_t generation, LoadCompletion done);

    /** Message thread: the format manager's answer for the load of that generation. */
    void onPluginInstanceCreated (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error,
                                  const juce::PluginDescription& description, std::uint64_t generation,
                                  LoadCompletion done);

    /** Puts the path first in recentPaths, once, keeping at most kMaxRecentPaths. */
    void addRecentPath (const juce::String& path);

    /** Sets parameter `index` of the instance from host automation, from any thread but never
        waiting: the value is dropped while the instance is withdrawn. False without an instance.
        audio thread: no allocation, no waiting */
    bool trySetPluginParameter (int index, float value) noexcept;

    //==============================================================================================
    // Learn: names the parameter the user touches in the instance's own editor, from its change
    // gestures and from comparing values with a snapshot. Message thread, except the listener.

    /** Catches the first parameter whose change gesture begins, on whatever thread the instance
        reports it; a parameter already caught is never overwritten. */
    struct LearnGestureListener final : public juce::AudioProcessorListener
    {
        explicit LearnGestureListener (std::atomic<int>* targetIndex) noexcept : target (targetIndex) {}

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;

        std::atomic<int>* target = nullptr;
    };

    /** Starts watching the current instance; without one nothing can be learnt. */
    void beginLearn();

    /** One look: -1 while nothing is learnt; else the parameter's index, its name written to
        name, and learning has ended. */
    int pollLearn (juce::String& name);

    /** Ends learning now and returns the parameter that moved most (by more than 0.001)
        or was touched, else -1. */
    int endLearn (juce::String& name);

    /** The common end of a successful learn: names parameter index and stops watching. */
    int finishLearn (int parameterIndex, juce::String& name);

    /** Removes the learn listener from the instance it listens to, if any. */
    void detachLearnListener();

    bool learning = false;
    std::vector<float> learnSnapshot;
    std::vector<bool> learnJitterMask;
    std::vector<std::uint8_t> learnMovedLastPoll;
    int learnPollCount = 0;
    std::atomic<int> learnedParameterIndex { -1 };
    LearnGestureListener learnListener { &learnedParameterIndex };
    juce::AudioPluginInstance* learnTarget = nullptr;

    //==============================================================================================
    /** The hosted plug-in as a new "HostedPlugin" element, never null. */
    std::unique_ptr<juce::XmlElement> getState();

    /** Loads the plug-in a "HostedPlugin" element names and gives it its saved state. */
    void restoreState (const juce::XmlElement& hostedPlugin);

    /** Writes the instance's own state to the file, the audio paused while it is read. False,
        writing nothing, without an instance or when the file cannot be written. */
    bool writePluginStateToFile (const juce::File& file);

    //==============================================================================================
    // The files in the per-user folder that keep loading cheap and recoverable.
    static juce::File getDescriptionCacheFolder();
    static juce::File getDescriptionCachePath (const juce::String& pluginPath);
    static std::vector<juce::PluginDescription> readCachedDescriptions (const juce::String& pluginPath);
    static void writeCachedDescriptions (const juce::String& pluginPath, const std::vector<juce::PluginDescription>& descriptions);
    static juce::File getScanSentinelPath (const juce::String& pluginPath);
    static juce::File getDeadmanFilePath();
    static void writeDeadman (const juce::PluginDescription& description);
    static juce::File getBreadcrumbLogPath();
    static void appendBreadcrumb (const juce::String& text);

    //==============================================================================================
    static constexpr std::uint32_t kMidiInputNodeId = 1;
    static constexpr std::uint32_t kAudioOutputNodeId = 2;
    static constexpr std::uint32_t kFirstPluginNodeId = 100;
    static constexpr double kMuteSecondsAfterInsert = 2.0;
    static constexpr int kMaxRecentPaths = 10;
    static constexpr int kMpeMemberChannels = 15;
    static constexpr size_t kMidiStorageBytes = 98312;

    std::shared_ptr<bool> aliveToken = std::make_shared<bool> (true);
    std::mutex scanThreadsMutex;
    std::mutex fileScanMutex;
    std::vector<std::thread> scanThreads;
    std::atomic<std::uint64_t> loadGeneration { 0 };

    juce::AudioProcessorGraph graph;
    juce::AudioPluginFormatManager formatManager;
    std::uint32_t midiInputNodeId = kMidiInputNodeId;
    std::uint32_t audioOutputNodeId = kAudioOutputNodeId;
    std::uint32_t pluginNodeId = kFirstPluginNodeId;
    std::uint32_t lastNodeId = kFirstPluginNodeId;
    juce::AudioProcessorGraph::Node::Ptr pluginNode;
    std::atomic<bool> pluginLoaded { false };
    std::atomic<juce::AudioPluginInstance*> audioPlugin { nullptr };
    std::atomic<juce::AudioPluginInstance*> audioInUse { nullptr };
    std::atomic<juce::AudioPlayHead*> playHead { nullptr };
    juce::PluginDescription currentDescription;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool prepared = false;
    std::atomic<int> muteSamplesRemaining { 0 };
    juce::AudioBuffer<float> scratchBuffer { 2, 0 };
    std::vector<juce::AudioBuffer<float>> subBlockViews;
    int pluginOutputChannels = 2;
    juce::MidiBuffer pluginMidi;
    std::atomic<int> pendingMpeMemberChannels { -1 };
    juce::StringArray recentPaths;
    juce::String currentFilePath;
    const std::atomic<int>* outputModeSource = nullptr;
    bool restoringFromState = false;
    std::atomic<bool> loadInProgress { false };
    std::atomic<int> loadCompletions { 0 };

    /** The "HostedPlugin" element of a restore that has not brought its instrument back (refused,
        pending, or failed): saved back unchanged, so the sketch keeps its synth until the user
        loads, unloads or switches one. Message thread. */
    std::unique_ptr<juce::XmlElement> keptHostedPlugin;

    /** The restored instrument is back with its state, but kept until it has rendered: some
        plug-ins only take a given state into their parameters when they next process, so a save
        before that would write what they had before it. Under the graph's callback lock. */
    bool keptUntilRendered = false;

    /** Why the last restore did not bring its synth back, for the editor to show; each new one
        counts up restoreNoticeSerial. Read and written under the graph's callback lock. */
    SynthRestoreNotice restoreNotice;
    std::atomic<int> restoreNoticeSerial { 0 };
    int restoreNoticeShown = 0;     // the serial an editor last showed; message thread

    /** Records a restore's failure, names the plug-in and where it was. */
    void noteRestoreProblem (SynthRestoreNotice::Kind kind, const juce::PluginDescription& description,
                             const juce::String& reason);

    /** The last restore notice, under the callback lock. */
    SynthRestoreNotice getRestoreNotice() const;

    /** Set by the audio thread when the instance renders a block, cleared by each insertion. */
    std::atomic<bool> renderedSinceInsert { false };

    /** The process id of the running scan child, 0 when none: the destructor kills it. */
    std::atomic<int> scanChildPid { 0 };

    /** Automation calls inside the instance, from any thread; pauseAudio waits for them too. */
    std::atomic<int> parameterCallsInside { 0 };

private:
    // audio thread: no allocation, no waiting
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool muteAfterInsert);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthHost)
};
