/*
 * Drives MonitoringFeeds directly, without a processor, and reads back the atomics it publishes.
 * For pads, a sample is loaded into a slot, a hit or audition request starts a voice, and
 * mixPadVoices advances that voice and adds its audio to a block. For meters and scopes,
 * addScopeInput comes before measureOutput, and finishBlock then handles the oscilloscope, the
 * mute and the test tone. The last test runs these steps together in that order and checks that
 * they allocate no memory.
 */
#include "processor/MonitoringFeeds.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace
{
// Every sample has the same level, so reading one output sample gives the voice's gain wherever
// the voice is in the slot.
juce::AudioBuffer<float> constantSample (int length, float value = 1.0f, int channels = 1)
{
    juce::AudioBuffer<float> sample (channels, length);

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (sample.getWritePointer (c), value, length);

    return sample;
}

class MonitoringFeedsTest : public ::testing::Test
{
protected:
    // The feeds hold several large rings: keep them off the stack.
    std::unique_ptr<MonitoringFeeds> feeds = std::make_unique<MonitoringFeeds>();
    // Zero bend for the 16 channels, indexed by channel - 1.
    std::array<float, 16> noBend {};

    /** Mixes one block of pad audio and returns it. */
    juce::AudioBuffer<float> mix (int numSamples, int channels = 2)
    {
        // A new JUCE buffer holds undefined samples, so it is cleared first; what it holds
        // afterwards comes from the pad voices alone.
        juce::AudioBuffer<float> block (channels, numSamples);
        block.clear();
        feeds->mixPadVoices (block);
        return block;
    }

    // A free voice has pad -1. Tests use this to tell an ended or dropped voice from one that
    // plays slot 0.
    int voicePad (int v) const { return feeds->padVoices[(size_t) v].pad.load(); }
    int voicePosition (int v) const { return feeds->padVoices[(size_t) v].position.load(); }
};
} // namespace

//==================================================================================================
// Sounding notes

TEST_F (MonitoringFeedsTest, NoteMasksSplitAtSixtyFour)
{
    // A key is channel * 256 + note. The masks ignore the channel: notes 0 and 63 set the lowest
    // and highest bit of the first mask, notes 64 and 127 those of the second.
    const std::set<int> keys { 2 * 256 + 63, 5 * 256 + 64, 1 * 256 + 0, 16 * 256 + 127 };
    feeds->updateSoundingNotes (keys, noBend.data(), 48.0f);

    EXPECT_EQ (feeds->soundingNoteMask[0].load(), (std::uint64_t { 1 } << 63) | 1u);
    EXPECT_EQ (feeds->soundingNoteMask[1].load(), (std::uint64_t { 1 } << 0) | (std::uint64_t { 1 } << 63));
}

TEST_F (MonitoringFeedsTest, DisplayPitchIsTheLowestNotePlusTheChannelBend)
{
    std::array<float, 16> bend {};
    // A bend is a fraction of the range passed in, so 0.25 * 48 raises the channel by 12
    // semitones. The lowest key on channel 3 is 60, which gives a display pitch of 72.
    bend[2] = 0.25f; // channel 3

    const std::set<int> keys { 3 * 256 + 67, 3 * 256 + 60, 0 * 256 + 40, 17 * 256 + 50, 4 * 256 + 72 };
    feeds->updateSoundingNotes (keys, bend.data(), 48.0f);

    EXPECT_FLOAT_EQ (feeds->channelDisplayPitch[2].load(), 60.0f + 12.0f);
    EXPECT_FLOAT_EQ (feeds->channelDisplayPitch[3].load(), 72.0f);
    EXPECT_EQ (feeds->displayPitchChannels.load(), (1 << 2) | (1 << 3)) << "channels 0 and 17 are skipped";

    // Channel 3 falls silent: its pitch stays, its bit clears.
    feeds->updateSoundingNotes (std::set<int> { 4 * 256 + 72 }, bend.data(), 48.0f);
    EXPECT_FLOAT_EQ (feeds->channelDisplayPitch[2].load(), 72.0f);
    EXPECT_EQ (feeds->displayPitchChannels.load(), 1 << 3);
}

//==================================================================================================
// Trigger pads

TEST_F (MonitoringFeedsTest, PadHitGainFollowsVelocity)
{
    struct Case { int velocity; float gain; };
    // Gain runs in a straight line from 0.25 at velocity 0 to 1 at 127. Velocity 64 gives about
    // 0.628, so the 0.5 sample comes out near 0.314.
    const Case cases[] = { { 127, 1.0f }, { 0, 0.25f }, { 64, 64.0f * 0.75f / 127.0f + 0.25f } };

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        // Each case needs new feeds. The hit counter is 1 every time, and the old object would see
        // it as unchanged and start nothing.
        feeds = std::make_unique<MonitoringFeeds>();
        feeds->loadPadSample (2, constantSample (1000, 0.5f));
        feeds->startRequestedPadVoices ({ 1, 2, cases[i].velocity, false });

        const auto block = mix (64);
        EXPECT_FLOAT_EQ (block.getSample (0, 10), 0.5f * cases[i].gain) << cases[i].velocity;
        EXPECT_FLOAT_EQ (block.getSample (1, 63), 0.5f * cases[i].gain) << "mono pads feed every channel";
    }
}

TEST_F (MonitoringFeedsTest, OnlyTheLatestHitSinceTheLastBlockPlaysAndAnUnchangedCounterPlaysNothing)
{
    feeds->loadPadSample (0, constantSample (1000));
    feeds->loadPadSample (1, constantSample (1000));

    feeds->startRequestedPadVoices ({ 5, 1, 127, false }); // counter moved by 5: one voice, pad 1
    EXPECT_EQ (voicePad (0), 1);
    EXPECT_EQ (voicePad (1), -1);

    // Pad 0 does hold a sample, so it is the repeated counter value alone that stops this hit.
    feeds->startRequestedPadVoices ({ 5, 0, 127, false });
    EXPECT_EQ (voicePad (1), -1);

    feeds->startRequestedPadVoices ({ 6, 12, 127, false }); // pad index clamps to 7: empty, dropped
    EXPECT_EQ (voicePad (1), -1);
    // The counter is stored even when the hit is dropped, so the same hit is not tried again in
    // the next block.
    EXPECT_EQ (feeds->lastFireCount, 6);
}

TEST_F (MonitoringFeedsTest, TheNinthVoiceStealsTheOneThatHasPlayedLongest)
{
    // The sample is far longer than the audio mixed here, so no voice ends by itself and frees a
    // place.
    feeds->loadPadSample (0, constantSample (100000));

    // Equal positions: voice 0 is the one replaced.
    for (int i = 0; i < 8; ++i)
        feeds->startPadVoice (0, 1.0f, false);

    feeds->startPadVoice (0, 0.5f, false);
    // The gain of 0.5 marks the new voice among the others at 1.0.
    EXPECT_FLOAT_EQ (feeds->padVoices[0].gain.load(), 0.5f);

    // Staggered starts: voice 0 restarted last, so voice 1 has played longest.
    feeds = std::make_unique<MonitoringFeeds>();
    feeds->loadPadSample (0, constantSample (100000));

    for (int i = 0; i < 8; ++i)
    {
        feeds->startPadVoice (0, 1.0f, false);
        mix (100);
    }

    // Each start is followed by 100 mixed samples, so voice i has played (8 - i) * 100: 800 for
    // voice 0 down to 100 for voice 7.
    EXPECT_EQ (voicePosition (0), 800);
    feeds->startPadVoice (0, 0.5f, false);
    EXPECT_EQ (voicePosition (0), 0);
    EXPECT_FLOAT_EQ (feeds->padVoices[0].gain.load(), 0.5f);
    EXPECT_EQ (voicePosition (1), 700);
}

TEST_F (MonitoringFeedsTest, ACutHitFreesItsPadsVoicesBeforeChoosingSoItStealsNoOtherPad)
{
    for (int pad = 0; pad < 8; ++pad)
        feeds->loadPadSample (pad, constantSample (100000));

    for (int pad = 0; pad < 8; ++pad)
    {
        feeds->startPadVoice (pad, 1.0f, false);
        mix (10); // voice 0 (pad 0) has played longest
    }

    // All eight voices are busy here. Voice 0 has played 80 samples and voice 5 only 30, so
    // choosing a voice before applying the cut would take voice 0 from pad 0.
    feeds->startRequestedPadVoices ({ 1, 5, 127, true });

    EXPECT_EQ (voicePad (5), 5);
    EXPECT_EQ (voicePosition (5), 0) << "pad 5's own voice was freed and reused";
    EXPECT_EQ (voicePad (0), 0) << "the longest-playing voice of another pad is untouched";
    EXPECT_EQ (voicePosition (0), 80);
}

TEST_F (MonitoringFeedsTest, AuditionPlaysSlotEightOnceAndAnEmptySlotIsDropped)
{
    // Pads use slots 0 to 7 and auditions use slot 8, so 12 is clamped to 8. A value of -1 means
    // that no request is waiting.
    feeds->padAuditionRequest = 12;
    feeds->startRequestedPadVoices ({});
    EXPECT_EQ (feeds->padAuditionRequest.load(), -1) << "consumed even though slot 8 is empty";
    EXPECT_EQ (voicePad (0), -1);

    feeds->auditionSample (constantSample (50, 0.4f));
    EXPECT_EQ (feeds->padAuditionRequest.load(), 8);

    feeds->padAuditionRequest = 12; // clamps to slot 8
    feeds->startRequestedPadVoices ({});
    EXPECT_EQ (voicePad (0), 8);
    // An audition plays at a fixed gain of 0.9.
    EXPECT_FLOAT_EQ (mix (32).getSample (0, 0), 0.4f * 0.9f);

    // A new audition frees the voices still playing the old one.
    feeds->auditionSample (constantSample (50, 0.2f));
    // The old voice had 18 of its 50 samples left, so it was freed by the new audition and not by
    // reaching its end.
    EXPECT_EQ (voicePad (0), -1);
}

TEST_F (MonitoringFeedsTest, VoicesEndAtTheirSlotsEndAndAShortenedSlotFreesWithoutPlaying)
{
    feeds->loadPadSample (3, constantSample (100));
    feeds->startPadVoice (3, 1.0f, false);

    auto block = mix (64);
    EXPECT_EQ (block.getSample (0, 63), 1.0f);
    block = mix (64);
    // The first block used 64 of the 100 samples, which leaves 36 for this one: indices 0 to 35
    // sound and index 36 is silent.
    EXPECT_EQ (block.getSample (0, 35), 1.0f);
    EXPECT_EQ (block.getSample (0, 36), 0.0f);
    EXPECT_EQ (voicePad (0), -1);

    feeds->startPadVoice (3, 1.0f, false);
    mix (64);
    // The voice stands at position 64, already past the new end at 40. It has to be freed before
    // anything is read from the slot.
    feeds->loadPadSample (3, constantSample (40)); // replaced by a shorter sample under the lock
    block = mix (64);
    EXPECT_EQ (block.getMagnitude (0, 64), 0.0f);
    EXPECT_EQ (voicePad (0), -1);
}

TEST_F (MonitoringFeedsTest, ABusyPadLockSkipsOneBlockOfPadAudio)
{
    feeds->loadPadSample (0, constantSample (1000));
    feeds->startPadVoice (0, 1.0f, false);

    // The lock is held by the same thread that mixes, so a mix that waited for it would never
    // return. The position stays at 0, which means the audio is delayed by one block and not lost.
    feeds->padLock.lock(); // the message thread is replacing a sample
    auto block = mix (64);
    feeds->padLock.unlock();

    EXPECT_EQ (block.getMagnitude (0, 64), 0.0f);
    EXPECT_EQ (voicePosition (0), 0);

    block = mix (64);
    EXPECT_EQ (block.getSample (0, 0), 1.0f);
    EXPECT_EQ (voicePosition (0), 64);
}

//==================================================================================================
// Levels, scopes, oscilloscope

TEST_F (MonitoringFeedsTest, MonoOutputReportsTheSameLevelLeftAndRight)
{
    juce::AudioBuffer<float> mono (1, 32);
    mono.clear();
    // A negative sample shows that the peak is taken from the absolute value.
    mono.setSample (0, 5, -0.7f);
    feeds->measureOutput (mono);
    EXPECT_FLOAT_EQ (feeds->outputPeak.load(), 0.7f);
    EXPECT_FLOAT_EQ (feeds->outputPeakLeft.load(), 0.7f);
    EXPECT_FLOAT_EQ (feeds->outputPeakRight.load(), 0.7f);

    juce::AudioBuffer<float> stereo (2, 32);
    stereo.clear();
    stereo.setSample (0, 1, 0.2f);
    stereo.setSample (1, 2, 0.9f);
    feeds->measureOutput (stereo);
    EXPECT_FLOAT_EQ (feeds->outputPeak.load(), 0.9f);
    EXPECT_FLOAT_EQ (feeds->outputPeakLeft.load(), 0.2f);
    EXPECT_FLOAT_EQ (feeds->outputPeakRight.load(), 0.9f);

    // A buffer without channels must bring the peaks back to 0 instead of leaving the 0.9 from the
    // last block.
    juce::AudioBuffer<float> none;
    feeds->measureOutput (none);
    EXPECT_EQ (feeds->outputPeak.load(), 0.0f);
    EXPECT_EQ (feeds->outputPeakRight.load(), 0.0f);
}

TEST_F (MonitoringFeedsTest, ScopeEntriesAppearEverySixteenSamplesAcrossBlocks)
{
    // The block length is not a multiple of 16, so a partly filled entry has to carry over to the
    // next block. The write index goes 0, 1, 1, 2, 3.
    juce::AudioBuffer<float> block (2, 10);
    int written = 0;

    for (int b = 0; b < 5; ++b)
    {
        for (int i = 0; i < 10; ++i)
            block.setSample (0, i, (float) (b * 10 + i)); // the output counts samples

        // Input is averaged by its own sample count. Four samples per block with a mean of 1.5
        // give 1.5, although the output has ten samples per block.
        const float input[4] = { 1.0f, 1.0f, 1.0f, 3.0f };
        feeds->addScopeInput (input, 4);
        feeds->measureOutput (block);
        written = feeds->scopeWriteIndex.load();
        EXPECT_EQ (written, (b + 1) * 10 / 16) << "after block " << b;
    }

    // Entry 0 averages samples 0..15, entry 1 samples 16..31.
    EXPECT_FLOAT_EQ (feeds->scopeOutRing[0].load(), 7.5f);
    EXPECT_FLOAT_EQ (feeds->scopeOutRing[1].load(), 23.5f);
    EXPECT_FLOAT_EQ (feeds->scopeInRing[0].load(), 1.5f);
    EXPECT_EQ (written, 3);
}

TEST_F (MonitoringFeedsTest, OscilloscopeFollowsMemberChannelNotesAndBends)
{
    feeds->visualizerActive = true;
    juce::AudioBuffer<float> mono (1, 4);

    for (int i = 0; i < 4; ++i)
        mono.setSample (0, i, 0.1f * (float) (i + 1));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (3, 69, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (5, 57, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 20, (juce::uint8) 100), 0);  // manager channel: ignored
    midi.addEvent (juce::MidiMessage::noteOn (16, 20, (juce::uint8) 100), 0); // preview channel: ignored
    // The bend is half of the upward travel, so 0.5 * 48 = 24 semitones, and note 69 moves from
    // 440 Hz to 1760 Hz. It also comes after the note on channel 5, so lastNoteFrequency follows
    // the bend and not that note's 220 Hz. Note 20 would be about 26 Hz, so counting either
    // ignored channel would spoil the lowest frequency.
    midi.addEvent (juce::MidiMessage::pitchWheel (3, 8192 + 4096), 1);       // +24 semitones at range 48

    feeds->finishBlock (mono, midi, 48, 48000.0);

    EXPECT_FLOAT_EQ (feeds->visualizerLeft.samples[2].load(), 0.3f);
    EXPECT_FLOAT_EQ (feeds->visualizerRight.samples[2].load(), 0.3f) << "mono feeds both rings";
    EXPECT_EQ (feeds->visualizerLeft.writeIndex.load(), 4);

    EXPECT_FLOAT_EQ (feeds->lastNoteFrequency.load(), 1760.0f);
    EXPECT_NEAR (feeds->lowestFrequency.load(), 220.0f, 1e-3f);
    EXPECT_NEAR (feeds->highestFrequency.load(), 1760.0f, 1e-2f);

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (3, 69), 0);
    // A note-on with velocity 0 counts as a note-off, so no note is left and both limits return to
    // 0.
    midi.addEvent (juce::MidiMessage::noteOn (5, 57, (juce::uint8) 0), 0);
    feeds->finishBlock (mono, midi, 48, 48000.0);
    EXPECT_EQ (feeds->lowestFrequency.load(), 0.0f);
    EXPECT_EQ (feeds->highestFrequency.load(), 0.0f);

    // Closed window: no ring writes.
    feeds->visualizerActive = false;
    feeds->finishBlock (mono, midi, 48, 48000.0);
    // The two earlier blocks wrote 4 samples each, and the third adds none.
    EXPECT_EQ (feeds->visualizerLeft.writeIndex.load(), 8);
}

//==================================================================================================
// Mute and test tone

TEST_F (MonitoringFeedsTest, TestToneIsAHalfScaleSineThatFadesOverTwoMillisecondsAndSoundsThroughTheMute)
{
    feeds->outputMuted = true;
    feeds->startTestTone (48000.0);
    // 9600 samples are 0.2 seconds at 48 kHz.
    ASSERT_EQ (feeds->testToneRemaining.load(), 9600);

    // Played in uneven blocks, with other audio that the mute removes.
    std::vector<float> played;
    const double step = juce::MathConstants<double>::twoPi * 1000.0 / 48000.0;

    // The blocks add up to 10000 samples, 400 more than the tone, so its fade and end fall inside
    // the last block and the phase has to carry over between blocks.
    for (int blockSize : { 4000, 4000, 2000 })
    {
        auto block = constantSample (blockSize, 0.3f, 2);
        feeds->finishBlock (block, {}, 48, 48000.0);
        EXPECT_EQ (block.getSample (0, 7), block.getSample (1, 7));
        played.insert (played.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }

    for (int i : { 0, 1, 2500, 9503 })
        EXPECT_NEAR (played[(size_t) i], std::sin (i * step) * 0.5, 1e-4) << i;

    // The last 96 samples, 2 ms at 48 kHz, fade in a straight line: the factor is 1 at 9504, about
    // 0.52 at 9550 and 1/96 at 9599.
    for (int i : { 9504, 9550, 9599 })
        EXPECT_NEAR (played[(size_t) i], std::sin (i * step) * 0.5 * (9600 - i) / 96.0, 1e-4) << i;

    for (int i = 9600; i < 10000; ++i)
        ASSERT_EQ (played[(size_t) i], 0.0f) << i;

    EXPECT_EQ (feeds->testToneRemaining.load(), 0);
    EXPECT_EQ (feeds->testTonePhase, 0.0);
}

TEST_F (MonitoringFeedsTest, TheWholeTailAllocatesNothing)
{
    feeds->loadPadSample (0, constantSample (5000));
    feeds->auditionSample (constantSample (5000));
    feeds->visualizerActive = true;
    feeds->startTestTone (48000.0);

    const std::set<int> keys { 2 * 256 + 60, 3 * 256 + 64, 3 * 256 + 70 };
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 3);
    const float input[64] = {};

    // Counting starts after the setup, because loading samples, filling the set and adding MIDI
    // events may allocate.
    nvtest::AllocationCounter allocations;

    for (int i = 0; i < 20; ++i)
    {
        block.clear();
        feeds->addScopeInput (input, 64);
        feeds->updateSoundingNotes (keys, noBend.data(), 48.0f);
        // The counter changes from one pass to the next, so hits keep coming while older voices
        // still play. Every third pass also asks for the cut, which covers both ways of finding a
        // voice.
        feeds->startRequestedPadVoices ({ i, 0, 100, i % 3 == 0 });
        feeds->mixPadVoices (block);
        feeds->measureOutput (block);
        feeds->finishBlock (block, midi, 48, 48000.0);
    }

    EXPECT_EQ (allocations.count(), 0u);
}
