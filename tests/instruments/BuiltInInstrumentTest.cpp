/*
 * Checks that the built-in synth and sampler fill or silence the buffer they are given, and that
 * the synth reports which keys are sounding. Each test calls prepare with a sample rate, then
 * render with audio and MIDI buffers, where an event's position is a sample offset in that block.
 * The MIDI buffer is cleared between blocks so that a note event is not sent twice.
 */
#include "instruments/BuiltInSampler.h"
#include "instruments/BuiltInSynth.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
// The end is exclusive, and an empty range gives 0.
float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    float peak = 0.0f;
    for (int i = start; i < end; ++i)
        peak = std::max (peak, std::abs (buffer.getSample (channel, i)));
    return peak;
}
} // namespace

TEST (BuiltInSynth, PlaysEachNoteFromItsSamplePosition)
{
    BuiltInSynth synth;
    synth.prepare (48000.0);

    juce::AudioBuffer<float> audio (2, 512);
    // JUCE leaves a new buffer of this size undefined, so it is zeroed first.
    audio.applyGain (0.0f);
    audio.setSample (0, 0, 1.0f); // stale content must be cleared

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 69, 1.0f), 100);

    // Created after the setup, so only the rendering is counted, including the start of a note.
    nvtest::AllocationCounter allocations;
    synth.render (audio, midi);
    EXPECT_EQ (allocations.count(), 0u);

    // Exactly zero before the note at sample 100, which also shows that the stale sample 0 was
    // overwritten.
    EXPECT_EQ (peakOf (audio, 0, 0, 100), 0.0f);
    EXPECT_GT (peakOf (audio, 0, 100, 512), 0.01f);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i));

    // After the note-off's release has run out, the voice is silent again.
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (2, 69), 0);
    synth.render (audio, midi);
    midi.clear();
    // Ten blocks are 5120 samples, about 107 ms at 48 kHz. Each render overwrites the buffer, so
    // the check sees the last block.
    for (int block = 0; block < 10; ++block)
        synth.render (audio, midi);
    EXPECT_EQ (peakOf (audio, 0, 0, 512), 0.0f);
}

TEST (BuiltInInstruments, LeaveFewerThanTwoChannelsSilent)
{
    BuiltInSynth synth;
    BuiltInSampler sampler;
    synth.prepare (44100.0);
    sampler.prepare (44100.0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    juce::AudioBuffer<float> mono (1, 64);
    mono.setSample (0, 10, 0.5f);
    synth.render (mono, midi);
    // Too few channels to play on, but the old 0.5 must still be wiped.
    EXPECT_EQ (peakOf (mono, 0, 0, 64), 0.0f);

    // The sampler has no sample loaded yet: silence on any buffer.
    juce::AudioBuffer<float> stereo (2, 64);
    stereo.setSample (1, 3, 0.5f);
    sampler.render (stereo, midi);
    EXPECT_EQ (peakOf (stereo, 1, 0, 64), 0.0f);

    EXPECT_EQ (sampler.getVoice (BuiltInSampler::kSpareVoice).getSettings().amp.attackSeconds, 0.005);
    EXPECT_EQ (sampler.getVoice (13).getSettings().amp.releaseSeconds, 0.05);
    EXPECT_EQ (sampler.getVoice (0).sampleRate, 44100.0);
}

TEST (BuiltInSynth, ReportsTheKeysItSoundsUntilTheirReleaseEnds)
{
    BuiltInSynth synth;
    synth.prepare (48000.0);
    juce::AudioBuffer<float> audio (2, 512);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 5, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (5, 100, 1.0f), 0);
    synth.render (audio, midi);

    // Keys 0 to 63 are bits of the low word and 64 to 127 of the high word, so key 100 is bit 36.
    // The MIDI channel plays no part.
    EXPECT_EQ (synth.getSoundingKeysLow(), std::uint64_t { 1 } << 5);
    EXPECT_EQ (synth.getSoundingKeysHigh(), std::uint64_t { 1 } << (100 - 64));

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 5), 0);
    midi.addEvent (juce::MidiMessage::noteOff (5, 100), 0);

    // Twenty blocks last about 213 ms; the note-offs are sent only in the first.
    for (int block = 0; block < 20; ++block)
    {
        synth.render (audio, midi);
        midi.clear();
    }

    EXPECT_EQ (synth.getSoundingKeysLow(), 0u);
    EXPECT_EQ (synth.getSoundingKeysHigh(), 0u);
}
