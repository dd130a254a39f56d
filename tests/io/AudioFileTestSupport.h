#pragma once

#include "io/OfflineAudioRender.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace nvtest
{
/** An audio file as JUCE's own WAV or FLAC reader (chosen by extension) sees it. */
struct ReadBackAudio
{
    bool read = false;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    int channels = 0;
    bool floatingPoint = false;
    juce::int64 frames = 0;
    juce::AudioBuffer<float> audio;

    float peak() const;
};

ReadBackAudio readAudioBack (const juce::File& file);

/** The size of one step of a file's samples: 2^(1 - bits) for integer files, 0 for float. */
float lsbOf (int bitsPerSample);

/** A render callback that writes a fixed signal: a 441 Hz sine at the given amplitude on the left,
    the same at half the amplitude on the right, continuous across blocks. It counts its calls and
    keeps the MIDI each call received. */
struct SineCallback
{
    explicit SineCallback (double rate = 48000.0, float peakAmplitude = 0.5f) : sampleRate (rate), amplitude (peakAmplitude) {}

    double sampleRate;
    float amplitude;
    juce::int64 position = 0;
    int calls = 0;
    std::vector<juce::MidiBuffer> midiSeen;

    /** The left channel's value at a frame. */
    float leftAt (juce::int64 frame) const;

    RenderCallback callback();
};

/** Options for a render of `beats` beats at 120 bpm from beat 0 with the given tail, 512-sample
    blocks. */
RenderOptions renderOptionsFor (double beats, double tailSeconds, double sampleRate, int bits, bool flac);

/** Whether two files hold the same bytes. */
bool sameBytes (const juce::File& a, const juce::File& b);
} // namespace nvtest
