// The sampler heard through the processor's block: the sketch's MPE notes at their pitches, and
// the pressure the engine sends just before a note-on reaching that note's filter.
#include "processor/NorvalentoAudioProcessor.h"
#include "support/ProcessorDriver.h"
#include "support/SampleFileFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace samplerblocktest
{
/** The mean frequency of the rising zero crossings (interpolated) of samples [from, to). */
double measuredHz (const std::vector<float>& x, int from, int to, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = from + 1; i < to; ++i)
    {
        if (x[(size_t) i - 1] < 0.0f && x[(size_t) i] >= 0.0f)
        {
            const double at = i - 1 + x[(size_t) i - 1] / (x[(size_t) i - 1] - x[(size_t) i]);

            if (first < 0.0)
                first = at;
            else
                ++crossings;

            last = at;
        }
    }

    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

Note sampledNote (int noteNumber, double startBeat, double lengthBeats, double pressure)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = startBeat;
    note.lengthBeats = lengthBeats;
    note.pressurePoints = { { 0.0, pressure }, { 1.0, pressure } };
    note.slidePoints = { { 0.0, 0.0 }, { 1.0, 0.0 } }; // slide shut: pressure alone moves the cutoff
    note.pressureEdited = note.slideEdited = true;
    return note;
}

struct SamplerSketch
{
    SamplerSketch()
    {
        processor.useBuiltInSynth = true;
        processor.useSamplerMode = true;
        const auto file = nvtest::writeWavFile (temp.file ("a440.wav"), nvtest::sineSignal (440.0, 44100.0, 88200), 44100.0);
        EXPECT_TRUE (processor.builtInSampler.loadSampleFile (file));
        EXPECT_EQ (processor.builtInSampler.getRootNote(), 69);
    }

    /** Plays the sketch for `blocks` blocks and returns the left channel. */
    std::vector<float> play (int blocks)
    {
        nvtest::ProcessorDriver driver (processor, nvtest::kRate, nvtest::kBlock);
        driver.playHead.playing = true;
        std::vector<float> left;

        for (int b = 0; b < blocks; ++b)
        {
            driver.run (1);
            const float* out = driver.lastAudio().getReadPointer (0);
            left.insert (left.end(), out, out + nvtest::kBlock);
        }

        return left;
    }

    nvtest::TempFolder temp;
    NorvalentoAudioProcessor processor;
};
} // namespace samplerblocktest

using namespace samplerblocktest;

TEST (SamplerThroughTheBlock, PlaysEachMpeNoteAtItsPitchFromTheRoot)
{
    SamplerSketch sketch;
    // One beat is half a second at 120 bpm.
    sketch.processor.noteStore.addNoteWithData (sampledNote (57, 0.0, 1.0, 0.5));
    sketch.processor.noteStore.addNoteWithData (sampledNote (69, 1.0, 1.0, 0.5));
    sketch.processor.noteStore.addNoteWithData (sampledNote (81, 2.0, 1.0, 0.5));

    const auto left = sketch.play (3 * 48000 / nvtest::kBlock + 2);
    const double expected[] = { 220.0, 440.0, 880.0 };

    for (int n = 0; n < 3; ++n)
    {
        // The middle of each note, away from its attack and the next note's start.
        const int from = n * 24000 + 4000;
        const double hz = measuredHz (left, from, from + 16000, nvtest::kRate);
        EXPECT_NEAR (1200.0 * std::log2 (hz / expected[n]), 0.0, 5.0) << expected[n] << " Hz measured as " << hz;
    }
}

TEST (SamplerThroughTheBlock, APressureSentJustBeforeTheNoteOpensItsFilterFromTheFirstBlock)
{
    SamplerSketch sketch;
    sketch.processor.builtInSampler.setFilterCutoff (500.0);
    sketch.processor.noteStore.addNoteWithData (sampledNote (69, 0.0, 4.0, 1.0));

    const auto sounding = [&sketch]() -> const SamplerVoice* {
        for (int v = 0; v <= BuiltInSampler::kSpareVoice; ++v)
            if (sketch.processor.builtInSampler.getVoice (v).active)
                return &sketch.processor.builtInSampler.getVoice (v);
        return nullptr;
    };

    nvtest::ProcessorDriver driver (sketch.processor, nvtest::kRate, nvtest::kBlock);
    driver.playHead.playing = true;

    for (int b = 0; b < 3 && sounding() == nullptr; ++b)
        driver.run (1);

    const auto* voice = sounding();
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (voice->pressure, 1.0);
    EXPECT_GT (voice->getSmoothedCutoff(), 510.0) << "the first block already opens toward 2 kHz";

    driver.run (20); // about 200 ms: far past the 15 ms smoothing
    EXPECT_NEAR (voice->getSmoothedCutoff(), 2000.0, 1.0);
}
