#include "hosting/SynthHost.h"

#include "hosting/BreadcrumbLog.h"
#include "hosting/HostedCallSeam.h"
#include "hosting/SynthHostFiles.h"
#include "platform/ScanChild.h"
#include "ui/foundation/Settings.h"

namespace
{
using IoProcessor = juce::AudioProcessorGraph::AudioGraphIOProcessor;

/** Empties the hazard slot on every way out of a block, an exception's too. */
struct HazardRelease
{
    std::atomic<juce::AudioPluginInstance*>& slot;
    ~HazardRelease() { slot.exchange (nullptr, std::memory_order_seq_cst); }
};
} // namespace

SynthHost::SynthHost()
{
    formatManager.addFormat (new juce::VST3PluginFormat());
    addIoNodes();
}

SynthHost::~SynthHost()
{
    // Posted steps and scan threads that still hold the token do nothing from here on.
    *aliveToken = false;

    // A scan child still describing a plug-in goes first: its thread is joined below.
    ScanChild::kill (scanChildPid.load());
    pauseAudio();

    std::vector<std::thread> threads;

    {
        const std::lock_guard<std::mutex> lock (scanThreadsMutex);
        threads.swap (scanThreads);
    }

    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();

    graph.suspendProcessing (true);
    ++loadGeneration;
    loadInProgress = false;
    restoringFromState = false;
    removePluginNode();
    graph.releaseResources();
    graph.clear();
}

//==================================================================================================
void SynthHost::prepareToPlay (double newSampleRate, int newBlockSize)
{
    pauseAudio();

    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    prepared = true;

    graph.setPlayConfigDetails (0, 2, newSampleRate, newBlockSize);
    graph.prepareToPlay (newSampleRate, newBlockSize);

    {
        // An insertion on the message thread resizes the same scratch buffer and views.
        const juce::ScopedLock lock (graph.getCallbackLock());
        const int channels = juce::jmax (2, pluginOutputChannels);

        if (newBlockSize != scratchBuffer.getNumSamples() || channels != scratchBuffer.getNumChannels())
            scratchBuffer.setSize (channels, juce::jmax (0, newBlockSize));

        scratchBuffer.clear();
        rebuildSubBlockViews();
    }

    // Room for the configuration message and a busy block's MIDI; only ever grows.
    pluginMidi.ensureSize (kMidiStorageBytes);

    resumeAudio();
}

void SynthHost::releaseResources()
{
    pauseAudio();
    graph.releaseResources();
    prepared = false;
}

void SynthHost::rebuildSubBlockViews()
{
    subBlockViews.clear();

    if (pluginOutputChannels < 3 || blockSize <= 0)
        return;

    // A view for every block length: the audio thread renders into exactly n samples without
    // building a buffer of its own.
    subBlockViews.reserve ((size_t) blockSize + 1);
    subBlockViews.emplace_back();

    auto* const* channels = scratchBuffer.getArrayOfWritePointers();

    for (int length = 1; length <= blockSize; ++length)
        subBlockViews.emplace_back (channels, pluginOutputChannels, length);
}

void SynthHost::setPlayHead (juce::AudioPlayHead* newPlayHead) noexcept
{
    playHead.store (newPlayHead, std::memory_order_relaxed);
}

//==================================================================================================
// audio thread: no allocation, no waiting
void SynthHost::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi, true);
}

void SynthHost::renderOfflineBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi, false);
}

// audio thread: no allocation, no waiting
void SynthHost::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool muteAfterInsert)
{
    // Take the published instance into the hazard slot, and make sure it was still published
    // once the slot held it: a writer that withdrew it in between waits for the slot to empty.
    juce::AudioPluginInstance* instance = nullptr;

    for (;;)
    {
        instance = audioPlugin.load (std::memory_order_seq_cst);
        audioInUse.exchange (instance, std::memory_order_seq_cst);

        if (audioPlugin.load (std::memory_order_seq_cst) == instance)
            break;
    }

    const HazardRelease release { audioInUse };
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    if (instance == nullptr || instance->isSuspended())
    {
        buffer.clear();
        return;
    }

    instance->setPlayHead (playHead.load (std::memory_order_relaxed));

    if (numSamples <= 0)
    {
        buffer.clear();
        return;
    }

    // A fresh instance plays nothing for its first two seconds: many synths click or blare while
    // they settle after loading. Its MIDI is dropped with the block.
    for (int remaining = muteAfterInsert ? muteSamplesRemaining.load() : 0; remaining > 0;)
    {
        if (muteSamplesRemaining.compare_exchange_weak (remaining, juce::jmax (0, remaining - numSamples)))
        {
            buffer.clear();
            return;
        }
    }

    const bool folds = pluginOutputChannels > numChannels;

    if (folds && (scratchBuffer.getNumChannels() < pluginOutputChannels || scratchBuffer.getNumSamples() < numSamples
                  || numSamples >= (int) subBlockViews.size()))
    {
        buffer.clear();
        return;
    }

    pluginMidi.clear();

    if (const int members = pendingMpeMemberChannels.exchange (-1); members >= 0)
    {
        // The MPE configuration message (RPN 6 on the lower zone's master channel), then the
        // null RPN so that later data entry changes nothing.
        const juce::uint8 messages[][3] = { { 0xB0, 101, 0 }, { 0xB0, 100, 6 }, { 0xB0, 6, (juce::uint8) (members & 0x7F) },
                                            { 0xB0, 101, 127 }, { 0xB0, 100, 127 } };

        for (const auto* message : messages)
            pluginMidi.addEvent (message, 3, 0);
    }

    pluginMidi.addEvents (midi, 0, numSamples, 0);
    renderedSinceInsert.store (true, std::memory_order_release);

    if (! folds)
    {
        buffer.clear();
        renderGuarded (*instance, buffer, pluginMidi);
        return;
    }

    auto& view = subBlockViews[(size_t) numSamples];

    // Zeroed by hand: the views share one buffer, so another view's flag cannot say it is clear.
    for (int ch = 0; ch < view.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (view.getWritePointer (ch), numSamples);

    renderGuarded (*instance, view, pluginMidi);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        if (view.hasBeenCleared())
        {
            if (! buffer.hasBeenCleared())
                buffer.clear (ch, 0, numSamples);
        }
        else
        {
            buffer.copyFrom (ch, 0, view, ch, 0, numSamples);
        }
    }

    // Extra stereo pairs (a synth's aux outputs) join the main pair.
    for (int extra = 2; extra < pluginOutputChannels; extra += 2)
    {
        buffer.addFrom (0, 0, view, extra, 0, numSamples);

        if (extra + 1 < pluginOutputChannels && numChannels > 1)
            buffer.addFrom (1, 0, view, extra + 1, 0, numSamples);
    }
}

namespace
{
std::atomic<HostedCallSeam::Call> enteringHostedInstance { nullptr };
std::atomic<HostedCallSeam::Call> leftHostedInstance { nullptr };
} // namespace

void HostedCallSeam::setForTests (Call enteringInstance, Call leftInstance) noexcept
{
    enteringHostedInstance.store (enteringInstance);
    leftHostedInstance.store (leftInstance);
}

bool SynthHost::renderGuarded (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (const auto entering = enteringHostedInstance.load (std::memory_order_relaxed))
        entering();

    // Linux has no structured exceptions to turn a crash inside the plug-in into silence.
    instance.processBlock (buffer, midi);

    if (const auto left = leftHostedInstance.load (std::memory_order_relaxed))
        left();

    return true;
}

//==================================================================================================
void SynthHost::pauseAudio() noexcept
{
    audioPlugin.exchange (nullptr, std::memory_order_seq_cst);

    // Sequentially consistent on both sides: a reader that counted itself in either sees the
    // null pointer or is seen here.
    while (audioInUse.load (std::memory_order_seq_cst) != nullptr || parameterCallsInside.load (std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

void SynthHost::resumeAudio() noexcept
{
    const juce::ScopedLock lock (graph.getCallbackLock());

    // Between releaseResources and the next prepare the instance stays withdrawn: it would be
    // called unprepared.
    if (isPluginLoaded() && prepared && pluginNode != nullptr)
        audioPlugin.exchange (dynamic_cast<juce::AudioPluginInstance*> (pluginNode->getProcessor()), std::memory_order_seq_cst);
}

// audio thread: no allocation, no waiting
bool SynthHost::trySetPluginParameter (int index, float value) noexcept
{
    if (! isPluginLoaded())
        return false;

    // Counted in before the pointer is read: pauseAudio then either sees this call or leaves it
    // the null pointer, so an unload never frees the instance under a value being set.
    parameterCallsInside.fetch_add (1, std::memory_order_seq_cst);

    if (auto* instance = audioPlugin.load (std::memory_order_seq_cst))
    {
        const auto& parameters = instance->getParameters();

        if (juce::isPositiveAndBelow (index, parameters.size()))
            parameters.getUnchecked (index)->setValue (value);
    }

    parameterCallsInside.fetch_sub (1, std::memory_order_seq_cst);
    return true;
}

//==================================================================================================
void SynthHost::unloadPlugin()
{
    {
        // Unloading empties the sketch's synth, an unrestored one too.
        const juce::ScopedLock lock (graph.getCallbackLock());
        keptHostedPlugin.reset();
        keptUntilRendered = false;
    }

    ++loadGeneration;
    loadInProgress = false;
    restoringFromState = false;
    removePluginNode();
}

void SynthHost::removePluginNode()
{
    // Windows that show the instance's editor go while the instance still exists.
    if (onBeforePluginRemoved)
        onBeforePluginRemoved();

    // Learn never listens to an instance on its way out.
    detachLearnListener();
    learning = false;

    pluginLoaded = false;
    pauseAudio();
    graph.suspendProcessing (true);

    RemovedPlugin removed;

    {
        const juce::ScopedLock lock (graph.getCallbackLock());

        if (pluginNode != nullptr)
        {
            removed = std::move (pluginNode);
            pluginNode = nullptr;
            resetGraph();
        }

        currentDescription = juce::PluginDescription();
        currentFilePath = {};
        pluginOutputChannels = 2;
    }

    graph.suspendProcessing (false);

    // The callback may keep the node: the instance then lives until its holder lets go.
    if (removed != nullptr && onPluginRemoved)
        onPluginRemoved (std::move (removed));
}

void SynthHost::resetGraph()
{
    graph.clear();

    if (prepared)
    {
        graph.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        graph.prepareToPlay (sampleRate, blockSize);
    }

    addIoNodes();
}

void SynthHost::addIoNodes()
{
    graph.addNode (std::make_unique<IoProcessor> (IoProcessor::midiInputNode), juce::AudioProcessorGraph::NodeID { midiInputNodeId });
    graph.addNode (std::make_unique<IoProcessor> (IoProcessor::audioOutputNode), juce::AudioProcessorGraph::NodeID { audioOutputNodeId });
}

void SynthHost::requestMpeConfiguration (int memberChannels)
{
    if (pluginNode != nullptr)
        pendingMpeMemberChannels = juce::jlimit (0, kMpeMemberChannels, memberChannels);
}

void SynthHost::addRecentPath (const juce::String& path)
{
    recentPaths.removeString (path);
    recentPaths.insert (0, path);

    while (recentPaths.size() > kMaxRecentPaths)
        recentPaths.remove (recentPaths.size() - 1);
}

//==================================================================================================
juce::AudioPluginInstance* SynthHost::getHostedInstance() const
{
    return pluginNode != nullptr ? dynamic_cast<juce::AudioPluginInstance*> (pluginNode->getProcessor()) : nullptr;
}

juce::String SynthHost::getPluginName() const
{
    const juce::ScopedLock lock (graph.getCallbackLock());
    return pluginNode != nullptr ? currentDescription.name : juce::String();
}

int SynthHost::getPluginLatencySamples() const
{
    auto* instance = getHostedInstance();
    return instance != nullptr ? instance->getLatencySamples() : 0;
}

std::unique_ptr<juce::AudioProcessorEditor> SynthHost::createPluginEditor()
{
    auto* instance = getHostedInstance();

    if (instance == nullptr || ! instance->hasEditor())
        return nullptr;

    return std::unique_ptr<juce::AudioProcessorEditor> (instance->createEditorIfNeeded());
}

//==================================================================================================
juce::File SynthHost::getDescriptionCacheFolder()
{
    return getAppDataFolder().getChildFile ("plugin_cache");
}

juce::File SynthHost::getDescriptionCachePath (const juce::String& pluginPath)
{
    return getDescriptionCacheFolder().getChildFile (SynthHostFiles::cacheFileName (pluginPath));
}

std::vector<juce::PluginDescription> SynthHost::readCachedDescriptions (const juce::String& pluginPath)
{
    return SynthHostFiles::readCachedDescriptions (getDescriptionCachePath (pluginPath), pluginPath);
}

void SynthHost::writeCachedDescriptions (const juce::String& pluginPath, const std::vector<juce::PluginDescription>& descriptions)
{
    SynthHostFiles::writeCachedDescriptions (getDescriptionCachePath (pluginPath), pluginPath, descriptions);
}

juce::File SynthHost::getScanSentinelPath (const juce::String& pluginPath)
{
    return getAppDataFolder().getChildFile (SynthHostFiles::sentinelFileName (pluginPath));
}

juce::File SynthHost::getDeadmanFilePath()
{
    return getAppDataFolder().getChildFile ("plugin_load_inflight.deadman");
}

void SynthHost::writeDeadman (const juce::PluginDescription& description)
{
    SynthHostFiles::writeDeadman (getDeadmanFilePath(), description);
}

juce::File SynthHost::getBreadcrumbLogPath()
{
    return getAppDataFolder().getChildFile ("plugin_load_breadcrumbs.log");
}

void SynthHost::appendBreadcrumb (const juce::String& text)
{
    // One log per per-user folder: a running program has one, so its log's size is looked at once;
    // the tests move the per-user folder between cases and get a fresh log with it.
    static std::mutex mutex;
    static std::unique_ptr<BreadcrumbLog> log;
    const auto path = getBreadcrumbLogPath();
    const std::lock_guard<std::mutex> lock (mutex);

    if (log == nullptr || log->getFile() != path)
        log = std::make_unique<BreadcrumbLog> (path);

    log->append (text);
}
