#pragma once

#include "voice/InputRecorder.h"
#include "voice/VoiceEngine.h"
#include "voice/calibration/VoiceCalibrator.h"

/** The frame callback that plays the singer live: each frame is dated with the end of its window
    on the recorder's capture clock, where the engine places its note events, and runs the engine,
    then the calibrator. The calibrator comes after the engine so a calibration never delays the
    live note; idle, it returns at once. All three must outlive the recorder's use of the
    callback. */
inline InputRecorder::FrameCallback liveVoiceFrameCallback (VoiceEngine& engine, VoiceCalibrator& calibrator,
                                                            const InputRecorder& recorder)
{
    return [&engine, &calibrator, &recorder] (const PitchTracker::Frame& frame) {
        engine.capturePosition = recorder.capturePosition.load();
        engine.processFrame (frame);
        calibrator.processFrame (frame, recorder.getSampleRate());
    };
}
