#pragma once

#include "voice/PitchTracker.h"
#include "voice/VoiceFrameIn.h"

#include <vector>

/** The analyser's frames as the note print and the route extractors read them: each frame's
    start sample placed in beats from startBeat at a steady tempo (120 when not above 0). */
std::vector<VoiceFrameIn> toVoiceFrames (const std::vector<PitchTracker::Frame>& frames, double sampleRate,
                                         double startBeat, double tempoBpm);
