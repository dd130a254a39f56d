#pragma once

#include "voice/InputRecorder.h"

/** The WAV take's ring between the audio callback and the writer thread. The callback only copies
    into the ring: the writer thread polls it, so the callback never signals or locks anything. */
class InputRecorder::TakeWriter : private juce::TimeSliceClient
{
public:
    TakeWriter (juce::TimeSliceThread& thread, std::unique_ptr<juce::AudioFormatWriter> fileWriter)
        : writerThread (thread), writer (std::move (fileWriter)), ring (1, kTakeWriterRing)
    {
        writerThread.addTimeSliceClient (this);
    }

    /** Stops the polling and writes what is still in the ring; deleting the writer closes the file. */
    ~TakeWriter() override
    {
        writerThread.removeTimeSliceClient (this);
        while (drain() > 0)
        {
        }
    }

    // audio thread: no allocation, no waiting
    /** Copies the block when the ring has room for all of it; false when the block is left out. */
    bool write (const float* samples, int count) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToWrite (count, start1, size1, start2, size2);

        if (size1 + size2 < count)
            return false;

        if (size1 > 0)
            ring.copyFrom (0, start1, samples, size1);
        if (size2 > 0)
            ring.copyFrom (0, start2, samples + size1, size2);

        fifo.finishedWrite (size1 + size2);
        return true;
    }

private:
    static constexpr int kPollMs = 5;

    int useTimeSlice() override
    {
        drain();
        return kPollMs;
    }

    int drain()
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

        if (size1 > 0)
            writer->writeFromAudioSampleBuffer (ring, start1, size1);
        if (size2 > 0)
            writer->writeFromAudioSampleBuffer (ring, start2, size2);

        fifo.finishedRead (size1 + size2);
        return size1 + size2;
    }

    juce::TimeSliceThread& writerThread;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::AbstractFifo fifo { kTakeWriterRing };
    juce::AudioBuffer<float> ring;
};
