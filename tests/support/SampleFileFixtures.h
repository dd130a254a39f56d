#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>

namespace nvtest
{
/** Mono audio of `length` samples whose sample i is shape (i). */
juce::AudioBuffer<float> monoSignal (int length, const std::function<float (int)>& shape);

/** A sine of the given frequency and peak at the given rate. */
juce::AudioBuffer<float> sineSignal (double hz, double sampleRate, int length, float peak = 0.5f);

/** Writes the audio as a WAV file (16, 24 or 32 bits; 32 is float, so every value survives
    exactly). Returns the file, or a file that does not exist when writing failed. */
juce::File writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits = 32);

/** Runs a program to its end and returns its exit code (-1 when it could not start). */
int runProgram (const juce::StringArray& command);

/** Whether a program can be found on the PATH. */
bool hasProgram (const juce::String& name);
} // namespace nvtest
