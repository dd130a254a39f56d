#pragma once

#include "voice/PitchTracker.h"
#include "voice/VoiceFrameIn.h"

#include <vector>

/** An analysis frame as the note print reads it, at time beats. */
VoiceFrameIn toVoiceFrameAt (const PitchTracker::Frame& frame, double time) noexcept;

/** The analyser's frames as the note print and the route extractors read them: each frame's
    start sample placed in beats from startBeat at a steady tempo (120 when not above 0). */
std::vector<VoiceFrameIn> toVoiceFrames (const std::vector<PitchTracker::Frame>& frames, double sampleRate,
                                         double startBeat, double tempoBpm);
