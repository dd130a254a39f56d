/*
 * Gives the audio tests their two ends: a known signal to render and a way to read the finished
 * file back. A SineCallback computes each sample from a running frame position, so an expected
 * value can be worked out for any frame with leftAt. Reading back reports failure through the read
 * flag, so callers check that before the other fields.
 */
#include "io/AudioFileTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace nvtest
{
float ReadBackAudio::peak() const
{
    float result = 0.0f;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        result = juce::jmax (result, audio.getMagnitude (channel, 0, audio.getNumSamples()));

    return result;
}

ReadBackAudio readAudioBack (const juce::File& file)
{
    ReadBackAudio result;
    std::unique_ptr<juce::AudioFormat> format;

    if (file.hasFileExtension ("flac"))
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    // The reader takes over the released stream; the true makes the format delete it if no reader
    // can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return result;

    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = (int) reader->bitsPerSample;
    result.channels = (int) reader->numChannels;
    result.floatingPoint = reader->usesFloatingPointData;
    result.frames = reader->lengthInSamples;
    result.audio.setSize (result.channels, (int) result.frames);
    result.read = reader->read (&result.audio, 0, (int) result.frames, 0, true, true);
    return result;
}

float lsbOf (int bitsPerSample)
{
    // For 16 bits this is 2^-15, since samples span -1 to 1, a range of 2, in 2^16 steps.
    return bitsPerSample >= 32 ? 0.0f : std::ldexp (1.0f, 1 - bitsPerSample);
}

float SineCallback::leftAt (juce::int64 frame) const
{
    return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 441.0 * (double) frame / sampleRate);
}

RenderCallback SineCallback::callback()
{
    // Captures this, so the SineCallback must stay alive and in place while the render runs.
    return [this] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
    {
        ++calls;
        midiSeen.push_back (midi);

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // The position carries over between calls: after a block of 512 the next one starts at
            // frame 512, with no jump in phase.
            const float value = leftAt (position + i);
            audio.setSample (0, i, value);
            audio.setSample (1, i, value * 0.5f);
        }

        position += audio.getNumSamples();
    };
}

RenderOptions renderOptionsFor (double beats, double tailSeconds, double sampleRate, int bits, bool flac)
{
    RenderOptions options;
    options.sampleRate = sampleRate;
    options.blockSize = 512;
    options.bpm = 120.0;
    options.startBeat = 0.0;
    options.endBeat = beats;
    options.tailSeconds = tailSeconds;
    options.bitsPerSample = bits;
    options.useFlac = flac;
    return options;
}

bool sameBytes (const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock first, second;
    // A file that cannot be loaded counts as different, even from itself.
    return a.loadFileAsData (first) && b.loadFileAsData (second) && first == second;
}
} // namespace nvtest
