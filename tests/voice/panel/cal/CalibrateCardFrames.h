#pragma once

#include "voice/PitchTracker.h"
#include "voice/calibration/VoiceCalibrator.h"
#include "voice/calibration/VoiceProfile.h"

#include <vector>

// Analysis frames that walk a calibration from the room to its result, for the CALIBRATE card's
// tests: at 48 kHz a 128-sample hop is 8/3 ms, so these counts are exact.
namespace calibratecardframes
{
constexpr double kRate = 48000.0;
constexpr int kNoiseFrames = 450; // 1200 ms of room
constexpr int kHeldFrames = 200;  // a take held 533 ms
constexpr int kPauseFrames = 45;  // the 120 ms pause that ends it

inline PitchTracker::Frame roomFrame()
{
    PitchTracker::Frame frame;
    frame.rms = 0.001f;
    frame.peak = 0.002f;
    return frame;
}

/** Vowel v (0..4) sung: F1 300..700 and F2 800..2400 across the vowels, low on the first two
    takes and high on the last two, each register its own band. */
inline PitchTracker::Frame sungFrame (int vowel, int take)
{
    PitchTracker::Frame frame;
    frame.rms = 0.1f;
    frame.peak = 0.4f;
    frame.confidence = 0.9f;
    frame.pitch = take < 2 ? 50.0f : 62.0f;
    frame.f1Hz = 300.0f + 100.0f * (float) vowel;
    frame.f2Hz = 800.0f + 400.0f * (float) vowel;
    frame.brightness = 0.4f;
    frame.reso = 0.6f;
    frame.hasShape = true;
    frame.shape[take < 2 ? 0u : 1u] = 1.0f;
    return frame;
}

/** Every frame of a whole run, in order: after the last one the calibrator holds its result. */
inline std::vector<PitchTracker::Frame> wholeRun()
{
    std::vector<PitchTracker::Frame> frames ((size_t) kNoiseFrames, roomFrame());

    for (int v = 0; v < VoiceProfile::kNumVowels; ++v)
    {
        for (int t = 0; t < VoiceCalibrator::kTakesPerVowel; ++t)
        {
            frames.insert (frames.end(), (size_t) kHeldFrames, sungFrame (v, t));
            frames.insert (frames.end(), (size_t) kPauseFrames, roomFrame());
        }
    }

    return frames;
}

inline void feed (VoiceCalibrator& calibrator, const std::vector<PitchTracker::Frame>& frames)
{
    for (const auto& frame : frames)
        calibrator.processFrame (frame, kRate);
}

inline void feed (VoiceCalibrator& calibrator, const PitchTracker::Frame& frame, int count)
{
    for (int i = 0; i < count; ++i)
        calibrator.processFrame (frame, kRate);
}
} // namespace calibratecardframes
