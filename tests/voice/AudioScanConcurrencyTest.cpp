#include "voice/AudioScan.h"

#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// Imports, clears and sample swaps on the message thread while the audio thread plays the scan:
// the audio thread never reads a freed signal, and every block it plays is either silent or the
// audio. Under ThreadSanitizer this also checks that the two share nothing unguarded.

TEST (AudioScanConcurrency, ImportsAndClearsRunAgainstPlayback)
{
    nvtest::TempFolder temp;
    const auto file = temp.file ("tone.wav");
    {
        juce::AudioBuffer<float> audio (1, 24000);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * (float) std::sin (0.05 * i));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    AudioScan scan;
    scan.playbackEnabled = true;
    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> outOfRange { false };

    std::thread audioThread ([&] {
        juce::AudioBuffer<float> block (2, 256);
        double beat = 0.0;
        while (! done.load())
        {
            block.clear();
            scan.renderInto (block, beat, 1.0 / 24000.0);
            if (block.getMagnitude (0, 0, 256) > 0.51f)
                outOfRange = true;
            beat = std::fmod (beat + 256.0 / 24000.0, 0.9);
            ++blocks;
        }
    });

    for (int round = 0; round < 6; ++round)
    {
        scan.startImport (file.getFullPathName(), 120.0, 0.0);
        if (round % 2 == 1)
            scan.requestStop();
        scan.waitForImport();
        scan.setSamples (std::vector<float> (1000, 0.25f), 48000.0);
        scan.clear();
    }

    scan.startImport (file.getFullPathName(), 120.0, 0.0);
    scan.waitForImport();
    const int before = blocks.load();
    while (blocks.load() < before + 10)
        std::this_thread::yield();
    done = true;
    audioThread.join();

    EXPECT_FALSE (outOfRange.load());
    EXPECT_TRUE (scan.hasAudio());
}
