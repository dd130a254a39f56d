// The voice panel's PRINT: the audio file loaded into the recorder analysed again with the current
// voice settings, its notes and lanes placed at the playhead.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/takes/TakeLogic.h"

namespace
{
constexpr int kPrintHop = 128;
} // namespace

// Only starts the analysis. The notes are placed later, when the recorder calls back with the
// frames.
void NorvalentoAudioProcessorEditor::startBackgroundPrint()
{
    auto& recorder = processor.recorder;
    const auto path = recorder.getLoadedFilePath();

    if (path.isEmpty() || recorder.getFileLength() <= 0)
    {
        roll.showBanner ("No audio file loaded", "Drop an audio file on the voice panel first");
        return;
    }

    roll.showBanner ("Printing " + VoiceTakes::fileNameOf (path),
                     "Analyzing in the background - notes land at the playhead when done.");

    // The editor may be closed before the analysis ends. The safe pointer is then null and the
    // frames are dropped.
    recorder.printLoadedAudio (kPrintHop, [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this)] (
                                              std::shared_ptr<std::vector<PitchTracker::Frame>> frames) {
        if (auto* editor = safe.getComponent())
            editor->printLoadedAudioAtPlayhead (std::move (frames));
    });
}

// Tempo, playhead and voice settings are read here, when the frames arrive, so a change made
// during the analysis affects the print.
void NorvalentoAudioProcessorEditor::printLoadedAudioAtPlayhead (std::shared_ptr<std::vector<PitchTracker::Frame>> frames)
{
    const auto& recorder = processor.recorder;
    const auto& engine = processor.voiceEngine;

    // A null pointer means the recorder didn't run the analysis; an empty list, handled below,
    // means it ran and found nothing.
    if (frames == nullptr)
    {
        roll.showBanner ("Recorder is busy", "A file is still loading - try again.");
        return;
    }

    // The frames count the file's own samples, decoded at the rate of their load.
    const double rate = recorder.getFileSampleRate();

    // Written as a negated comparison so that a NaN rate is refused along with zero, since the
    // rate is a divisor below.
    if (frames->empty() || ! (rate > 0.0))
    {
        roll.showBanner ("Print produced nothing", "Check gates/clarity against the file");
        return;
    }

    const double tempo = processor.tempoBpm.load() > 0.0 ? processor.tempoBpm.load() : VoiceTakes::kDefaultTempo;
    const double playhead = processor.transportBeat.load();
    // At 120 BPM and 48000 Hz this is 120 / 60 / 48000 = 1/24000 beat per sample, so a frame
    // starting at sample 48000 lands 2 beats after the playhead.
    const double beatsPerSample = tempo / 60.0 / rate;

    std::vector<PianoRollEditor::VoiceFrameIn> converted;
    converted.reserve (frames->size());

    for (const auto& f : *frames)
        converted.push_back (VoiceTakes::toVoiceFrameAt (f, (double) f.startSample * beatsPerSample + playhead));

    updateVoiceCaptureSpacing (processor.tempoBpm.load());

    auto pan = getVoiceRouteExtractorForCC (10);
    auto slide = getVoiceRouteExtractorForCC (74);
    auto pressure = getVoiceRouteExtractorForCC (-1);
    // The semitone and octave shifts are joined into one transposition: -3 semitones with 1 octave
    // up gives +9. The extractors go in as pressure, slide, pan, the reverse of the order they
    // were made in.
    const int made = roll.framesToNotes (converted, engine.gateOn.load(), engine.gateOff.load(), engine.autoTuneAmount.load(),
                                         engine.retuneMs.load(), voicePanel.flatNotes,
                                         engine.semitoneShift.load() + 12 * engine.octaveShift.load(),
                                         engine.velLookaheadMs.load(), engine.tuneScaleMask.load(), engine.tuneRoot.load(),
                                         std::move (pressure), std::move (slide), std::move (pan), VoiceTakes::kVelocityFloorDb,
                                         VoiceTakes::kVelocityCeilingDb);

    // Uses the same converted frames as the notes, so the lanes line up with them in beats.
    printVoiceRoutesToCCLanes (converted);

    const auto path = recorder.getLoadedFilePath();
    const juce::File file (path);

    // The recorder can still hold audio whose file has since been moved or deleted, so the disk is
    // checked before the scan. The notes are already placed by then and stay either way.
    if (voicePanel.scan && path.isNotEmpty() && file.existsAsFile())
    {
        // Gets the same tempo and playhead as the notes, so both start at the same beat.
        processor.audioScan.startImport (path, tempo, playhead);
        roll.startTick (PianoRollEditor::kTickIntervalMs);
    }

    roll.showBanner (juce::String (made) + " note(s) printed from " + VoiceTakes::fileNameOf (path),
                     voicePanel.scan ? "Placed at the playhead + spectrogram scanning..."
                                     : "Placed at the playhead with the current settings");
}
