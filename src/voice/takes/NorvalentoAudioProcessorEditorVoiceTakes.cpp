// The editor's side of voice takes: the plug-in take that follows the host's transport, the
// standalone's service of voice input each tick, and the segment scan that prints a take's notes
// while it is still being sung.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/VoiceSettingsWindow.h"
#include "voice/takes/NoteMuteRule.h"
#include "voice/takes/TakeFrameHandler.h"
#include "voice/takes/VoiceTakeSession.h"

namespace
{
constexpr const char* kStallTitle = "Voice take closed - transport stopped";
constexpr const char* kStallDetail = "The take was still capturing after the transport stopped.";
/** The frame's level is read over a window centred this far into its 2048-sample analysis. */
constexpr int kFrameCentreSamples = 1024;
constexpr int kMinLevelWindow = 16, kMaxLevelWindow = 1024;

/** The voice window's key detection listening; false while no window shows the panel. */
bool voicePanelKeyListening (const std::unique_ptr<VoiceSettingsWindow>& window)
{
    // No window, or a window with some other content, gives null here and so counts as not
    // listening.
    const auto* panel = window != nullptr ? dynamic_cast<const VoiceSettingsComponent*> (window->getContentComponent())
                                          : nullptr;
    return panel != nullptr && panel->keyListening;
}

// Collects what the beat mapping needs from the recorder: the take's start and rate, the offset
// from a frame's start to the point it stands for and, in host mode, the position stamps. It is
// read afresh for each mapping, because stamps are added as the host runs.
VoiceTakes::TakeTiming readTakeTiming (const InputRecorder& recorder, double tempo)
{
    VoiceTakes::TakeTiming t;
    const double rate = recorder.getSampleRate();
    t.clock.hostMode = recorder.isHostInputMode();
    t.clock.takeStartSample = recorder.getTakeStartSample();
    t.clock.takeStartBeat = recorder.getTakeStartPosition();
    // The tempo is held to at least 1 BPM so that time still advances with a zero tempo. An
    // unknown sample rate gives 0 beats per sample instead of a division by zero.
    t.clock.beatsPerSample = rate > 0.0 ? std::max (tempo, 1.0) / 60.0 / rate : 0.0;
    // Half the level window is taken off the centre to reach the window's start: a window of 512
    // gives 1024 - 256 = 768. The limits keep the offset between 512 and 1016.
    t.referenceOffset = kFrameCentreSamples
                        - juce::jlimit (kMinLevelWindow, kMaxLevelWindow, recorder.tracker.levelWindow.load()) / 2;

    if (t.clock.hostMode)
    {
        const auto count = recorder.getHistoryCount();
        // The history holds a limited number of stamps while the count goes on growing, so only
        // the newest ones can be read. With a count of 10 and room for 4, the loop reads indexes 6
        // to 9, oldest first.
        const auto kept = std::min<std::uint32_t> (count, (std::uint32_t) InputRecorder::kHistorySize);
        t.history.reserve (kept);

        for (auto index = count - kept; index != count; ++index)
        {
            const auto stamp = recorder.getPositionStamp (index);
            t.history.push_back ({ stamp.sampleCount, stamp.position });
        }

        t.newest = { recorder.getLastStampSample(), recorder.getLastStampPosition() };
    }

    return t;
}
} // namespace

//==================================================================================================
VoiceTakeSession& NorvalentoAudioProcessorEditor::takeSession()
{
    // Made on first use. The const methods below can't call this, so they test the pointer
    // themselves and must cope with null.
    if (voiceTakeSession == nullptr)
        voiceTakeSession = std::make_unique<VoiceTakeSession>();

    return *voiceTakeSession;
}

// Hands the take a snapshot of the tempo and loop bounds. The mapping code in this class then
// reads the tempo from the take, not the live one, so frames of one take are placed by one tempo.
void NorvalentoAudioProcessorEditor::resetTakeState()
{
    const auto& transport = processor.transport;
    VoiceTakes::TransportLoop loop;
    loop.tempo = processor.tempoBpm.load();
    loop.rangeLoopOn = transport.rangeLoopOn.load();
    loop.rangeStart = transport.rangeLoopStart.load();
    loop.rangeEnd = transport.rangeLoopEnd.load();
    loop.songEnd = transport.songEndBeat.load();
    loop.wrapStart = transport.loopWrapStart.load();
    VoiceTakes::resetTakeState (takeSession().take, loop);
}

double NorvalentoAudioProcessorEditor::wrapBeatIntoLoop (double beat) const
{
    // Before any session exists there is no loop to wrap into, so the beat comes back unchanged.
    return voiceTakeSession != nullptr ? VoiceTakes::wrapBeatIntoLoop (voiceTakeSession->take, beat) : beat;
}

double NorvalentoAudioProcessorEditor::mapTakeToBeats (juce::int64 sampleClock) const
{
    // Stands in for the take when there is no session. It must outlive the reference bound to it
    // on the next line, so it is a local of the whole method.
    const VoiceTakes::TakeState none;
    const auto& take = voiceTakeSession != nullptr ? voiceTakeSession->take : none;
    const auto timing = readTakeTiming (processor.recorder, take.tempo);
    // The clock value is moved on by the reference offset, so the beat is that of the point where
    // the frame's level is read, not of the frame's start.
    return VoiceTakes::mapTakeToBeats (timing.clock, timing.history, timing.newest, take,
                                       sampleClock + timing.referenceOffset);
}

//==================================================================================================
// The plug-in take

void NorvalentoAudioProcessorEditor::stepVoiceTake()
{
    // The standalone runs its takes from serviceVoiceInput and stepWavTakeScan instead.
    if (isStandalone())
        return;

    auto& recorder = processor.recorder;
    auto& engine = processor.voiceEngine;
    auto& session = takeSession();
    const auto& transport = processor.transport;
    const double position = transport.transportPlaying.load() ? transport.transportBeat.load() : transport.hostPpq.load();
    // All four conditions must hold. When one drops during a take, the take is no longer wanted
    // and the control step below decides how it ends.
    const bool wanted = liveTraceOn && voicePanel.recNotes && recordArmed && processor.effectivePlaying.load();
    const bool capturing = recorder.isCapturingHostTake();

    // Only this step decides on starting or ending. It compares what is wanted with what the
    // recorder is really doing, and the branches below carry out the answer.
    const auto action = VoiceTakes::stepTakeControl (session.control, wanted, capturing, position,
                                                     services.clocks->getMillisecondCounter());

    if (action == VoiceTakes::TakeAction::start)
    {
        // The take is reset before the capture begins, so that the segment scan doesn't carry on
        // from the previous take.
        resetTakeState();

        // With live voice input off, nothing feeds the engine yet, so the take sets up the host
        // input itself. The callback is removed before the hop and the input change and put back
        // only once the engine has its new MIDI sink, so no frame meets a half-changed setup.
        if (! voiceInputEnabled)
        {
            const double hostRate = recorder.getSampleRate();
            // The recorder may have no rate yet; the processor's own rate then serves.
            const double rate = hostRate > 0.0 ? hostRate : processor.getSampleRate();
            recorder.setFrameCallback ({});
            recorder.analysisHop = kLiveVoiceHop;
            recorder.restartHostInput (rate);
            engine.setMidiSink (rate, kLiveVoiceHop, processor.engine.getPitchBendRange(), liveMidiSink (processor));
            recorder.setFrameCallback (takeFrameHandler (engine, processor.voiceCalibrator, recorder, 0.0));
        }

        const bool laneShown = roll.isExpressionPanelOpen() && roll.getExpressionTarget() > 0;
        roll.clearVoiceTrail (laneShown ? roll.getExpressionTarget() : -1);
        recorder.beginTakeCapture (position);
    }
    else if (action == VoiceTakes::TakeAction::end || action == VoiceTakes::TakeAction::endStalled)
    {
        if (action == VoiceTakes::TakeAction::endStalled)
            roll.showBanner (kStallTitle, kStallDetail);

        // The closing scan is marked final and runs before the capture ends. The controller print
        // below reads the take's frames after endTakeCapture, so ending a capture must leave them
        // readable.
        scanVoiceTake (true);
        recorder.endTakeCapture();

        // Undoes the set-up made at the start. The callback goes first so that no new frame starts
        // a note after the flush, and the flush then releases a note still held, which would
        // otherwise keep sounding.
        if (! voiceInputEnabled)
        {
            recorder.setFrameCallback ({});
            engine.flushHeldNote (kFlushSamplesBack, [&target = processor] (const juce::MidiMessage& m) {
                target.pushInterfaceLiveMidi (m);
            });
        }

        // The routes aimed at global controllers print once the take is whole.
        if (voicePanel.recExpr)
        {
            // The frame count is 64-bit, so it is capped before it is narrowed to an int.
            const auto count = (int) std::min<juce::int64> (recorder.getTakeFrameCount(), VoiceTakes::kMaxTakeFrames);
            const auto converted = VoiceTakes::takeFramesAtBeats (recorder.getTakeFrames(), count,
                                                                  readTakeTiming (recorder, session.take.tempo), session.take);

            if (! converted.empty())
                printVoiceRoutesToCCLanes (converted);
        }
    }

    // The recorder is asked again because the branches above may have started or ended the capture
    // since `capturing` was read.
    if (recorder.isCapturingHostTake())
        scanVoiceTake (false);
}

// The counterpart of the scan at the end of stepVoiceTake for a take recorded to a WAV file.
void NorvalentoAudioProcessorEditor::stepWavTakeScan()
{
    if (liveTraceOn && processor.recorder.isTakeRecording())
        scanVoiceTake (false);
}

//==================================================================================================
// Segments

void NorvalentoAudioProcessorEditor::scanVoiceTake (bool final)
{
    auto& recorder = processor.recorder;

    if (! liveTraceOn || ! voicePanel.recNotes || ! (recorder.getSampleRate() > 0.0))
        return;

    const auto& engine = processor.voiceEngine;
    const auto count = recorder.getTakeFrameCount();
    // The scan keeps its progress in the take, so repeated calls carry on through the same frames.
    // Each segment it closes comes back as a first and last frame index, both included.
    VoiceTakes::scanSegments (takeSession().take, recorder.getTakeFrames(), count, engine.gateOn.load(),
                              engine.gateOff.load(), final, [this] (int first, int last) { analyseTakeRange (first, last); });
}

// Prints one segment: trims or pitches its unpitched frames, maps it to beats, passes the renote
// settings to the roll, then prints it piece by piece. The order matters, since the trimming works
// on frame indexes and the cutting on beats.
void NorvalentoAudioProcessorEditor::analyseTakeRange (int firstFrame, int lastFrame)
{
    if (lastFrame < firstFrame)
        return;

    const auto& recorder = processor.recorder;
    const auto& engine = processor.voiceEngine;
    auto& take = takeSession().take;
    const auto* frames = recorder.getTakeFrames();
    const bool noiseStarts = engine.noiseStartsNotes.load();

    // When noise may start notes, the unpitched start is kept here and given a pitch further down.
    if (! noiseStarts)
        firstFrame = VoiceTakes::skipUnpitchedStart (frames, firstFrame, lastFrame, engine.sensitivity.load());

    // Both ends are included, hence the + 1: frames 10 to 19 are 10 frames.
    auto segment = VoiceTakes::takeFramesAtBeats (frames + firstFrame, lastFrame - firstFrame + 1,
                                                  readTakeTiming (recorder, take.tempo), take);

    // The segment's first entry is the take's frame at `firstFrame`, so that index is passed to
    // let the two be matched.
    if (noiseStarts)
        VoiceTakes::pitchUnpitchedSegment (segment, frames, firstFrame);

    // These settings aren't among the arguments of framesToNotes, so they are put on the roll
    // before the first piece is printed. They are refreshed for every segment, which lets a change
    // during a take apply from the next one.
    auto& renote = roll.voiceCapture.renote;
    // Splitting needs bend policy 1 and is off for staccato entry, whatever the policy.
    renote.split = engine.bendPolicy.load() == 1 && engine.noteEntryMode.load() != VoiceEngine::staccatoEntry;
    renote.renoteCents = engine.renoteCents.load();
    renote.renoteStepBeats = engine.renoteStepBeats.load();
    renote.noteSnapKey = engine.noteSnapKey.load();
    renote.renoteLegato = engine.renoteLegato.load();

    // Where the loop jumps back, the beats do too. Cutting there keeps a note from running across
    // the jump.
    for (const auto& piece : VoiceTakes::cutAtLoopWraps (std::move (segment), take))
        printTakePiece (piece);

    roll.repaintRoll();
}

void NorvalentoAudioProcessorEditor::printTakePiece (const std::vector<PianoRollEditor::VoiceFrameIn>& frames)
{
    // A single frame has no length to make a note from.
    if (frames.size() < 2)
        return;

    const auto& engine = processor.voiceEngine;
    // Staccato entry makes the notes flat even when the panel's own switch is off.
    const bool flat = voicePanel.flatNotes || engine.noteEntryMode.load() == VoiceEngine::staccatoEntry;
    const int made = roll.framesToNotes (frames, engine.gateOn.load(), engine.gateOff.load(), engine.autoTuneAmount.load(),
                                         engine.retuneMs.load(), flat,
                                         engine.semitoneShift.load() + 12 * engine.octaveShift.load(),
                                         engine.velLookaheadMs.load(), engine.tuneScaleMask.load(), engine.tuneRoot.load(),
                                         getVoiceRouteExtractorForCC (-1), getVoiceRouteExtractorForCC (74),
                                         getVoiceRouteExtractorForCC (10), VoiceTakes::kVelocityFloorDb, VoiceTakes::kVelocityCeilingDb);
    // A segment can be printed in several pieces, so the count is added up over the take.
    takeSession().take.notesPrinted += made;
}

//==================================================================================================
// The engine's note mute, from here only

void storeVoiceNoteMute (NorvalentoAudioProcessorEditor& editor, bool keyListening)
{
    // Gathers the state the mute depends on and leaves the decision to NoteMuteRule. The value
    // that exchange returns is not needed.
    const auto& recorder = editor.processor.recorder;
    NoteMuteRule::Inputs in;
    in.monNotes = editor.voicePanel.monNotes;
    in.voiceInputOn = editor.voiceInputEnabled;
    in.keyListening = keyListening;
    in.standalone = editor.isStandalone();
    in.ownTransportPlaying = editor.processor.transportPlaying.load();
    in.previewPlayback = editor.voicePanel.previewPlayback;
    in.wavTakeRecording = recorder.isTakeRecording();
    editor.processor.voiceEngine.muteNotes.exchange (NoteMuteRule::notesMuted (in));
}

//==================================================================================================
// Each tick: the note mute, the standalone's WAV take, the correction scale, the tune gate, the live trace

void NorvalentoAudioProcessorEditor::serviceVoiceInput()
{
    auto& recorder = processor.recorder;
    auto& engine = processor.voiceEngine;
    auto& session = takeSession();

    // Stored again on every tick, so a change in any of its inputs reaches the engine without a
    // call from the place that changed it.
    storeVoiceNoteMute (*this, voicePanelKeyListening (voiceWindow));

    if (isStandalone())
    {
        const bool ownPlaying = processor.transportPlaying.load();

        // Starting needs the microphone, arming and the transport together; losing any one of them
        // finishes the take. The else keeps a take started on this tick from being finished on the
        // same tick.
        if (micOn && recordArmed && ownPlaying && ! recorder.isTakeRecording())
            recordAudioTakeToWav();
        else if (recorder.isTakeRecording() && (! ownPlaying || ! recordArmed || ! micOn))
            finishVoiceTake();
    }

    // Worked out each tick, so a new scale choice or roll highlight reaches the engine while it
    // runs.
    const auto scale = VoiceTakes::correctionScale (voicePanel.scaleSel, roll.getScaleHighlight() != 0,
                                                    roll.getScaleMask(), roll.getScaleRoot(), session.scaleRoot);
    engine.tuneScaleMask.store (scale.mask);
    engine.tuneRoot.store (scale.root);

    const auto mods = session.modifiers();
    VoiceTakes::TuneGateInput gate;
    gate.source = session.tuneHoldSource;
    gate.toggleMode = session.tuneHoldToggle;
    // A negative learned key means that none has been learned.
    gate.hasLearnedKey = processor.tuneBind.learnedKey.load() >= 0;
    gate.keyEngaged = processor.tuneBind.keyEngaged();
    gate.middleDown = mods.isMiddleButtonDown();
    gate.ctrlDown = mods.isCtrlDown();
    gate.altDown = mods.isAltDown();
    // The session's tune gate state is passed in along with the inputs, because toggle mode
    // depends on what happened on earlier ticks.
    engine.tuneGate.store (VoiceTakes::tuneGateFor (session.tuneGate, gate));

    const bool takeRunning = recorder.isTakeRecording() || recorder.isCapturingHostTake();

    // The trace runs during a take of either kind, or while the recorder runs on an input other
    // than the host's. Host input without a take shows nothing.
    if (liveTraceOn && (takeRunning || (recorder.isRunning() && ! recorder.isHostInputMode())))
    {
        const float voicePitch = engine.displayTrackedPitch.load();
        const float notePitch = engine.displaySoundingPitch.load();
        roll.setVoicePitchIndicator (notePitch, voicePitch);
        // Remembered so that the branch at the end can clear the indicator once when the trace
        // stops, not on every idle tick.
        session.pitchIndicatorShown = true;

        if (takeRunning)
        {
            const bool laneShown = roll.isExpressionPanelOpen() && roll.getExpressionTarget() > 0;
            const int kind = laneShown ? roll.getExpressionTarget() : -1;
            // Means no target. It can't be -1, because that is the pressure route's number.
            int target = -1000;

            switch (kind)
            {
                case 1: target = -1; break;
                case 2: target = 74; break;
                case 3: target = 10; break;
                // The shown lane is found by id to get its controller number. If it is no longer
                // in the cache, the target stays unset and the point gets -1 as its routed value.
                case 4:
                    for (const auto& lane : roll.ccLaneCache)
                        if (lane.id == roll.view.expressionLaneIndex)
                            target = lane.ccNumber;
                    break;
                default: break;
            }

            const float routed = target == -1000 ? -1.0f : engine.currentRouteValueForTarget (target);
            // The pressure, slide and pan values are stored with every point, whichever lane is
            // shown.
            roll.appendVoiceTrailPoint (roll.timeline.playheadBeat, notePitch, voicePitch, routed, kind,
                                        engine.currentRouteValueForTarget (-1), engine.currentRouteValueForTarget (74),
                                        engine.currentRouteValueForTarget (10));
        }
    }
    else if (session.pitchIndicatorShown)
    {
        session.pitchIndicatorShown = false;
        roll.setVoicePitchIndicator (-1.0f, -1.0f);
    }
}
