#pragma once

#include "voice/InputRecorder.h"
#include "voice/VoiceEngine.h"
#include "voice/calibration/VoiceCalibrator.h"

/** The frame callback of a voice take, on the recorder's analysis thread: dates the frame on the
    capture clock where the engine places its note events, plays it through the engine and, while
    a calibration runs, through the calibrator at calibrationRate (the recorder's rate in a
    plug-in, the input device's rate in the standalone). Engine, calibrator and recorder must
    outlive the recorder's use of the callback.
    analysis thread: no allocation, no waiting */
inline InputRecorder::FrameCallback takeFrameHandler (VoiceEngine& engine, VoiceCalibrator& calibrator,
                                                      const InputRecorder& recorder, double calibrationRate)
{
    return [&engine, &calibrator, &recorder, calibrationRate] (const PitchTracker::Frame& frame) {
        engine.capturePosition.exchange (recorder.capturePosition.load());
        engine.processFrame (frame);

        const auto step = calibrator.getStep();

        if (step != VoiceCalibrator::idle && step != VoiceCalibrator::done)
            calibrator.processFrame (frame, calibrationRate > 0.0 ? calibrationRate : recorder.getSampleRate());
    };
}

/** Where a take's live MIDI goes: the processor's single-writer live ring, which the audio
    thread plays. Runs on the analysis thread. */
template <typename Processor>
VoiceEngine::MidiSink liveMidiSink (Processor& processor)
{
    return [&processor] (const juce::MidiMessage& message) { processor.pushLiveMidi (message); };
}
