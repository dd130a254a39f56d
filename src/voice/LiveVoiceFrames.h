#pragma once

#include "voice/InputRecorder.h"
#include "voice/VoiceEngine.h"

/** The frame callback that plays the singer live: each frame is dated with the end of its window
    on the recorder's capture clock, where the engine places its note events, and then runs the
    engine. Both must outlive the recorder's use of the callback. */
inline InputRecorder::FrameCallback liveVoiceFrameCallback (VoiceEngine& engine, const InputRecorder& recorder)
{
    return [&engine, &recorder] (const PitchTracker::Frame& frame) {
        engine.capturePosition = recorder.capturePosition.load();
        engine.processFrame (frame);
    };
}
