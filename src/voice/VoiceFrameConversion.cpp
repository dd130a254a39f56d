/*
 * Turns the pitch tracker's frames into the frames the note print reads. The batch function works
 * out each frame's beat and leaves the feature copying to the single-frame one.
 */
#include "voice/VoiceFrameConversion.h"

VoiceFrameIn toVoiceFrameAt (const PitchTracker::Frame& f, double time) noexcept
{
    VoiceFrameIn v;
    v.time = time;
    v.pitch = f.pitch;
    v.confidence = f.confidence;
    v.level = f.rms;
    v.peakLevel = f.peak;
    v.openness = f.brightness;
    v.formant1 = f.jaw;
    v.formant2 = f.tongue;
    v.growl = f.growl;
    v.resonance = f.reso;
    v.onset = f.punch;
    v.clip = f.clip;
    v.noisiness = f.noise;
    return v;
}

std::vector<VoiceFrameIn> toVoiceFrames (const std::vector<PitchTracker::Frame>& frames, double sampleRate,
                                         double startBeat, double tempoBpm)
{
    const double tempo = tempoBpm > 0.0 ? tempoBpm : 120.0;
    // At 120 BPM and 48000 Hz, sample 24000 lands 1 beat after startBeat; without a positive
    // sample rate all frames land on startBeat.
    const double beatsPerSample = sampleRate > 0.0 ? tempo / 60.0 / sampleRate : 0.0;
    std::vector<VoiceFrameIn> out;
    out.reserve (frames.size());

    for (const auto& f : frames)
        out.push_back (toVoiceFrameAt (f, startBeat + (double) f.startSample * beatsPerSample));

    return out;
}
