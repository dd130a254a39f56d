/*
 * Checks the metronome's click sounds and where they land, by rendering blocks and comparing
 * samples with the click buffers the metronome exposes. For synthesized clicks, prepare builds
 * them for the rate, the public switches select them, and processBlock then gets a quarter-note
 * range, a playing flag and the time signature. The expected level of a mixed click is its own
 * sample times 1.5 times the volume. A click may outlast its block, so state carried from one
 * processBlock call to the next matters as much as the range passed in.
 */
#include "processor/Metronome.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using nvtest::kRate;
// Sample counts divided by this give positions in quarter notes, so a 512-sample block is about
// 0.0213 of a quarter long.
constexpr double kSamplesPerQuarter = 24000.0; // 120 bpm at 48 kHz

/** Plays the metronome over consecutive blocks starting at the given quarter note and returns
    channel 0 of everything it produced, one sample per timeline position. */
std::vector<float> runTimeline (Metronome& metronome, int numBlocks, int blockSize, int numerator, int denominator,
                                double startQuarter = 0.0)
{
    std::vector<float> timeline;
    juce::AudioBuffer<float> block (2, blockSize);

    for (int i = 0; i < numBlocks; ++i)
    {
        // The buffer is reused, so the previous block is wiped first and the samples collected
        // below come from this call alone.
        block.clear();
        // Computed from the block index instead of summed up, so rounding does not build up over
        // hundreds of blocks. With 512-sample blocks, block 46 starts at 23552 / 24000 = 0.9813
        // and therefore holds beat 1 at offset 448.
        const double start = startQuarter + (double) i * blockSize / kSamplesPerQuarter;
        const double end = start + (double) blockSize / kSamplesPerQuarter;
        metronome.processBlock (block, start, end, true, numerator, denominator);
        timeline.insert (timeline.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }

    return timeline;
}

// Mixes one click into the timeline from sample index at, which must not be negative. Whatever
// would run past the end is dropped, as happens to a click that starts shortly before the timeline
// stops.
void addClick (std::vector<float>& timeline, const juce::AudioBuffer<float>& click, int at, float gain)
{
    for (int k = 0; k < click.getNumSamples() && at + k < (int) timeline.size(); ++k)
        timeline[(size_t) (at + k)] += click.getSample (0, k) * gain;
}

// Walks the length of a, so b must be at least as long. Two empty vectors give 0.
float maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0.0f;

    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));

    return worst;
}
} // namespace

TEST (Metronome, SynthesizedClickAt48kHasItsLengthEnvelopePeakAndPitch)
{
    Metronome metronome;
    metronome.prepare (kRate);

    struct Case { const juce::AudioBuffer<float>* click; double frequency; };
    const Case cases[] = { { &metronome.getSynthAccentClick(), 659.26 }, { &metronome.getSynthBeatClick(), 440.0 } };

    for (const auto& c : cases)
    {
        const auto& click = *c.click;
        ASSERT_EQ (click.getNumChannels(), 1);
        // 7200 samples at 48 kHz are 0.15 s.
        ASSERT_EQ (click.getNumSamples(), 7200);

        const auto expected = [&] (int i, float envelope)
        {
            return (float) std::sin (juce::MathConstants<double>::twoPi * c.frequency * i / kRate) * envelope * 0.55f;
        };

        // 144-sample attack, flat middle, 1440-sample release.
        for (int i : { 1, 72, 143 })
            EXPECT_FLOAT_EQ (click.getSample (0, i), expected (i, (float) i / 144.0f)) << i;

        // Both ends of the flat part are included. The attack i / 144 reaches 1 at 144 and the
        // release (7200 - i) / 1440 is still 1 at 5760, so the three pieces join without a step.
        for (int i : { 144, 1000, 5760 })
            EXPECT_FLOAT_EQ (click.getSample (0, i), expected (i, 1.0f)) << i;

        for (int i : { 5761, 6500, 7199 })
            EXPECT_FLOAT_EQ (click.getSample (0, i), expected (i, (float) (7200 - i) / 1440.0f)) << i;

        // Samples rarely hit the exact top of the sine, so the peak may fall slightly short of
        // 0.55 but must not exceed it.
        EXPECT_NEAR (click.getMagnitude (0, 0, 7200), 0.55f, 1e-3f);
        EXPECT_LE (click.getMagnitude (0, 0, 7200), 0.55f);
    }

    // The length in seconds stays the same: 0.15 * 44100 = 6615.
    metronome.prepare (0.0); // an unprepared host rate falls back to 44.1 kHz
    EXPECT_EQ (metronome.getSynthAccentClick().getNumSamples(), 6615);
}

TEST (Metronome, RecordedClicksAreEmbeddedAndMixedAtOneAndAHalfTimesTheirLevel)
{
    Metronome metronome;
    // Read without calling prepare: the recorded clicks are there from construction, unlike a
    // sound that depends on the rate.
    const auto& accent = metronome.getSampleAccentClick();
    const auto& plain = metronome.getSampleBeatClick();

    ASSERT_EQ (accent.getNumChannels(), 1);
    ASSERT_EQ (accent.getNumSamples(), 4500);
    ASSERT_EQ (plain.getNumSamples(), 4500);
    EXPECT_GT (accent.getMagnitude (0, 0, 4500), plain.getMagnitude (0, 0, 4500));

    for (float volume : { 1.0f, 0.5f })
    {
        // A new metronome for each volume, so beat 0 has not been clicked yet and the accent
        // starts at sample 0.
        Metronome m;
        m.metronomeOn = true;
        m.metroVol = volume;
        juce::AudioBuffer<float> block (2, 4500);
        block.clear();
        // The range is 4500 / 24000 = 0.1875 of a quarter, so beat 0 is the only beat in it and
        // the block holds exactly one whole click.
        m.processBlock (block, 0.0, 4500.0 / kSamplesPerQuarter, true, 4, 4);

        for (int c = 0; c < 2; ++c)
            for (int i : { 10, 100, 1000, 4499 })
                EXPECT_FLOAT_EQ (block.getSample (c, i), accent.getSample (0, i) * 1.5f * volume) << c << " " << i;
    }
}

TEST (Metronome, ClicksLandOnBeatsWithTheAccentOnEachBarStart)
{
    struct Case
    {
        int numerator, denominator;
        double samplesPerBeat; // a beat is one denominator note: half a quarter in 6/8
        int numBeats;
    };

    const Case cases[] = {
        { 4, 4, 24000.0, 9 },
        { 6, 8, 12000.0, 13 },
        { 3, 4, 24000.0, 7 },
    };

    for (const auto& c : cases)
    {
        Metronome metronome;
        metronome.prepare (kRate);
        metronome.metronomeOn = true;
        metronome.metroSound = Metronome::kSynthesizedSound;

        const int blockSize = 512;
        // Rounding up lets the timeline run a little past the last counted beat. In 4/4, 9 * 24000
        // / 512 = 421.9 gives 422 blocks or 216064 samples, so beat 9 at 216000 still sounds for
        // 64 samples. The loop below is therefore bounded by the timeline size and not by
        // numBeats.
        const int numBlocks = (int) std::ceil (c.numBeats * c.samplesPerBeat / blockSize);
        const auto actual = runTimeline (metronome, numBlocks, blockSize, c.numerator, c.denominator);

        std::vector<float> expected (actual.size(), 0.0f);

        for (int beat = 0; beat * c.samplesPerBeat < (double) expected.size(); ++beat)
        {
            // Beats count denominator notes from 0, so in 6/8 the accents fall on beats 0, 6 and
            // 12.
            const bool barStart = beat % c.numerator == 0;
            addClick (expected, barStart ? metronome.getSynthAccentClick() : metronome.getSynthBeatClick(),
                      (int) std::lround (beat * c.samplesPerBeat), 1.5f);
        }

        EXPECT_LT (maxDifference (actual, expected), 1e-5f) << c.numerator << "/" << c.denominator;
    }
}

TEST (Metronome, BeatAtTheBlockEndClicksInTheNextBlockAtOffsetZero)
{
    Metronome metronome;
    metronome.prepare (kRate);
    metronome.metronomeOn = true;
    metronome.metroSound = Metronome::kSynthesizedSound;

    juce::AudioBuffer<float> block (1, 256);
    block.clear();
    // The start of a range belongs to it and its end does not. Without that rule a beat on the
    // border would sound twice or not at all.
    metronome.processBlock (block, 0.5, 1.0, true, 4, 4); // beat 1 starts exactly where this block ends
    EXPECT_EQ (block.getMagnitude (0, 0, 256), 0.0f);
    EXPECT_EQ (metronome.getLastClickBeat(), -1);

    block.clear();
    metronome.processBlock (block, 1.0, 1.5, true, 4, 4);
    EXPECT_EQ (metronome.getLastClickBeat(), 1);

    // Beat 1 in 4/4 is not a bar start, so the plain click is expected.
    const auto& plain = metronome.getSynthBeatClick();

    for (int i : { 0, 1, 200, 255 })
        EXPECT_FLOAT_EQ (block.getSample (0, i), plain.getSample (0, i) * 1.5f) << i;
}

TEST (Metronome, RestartingTheTransportClicksTheFirstBeatAgainAndAStartedClickRunsOn)
{
    Metronome metronome;
    metronome.prepare (kRate);
    metronome.metronomeOn = true;
    metronome.metroSound = Metronome::kSynthesizedSound;
    const auto& accent = metronome.getSynthAccentClick();
    juce::AudioBuffer<float> block (1, 64);

    const auto playFromZero = [&]
    {
        block.clear();
        metronome.processBlock (block, 0.0, 64.0 / kSamplesPerQuarter, true, 4, 4);
        return block.getSample (0, 10);
    };

    EXPECT_FLOAT_EQ (playFromZero(), accent.getSample (0, 10) * 1.5f);
    // The first call used up 64 samples of the accent, so offset 10 now holds click sample 64 + 10
    // = 74.
    EXPECT_FLOAT_EQ (playFromZero(), accent.getSample (0, 74) * 1.5f) << "the same beat is clicked once";

    // Stopped: the click started earlier sounds on, even with the metronome switched off.
    metronome.metronomeOn = false;
    block.clear();
    metronome.processBlock (block, 0.0, 0.0, false, 4, 4);
    // Two blocks have been played, so offset 10 is click sample 128 + 10 = 138.
    EXPECT_FLOAT_EQ (block.getSample (0, 10), accent.getSample (0, 138) * 1.5f);

    metronome.metronomeOn = true;
    // The stopped block made the metronome forget which beat it clicked last, so beat 0 sounds
    // again. The new accent replaces the old one: click sample 192 + 10 = 202 is not added on top.
    EXPECT_FLOAT_EQ (playFromZero(), accent.getSample (0, 10) * 1.5f);
}

TEST (Metronome, SchedulingAndMixingAllocateNothing)
{
    Metronome metronome;
    metronome.metronomeOn = true;
    juce::AudioBuffer<float> block (2, 512);

    // Counting starts after the metronome and the buffer exist, so their own allocations are left
    // out.
    nvtest::AllocationCounter allocations;

    for (int i = 0; i < 200; ++i)
    {
        metronome.metroSound = i % 2;
        const double start = i * 512.0 / kSamplesPerQuarter;
        // Every 50th block is stopped, which brings the restart path into the count, and the sound
        // changes with each block.
        metronome.processBlock (block, start, start + 512.0 / kSamplesPerQuarter, i % 50 != 49, 6, 8);
    }

    EXPECT_EQ (allocations.count(), 0u);
}

TEST (Metronome, AFileThatDoesNotDecodeLeavesTheClickUnchanged)
{
    // The one non-zero sample is a marker: it shows whether a failed load touched the buffer.
    juce::AudioBuffer<float> click (1, 3);
    click.clear();
    click.setSample (0, 1, 0.25f);

    const char notWav[] = "RIFF....WAVEfmt nothing useful here";
    EXPECT_FALSE (Metronome::loadRecordedClick (click, notWav, sizeof (notWav)));
    EXPECT_FALSE (Metronome::loadRecordedClick (click, nullptr, 0));

    ASSERT_EQ (click.getNumSamples(), 3);
    EXPECT_EQ (click.getSample (0, 1), 0.25f);
}

TEST (Metronome, ARequestedClickSoundsAtTheNextBlockStartWhileStoppedWithoutAllocating)
{
    Metronome metronome;
    metronome.prepare (kRate);
    metronome.metroSound = Metronome::kSynthesizedSound;
    const auto& accent = metronome.getSynthAccentClick();
    const auto& plain = metronome.getSynthBeatClick();
    juce::AudioBuffer<float> block (1, 64);

    // Both kinds are requested before a single block, so the two requests must be kept apart.
    metronome.requestClick (true);
    metronome.requestClick (false);

    nvtest::AllocationCounter allocations;
    block.clear();
    metronome.processBlock (block, 0.0, 0.0, false, 4, 4);
    EXPECT_EQ (allocations.count(), 0u);

    // The accent and the plain click start together at offset 0 and are summed. processBlock has
    // taken both requests by now, so taking them again returns false.
    EXPECT_FLOAT_EQ (block.getSample (0, 10), (accent.getSample (0, 10) + plain.getSample (0, 10)) * 1.5f);
    EXPECT_FALSE (metronome.takeClickRequest (true)) << "a request is taken once";
    EXPECT_FALSE (metronome.takeClickRequest (false));
}
