#pragma once

#include <functional>

/** One analysis frame of a voice take or a printed audio file, as the note print and the route
    extractors read it: its position in beats and the analyser's features. */
struct VoiceFrameIn
{
    double time = 0.0;
    /** MIDI note number with fraction; 20 or less means unvoiced. */
    float pitch = 0.0f;
    float confidence = 0.0f;
    /** Linear signal level and peak level. */
    float level = 0.0f;
    float peakLevel = 0.0f;
    float openness = 0.0f;
    /** Normalised formants; below 0 when not measured. */
    float formant1 = -1.0f;
    float formant2 = -1.0f;
    float growl = 0.0f;
    /** Below 0 when not measured. */
    float resonance = -1.0f;
    /** Attack strength. */
    float onset = 0.0f;
    float clip = 0.0f;
    float noisiness = 0.0f;
};

/** A voice route's value for one frame, 0..1 nominally; it may keep state between frames. */
using VoiceFrameExtractor = std::function<float (const VoiceFrameIn&)>;
