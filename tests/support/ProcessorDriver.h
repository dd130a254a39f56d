#pragma once

#include "support/FakePlayHead.h"

#include <vector>

namespace nvtest
{
/** The rate and block size a driver runs at unless told others, and a block's beats at 120 bpm. */
inline constexpr double kRate = 48000.0;
inline constexpr int kBlock = 512;
inline constexpr double kBlockBeats = kBlock / kRate * 2.0;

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
                              double sampleRate = kRate,
                              int blockSize = kBlock);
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
/** How many note-ons (or note-offs) of the note the output holds. */
int countNoteMessages (const std::vector<TimedMidi>& output, int noteNumber, bool on);
} // namespace nvtest
