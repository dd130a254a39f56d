#include "processor/NorvalentoAudioProcessor.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/InstanceRegistry.h"
#include "ui/foundation/Settings.h"

#include <cmath>

//==================================================================================================
juce::Optional<juce::AudioPlayHead::PositionInfo> NorvalentoAudioProcessor::NorvalentoPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setPpqPosition (ppqPosition);
    info.setIsPlaying (playing);
    return info;
}

//==================================================================================================
NorvalentoAudioProcessor::NorvalentoAudioProcessor()
    : AudioProcessor (makeBuses()),
      voiceBus (drawReaderId()),
      synthHost (&midiOutputMode),
      aliveToken (std::make_shared<float> (0.0f)),
      aliveWeak (aliveToken),
      recordedNoteRing (static_cast<size_t> (kRecordedNoteRingSize))
{
    voiceOfKey.fill (-1);

    Settings::get().runningAsPlugin = wrapperType != wrapperType_Standalone;

    addHostParameters();
    registerInstance();
}

NorvalentoAudioProcessor::~NorvalentoAudioProcessor()
{
    // Instances linked to this one unlink while it is still whole.
    InstanceRegistry::get().unregisterInstance (this);

    suspendProcessing (true);
    juce::Thread::sleep (kShutdownSettleMs);

    // Late host automation must reach nothing once the members start to go.
    for (auto* parameter : mappedParams)
        if (parameter != nullptr)
            parameter->valueCallback = nullptr;

    synthHost.unloadPlugin();
    withdrawAndReleaseHostedGraph();
}

juce::AudioProcessor::BusesProperties NorvalentoAudioProcessor::makeBuses()
{
    // The voice input is off until the user routes a microphone track to it.
    return BusesProperties()
        .withOutput (kOutputBusName, juce::AudioChannelSet::stereo(), true)
        .withInput (kSidechainBusName, juce::AudioChannelSet::stereo(), false);
}

std::uint64_t NorvalentoAudioProcessor::drawReaderId()
{
    auto& random = juce::Random::getSystemRandom();
    const auto high = static_cast<std::uint32_t> (random.nextInt());
    const auto low = static_cast<std::uint32_t> (random.nextInt());
    return (static_cast<std::uint64_t> (high) << 32) | low | 1u;
}

void NorvalentoAudioProcessor::addHostParameters()
{
    for (int index = 0; index < MappableParameter::kNumParameters; ++index)
    {
        auto parameter = std::make_unique<MappableParameter> (index);
        parameter->valueCallback = [this] (int i, float value) { onMappedParameterChanged (i, value); };
        mappedParams[(size_t) index] = parameter.get();
        addParameter (parameter.release());
    }

    // Moved after every state load so that the host records a change.
    auto undoGuard = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "_undo_guard", 0 }, "_internal",
                                                                  juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
    undoGuardParam = undoGuard.get();
    addParameter (undoGuard.release());

    auto playTrigger = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "play_trigger", 0 }, "Play Trigger",
                                                                    juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f);
    playTriggerParam = playTrigger.get();
    addParameter (playTrigger.release());
}

void NorvalentoAudioProcessor::registerInstance()
{
    auto& registry = InstanceRegistry::get();
    registry.registerInstance (this,
                               [this] { return noteStore.getVersion(); },
                               [this] { return noteStore.copyNotes(); });
    registry.addRemovalListener (this, [this] (NorvalentoAudioProcessor* removed) { onRegistryInstanceRemoved (removed); });
}

//==================================================================================================
bool NorvalentoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A missing output bus reads as disabled and is refused with it.
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    for (const auto& input : layouts.inputBuses)
        if (! (input.isDisabled() || input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo()))
            return false;

    return true;
}

void NorvalentoAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const juce::ScopedLock lock (processorLock);

    currentSampleRate = sampleRate;
    currentBlockSize = maximumBlockSize;
    engine.prepare();

    if (wrapperType != wrapperType_Standalone)
        prepareVoiceInput (sampleRate, maximumBlockSize);

    synthHost.prepareToPlay (sampleRate, maximumBlockSize);
    recordOffsetMs = Settings::get().getRecordOffsetMs();
    fxChain.prepareToPlay (sampleRate, maximumBlockSize);
    prepareMidiGenerator (sampleRate, maximumBlockSize);
    builtInSynth.prepare (sampleRate);
    builtInSampler.prepare (sampleRate);

    voiceOfKey.fill (-1);
    resetHeldCues();
    prepareAudioBlockScratch();
}

void NorvalentoAudioProcessor::prepareVoiceInput (double sampleRate, int hostBlockSize)
{
    if (! voiceBus.isOpen())
        voiceBus.open (voiceBusIndex);

    // Room for four host blocks of voice-bus audio, so a late sender can catch up.
    const int scratchSamples = juce::jmax (kMinVoiceBusScratch, kVoiceBusScratchBlocks * hostBlockSize);
    voiceBusScratch.setSize (1, scratchSamples);

    if (recorder.usesOwnAudioDevice)
        return;

    recorder.prepareForHostInput (sampleRate, true);

    if (sampleRate > 0.0 && recorder.isHostInputMode()
        && std::abs (recorder.storedSampleRate - sampleRate) >= kSampleRateRestartHz)
    {
        if (recorder.analysisThread != nullptr && recorder.analysisThread->isThreadRunning())
        {
            recorder.stopAnalysisThread (kAnalysisStopTimeoutMs);
            recorder.prepareForHostInput (sampleRate, recorder.lastStartRestart);
        }
        else
        {
            recorder.storedSampleRate = sampleRate;
        }
    }
}

void NorvalentoAudioProcessor::prepareMidiGenerator (double sampleRate, int hostBlockSize)
{
    const int generatorBlock = juce::jmax (kMinGeneratorBlock, hostBlockSize);

    // The generator runs before the processor lock is tried, so its scratch changes under its
    // own slot lock.
    const SlotSpinLock::ScopedLock lock (midiGenerator.slotLock);
    midiGenerator.sampleRate = sampleRate;
    midiGenerator.blockSize = generatorBlock;

    if (midiGenerator.scratch.getNumChannels() != MidiGeneratorSlot::kScratchChannels
        || midiGenerator.scratch.getNumSamples() != generatorBlock)
    {
        midiGenerator.scratch.setSize (MidiGeneratorSlot::kScratchChannels, generatorBlock);
        midiGenerator.scratch.clear();
    }

    if (midiGenerator.plugin != nullptr)
    {
        midiGenerator.plugin->setRateAndBufferSizeDetails (sampleRate, generatorBlock);
        midiGenerator.plugin->prepareToPlay (sampleRate, generatorBlock);
    }

    midiGenerator.prepared = true;
}

void NorvalentoAudioProcessor::prepareAudioBlockScratch()
{
    for (auto* list : { &expandedSketchNotes, &polyPlayNotes, &cuePlayNotes, &mergedCueNotes })
        list->reserve ((size_t) kWorkingListReserve);

    expandedSketchBuilt = false;

    // Only grows: a buffer already this large keeps its storage.
    for (auto* buffer : { &outMidi, &fxMidi, &passThroughMidi })
        buffer->ensureSize (kMidiScratchBytes);
}

void NorvalentoAudioProcessor::releaseResources()
{
    fxChain.releaseResources();

    {
        const SlotSpinLock::ScopedLock lock (midiGenerator.slotLock);

        if (midiGenerator.plugin != nullptr)
            midiGenerator.plugin->releaseResources();

        midiGenerator.prepared = false;
    }

    const juce::ScopedLock lock (processorLock);
    engine.reset();
    withdrawAndReleaseHostedGraph();
}

void NorvalentoAudioProcessor::withdrawAndReleaseHostedGraph()
{
    synthHost.withdrawAudioGraph();
    synthHost.releaseGraphResources();
}

void NorvalentoAudioProcessor::resetHeldCues() noexcept
{
    heldCue.fill (-1);
    heldCount = 0;
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

//==================================================================================================
void NorvalentoAudioProcessor::updateLatency()
{
    int sum = 0;

    {
        const SlotSpinLock::ScopedLock lock (fxChain.slotLock);
        sum = fxChain.sumActiveLatencySamples();
    }

    fxLatencySamples = sum;
    refreshReportedLatency();
}

void NorvalentoAudioProcessor::refreshReportedLatency()
{
    if (fxChain.slotLock.tryLock())
    {
        fxLatencySamples = fxChain.sumActiveLatencySamples();
        fxChain.slotLock.unlock();
    }

    int total = fxLatencySamples;

    if (internalAudioEnabled && synthHost.isPluginLoaded())
        total += synthHost.getPluginLatencySamples();

    if (total == reportedLatencySamples)
        return;

    reportedLatencySamples = total;

    if (total != getLatencySamples())
        setLatencySamples (total); // tells the host that the latency changed
}

//==================================================================================================
void NorvalentoAudioProcessor::onRegistryInstanceRemoved (NorvalentoAudioProcessor* removed)
{
    if (removed == nullptr)
        return;

    if (synthLinkSource == removed)
        synthLinkSource = nullptr;

    if (notesLinkSource == removed)
        notesLinkSource = nullptr;
}

bool NorvalentoAudioProcessor::serviceAudioEvents (Note& out)
{
    if (audioEventMailbox.full.load (std::memory_order_acquire))
    {
        const auto sequence = audioEventMailbox.sequence;
        const int cueIndex = audioEventMailbox.values[0];
        const int note = audioEventMailbox.values[1];

        // A learn restarted or cancelled since the audio thread posted makes the event stale.
        if (sequence == learnSequence.load() && cueIndex == learnCueIndex.load()
            && cueIndex >= 0 && cueIndex < (int) triggerCues.size() && note >= 0 && note <= 127)
        {
            auto& cue = triggerCues[(size_t) cueIndex];
            cue.note = note;
            cue.anyKey = false;
            commitTriggerChanges();
            learnCueIndex = -1;
        }

        audioEventMailbox.full.store (false, std::memory_order_release);
    }

    const auto read = recordedNoteRead.load (std::memory_order_relaxed);

    if (read == recordedNoteWrite.load (std::memory_order_acquire))
        return false;

    out = recordedNoteRing[(size_t) read];
    recordedNoteRead.store ((read + 1) % kRecordedNoteRingSize, std::memory_order_release);
    return true;
}

bool NorvalentoAudioProcessor::popRecordedEvent (RecordedEvent& out)
{
    const auto read = recordedEventRead.load (std::memory_order_relaxed);

    if (read == recordedEventWrite.load (std::memory_order_acquire))
        return false;

    out = recordedEventRing[(size_t) read];
    recordedEventRead.store ((read + 1) % kRecordedEventRingSize, std::memory_order_release);
    return true;
}

void NorvalentoAudioProcessor::commitTriggerChanges()
{
}

PluginScanner* NorvalentoAudioProcessor::getPluginScanner()
{
    if (pluginScanner == nullptr)
    {
        pluginScanner = std::make_unique<PluginScanner> (synthHost.getFormatManager());
        pluginScanner->buildKnownSynthTable();
    }

    return pluginScanner.get();
}

void NorvalentoAudioProcessor::onMappedParameterChanged (int, float)
{
}

MappableParameter* NorvalentoAudioProcessor::getMappedParameter (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, MappableParameter::kNumParameters) ? mappedParams[(size_t) index] : nullptr;
}

void NorvalentoAudioProcessor::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&)
{
}

std::unique_ptr<juce::XmlElement> NorvalentoAudioProcessor::makeStateRootXml() const
{
    return std::make_unique<juce::XmlElement> (kStateRootTag);
}

juce::AudioProcessorEditor* NorvalentoAudioProcessor::createEditor()
{
    return new NorvalentoAudioProcessorEditor (*this);
}
