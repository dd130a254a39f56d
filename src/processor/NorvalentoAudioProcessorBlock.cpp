/*
 * Turns one host block into sound and MIDI by collecting outgoing events in outMidi and rendering
 * the instrument from that buffer. processBlock first takes voice input, then plays silence if the
 * host has suspended it, an offline render is running or processorLock is taken.
 * processLockedBlock then settles the block's beats, chooses which notes the engine plays, and
 * adds controller lanes, previews and live messages before the instrument, effects, metering and
 * metronome run in turn. The order matters: previews reuse expression captured from the engine's
 * events, and handOverMidi replaces the incoming MIDI, so whatever reads the input has to run
 * before it.
 */
#include "processor/NorvalentoAudioProcessor.h"

#include "processor/ModMatrix.h"
#include "processor/PerfStopwatch.h"
#include "ui/foundation/TraceLog.h"

#include <cmath>
#include <cstdio>

// The audio block: everything here runs on the host's audio thread.

namespace
{
// Previews and live notes each get a channel of their own in a hosted plugin. Bend, pressure and
// controllers act on a whole channel, so sharing one would let a preview bend a live note.
constexpr int kMpePreviewChannel = 14;
constexpr int kMpeLiveChannel = 15;
constexpr int kFirstMemberChannel = 2;
constexpr int kLastMemberChannel = 15;
constexpr int kAllSoundOff = 120;
constexpr int kAllNotesOff = 123;
constexpr int kSlideController = 74;
constexpr int kPanController = 10;
constexpr int kCcLaneStepSamples = 64;
// Lane numbers from here downwards address plugin parameters instead of MIDI controllers: -1000 is
// parameter 0 and -1007 is parameter 7. Controllers keep 0 to 127, and the two small negative
// numbers below stand for wheel and pressure.
constexpr int kMappedLaneBase = -1000;
constexpr int kPitchWheelLane = -1;
constexpr int kPressureLane = -2;
// Lane values are whole numbers, so a parameter value is stored in thousandths: 500 becomes 0.5.
constexpr float kLaneParameterScale = 1.0f / 1000.0f;
constexpr float kLatencySmoothing = 0.2f;

// What a block without a note snapshot plays.
const NoteList kNoNotes;

// Both buffers arrive holding the host's input, so leaving either alone would pass that input
// through as output.
void silence (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    buffer.clear();
    midi.clear();
}

bool isPreviewNoteOn (const juce::MidiMessage& m) noexcept { return m.isNoteOn(); }
} // namespace

void NorvalentoAudioProcessor::resetTriggerPlayState() noexcept
{
    // Runs on the loading thread: the audio thread's own trigger state is left to it; only a learn
    // that would write into the list being replaced is ended.
    triggerSnapshots.cancelCueLearn();
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    BlockPerfScope perfScope (perf, buffer, currentSampleRate);
    ++blockCounter;
    // Undoes the mark set by processBlockBypassed; the first normal block after a bypass clears
    // it.
    pluginDisabled.store (false);

    // The snapshot stays held until the guard goes at the end of the call. It carries the sketch
    // as it sounds, expanded by the store when it published, so a new sketch costs this block no
    // more than an unchanged one.
    auto snapshot = noteStore.acquireSnapshot();

    // Called ahead of the early returns below, so a block that ends up silent is marked too.
    hardwareMidiIn.markBlockStart (midi);

    // Input and output share this buffer, so the voice has to be read before it is cleared or
    // rendered into. Doing it ahead of the suspend and lock checks keeps the recorder fed during
    // blocks that play silence.
    if (recorder.isHostInputMode())
        readVoiceInput (buffer);

    // Later code divides by the sample count and clamps positions to numSamples - 1, so an empty
    // block must not get past this point.
    if (buffer.getNumSamples() < 1)
    {
        midi.clear();
        return;
    }

    const bool hostSuspended = isSuspended();
    processingSuspended.store (hostSuspended);

    if (hostSuspended)
    {
        // Acts on the first block of a suspension and not again until a block runs unsuspended.
        // The stop request stays pending, because these blocks never reach processLockedBlock; the
        // first processed block afterwards sends the note-offs.
        if (! suspendNoticed)
        {
            suspendNoticed = true;
            transport.transportPlaying.store (false);
            transport.stopRequested.store (true);
        }

        silence (buffer, midi);
        return;
    }

    suspendNoticed = false;

    // The audio thread never waits for the lock: if another thread holds it, the block is silent.
    // When a render is already running, the short circuit leaves the lock untouched, so this
    // branch has nothing to release.
    if (renderInProgress.load() || ! processorLock.tryEnter())
    {
        silence (buffer, midi);
        return;
    }

    // A render can begin between the first check and taking the lock, so the flag is read again
    // with the lock held. From here each way out has to release it.
    if (renderInProgress.load())
    {
        processorLock.exit();
        silence (buffer, midi);
        return;
    }

    // The snapshot may be null when nothing has been published; the callee then plays from an
    // empty note list.
    processLockedBlock (buffer, midi, snapshot.get());
    processorLock.exit();
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // An instrument bypassed by its host is silent; the host's own MIDI passes as it came.
    pluginDisabled.store (true);
    buffer.clear();
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::processLockedBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                                   const NoteSnapshot* snapshot)
{
    // Runs with processorLock held and at least one sample in the buffer. An early return in here
    // needs no unlocking, since processBlock releases the lock after the call.
    const int numSamples = buffer.getNumSamples();
    const bool triggerMode = playbackMode == 1;
    auto* hostPlayHead = getPlayHead();

    // Hardware input is taken only now that the block is processed; a skipped block leaves it
    // waiting, so no note-off is lost. What does not fit this block waits for the next one.
    hardwareMidiIn.drainInto (midi, kMaxHardwareMessagesPerBlock);
    // Placed after the hardware input has joined midi and before the panic, stop and output-off
    // returns, so the held-key masks stay right through blocks that end early.
    trackHeldInputNotes (midi);

    // Left out in trigger mode, where incoming notes start cues. Without a host play head the
    // processor's own one supplies the timing.
    if (! triggerMode)
        midiGenerator.processMidi (midi, hostPlayHead != nullptr ? hostPlayHead : &playHead, numSamples);

    // outMidi is reused from block to block, so the last block's events must go before anything is
    // added.
    outMidi.clear();

    // Voices that a prepare or a release took from the engine: their note-offs lead the first
    // block that sends anything. While output is off they wait.
    if (outputEnabled && ! noteOffsAfterPrepare.isEmpty())
    {
        outMidi.addEvents (noteOffsAfterPrepare, 0, -1, 0);
        noteOffsAfterPrepare.clear();
    }

    // exchange reads and clears the request in one step, so a panic asked for while this one is
    // handled stays set for the next block. Tracked notes get their own note-offs first; the sweep
    // over all 16 channels then reaches sounds that no list here knows about.
    if (panicRequested.exchange (false))
    {
        engine.allNotesOff (outMidi);
        sendPreviewAndKeyNoteOffs();

        for (int channel = 1; channel <= 16; ++channel)
        {
            outMidi.addEvent (juce::MidiMessage::controllerEvent (channel, kAllSoundOff, 0), 0);
            outMidi.addEvent (juce::MidiMessage::controllerEvent (channel, kAllNotesOff, 0), 0);
        }

        renderInstrumentOnly (buffer);
        handOverMidi (midi, HostDelivery::always);
        noteStore.resetCcLaneCache();
        // These bits mark parameters that a lane has written, set in renderCcLaneBlock. They are
        // cleared together with the lane cache, so after a panic or stop no parameter still counts
        // as driven by a lane.
        laneDrivenParams[0] = 0;
        laneDrivenParams[1] = 0;
        return;
    }

    if (transport.stopRequested.exchange (false))
    {
        if (triggerMode)
        {
            engine.releaseMpeVoices (outMidi);
            triggerPlayback.resetForStop();
        }
        else
        {
            engine.allNotesOff (outMidi);
        }

        sendPreviewAndKeyNoteOffs();

        // Trigger mode carries on with the rest of the block, its note-offs already waiting in
        // outMidi. The other mode finishes here, without asking the engine for new notes.
        if (! triggerMode)
        {
            // handOverMidi clears midi, so incoming events reach the instrument and the host in
            // this block only if they are copied into outMidi first.
            for (const auto event : midi)
                outMidi.addEvent (event.data, event.numBytes, event.samplePosition);

            if (synthHost.isPluginLoaded() || useBuiltInSynth)
                renderInstrumentOnly (buffer);
            else
                buffer.clear();

            handOverMidi (midi, HostDelivery::always);
            noteStore.resetCcLaneCache();
            laneDrivenParams[0] = 0;
            laneDrivenParams[1] = 0;

            PerfStopwatch fxWatch;
            fxWatch.start (perf.fxMs, perf);
            // The effects still run on a stop block, so reverb or delay tails can ring on while
            // the notes end.
            fxChain.processBlock (buffer, hostPlayHead, nullptr);
            fxWatch.stop();
            return;
        }
    }

    traceRawInput (midi);

    // Waiting previews are thrown away with output off; kept in the ring, they would all sound at
    // once when output returns. The note sets are emptied along with them.
    if (! outputEnabled)
    {
        previewMidiRing.discardAll();
        previewNotes.clear();
        soundingKeys.clear();
        silence (buffer, midi);
        return;
    }

    blockTransport.applyPlayTrigger (transport, playTriggerParam != nullptr ? playTriggerParam->get() : 0.0f);

    // These messages join midi ahead of the record toggle, tune bind, cue learn and trigger steps,
    // so each of those treats them like keys from the host. They are added after
    // trackHeldInputNotes, so they do not count as held input.
    keyboardMidiRing.drain ([&midi] (const juce::MidiMessage& message, juce::int64) { midi.addEvent (message, 0); });

    trackRecordToggle (midi);
    tuneBind.trackMidi (midi);
    learnCueNote (midi);

    // The sketch as it sounds; trigger cues measure and play their ranges from it.
    const NoteListView sketchNotes (snapshot != nullptr ? snapshot->playbackNotes : kNoNotes);
    // With no snapshot an empty list stands in, so the code that walks the notes needs no null
    // check.
    const auto& snapshotNotes = snapshot != nullptr ? snapshot->notes : kNoNotes;
    const auto hostPosition = BlockTransport::readHostPlayHead (hostPlayHead);
    const double barLength = transport.getBeatsPerBar();
    const bool polyCues = triggerPolyMode.load() == 1;

    // Held until the block ends; the routes are let go before the cues.
    const TriggerSnapshots::CueSnapshotReadGuard cues (triggerSnapshots);
    const TriggerSnapshots::ModRouteSnapshotReadGuard routes (triggerSnapshots);

    if (triggerMode)
    {
        TriggerPlayback::BlockContext context;
        context.barLength = barLength;
        // The position counts only if the host reports one, is playing and gives a beat. The 0.0
        // used when the beat is absent is a filler, and this flag is false then.
        context.hostPositionValid = hostPosition.hasPosition && hostPosition.playing && hostPosition.ppq.has_value();
        context.hostPosition = hostPosition.ppq.value_or (0.0);
        context.outMidi = &outMidi;
        triggerPlayback.processTriggerInput (midi, passThroughMidi, *cues, *routes, snapshotNotes, context);
    }
    else if (triggerPlayback.leaveTriggerMode())
    {
        // Keys still counted as held when trigger mode was left are let go.
        outMidi.addEvent (juce::MidiMessage::controllerEvent (1, kAllNotesOff, 0), 0);
        voiceEngine.resetRequested.store (true);
    }

    BlockTransport::MonoCueRange monoCue;
    // Outside trigger mode the short circuit skips the call and monoCue keeps its defaults, so its
    // fields may be used only when this is true.
    const bool monoCueKnown = triggerMode
                           && triggerPlayback.getMonoCueRange (*cues, snapshotNotes, barLength, monoCue.cueStart,
                                                               monoCue.cueEnd, monoCue.loopBack);

    BlockTransport::BlockInput input;
    input.numSamples = numSamples;
    input.sampleRate = currentSampleRate;
    input.host = hostPosition;
    input.triggerMode = triggerMode;
    input.polyCues = polyCues;
    input.triggerLoopWhileHeld = triggerLoopWhileHeld.load();
    input.lastNoteEnd = snapshot != nullptr ? snapshot->lastNoteEnd : std::nullopt;

    if (monoCueKnown)
        input.monoCue = monoCue;

    // Sets the beats, tempo and play state that the rest of the block works from, so it must come
    // before cue notes are cut or the engine renders.
    const auto block = blockTransport.process (transport, input, playHead);

    // Has to happen before buildPolyCueNotes below, which places the voices against the new start
    // beat; unshifted voices would be off by the length of the wrap.
    if (block.slotShift != 0.0)
        shiftTriggerVoices (block.slotShift);

    if (block.triggerPlaybackEnded)
        triggerPlayback.triggerActive.store (false);

    // The voice recorder pairs the host's beat with its capture position to place takes.
    if (recorder.isHostInputMode())
        recorder.stampHostPosition (block.recorderBeat);

    voiceEngine.tempoBpm.store (block.bpm);
    voiceEngine.beatPosition.store (block.startBeat);
    voiceEngine.transportPlaying.store (block.effectivePlaying);

    // Starts as the whole sketch; trigger mode narrows it to the pieces of the active voices or to
    // the range of a single cue.
    NoteListView notesToPlay = sketchNotes;

    if (triggerMode && polyCues)
    {
        // The voices' windows are cut from the expanded sketch, so every chopped piece carries its
        // voice's slot and a released key ends only that voice's notes.
        PerfStopwatch expandWatch;
        expandWatch.start (perf.expandMs, perf);
        const auto& merged = triggerPlayback.buildPolyCueNotes (sketchNotes, block.startBeat, block.blockBeats);
        expandWatch.stop();

        // An empty merged list is still used while a voice is active: its cue has a rest here and
        // must be silent. Falling back to the sketch would play the whole roll during that rest.
        // The full sketch remains only if no voice is active and nothing was merged.
        if (triggerPlayback.anyVoiceActive() || ! merged.empty())
        {
            notesToPlay = merged;

            if (merged.empty() && triggerPlayback.anyCueHeld())
            {
                auto& log = TraceLog::get();

                if (log.enabled.load())
                    log.write ("TRIG poly rest block: cue held, merged empty -> engine gets silence (was: whole-roll fallback)");
            }
        }
    }
    else if (monoCueKnown)
    {
        TriggerPlayback::filterToCueRange (sketchNotes, cuePlayNotes, monoCue.cueStart, monoCue.cueEnd);
        notesToPlay = cuePlayNotes;
    }

    // Settings are handed over in each block ahead of renderBlock, so a change takes effect in the
    // same block.
    engine.setPitchBendRange (mpePitchBendRange);
    // Sender and receiver must agree on the bend range or bent notes sound out of tune, so the
    // built-in instruments get it limited to the bounds the engine defines.
    const int instrumentBendRange = juce::jlimit (NoteMidiEngine::kMinBendRange, NoteMidiEngine::kMaxBendRange, mpePitchBendRange.load());
    builtInSynth.setMemberPitchBendRange ((double) instrumentBendRange);
    builtInSampler.setMemberPitchBendRange ((double) instrumentBendRange);
    engine.setManagerBendRange (mpeManagerBendRange);
    engine.setManagerWheelEnabled (mpeWheelEnabled);
    engine.setOutputMode (midiOutputMode);
    engine.setMonoBendRange (monoBendRange);

    ModMatrix::applyModRoutes (*routes, triggerPlayback, engine, triggerMode);

    // This watch runs to the end of the method, so engineMs also covers the instrument and
    // effects. It overlaps synthMs and fxMs and should not be added to them.
    PerfStopwatch engineWatch;
    engineWatch.start (perf.engineMs, perf);

    // Must be counted before renderBlock: captureMemberExpression starts at this index to pass
    // over events queued earlier in the block.
    const int engineStart = outMidi.getNumEvents();
    engine.renderBlock (outMidi, notesToPlay, block.startBeat, block.startBeat + block.blockBeats, numSamples,
                        block.effectivePlaying);
    captureMemberExpression (engineStart);

    // Lanes follow the capture step, so a lane's slide or pan is not mistaken for the expression
    // of an engine note. At the same sample position a MidiBuffer keeps the order of insertion,
    // which places lane events after the engine's.
    if (block.effectivePlaying)
        renderCcLaneBlock (block.startBeat, block.blockBeats, numSamples);

    drainPreviews (block.effectivePlaying);
    drainLiveMidi();
    effectivePlaying.store (block.effectivePlaying);

    // By now outMidi holds the engine's, lanes', preview and live events but not yet the host's.
    // The recorder gets host input separately, so forwarding it first would present the same keys
    // twice.
    recordTake (midi, block.startBeat, block.blockBeats, numSamples, block.effectivePlaying);
    trackLearnMonitor (midi);

    const bool fxWantsMidi = fxChain.anySlotReceivesMidi();
    const bool hosted = synthHost.isPluginLoaded();

    if (hosted || useBuiltInSynth)
    {
        if (hosted)
            synthHost.setPlayHead (&playHead);

        // Comes before the copy for the effects, so they receive the host's keys as well.
        forwardHostMidiToInstrument (midi);

        if (fxWantsMidi)
        {
            // Copied before the instrument renders, since a plugin may replace the contents of the
            // MIDI buffer it is given.
            fxMidi.clear();

            for (const auto event : outMidi)
                if (event.samplePosition >= 0)
                    fxMidi.addEvent (event.data, event.numBytes, event.samplePosition);
        }

        // With internal audio off the MIDI still goes out through handOverMidi. The buffer needs
        // clearing because it may still hold the host's input.
        if (internalAudioEnabled)
            renderInstrument (buffer, hosted);
        else
            buffer.clear();
    }
    else
    {
        buffer.clear();
    }

    // From here on midi holds what the host will receive. Code that needs the incoming events must
    // run above this line.
    handOverMidi (midi, HostDelivery::whenHostOutputOn);

    monitoring.updateSoundingNotes (soundingKeys, channelBend.data(), (float) getMpeBendRange());
    // Values in braces are evaluated from left to right, and the acquire load keeps the loads
    // after it from moving ahead. Slot, velocity and cut flag are thus read after the count they
    // belong to.
    monitoring.startRequestedPadVoices ({ voiceEngine.fireCount.load (std::memory_order_acquire),
                                          voiceEngine.lastFiredSlot.load(), voiceEngine.lastFiredVelocity.load(),
                                          voiceEngine.lastFiredCutSelf.load() });
    // Pads are mixed in ahead of the effects and pass through them; the scan and the metronome are
    // added later and stay dry.
    monitoring.mixPadVoices (buffer);

    {
        PerfStopwatch fxWatch;
        fxWatch.start (perf.fxMs, perf);
        fxChain.processBlock (buffer, hostPlayHead, fxWantsMidi ? &fxMidi : nullptr);
        fxWatch.stop();
    }

    // Measured before the scan and the click are added, so neither shows in the levels.
    monitoring.measureOutput (buffer);

    if (block.effectivePlaying && audioScan.isPlayable())
    {
        if (audioScan.scanSolo.load())
            buffer.clear();

        // At 120 bpm and 48 kHz a block of 512 samples spans about 0.0213 beats, which gives
        // roughly 0.0000417 beats per sample.
        const double beatsPerSample = block.blockBeats / (double) numSamples;
        audioScan.renderInto (buffer, block.startBeat, beatsPerSample);
    }

    const auto signature = transport.getTimeSignature();
    // Runs after the scan's solo has cleared the buffer, so the click stays audible over a soloed
    // scan.
    metronome.processBlock (buffer, block.startBeat, block.startBeat + block.blockBeats, block.effectivePlaying,
                            signature.numerator, signature.denominator);

    recordingDisplay.update (midiTakeRecorder, blockCounter, block.startBeat);
    monitoring.finishBlock (buffer, midi, mpePitchBendRange, currentSampleRate);
    engineWatch.stop();
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::readVoiceInput (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();

    // Searches from the last input bus down and takes the first with a signal. Bus 0 is accepted
    // even when silent, so the recorder keeps receiving samples: if buses 0 and 1 are both enabled
    // and quiet, it gets bus 0. voiceBus is tried only when no bus was usable.
    for (int bus = getBusCount (true) - 1; bus >= 0; --bus)
    {
        auto* input = getBus (true, bus);

        if (input == nullptr || ! input->isEnabled())
            continue;

        const int first = input->getChannelIndexInProcessBlockBuffer (0);
        // The buffer may have fewer channels than the bus declares: a stereo bus starting at index
        // 3 of a four-channel buffer gives min(2, 4 - 3) = 1. Zero or less means the bus is
        // skipped.
        const int count = juce::jmin (input->getNumberOfChannels(), buffer.getNumChannels() - first);

        if (count < 1 || numSamples < 1)
            continue;

        float peak = 0.0f;

        for (int channel = 0; channel < count; ++channel)
            peak = juce::jmax (peak, buffer.getMagnitude (first + channel, 0, numSamples));

        // The threshold is about -140 dB, so numerical residue on an idle bus does not count as a
        // voice.
        if (peak > 1.0e-7f || bus == 0)
        {
            recorder.processHostInput (buffer.getArrayOfReadPointers() + first, count, numSamples);
            return;
        }
    }

    // Returns when the scratch buffer is too small, because enlarging it would allocate on the
    // audio thread.
    if (! voiceBus.isOpen() || voiceBusScratch.getNumSamples() < numSamples)
        return;

    // A sender far ahead is caught up by dropping audio, so the voice stays close to real time.
    const int limit = juce::jmax (8 * numSamples, 4096);
    auto* scratch = voiceBusScratch.getWritePointer (0);

    // With 512-sample blocks the limit is 4096. If 6000 samples wait and none arrive meanwhile,
    // four reads of 512 bring that to 3952 and the loop ends. The limit is at least eight blocks,
    // so waiting - 2 * numSamples stays positive.
    for (int waiting = voiceBus.available(); waiting > limit; waiting = voiceBus.available())
    {
        const int dropped = voiceBus.read (scratch, juce::jmin (waiting - 2 * numSamples, numSamples));

        // A read that yields nothing would leave the waiting count unchanged and the loop without
        // an end.
        if (dropped <= 0)
            break;

        // Dropped samples also advance hostSampleCount, so the recorder's position keeps counting
        // the audio that was skipped.
        recorder.droppedSamples.fetch_add (dropped);
        recorder.hostSampleCount.fetch_add (dropped);
    }

    const int got = voiceBus.read (scratch, juce::jmin (voiceBus.available(), numSamples));

    if (got > 0)
    {
        const float* channels[] = { scratch };
        recorder.processHostInput (channels, 1, got);
        monitoring.addScopeInput (scratch, got);
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::sendPreviewAndKeyNoteOffs()
{
    // drainPreviews sends a preview unchanged to a built-in instrument but moves it to channel 1
    // or 14 for a hosted one. Note-offs go to both places, so it does not matter which instrument
    // was playing.
    const int previewChannel = isMonoBendOutput() ? 1 : kMpePreviewChannel;

    for (const int note : previewNotes)
    {
        outMidi.addEvent (juce::MidiMessage::noteOff (kPreviewChannel, note, (juce::uint8) 0), 0);
        outMidi.addEvent (juce::MidiMessage::noteOff (previewChannel, note, (juce::uint8) 0), 0);
    }

    previewNotes.clear();

    // Keys are packed as channel * 256 + note. Channel 3, note 60 is 828; shifting right by 8
    // gives back 3 and masking with 127 gives 60.
    for (const int key : soundingKeys)
        outMidi.addEvent (juce::MidiMessage::noteOff ((key >> 8) & 0xFF, key & 127, (juce::uint8) 0), 0);

    soundingKeys.clear();
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::renderInstrument (juce::AudioBuffer<float>& buffer, bool hosted)
{
    if (hosted)
    {
        PerfStopwatch synthWatch;
        synthWatch.start (perf.synthMs, perf);
        synthHost.processBlock (buffer, outMidi);
        synthWatch.stop();
    }
    else if (useSamplerMode)
    {
        builtInSampler.render (buffer, outMidi);
    }
    else
    {
        builtInSynth.render (buffer, outMidi);
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::renderInstrumentOnly (juce::AudioBuffer<float>& buffer)
{
    // Does not look at internalAudioEnabled: rendering is what delivers the note-offs, so a panic
    // or stop has to reach the instrument even while its audio is turned off.
    if (synthHost.isPluginLoaded())
    {
        synthHost.setPlayHead (&playHead);
        renderInstrument (buffer, true);
    }
    else if (useBuiltInSynth)
    {
        renderInstrument (buffer, false);
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::forwardHostMidiToInstrument (const juce::MidiBuffer& midi)
{
    for (const auto event : midi)
    {
        outMidi.addEvent (event.data, event.numBytes, event.samplePosition);
        const auto message = event.getMessage();
        const int channel = message.getChannel();

        // JUCE reports a note-on with velocity 0 as a note-off, so such a message removes the key
        // here.
        if (message.isNoteOn())
        {
            soundingKeys.insert (channel * 256 + message.getNoteNumber());
        }
        else if (message.isNoteOff())
        {
            const int key = channel * 256 + message.getNoteNumber();

            // Some senders release a note on another channel than they started it. A note 60 begun
            // on channel 2 is stored as 572; a release on channel 1 looks for 316, finds nothing,
            // and the note is then dropped by number alone, so it does not stay marked as
            // sounding.
            if (soundingKeys.contains (key))
                soundingKeys.erase (key);
            else
                soundingKeys.eraseNoteOnAnyChannel (message.getNoteNumber());
        }
        else if (message.isPitchWheel())
        {
            // Scales the wheel to -1 up to just under 1. With the standard centre of 8192, a value
            // of 12288 gives 0.5.
            channelBend[(size_t) juce::jlimit (1, 16, channel) - 1] =
                (float) (message.getPitchWheelValue() - NoteMidiEngine::kBendCentre) / (float) NoteMidiEngine::kBendCentre;
        }
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::captureMemberExpression (int firstEvent) noexcept
{
    // Keeps the latest pressure, slide, pan and bend from the engine's events, later ones
    // overwriting earlier ones. drainPreviews starts a preview with the first three while playback
    // is stopped.
    int index = 0;

    for (const auto event : outMidi)
    {
        if (index++ < firstEvent || event.numBytes < 2)
            continue;

        const int status = event.data[0] & 0xF0;
        const int channel = (event.data[0] & 0x0F) + 1;

        // Channels 1 and 16 are the manager channels of the MPE zones, so their messages describe
        // a whole zone and not a single note.
        if (channel < kFirstMemberChannel || channel > kLastMemberChannel)
            continue;

        if (status == 0xD0)
            lastMemberPressure.store (event.data[1]);
        else if (status == 0xB0 && event.numBytes >= 3 && event.data[1] == kSlideController)
            lastMemberSlide.store (event.data[2]);
        else if (status == 0xB0 && event.numBytes >= 3 && event.data[1] == kPanController)
            lastMemberPan.store (event.data[2]);
        else if (status == 0xE0 && event.numBytes >= 3)
            lastMemberBend.store (event.data[1] | (event.data[2] << 7));
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::renderCcLaneBlock (double startBeat, double blockBeats, int numSamples)
{
    // One point per started 64 samples, up to the size of the arrays; very long blocks get coarser
    // spacing. 500 samples give 563 / 64 = 8 points with a stride of 62, the last at sample 434.
    // There are never more steps than samples, so the stride is at least 1.
    const int steps = juce::jlimit (1, kMaxCcLanePoints, (numSamples + kCcLaneStepSamples - 1) / kCcLaneStepSamples);
    const int stride = numSamples / steps;
    std::array<double, kMaxCcLanePoints> beats {};
    std::array<int, kMaxCcLanePoints> positions {};

    for (int i = 0; i < steps; ++i)
    {
        beats[(size_t) i] = startBeat + (double) i / (double) steps * blockBeats;
        positions[(size_t) i] = i * stride;
    }

    const int count = noteStore.renderCcLanes (beats.data(), positions.data(), steps, ccLaneEvents.data(),
                                               ccLaneEventSamples.data());

    for (int i = 0; i < juce::jmin (count, kMaxCcLaneEvents); ++i)
    {
        const auto& event = ccLaneEvents[(size_t) i];
        const int position = juce::jlimit (0, numSamples - 1, ccLaneEventSamples[(size_t) i]);
        const int value = event.value;

        if (event.ccNumber <= kMappedLaneBase)
        {
            // Lane -1070 gives index 70, which sets bit 6 of word 1, as 70 >> 6 is 1 and 70 & 63
            // is 6. An index outside the parameter table is ignored.
            const int index = kMappedLaneBase - event.ccNumber;

            if (juce::isPositiveAndBelow (index, MappableParameter::kNumParameters))
            {
                laneDrivenParams[(size_t) (index >> 6)].fetch_or (std::uint64_t { 1 } << (index & 63));
                applyMappedParameterValue (index, (float) value * kLaneParameterScale);
            }
        }
        else if (event.ccNumber == kPitchWheelLane)
        {
            outMidi.addEvent (juce::MidiMessage::pitchWheel (juce::jlimit (1, 16, event.channel),
                                                             juce::jlimit (0, NoteMidiEngine::kBendMax, value)), position);
        }
        else if (event.ccNumber == kPressureLane)
        {
            outMidi.addEvent (juce::MidiMessage::channelPressureChange (juce::jlimit (1, 16, event.channel),
                                                                        juce::jlimit (0, 127, value)), position);
        }
        else if (event.ccNumber >= 0 && event.ccNumber <= 127)
        {
            // A channel below 1 addresses all channels: 0 writes the controller to 1 through 16, 5
            // writes to 5 alone, and numbers above 16 land on 16.
            const int first = event.channel < 1 ? 1 : juce::jmin (event.channel, 16);
            const int last = event.channel < 1 ? 16 : first;

            for (int channel = first; channel <= last; ++channel)
                outMidi.addEvent (juce::MidiMessage::controllerEvent (channel, event.ccNumber, juce::jlimit (0, 127, value)),
                                  position);
        }
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::drainPreviews (bool playing)
{
    const bool hosted = synthHost.isPluginLoaded();
    const bool monoBend = isMonoBendOutput();

    previewMidiRing.drain ([&] (const juce::MidiMessage& incoming, juce::int64) {
        // Copied because the channel may be rewritten below. Messages on other channels than
        // kPreviewChannel pass through unchanged.
        auto message = incoming;

        if (message.getChannel() == kPreviewChannel)
        {
            const bool clearsAll = message.isControllerOfType (kAllSoundOff) || message.isControllerOfType (kAllNotesOff);

            if (clearsAll)
                previewNotes.clear();
            else if (message.isNoteOn())
                previewNotes.insert (message.getNoteNumber());
            else if (message.isNoteOff())
                previewNotes.erase (message.getNoteNumber());

            if (hosted)
            {
                // In mono-bend output previews share channel 1, where a wheel message would bend
                // every note sounding on that channel.
                if (clearsAll || (monoBend && message.isPitchWheel()))
                    return;

                if (monoBend)
                {
                    message.setChannel (1);
                }
                else
                {
                    message.setChannel (kMpePreviewChannel);

                    // While stopped, a new preview starts with the expression last heard from the
                    // engine. These messages are added before the note and at the same sample, so
                    // the plugin has them when the note begins.
                    if (isPreviewNoteOn (message) && ! playing)
                    {
                        outMidi.addEvent (juce::MidiMessage::channelPressureChange (kMpePreviewChannel, lastMemberPressure.load()), 0);
                        outMidi.addEvent (juce::MidiMessage::controllerEvent (kMpePreviewChannel, kSlideController, lastMemberSlide.load()), 0);
                        outMidi.addEvent (juce::MidiMessage::controllerEvent (kMpePreviewChannel, kPanController, lastMemberPan.load()), 0);
                    }
                }
            }
        }

        outMidi.addEvent (message, 0);
    });
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::drainLiveMidi()
{
    juce::int64 oldest = 0;

    if (liveMidiRing.peekOldestStamp (oldest))
    {
        // Taken before draining, so it measures the longest wait in the ring. The shown figure
        // moves a fifth of the way each time: from 10 ms, a new age of 20 ms gives 12 ms.
        const auto ageMs = (float) juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - oldest) * 1000.0f;
        const float latency = liveMidiLatencyMs.load();
        liveMidiLatencyMs.store (latency + kLatencySmoothing * (ageMs - latency));
    }
    else if (interfaceLiveMidiRing.getNumWaiting() == 0)
    {
        return;
    }

    const bool hosted = synthHost.isPluginLoaded();
    const bool monoBend = isMonoBendOutput();

    // Both rings are played through this one function, so a note sounds the same whichever thread
    // sent it.
    const auto play = [&] (const juce::MidiMessage& incoming, juce::int64) {
        auto message = incoming;

        if (message.getChannel() == kPreviewChannel)
        {
            if (message.isNoteOn())
                previewNotes.insert (message.getNoteNumber());
            else if (message.isNoteOff())
                previewNotes.erase (message.getNoteNumber());

            if (hosted)
            {
                if (! monoBend)
                    message.setChannel (kMpeLiveChannel);
                else if (message.isPitchWheel() || message.isChannelPressure())
                    return;
                else
                    message.setChannel (1);
            }
        }

        outMidi.addEvent (message, 0);
    };

    // The analysis thread's messages are older than a flush the message thread sends once the
    // frames have stopped, so they go first.
    liveMidiRing.drain (play);
    interfaceLiveMidiRing.drain (play);
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::trackHeldInputNotes (const juce::MidiBuffer& midi) noexcept
{
    // The masks are loaded, changed locally and stored at the end, so readers see no state from
    // the middle of a block. This relies on no other thread writing them meanwhile, and the two
    // words are not updated together.
    auto low = heldInputNotes[0].load (std::memory_order_relaxed);
    auto high = heldInputNotes[1].load (std::memory_order_relaxed);

    // Read from the raw bytes: building a MidiMessage of a long system-exclusive event would allocate.
    for (const auto event : midi)
    {
        if (event.numBytes != 3)
            continue;

        const int status = event.data[0] & 0xF0;
        const int key = event.data[1] & 0x7F;
        const int value = event.data[2] & 0x7F;

        if (status == 0xB0 && (key == kAllNotesOff || key == kAllSoundOff))
        {
            low = high = 0;
            continue;
        }

        const bool noteOn = status == 0x90 && value > 0;
        const bool noteOff = status == 0x80 || (status == 0x90 && value == 0);

        if (! noteOn && ! noteOff)
            continue;

        // Key 60 is bit 60 of the low word, key 64 is bit 0 of the high one. The channel is not
        // kept, so a key held on two channels counts as released at its first note-off.
        auto& word = key < 64 ? low : high;
        const auto bit = std::uint64_t { 1 } << (key & 63);
        word = noteOn ? (word | bit) : (word & ~bit);
    }

    heldInputNotes[0].store (low, std::memory_order_relaxed);
    heldInputNotes[1].store (high, std::memory_order_relaxed);
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::trackRecordToggle (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        const auto message = event.getMessage();

        if (! message.isNoteOnOrOff())
            continue;

        // While learning, note events do nothing else: the press that teaches the key does not
        // also toggle recording. Note-offs are passed over until a note-on arrives.
        if (recordToggleLearn.load())
        {
            if (message.isNoteOn())
            {
                recordToggleNote.store (message.getNoteNumber());
                recordToggleLearn.store (false);
            }

            continue;
        }

        const int toggleNote = recordToggleNote.load();

        // A negative number means that no key is assigned.
        if (toggleNote < 0 || message.getNoteNumber() != toggleNote)
            continue;

        if (message.isNoteOn())
        {
            recordToggleKeyDown.store (true);
            recordToggleRequest.store (! recordToggleRequest.load());
        }
        else
        {
            recordToggleKeyDown.store (false);
        }
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::trackLearnMonitor (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        const auto message = event.getMessage();
        int code = 0;

        if (message.isController())
            code = message.getControllerNumber();
        else if (message.isPitchWheel())
            code = kPitchWheelLane;
        else if (message.isChannelPressure())
            code = kPressureLane;
        else
            continue;

        // The count is raised last, so a reader that sees it change finds the code and channel of
        // that message or of a newer one. Wheel and pressure use the negative lane numbers, which
        // cannot clash with controllers 0 to 127.
        learnMonitorCode.store (code);
        learnMonitorChannel.store (message.getChannel());
        learnMonitorCount.fetch_add (1);
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::applyMappedParameterValue (int index, float value) noexcept
{
    if (parameterMapping != nullptr)
        parameterMapping->applyMappedParameterValue (index, value);
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::traceRawInput (const juce::MidiBuffer& midi) noexcept
{
    auto& log = TraceLog::get();

    if (! log.enabled.load())
        return;

    // Lines are formatted in a fixed stack buffer, and snprintf cuts off what does not fit, so
    // formatting needs no heap memory.
    char line[96];

    for (const auto metadata : midi)
    {
        const auto m = metadata.getMessage();
        const int channel = m.getChannel();

        if (m.isNoteOnOrOff())
            std::snprintf (line, sizeof (line), "RAW %s ch=%d note=%d vel=%d", m.isNoteOn() ? "ON " : "OFF", channel,
                           m.getNoteNumber(), (int) m.getVelocity());
        else if (m.isPitchWheel())
            std::snprintf (line, sizeof (line), "RAW BEND ch=%d val=%d", channel, m.getPitchWheelValue());
        else if (m.isChannelPressure())
            std::snprintf (line, sizeof (line), "RAW PRESS ch=%d val=%d", channel, m.getChannelPressureValue());
        else if (m.isControllerOfType (kSlideController))
            std::snprintf (line, sizeof (line), "RAW SLIDE ch=%d val=%d", channel, m.getControllerValue());
        else
            continue;

        log.write (line);
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::learnCueNote (const juce::MidiBuffer& midi) noexcept
{
    // Pending previews count as played keys for a learn, but stay in their ring for this block's
    // preview step.
    int numPending = 0;

    // The peek is limited to the size of pendingPreviews; with no learn running or the mailbox
    // full, the ring is not read and learnFromBlock sees the host's input alone.
    if (triggerSnapshots.learnCueIndex.load() >= 0 && ! triggerSnapshots.isMailboxFull())
        numPending = previewMidiRing.peek (pendingPreviews.data(), (int) pendingPreviews.size());

    triggerSnapshots.learnFromBlock (midi, pendingPreviews.data(), numPending);
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::shiftTriggerVoices (double beats) noexcept
{
    // The own transport wrapped back: trigger voices keep their place in their own sections.
    for (size_t v = 0; v < (size_t) TriggerPlayback::kNumVoices; ++v)
    {
        // A voice anchored at beat 14 is 3 beats in at beat 17. If the transport wraps back by 16,
        // the anchor becomes -2 and at beat 1 the voice is still 3 beats in, so negative anchors
        // are normal.
        auto& voice = triggerPlayback.triggerVoices[v];

        if (voice.active)
        {
            voice.anchorBeat -= beats;
            voice.startBeat -= beats;
        }

        // The status entry has its own active flag and start beat, so it is moved by the same
        // amount to keep it in step with the voice.
        auto& status = triggerPlayback.triggerVoiceStatus[v];

        if (status.active.load (std::memory_order_acquire))
            status.startBeat.store (status.startBeat.load() - beats);
    }
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::recordTake (const juce::MidiBuffer& midi, double startBeat, double blockBeats,
                                           int numSamples, bool playing) noexcept
{
    // The block carries pointers to the MIDI buffers and bends, not copies, so it is valid only
    // during this call.
    MidiTakeRecorder::Block take;
    take.hostMidi = &midi;
    take.outMidi = &outMidi;
    take.startBeat = startBeat;
    take.blockBeats = blockBeats;
    take.numSamples = numSamples;
    take.effectivePlaying = playing;
    take.tempoBpm = transport.tempoBpm.load();
    take.channelBend = channelBend.data();
    // A range whose end is not past its start does not count as a loop, even when looping is
    // switched on.
    take.rangeLoopValid = transport.rangeLoopOn.load() && transport.rangeLoopEnd.load() > transport.rangeLoopStart.load();
    take.rangeLoopEnd = transport.rangeLoopEnd.load();
    take.songEndBeat = transport.songEndBeat.load();
    take.mpeWheelEnabled = mpeWheelEnabled;
    take.mpeManagerBendRange = mpeManagerBendRange;
    take.midiOutputMode = midiOutputMode;
    take.monoBendRange = monoBendRange;
    take.mpePitchBendRange = mpePitchBendRange;

    // Must run before the loop below, which reads the keys it restruck. Those need the channel *
    // 256 + note form, or a later stop would release the wrong keys.
    midiTakeRecorder.processBlock (take);

    // Keys held when the take started were struck again for the instrument.
    for (int i = 0; i < midiTakeRecorder.restruckCount; ++i)
        soundingKeys.insert (midiTakeRecorder.restruckKeys[(size_t) i]);
}

int NorvalentoAudioProcessor::getMpeBendRange() const noexcept
{
    // Only the settings that decide the range are filled in. Asking the recorder keeps the range
    // used for the sounding-note display equal to the one it works with.
    MidiTakeRecorder::Block settings;
    settings.midiOutputMode = midiOutputMode;
    settings.monoBendRange = monoBendRange;
    settings.mpePitchBendRange = mpePitchBendRange;
    return midiTakeRecorder.getMpeBendRange (settings);
}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::handOverMidi (juce::MidiBuffer& midi, HostDelivery delivery)
{
    // The hardware port always gets the block; the host gets played blocks only while its MIDI
    // output is on, but always the note-offs of a panic or a stop: a note sent before the user
    // turned host output off would otherwise hang on the host's synth.
    midiBridge.enqueueBlock (outMidi, midi);
    // Cleared after the hardware port has read it, since the same buffer carries the reply to the
    // host. Input goes back to the host only as far as it was copied into outMidi.
    midi.clear();

    if (delivery == HostDelivery::always || midiOutputEnabled)
        midi.addEvents (outMidi, 0, -1, 0);
}
