#pragma once

#include "support/FakePlayHead.h"

#include <vector>

namespace nvtest
{
/** One MIDI message the processor produced, with its position in the whole run. */
struct TimedMidi
{
    std::int64_t samplePosition;
    juce::MidiMessage message;
};

/** Drives an AudioProcessor block by block the way a host does, with a fake play head,
    and collects the MIDI it outputs with absolute sample positions. */
class ProcessorDriver
{
public:
    explicit ProcessorDriver (juce::AudioProcessor& processorToDrive,
                              double sampleRate = 48000.0,
                              int blockSize = 512);
    ~ProcessorDriver();

    FakePlayHead playHead;

    /** Runs numBlocks blocks; MIDI in `input` is delivered in the first block. */
    void run (int numBlocks, const juce::MidiBuffer& input = {});

    const std::vector<TimedMidi>& output() const { return collected; }
    const juce::AudioBuffer<float>& lastAudio() const { return audio; }
    std::int64_t samplesRun() const { return position; }
    void clearOutput() { collected.clear(); }

private:
    juce::AudioProcessor& processor;
    double sampleRate;
    int blockSize;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    std::vector<TimedMidi> collected;
    std::int64_t position = 0;
};
} // namespace nvtest
