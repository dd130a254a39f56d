#pragma once

#include "voice/VoiceEngine.h"

// Read by the frame step and the routes, which live in separate files.
/** The frame as the stages read it: its numbers made finite, with the gates worked out once. */
struct VoiceEngine::FrameView
{
    const PitchTracker::Frame& frame;
    float pitch = 0.0f, confidence = 0.0f, rms = 0.0f, peak = 0.0f;
    float noiseWeight = 0.0f;
    int peakOffset = 0;
    int transpose = 0;
    bool canStart = false, voiced = false, holding = false;
};
