#include "voice/calibration/TriggerKitSamples.h"

#include "processor/MonitoringFeeds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
/** A 16-bit PCM WAV written byte by byte, so its header can claim what no writer would:
    channel c of frame i holds value (c, i) as a fraction of full scale. */
juce::File writeRawWav (const juce::File& file, int channels, juce::uint32 rate, int frames,
                        const std::function<float (int, int)>& value)
{
    juce::MemoryOutputStream out;
    const auto dataBytes = (juce::uint32) (frames * channels * 2);
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * (juce::uint32) channels * 2));
    out.writeShort ((short) (channels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);

    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.writeShort ((short) juce::roundToInt (value (c, i) * 32767.0f));

    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

float channelMark (int channel, int) { return 0.1f * (float) (channel + 1); }
} // namespace

TEST (TriggerKitSamples, AFilesHeaderSizesTheReadOnlyWithinLimits)
{
    nvtest::TempFolder temp;

    struct Case
    {
        const char* name;
        int channels;
        juce::uint32 rate;
        int frames;
        int expectChannels, expectLength;
    };

    const Case cases[] = {
        { "mono stays mono", 1, 48000, 4800, 1, 4800 },
        { "stereo stays stereo", 2, 48000, 4800, 2, 4800 },
        { "three channels become stereo", 3, 48000, 4800, 2, 4800 },
        { "64 channels are read as two", 64, 48000, 480, 2, 480 },
        { "more than 4 s is cut at 4 s of the source", 1, 24000, 24000 * 5, 1, 4 * 48000 },
        { "a claimed 1 MHz counts as 384 kHz", 1, 1000000, 384000 * 5, 1, 4 * 48000 },
        { "a claimed 4 kHz counts as 8 kHz", 1, 4000, 8000, 1, 48000 },
    };

    for (const auto& c : cases)
    {
        const auto file = writeRawWav (temp.file ("s.wav"), c.channels, c.rate, c.frames, channelMark);
        const auto sample = triggerkitsamples::decodeFile (file, 48000.0);
        ASSERT_TRUE (sample.has_value()) << c.name;
        EXPECT_EQ (sample->audio.getNumChannels(), c.expectChannels) << c.name;
        EXPECT_EQ (sample->audio.getNumSamples(), c.expectLength) << c.name;

        // Kept channels come from the file's first ones.
        for (int ch = 0; ch < c.expectChannels; ++ch)
            EXPECT_NEAR (sample->audio.getSample (ch, c.expectLength / 2), channelMark (ch % c.channels, 0), 1e-4) << c.name;
    }

    EXPECT_EQ (triggerkitsamples::sourceRateFor (0.0), 44100.0);
    EXPECT_FALSE (triggerkitsamples::decodeFile (temp.file ("missing.wav"), 48000.0).has_value());
    EXPECT_FALSE (triggerkitsamples::decodeFile (temp.folder(), 48000.0).has_value());
    EXPECT_FALSE (triggerkitsamples::decodeFile (writeRawWav (temp.file ("none.wav"), 1, 48000, 0, channelMark), 48000.0).has_value());
}

TEST (TriggerKitSamples, ResamplingAndOverview)
{
    nvtest::TempFolder temp;
    // A ramp at 24 kHz played at 48 kHz: every second output sample lies halfway between two.
    const auto ramp = writeRawWav (temp.file ("ramp.wav"), 1, 24000, 480, [] (int, int i) { return (float) i / 1000.0f; });
    const auto sample = triggerkitsamples::decodeFile (ramp, 48000.0);
    ASSERT_TRUE (sample.has_value());
    ASSERT_EQ (sample->audio.getNumSamples(), 960);
    EXPECT_NEAR (sample->audio.getSample (0, 21), 0.0105f, 1e-4);
    EXPECT_NEAR (sample->audio.getSample (0, 959), 0.479f, 1e-4) << "the last positions hold the last source sample";

    // The overview: the peak of each of 48 slices of channel 0.
    juce::AudioBuffer<float> audio (2, 96);
    audio.clear();
    audio.setSample (0, 2 * 10 + 1, -0.8f);
    audio.setSample (1, 2 * 20, 0.9f);
    const auto overview = triggerkitsamples::overviewOf (audio);
    EXPECT_EQ (overview[10], 0.8f);
    EXPECT_EQ (overview[20], 0.0f);

    juce::AudioBuffer<float> shortOne (1, 3);
    shortOne.clear();
    shortOne.setSample (0, 2, 0.5f);
    EXPECT_EQ (triggerkitsamples::overviewOf (shortOne)[47], 0.5f) << "a slice is never less than one sample";
}

TEST (TriggerKitSamples, SlotsChangeOnlyUnderTheLockAndStopTheirVoices)
{
    MonitoringFeeds feeds;
    auto filled = [] (float value)
    {
        juce::AudioBuffer<float> b (1, 64);
        for (int i = 0; i < 64; ++i)
            b.setSample (0, i, value);
        return b;
    };

    for (int slot = 0; slot < 8; ++slot)
    {
        auto b = filled ((float) slot);
        triggerkitsamples::install (feeds, slot, b);
    }

    feeds.padVoices[0].pad = 1;
    feeds.padVoices[1].pad = 3;
    feeds.padVoices[2].pad = 8; // the audition slot is never the kit's

    // A pad past 7 shares slot 7.
    auto late = filled (70.0f);
    triggerkitsamples::install (feeds, 11, late);
    EXPECT_EQ (feeds.padSamples[7].getSample (0, 0), 70.0f);
    EXPECT_EQ (late.getSample (0, 0), 7.0f) << "the old buffer comes back, to be freed outside the lock";

    // Pad 2 goes: slots 2..6 take their upper neighbours', slot 7 is emptied; voices from 2 up stop.
    triggerkitsamples::shiftDown (feeds, 2);
    EXPECT_EQ (feeds.padSamples[1].getSample (0, 0), 1.0f);
    EXPECT_EQ (feeds.padSamples[2].getSample (0, 0), 3.0f);
    EXPECT_EQ (feeds.padSamples[6].getSample (0, 0), 70.0f);
    EXPECT_EQ (feeds.padSampleLengths[6].load(), 64);
    EXPECT_EQ (feeds.padSampleLengths[7].load(), 0);
    EXPECT_EQ (feeds.padSamples[7].getNumSamples(), 0);
    EXPECT_EQ (feeds.padVoices[0].pad.load(), 1);
    EXPECT_EQ (feeds.padVoices[1].pad.load(), -1);
    EXPECT_EQ (feeds.padVoices[2].pad.load(), 8);

    triggerkitsamples::clear (feeds, 1);
    EXPECT_EQ (feeds.padSampleLengths[1].load(), 0);
    EXPECT_EQ (feeds.padVoices[0].pad.load(), -1);
    EXPECT_FALSE (feeds.padLock.isLocked());
}

// The audio block mixes pad voices only when it gets the pad lock at the first try. Loading a
// sample must hold that lock for the swap alone, never for the file's decoding.
TEST (TriggerKitSamples, TheAudioBlockNeverWaitsWhileASampleLoads)
{
    nvtest::TempFolder temp;
    const auto file = writeRawWav (temp.file ("long.wav"), 2, 44100, 44100 * 4,
                                   [] (int c, int i) { return 0.25f * (float) ((i + c) % 7) / 7.0f; });
    MonitoringFeeds feeds;
    juce::AudioBuffer<float> block (2, 256);

    // While the lock is held the mix returns at once, without the pad audio.
    {
        auto first = triggerkitsamples::decodeFile (file, 48000.0);
        ASSERT_TRUE (first.has_value());
        triggerkitsamples::install (feeds, 0, first->audio);
        feeds.padVoices[0].pad.store (0);
        block.clear();
        const SlotSpinLock::ScopedLock held (feeds.padLock);
        feeds.mixPadVoices (block);
        EXPECT_EQ (block.getMagnitude (0, 256), 0.0f);
    }

    std::atomic<bool> done { false };
    std::atomic<int> loads { 0 };

    std::thread panel ([&] {
        while (! done.load())
        {
            auto sample = triggerkitsamples::decodeFile (file, 48000.0);
            if (sample.has_value())
                triggerkitsamples::install (feeds, 0, sample->audio);
            ++loads;
        }
    });

    int locked = 0, blocks = 0;
    double slowestMs = 0.0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (600);

    while (std::chrono::steady_clock::now() < until || loads.load() < 3)
    {
        feeds.padVoices[0].pad.store (0);
        feeds.padVoices[0].position.store (0);
        block.clear();
        locked += feeds.padLock.isLocked() ? 1 : 0;
        const auto start = std::chrono::steady_clock::now();
        feeds.mixPadVoices (block);
        slowestMs = std::max (slowestMs, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        ++blocks;
    }

    done = true;
    panel.join();
    EXPECT_GE (loads.load(), 3);
    // Timing alone cannot prove the mix never waits on a shared machine; the slowest call is
    // shown for a look, the lock's share of the time is what is held to a figure.
    RecordProperty ("slowestMixMs", juce::String (slowestMs, 3).toStdString());
    EXPECT_LT ((double) locked / blocks, 0.05) << locked << " of " << blocks << " blocks found the lock held";
}
