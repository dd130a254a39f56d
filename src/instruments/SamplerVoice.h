#pragma once

#include "instruments/AmpEnvelope.h"
#include "instruments/SynthFilter.h"

#include <array>

/** Four-point Hermite interpolation between b and c at fraction t (a before b, d after c). */
inline float cubicInterpolate (float a, float b, float c, float d, float t) noexcept
{
    return b + t * ((c - a) * 0.5f + t * ((a - 2.5f * b + 2.0f * c - d * 0.5f) + t * (1.5f * b - a * 0.5f - 1.5f * c + d * 0.5f)));
}

/** One sounding note of the built-in sampler: reads the sample at the note's rate (linear or
    Hermite), once, looping forward or back and forth, through the amplitude envelope (with an
    exponential release) and the filter, which pressure and slide open.

    A voice belongs to the thread that renders. Once per block the sampler hands it a Playback:
    the sample's audio and the root note and regions read once for the block, so a region edited
    meanwhile can never reach the voice half-written. */
class SamplerVoice
{
public:
    static constexpr double kCutoffSmoothingSeconds = 0.015;
    /** Octaves the cutoff opens at full pressure and at full slide. */
    static constexpr double kPressureOctaves = 2.0;
    static constexpr double kSlideOctaves = 2.5;
    /** Samples filtered together; short enough for the scratch arrays to live on the stack. */
    static constexpr int kRunLength = 64;

    /** What the sampler copies into every voice. */
    struct Settings
    {
        AmpEnvelope::Shape amp { 0.005, 0.0, 0.1, 1.0, 0.05, 1.0 };
        int octave = 0;
        int semitones = 0;
        /** 0 linear, anything else Hermite. */
        int interpolation = 1;
        bool filterOn = true;
        int filterType = SynthFilter::lowPass24;
        double cutoff = 20000.0;
        double resonance = 0.0;
        double drive = 0.0;
        double filterMix = 1.0;
        /** Fixed at 1: the sampler has no parameter for them. */
        double pressureToCutoff = 1.0;
        double slideToCutoff = 1.0;
    };

    /** One block's view of the current sample. The loop counts only when its mode is not one-shot
        and it holds at least one sample; the play end is already resolved (the length for "to
        the end"). */
    struct Playback
    {
        const float* const* channels = nullptr;
        int numChannels = 0;
        int length = 0;
        double sourceSampleRate = 44100.0;
        int rootNote = 60;
        int loopMode = 0;
        int loopStart = 0;
        int loopEnd = 0;
        int playStart = 0;
        int playEnd = 0;

        bool loops() const noexcept { return loopMode != 0 && loopStart < loopEnd; }
    };

    void applySettings (const Settings& newSettings) noexcept;
    /** Silences the voice for a new sample rate. */
    void reset (double sampleRate) noexcept;

    /** Restarts from level 0 at the play start, moving forward. Bend, pressure, slide and pan are
        left as the channel last set them: the engine sends them just before the note-on.
        audio thread: no allocation, no waiting */
    void noteOn (int midiNote, int midiVelocity) noexcept;
    /** An active voice enters its release.
        audio thread: no allocation, no waiting */
    void noteOff() noexcept;
    /** The 3 ms fade; an idle voice just stays silent.
        audio thread: no allocation, no waiting */
    void kill() noexcept;

    /** Adds the voice's next samples into the two buffers.
        audio thread: no allocation, no waiting */
    void render (float* left, float* right, int numSamples) noexcept;

    /** The sample's value at `index` of a channel (a channel beyond the file's reads channel 0),
        0 outside the file. */
    float sampleAt (int channel, int index) const noexcept;
    /** Interpolated read at index + fraction; indexes outside the file read 0. */
    float readSample (int channel, int index, float fraction) const noexcept;
    /** As readSample, with every index first wrapped into the loop. */
    float readLoopedSample (int channel, int index, float fraction) const noexcept;

    const Settings& getSettings() const noexcept { return settings; }
    double getSmoothedCutoff() const noexcept { return smoothedCutoff; }

    /** The block's sample; null leaves the voice silent. */
    const Playback* playback = nullptr;
    double sampleRate = 44100.0;
    int note = 60;
    float velocity = 0.0f;
    bool active = false;
    /** Read position in source samples. */
    double position = 0.0;
    bool forward = true;

    AmpEnvelope amp;
    /** The release is the 3 ms kill fade rather than the release time. */
    bool killing = false;
    SynthFilter filter;

    /** The note's expression: bend in semitones, the rest 0..1. */
    double pitchBend = 0.0;
    double pressure = 0.0;
    double slide = 0.0;
    double expressionPan = 0.5;

private:
    void updateFilterCutoff (int numSamples) noexcept;
    void readFrame (float& outLeft, float& outRight) const noexcept;
    void advancePosition (double step) noexcept;
    int wrapIntoLoop (int index) const noexcept;

    Settings settings;
    double smoothedCutoff = 20000.0;
};
