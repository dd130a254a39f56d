/*
 * Joins the plugin's components into one JUCE processor: it sets up the buses and host parameters,
 * prepares and releases the audio parts, reports latency and guards access to the shared document.
 * The constructor builds the parameters before it enters the instance in the registry, and the
 * destructor leaves the registry before it stops the audio. Preparing and releasing run under
 * processorLock. Document access goes through documentMutex, with stateReloadPending telling
 * whether a freshly loaded document still has to be copied in. Many of the remaining methods only
 * forward to the member that does the work.
 */
#include "processor/NorvalentoAudioProcessor.h"

#include "editor/OnlineServices.h"
#include "processor/InstanceRegistry.h"
#include "processor/SongEnd.h"
#include "processor/VoiceRoutes.h"
#include "ui/foundation/Settings.h"

#include <cmath>

//==================================================================================================
NorvalentoAudioProcessor::NorvalentoAudioProcessor (MidiPorts& midiPorts, MillisecondClock& midiClock,
                                                    MidiBridgeOut::Drive bridgeDrive)
    : AudioProcessor (makeBuses()),
      voiceBus (drawReaderId()),
      aliveToken (std::make_shared<float> (0.0f)),
      aliveWeak (aliveToken),
      hardwareMidiIn (midiPorts, midiClock),
      midiBridge (midiPorts, midiClock, bridgeDrive)
{
    // A cue loops while its key is held unless the user switches it off.
    triggerLoopWhileHeld.store (true);

    // The hosted synth reads the output mode when it configures a new instance for MPE.
    synthHost.outputModeSource = &midiOutputMode;

    // JUCE sets wrapperType while it constructs the base class, so the value can already be relied
    // on here.
    Settings::get().runningAsPlugin = wrapperType != wrapperType_Standalone;

    // Must come before registerInstance: it creates parameterMapping, which the mapping methods
    // use without a null check, and other instances can find this one once it is registered.
    addHostParameters();
    registerInstance();
    triggerSnapshots.commitTriggerChanges();

    // Last, so that a user who opted in is counted once per process, whichever instance the
    // host creates first.
    startSessionPing();
}

NorvalentoAudioProcessor::~NorvalentoAudioProcessor()
{
    // Instances linked to this one unlink while it is still whole.
    InstanceRegistry::get().unregisterInstance (this);

    // Suspending keeps further blocks from being processed, and the short sleep leaves time for
    // work already under way to finish before the members are taken apart.
    suspendProcessing (true);
    juce::Thread::sleep (kShutdownSettleMs);

    // Late host automation must reach nothing once the members start to go.
    for (auto* parameter : mappedParams)
        if (parameter != nullptr)
            parameter->valueCallback = nullptr;

    // No load may complete into a host that is going, and the audio thread must be out of the
    // instance before its node goes.
    synthHost.loadInProgress = false;
    synthHost.restoringFromState = false;
    synthHost.pauseAudio();
    synthHost.removePluginNode();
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
    // Both draws are signed ints. Converting them to unsigned 32-bit values first keeps a negative
    // low half from spreading ones over the high half when the two are joined.
    const auto high = static_cast<std::uint32_t> (random.nextInt());
    const auto low = static_cast<std::uint32_t> (random.nextInt());
    // Setting the lowest bit means the id can never be 0: two draws of 0 give 1. The other 63 bits
    // stay random.
    return (static_cast<std::uint64_t> (high) << 32) | low | 1u;
}

void NorvalentoAudioProcessor::addHostParameters()
{
    for (int index = 0; index < MappableParameter::kNumParameters; ++index)
    {
        auto parameter = std::make_unique<MappableParameter> (index);
        // The callback captures this, which is why the destructor clears every callback before the
        // members go.
        parameter->valueCallback = [this] (int i, float value) { onMappedParameterChanged (i, value); };
        mappedParams[(size_t) index] = parameter.get();
        // addParameter takes ownership, so mappedParams keeps only a plain pointer. The order of
        // these calls sets each parameter's index: the mappable ones come first, then the undo
        // guard, then the play trigger. Inserting one earlier would shift the indices after it.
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

    // The targets point at members of this instance, so the mapping must not be used once those
    // members are gone.
    HostParameterMapping::Targets targets;
    targets.trySetHostedInstrumentParameter = [this] (int index, float value) { return synthHost.trySetPluginParameter (index, value); };
    targets.builtInSynth = &builtInSynth;
    targets.useBuiltInSynth = &useBuiltInSynth;
    targets.fxChain = &fxChain;

    // Built only now because it receives mappedParams and undoGuardParam, which the steps above
    // fill in.
    parameterMapping = std::make_unique<HostParameterMapping> (mappedParams, undoGuardParam, std::move (targets));
    parameterMapping->onMappingChanged = [this] (MappableParameter& parameter) {
        auto& asHostParameter = static_cast<juce::AudioProcessorParameter&> (parameter);
        // The value itself has not changed. It is sent again so that listeners refresh, and the
        // host is then told that parameter information such as names may differ.
        asHostParameter.sendValueChangedMessageToListeners (asHostParameter.getValue());
        updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
    };
}

void NorvalentoAudioProcessor::registerInstance()
{
    auto& registry = InstanceRegistry::get();
    // The registry receives functions rather than notes, so it reads the version and the notes as
    // they are when it asks. The functions capture this and must be unregistered before the
    // instance goes.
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

    // Every input bus may be off, mono or stereo, independently of the others. A mono voice input
    // with a stereo output is accepted, while a 5.1 input refuses the whole layout.
    for (const auto& input : layouts.inputBuses)
        if (! (input.isDisabled() || input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo()))
            return false;

    return true;
}

void NorvalentoAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Held for the whole preparation, so other code that takes this lock never meets components
    // prepared for different rates or block sizes.
    const juce::ScopedLock lock (processorLock);

    currentSampleRate = sampleRate;
    currentBlockSize = maximumBlockSize;

    // A host may prepare again while notes sound (a new rate or block size): the engine's reset
    // would forget them, leaving them hanging on the host's synth and the hardware port.
    engine.releaseAllVoices (noteOffsAfterPrepare);
    engine.prepare();

    // The standalone gets its voice input from its own audio device, so it needs neither the voice
    // bus nor host input.
    if (wrapperType != wrapperType_Standalone)
        prepareVoiceInput (sampleRate, maximumBlockSize);

    synthHost.prepareToPlay (sampleRate, maximumBlockSize);
    recordOffsetMs = Settings::get().getRecordOffsetMs();
    fxChain.prepareToPlay (sampleRate, maximumBlockSize);
    prepareMidiGenerator (sampleRate, maximumBlockSize);
    builtInSynth.prepare (sampleRate);
    builtInSampler.prepare (sampleRate);
    metronome.prepare (sampleRate);

    triggerPlayback.resetForStop();
    triggerPlayback.prepare();
    prepareAudioBlockScratch();
}

void NorvalentoAudioProcessor::prepareVoiceInput (double sampleRate, int hostBlockSize)
{
    // A bus that is already open stays open when the host prepares again.
    if (! voiceBus.isOpen())
        voiceBus.open (voiceBusIndex);

    // Room for four host blocks of voice-bus audio, so a late sender can catch up.
    const int scratchSamples = juce::jmax (kMinVoiceBusScratch, kVoiceBusScratchBlocks * hostBlockSize);
    // The scratch has a single channel, and the lower limit on its size still leaves useful room
    // when the host block is very small.
    voiceBusScratch.setSize (1, scratchSamples);

    // The standalone's own device feeds the recorder itself.
    if (recorder.getDeviceManager() != nullptr)
        return;

    recorder.prepareForHostInput (sampleRate, true);

    // Differences below kSampleRateRestartHz are ignored, so a tiny deviation in the reported rate
    // does not interrupt the analysis.
    if (sampleRate > 0.0 && recorder.isHostInputMode()
        && std::abs (recorder.getSampleRate() - sampleRate) >= kSampleRateRestartHz)
    {
        if (recorder.isAnalysisRunning())
        {
            // A running analysis is stopped before the new rate goes in, so its thread does not
            // see the rate change midway. The call after it passes the current analysisEnabled
            // value rather than a fixed true.
            recorder.stopAnalysisThread (kAnalysisStopTimeoutMs);
            recorder.prepareForHostInput (sampleRate, recorder.analysisEnabled.load());
        }
        else
        {
            // With no analysis running there is nothing to restart, and storing the new rate is
            // enough.
            recorder.storeSampleRate (sampleRate);
        }
    }
}

void NorvalentoAudioProcessor::prepareMidiGenerator (double sampleRate, int hostBlockSize)
{
    // The generator runs before the processor lock is tried, so it prepares under its own locks.
    midiGenerator.prepareToPlay (sampleRate, juce::jmax (kMinGeneratorBlock, hostBlockSize));
}

void NorvalentoAudioProcessor::prepareAudioBlockScratch()
{
    // Reserving here lets the audio block append up to kWorkingListReserve notes to each list
    // without allocating.
    for (auto* list : { &polyPlayNotes, &cuePlayNotes, &mergedCueNotes })
        list->reserve ((size_t) kWorkingListReserve);

    // Only grows: a buffer already this large keeps its storage.
    for (auto* buffer : { &outMidi, &fxMidi, &passThroughMidi })
        buffer->ensureSize (kMidiScratchBytes);
}

void NorvalentoAudioProcessor::releaseResources()
{
    const juce::ScopedLock lock (processorLock);
    // The voices are released before the reset, which would forget them. Their note-offs are
    // collected in noteOffsAfterPrepare, as in prepareToPlay.
    engine.releaseAllVoices (noteOffsAfterPrepare);
    engine.reset();
    withdrawAndReleaseHostedGraph();
    fxChain.releaseResources();
    midiGenerator.releaseResources();
}

void NorvalentoAudioProcessor::withdrawAndReleaseHostedGraph()
{
    synthHost.releaseResources();
}

//==================================================================================================
void NorvalentoAudioProcessor::updateLatency()
{
    int sum = 0;

    {
        // This waits for the slot lock, so the sum is current. The inner scope ends before
        // refreshReportedLatency, which tries to take the same lock itself.
        const SlotSpinLock::ScopedLock lock (fxChain.slotLock);
        sum = fxChain.sumActiveLatencySamples();
    }

    fxLatencySamples = sum;
    refreshReportedLatency();
}

void NorvalentoAudioProcessor::refreshReportedLatency()
{
    // Only one attempt is made. If the lock is busy, the sum from the last successful read is used
    // again and a later call catches up.
    if (fxChain.slotLock.tryLock())
    {
        fxLatencySamples = fxChain.sumActiveLatencySamples();
        fxChain.slotLock.unlock();
    }

    int total = fxLatencySamples;

    // The hosted instrument counts only while its audio is used and a plugin is loaded. An effect
    // chain of 64 samples and an instrument of 256 then report 320.
    if (internalAudioEnabled && synthHost.isPluginLoaded())
        total += synthHost.getPluginLatencySamples();

    if (total == reportedLatencySamples)
        return;

    // Remembered before the host is told, so a call back into this method with the same total
    // returns at the check above.
    reportedLatencySamples = total;

    if (total != getLatencySamples())
        setLatencySamples (total); // tells the host that the latency changed
}

//==================================================================================================
void NorvalentoAudioProcessor::onRegistryInstanceRemoved (NorvalentoAudioProcessor* removed)
{
    instanceLink.onRegistryInstanceRemoved (removed);
}

InstanceLink& NorvalentoAudioProcessor::linkOf (NorvalentoAudioProcessor* other)
{
    return other->instanceLink;
}

void NorvalentoAudioProcessor::restoreSynthState (const juce::XmlElement& hostedPlugin)
{
    // Raised before the restore begins, so anything that runs during it can tell a restored plugin
    // from one the user has just loaded.
    synthHost.restoringFromState = true;
    synthHost.restoreState (hostedPlugin);
}

void NorvalentoAudioProcessor::setInstrumentChoice (InstanceLink::InstrumentChoice choice)
{
    useBuiltInSynth = choice.useBuiltInSynth;
    useSamplerMode = choice.useSamplerMode;
}

LinkBackup::SavedMapping NorvalentoAudioProcessor::getParameterMapping (int index)
{
    const auto* parameter = getMappedParameter (index);

    // An index out of range and a parameter without a mapping both give the default SavedMapping,
    // so callers need no range check.
    if (parameter == nullptr || ! parameter->isMapped())
        return {};

    return { parameter->getHostedParamIndex(), parameter->getMappedName() };
}

void NorvalentoAudioProcessor::setParameterMapping (int index, int hostedParamIndex, const juce::String& name)
{
    // Without an effect slot, the mapping refers to the hosted instrument.
    setParameterMapping (index, hostedParamIndex, name, MappableParameter::kInstrumentSlot);
}

bool NorvalentoAudioProcessor::serviceAudioEvents (Note& out)
{
    // Runs on every call, even when no note is waiting to be returned.
    triggerSnapshots.serviceLearnedNote();

    // Notes from the ring go first, then those queued by pushRecordedNote. Each call returns at
    // most one note, so a caller that wants them all repeats until it gets false.
    if (midiTakeRecorder.recordedNoteRing.pop (out))
        return true;

    if (interfaceRecordedNotes.empty())
        return false;

    out = std::move (interfaceRecordedNotes.front());
    interfaceRecordedNotes.pop_front();
    return true;
}

void NorvalentoAudioProcessor::pushRecordedNote (const Note& note)
{
    if (! midiTakeRecorder.recordingCommitEnabled.load())
        return;

    // Counted as the block's own offers are, full or not.
    midiTakeRecorder.recordedNoteRing.pushedCount.fetch_add (1);

    // A full queue drops the new note and keeps the earlier ones, although the count above has
    // already gone up.
    if (interfaceRecordedNotes.size() < static_cast<size_t> (RecordedNoteRing::kCapacity))
        interfaceRecordedNotes.push_back (note);
}

bool NorvalentoAudioProcessor::popRecordedEvent (RecordedEvent& out)
{
    return midiTakeRecorder.recordedEventRing.pop (out);
}

void NorvalentoAudioProcessor::commitTriggerChanges()
{
    triggerSnapshots.commitTriggerChanges();
}

void NorvalentoAudioProcessor::nudgeUndoGuard()
{
    parameterMapping->nudgeUndoGuard();
}

//==================================================================================================
bool NorvalentoAudioProcessor::takeLoadedDocument (const std::function<void()>& copyIn)
{
    const std::unique_lock<std::recursive_mutex> lock (documentMutex, std::try_to_lock);

    // The order of the two tests matters. The pending flag is cleared only once the lock is held,
    // so a call that finds the mutex busy leaves the reload waiting for the next attempt.
    if (! lock.owns_lock() || ! stateReloadPending.exchange (false))
        return false;

    copyIn();
    return true;
}

bool NorvalentoAudioProcessor::writeDocumentBack (const std::function<void()>& writeBack, bool wait)
{
    // The result is false both when the mutex is busy and when a load is pending, and in either
    // case nothing has been written. With wait set, only a pending load can cause it.
    std::unique_lock<std::recursive_mutex> lock (documentMutex, std::defer_lock);

    if (wait)
        lock.lock();
    else if (! lock.try_lock())
        return false;

    // Written back now, the editor's old view would replace the document just loaded.
    if (stateReloadPending.load())
        return false;

    writeBack();
    return true;
}

void NorvalentoAudioProcessor::readDocument (const std::function<void()>& copyIn)
{
    // Waits for the mutex and leaves stateReloadPending as it is, so reading a copy does not use
    // up a reload meant for takeLoadedDocument.
    const std::lock_guard<std::recursive_mutex> lock (documentMutex);
    copyIn();
}

void NorvalentoAudioProcessor::deriveSongEndFromDocument()
{
    SongEnd::Inputs in;
    in.beatsPerBar = transport.getBeatsPerBar();
    in.hasManualLoopEnd = loopEndManual;
    in.manualLoopEndBeat = loopEndBeat;
    in.loopMarkerGhosted = loopMarkerGhosted;
    // The end is worked out from the latest note end together with the bar length and loop
    // settings gathered above, then published as one atomic value that other threads can read
    // without the document lock.
    transport.songEndBeat.store (SongEnd::songEndBeat (noteStore.getLatestNoteEnd(), in));
}

void NorvalentoAudioProcessor::setParameterMapping (int index, int hostedParamIndex, const juce::String& name, int fxSlot)
{
    parameterMapping->setParameterMapping (index, hostedParamIndex, name, fxSlot);
}

void NorvalentoAudioProcessor::clearParameterMapping (int index)
{
    parameterMapping->clearParameterMapping (index);
}

void NorvalentoAudioProcessor::clearAllParameterMappings()
{
    parameterMapping->clearAllParameterMappings();
}

int NorvalentoAudioProcessor::mapFxMix (int fxSlot, const juce::String& slotName)
{
    return parameterMapping->mapFxMix (fxSlot, slotName);
}

juce::String NorvalentoAudioProcessor::mappedParameterLabel (const NorvalentoAudioProcessor& processor, int index)
{
    return HostParameterMapping::mappedParameterLabel (*processor.parameterMapping, index);
}

void NorvalentoAudioProcessor::setVoiceBusIndex (int index)
{
    // An empty result means that no bus has to be opened, so processing is not suspended for
    // nothing.
    const auto toOpen = VoiceRoutes::voiceBusToOpen (index, voiceBusIndex, voiceBus.isOpen());

    if (! toOpen.has_value())
        return;

    // The audio block never reads a bus while its mapping is replaced.
    suspendProcessing (true);
    // The returned index is kept rather than the raw argument, so prepareVoiceInput later opens
    // the same bus as the call below.
    voiceBusIndex = *toOpen;
    voiceBus.open (voiceBusIndex);
    suspendProcessing (false);
}

PluginScanner* NorvalentoAudioProcessor::getPluginScanner()
{
    // Created on first use and then kept. The processor owns the scanner, so callers must not
    // delete the pointer they get.
    if (pluginScanner == nullptr)
    {
        pluginScanner = std::make_unique<PluginScanner>();
    }

    return pluginScanner.get();
}

void NorvalentoAudioProcessor::onMappedParameterChanged (int index, float value)
{
    applyMappedParameterValue (index, value);
}

MappableParameter* NorvalentoAudioProcessor::getMappedParameter (int index) const noexcept
{
    // Any index outside 0..kNumParameters - 1 gives a null pointer, which getParameterMapping
    // relies on.
    return juce::isPositiveAndBelow (index, MappableParameter::kNumParameters) ? mappedParams[(size_t) index] : nullptr;
}

std::unique_ptr<juce::XmlElement> NorvalentoAudioProcessor::makeStateRootXml() const
{
    // Each call makes a new element that holds only the root tag. The caller owns it and adds the
    // content.
    return std::make_unique<juce::XmlElement> (kStateRootTag);
}
