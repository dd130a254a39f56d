// The standalone application's voice take: the singer's input written to a WAV file while the own
// transport plays, and, when it stops, what is left of it printed: notes, trigger hits and lanes.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/takes/TakeFrameHandler.h"
#include "voice/takes/VoiceTakeSession.h"

namespace
{
constexpr double kRateWithoutDevice = 44100.0;
constexpr const char* kNoDeviceError = "No audio device open";
constexpr const char* kRecordFailedHint = "Enable an input in File > Audio Settings...";
constexpr const char* kDroppedDetail = "The analysis thread could not keep up. Turn off live preview while recording, "
                                       "or raise the audio buffer size.";
constexpr const char* kMatrixDetail = "The RECORD matrix in OUTPUT chooses what a take prints.";
constexpr double kTriggerNoteBeats = 0.15;
/** Hits logged just before the take's start stamp still belong to it. */
constexpr double kTriggerLookBackBeats = 0.001;
} // namespace

void NorvalentoAudioProcessorEditor::recordAudioTakeToWav()
{
    auto& recorder = processor.recorder;
    auto& engine = processor.voiceEngine;
    auto& session = takeSession();
    auto* manager = voiceInputSeams.deviceManager ? voiceInputSeams.deviceManager() : nullptr;

    const auto file = session.takeFolder().getChildFile ("take_" + session.now().formatted ("%Y%m%d_%H%M%S") + ".wav");

    // The frame callback is emptied first: the engine's sink changes only while no frame runs it.
    recorder.setFrameCallback ({});
    engine.flushHeldNote (kFlushSamplesBack, [&target = processor] (const juce::MidiMessage& m) {
        target.pushInterfaceLiveMidi (m);
    });
    recorder.analysisHop = kLiveVoiceHop;

    if (liveTraceOn)
    {
        auto* device = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
        session.wavTakeRate = device != nullptr ? device->getCurrentSampleRate() : kRateWithoutDevice;
        engine.setMidiSink (session.wavTakeRate, kLiveVoiceHop, processor.engine.getPitchBendRange(), liveMidiSink (processor));
        recorder.setFrameCallback (takeFrameHandler (engine, processor.voiceCalibrator, recorder, session.wavTakeRate));
    }

    resetTakeState();

    if (manager != nullptr && recorder.startWavTake (*manager, file, processor.transportBeat.load(), liveTraceOn))
    {
        // A loaded file that is the voice source plays into the take.
        if (recorder.fileInputMode.load())
            recorder.filePlaying.store (true);

        recorder.droppedSamples.store (0);
        const bool laneShown = roll.isExpressionPanelOpen() && roll.getExpressionTarget() > 0;
        roll.clearVoiceTrail (laneShown ? roll.getExpressionTarget() : -1);
        return;
    }

    // Disarmed, or the next tick would try again: a banner and a dialog thirty times a second.
    processor.midiTakeRecorder.recordMidiNotes.store (false);
    recordButton.armed = false;
    recordButton.repaint();
    setRecordArmed (false);

    const auto error = manager != nullptr ? recorder.getLastError() : juce::String (kNoDeviceError);
    roll.showBanner ("Audio record failed: " + error, kRecordFailedHint);

    if (voiceInputSeams.showAudioSettingsDialog)
        voiceInputSeams.showAudioSettingsDialog();
}

void NorvalentoAudioProcessorEditor::finishVoiceTake()
{
    auto& recorder = processor.recorder;
    auto& engine = processor.voiceEngine;
    auto& session = takeSession();
    auto& store = processor.noteStore;

    if (recorder.fileInputMode.load())
        recorder.filePlaying.store (false);

    const auto dropped = recorder.droppedSamples.load();
    const auto result = recorder.finishWavTake();

    recorder.setFrameCallback ({});
    engine.flushHeldNote (kFlushSamplesBack, [&target = processor] (const juce::MidiMessage& m) {
        target.pushInterfaceLiveMidi (m);
    });

    const auto finishDisplay = [this] {
        roll.syncNoteCache();
        roll.repaintRoll();
        roll.startTick (PianoRollEditor::kTickIntervalMs);
    };

    if (result.file == juce::File() || ! result.file.existsAsFile())
    {
        roll.syncNoteCache();
        roll.repaintRoll();
        return;
    }

    const auto path = result.file.getFullPathName();
    lastTakeFile.exchange (path);
    int total = 0;
    juce::String droppedWarning;

    if (liveTraceOn)
    {
        if (voicePanel.recNotes)
        {
            scanVoiceTake (true);
            total = session.take.notesPrinted;
        }

        // The WAV take's clock starts at 0 with its first sample.
        std::vector<PianoRollEditor::VoiceFrameIn> frames;
        const auto count = (int) std::min<juce::int64> (recorder.getTakeFrameCount(), VoiceTakes::kMaxTakeFrames);
        const double rate = recorder.getSampleRate();

        if (count > 0 && rate > 0.0)
        {
            const auto* taken = recorder.getTakeFrames();
            const double beatsPerSample = session.take.tempo / 60.0 / rate;
            frames.reserve ((size_t) count);

            for (int i = 0; i < count; ++i)
                frames.push_back (VoiceTakes::toVoiceFrameAt (
                    taken[i], wrapBeatIntoLoop ((double) taken[i].startSample * beatsPerSample + result.startPosition)));

            updateVoiceCaptureSpacing (session.take.tempo);
        }

        if (dropped >= 1)
            droppedWarning = VoiceTakes::droppedAudioTitle (dropped, rate);

        bool undoPushed = false;

        if (voicePanel.recTrigs)
        {
            std::array<double, VoiceEngine::kHitLogSize> beats {};
            std::array<int, VoiceEngine::kHitLogSize> notes {}, velocities {};
            const int hits = engine.collectTriggerHits (result.startPosition - kTriggerLookBackBeats, beats.data(),
                                                        notes.data(), velocities.data());

            // The hits are one step of the undo list, whether or not any note was printed before.
            if (hits > 0)
            {
                store.pushUndo();
                undoPushed = true;
            }

            for (int i = 0; i < hits; ++i)
            {
                const int id = store.createNote (notes[(size_t) i], beats[(size_t) i], kTriggerNoteBeats);
                store.setVelocity (id, velocities[(size_t) i]);
                store.setPitchPoints (id, {});
            }

            total += hits;
        }

        if (voicePanel.recExpr && ! frames.empty())
            printVoiceRoutesToCCLanes (frames, undoPushed);

        if (! voicePanel.recNotes)
        {
            roll.showBanner (total < 1 ? juce::String ("Recorded without notes") : juce::String (total) + " trigger hits placed",
                             kMatrixDetail);

            if (droppedWarning.isNotEmpty())
                roll.showBanner (droppedWarning, kDroppedDetail);

            finishDisplay();
            return;
        }
    }

    if (! liveTraceOn || voicePanel.scan)
        processor.audioScan.startImport (path, session.take.tempo, result.startPosition);

    roll.showBanner (VoiceTakes::takeClosedTitle (total, path, result.seconds),
                     "Analyzing spectrogram at beat " + juce::String (result.startPosition, 2) + "...");

    // A warning that audio was lost matters more than the summary: it is the banner left shown.
    if (droppedWarning.isNotEmpty())
        roll.showBanner (droppedWarning, kDroppedDetail);

    finishDisplay();
}
