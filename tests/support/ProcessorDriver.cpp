/*
 * Prepares a processor on construction, feeds it silent blocks and gathers its MIDI on one
 * timeline that continues across calls to run(). The processor is held by reference and must
 * outlive the driver, whose destructor releases it and detaches the play head.
 */
#include "support/ProcessorDriver.h"

#include <algorithm>

namespace nvtest
{
ProcessorDriver::ProcessorDriver (juce::AudioProcessor& p, double rate, int size)
    : processor (p), sampleRate (rate), blockSize (size)
{
    // Input and output share one buffer, so the larger count is needed: 0 inputs and 2 outputs
    // give 2 channels.
    const auto channels = juce::jmax (processor.getTotalNumInputChannels(),
                                      processor.getTotalNumOutputChannels());
    audio.setSize (channels, blockSize);
    midi.ensureSize (4096);
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

ProcessorDriver::~ProcessorDriver()
{
    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

void ProcessorDriver::run (int numBlocks, const juce::MidiBuffer& input)
{
    for (int block = 0; block < numBlocks; ++block)
    {
        audio.clear();
        midi.clear();

        if (block == 0)
            midi.addEvents (input, 0, blockSize, 0);

        processor.processBlock (audio, midi);

        // Event positions are relative to the block: sample 10 of the second 512-sample block is
        // stored as 522.
        for (const auto metadata : midi)
            collected.push_back ({ position + metadata.samplePosition, metadata.getMessage() });

        position += blockSize;
        playHead.advance (blockSize, sampleRate);
    }
}

int countNoteMessages (const std::vector<TimedMidi>& output, int noteNumber, bool on)
{
    // JUCE treats a note-on with velocity 0 as a note-off, and so does this count.
    return (int) std::count_if (output.begin(), output.end(), [&] (const TimedMidi& m) {
        return m.message.getNoteNumber() == noteNumber && (on ? m.message.isNoteOn() : m.message.isNoteOff());
    });
}
} // namespace nvtest
