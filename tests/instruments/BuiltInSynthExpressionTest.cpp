// The note-to-MIDI engine sends a note's bend, pressure and slide one sample before its note-on,
// and afterwards only when they change. A note must therefore start from what its channel
// received last, or micro-tuned and bent notes play at twelve-tone pitch and lose their pressure
// for their whole length.

#include "BuiltInSynthTestRig.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using juce::MidiMessage;
using nvtest::BuiltInSynthRig;

namespace
{
/** What the engine sends for one note: expression at o - 1, the note-on at o. */
std::vector<std::pair<int, MidiMessage>> engineNoteStart (int channel, int note, int bend, int pressure, int slide, int at = 40)
{
    return { { at - 1, MidiMessage::pitchWheel (channel, bend) },
             { at - 1, MidiMessage::channelPressureChange (channel, pressure) },
             { at - 1, MidiMessage::controllerEvent (channel, 74, slide) },
             { at - 1, MidiMessage::controllerEvent (channel, 10, 63) },
             { at, MidiMessage::noteOn (channel, note, (juce::uint8) 100) } };
}

/** Frequency from the rising zero crossings of a steady tone, interpolated between samples. */
double measureFrequency (const std::vector<float>& samples, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (size_t n = 1; n < samples.size(); ++n)
    {
        if (samples[n - 1] < 0.0f && samples[n] >= 0.0f)
        {
            const double t = (double) (n - 1) + samples[n - 1] / (double) (samples[n - 1] - samples[n]);

            if (first < 0.0)
                first = t;

            last = t;
            ++crossings;
        }
    }

    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}
} // namespace

TEST (BuiltInSynthExpression, TheEnginesSequenceLeavesTheVoiceWithItsValues)
{
    struct Case { int channel; int voice; double bendRange; };
    const Case cases[] = {
        { 1, 0, 12.0 },                          // channel 1: the first free voice, channel 1's range
        { 3, 1, 48.0 },                          // a member channel's own voice, the member range
        { 15, 13, 48.0 },
        { 16, BuiltInSynth::kSpareVoice, 48.0 },
    };

    for (const auto& c : cases)
    {
        BuiltInSynthRig rig;
        rig.play (engineNoteStart (c.channel, 69, 8235, 90, 30));
        const auto& voice = rig.voice (c.voice);
        ASSERT_TRUE (voice.active) << c.channel;
        EXPECT_DOUBLE_EQ (voice.pitchBend, (8235 - 8192) / 8192.0 * c.bendRange) << c.channel;
        EXPECT_DOUBLE_EQ (voice.pressure, 90.0 / 127.0) << c.channel;
        EXPECT_DOUBLE_EQ (voice.slide, 30.0 / 127.0) << c.channel;

        // The next note on the channel starts from the same values when nothing changed them.
        rig.play ({ { 0, MidiMessage::noteOff (c.channel, 69) } });
        rig.run (10);
        ASSERT_FALSE (voice.active);
        rig.play ({ { 0, MidiMessage::noteOn (c.channel, 72, (juce::uint8) 100) } });
        EXPECT_DOUBLE_EQ (voice.pitchBend, (8235 - 8192) / 8192.0 * c.bendRange) << c.channel;
        EXPECT_DOUBLE_EQ (voice.pressure, 90.0 / 127.0) << c.channel;
        EXPECT_DOUBLE_EQ (voice.slide, 30.0 / 127.0) << c.channel;
    }
}

TEST (BuiltInSynthExpression, EachMemberChannelKeepsItsOwnValues)
{
    BuiltInSynthRig rig;
    rig.play (engineNoteStart (3, 60, 9000, 100, 20));
    rig.play ({ { 0, MidiMessage::noteOff (3, 60) } });
    rig.run (10);

    // Channel 1 borrows voice 1 (voice 0 is busy) with its own pressure.
    rig.play ({ { 0, MidiMessage::noteOn (2, 50, (juce::uint8) 100) },
                { 1, MidiMessage::channelPressureChange (1, 10) },
                { 2, MidiMessage::noteOn (1, 55, (juce::uint8) 100) } });
    ASSERT_EQ (rig.voice (1).note, 55);
    EXPECT_DOUBLE_EQ (rig.voice (1).pressure, 10.0 / 127.0);
    rig.play ({ { 0, MidiMessage::noteOff (1, 55) } });
    rig.run (10);

    // Channel 3's next note gets channel 3's values back, not channel 1's.
    rig.play ({ { 0, MidiMessage::noteOn (3, 62, (juce::uint8) 100) } });
    EXPECT_DOUBLE_EQ (rig.voice (1).pitchBend, (9000 - 8192) / 8192.0 * 48.0);
    EXPECT_DOUBLE_EQ (rig.voice (1).pressure, 100.0 / 127.0);
    EXPECT_DOUBLE_EQ (rig.voice (1).slide, 20.0 / 127.0);
}

TEST (BuiltInSynthExpression, AllSoundOffAndPrepareForgetTheKeptValues)
{
    struct Case { const char* name; int channel; int voice; std::function<void (BuiltInSynthRig&)> forget; };
    const Case cases[] = {
        { "controller 120 on the channel", 5, 3, [] (BuiltInSynthRig& r) { r.play ({ { 0, MidiMessage::controllerEvent (5, 120, 0) } }); } },
        { "controller 120 on channel 1", 5, 3, [] (BuiltInSynthRig& r) { r.play ({ { 0, MidiMessage::controllerEvent (1, 120, 0) } }); } },
        { "controller 120 on channel 1, for channel 1", 1, 0, [] (BuiltInSynthRig& r) { r.play ({ { 0, MidiMessage::controllerEvent (1, 120, 0) } }); } },
        { "prepare", 5, 3, [] (BuiltInSynthRig& r) { r.synth->prepare (48000.0); } },
        { "prepare, for channel 1", 1, 0, [] (BuiltInSynthRig& r) { r.synth->prepare (48000.0); } },
    };

    for (const auto& c : cases)
    {
        BuiltInSynthRig rig;
        rig.play (engineNoteStart (c.channel, 60, 12000, 100, 20));
        c.forget (rig);
        rig.run (2);
        rig.play ({ { 0, MidiMessage::noteOn (c.channel, 64, (juce::uint8) 100) } });
        const auto& voice = rig.voice (c.voice);
        EXPECT_EQ (voice.pressure, 0.0) << c.name;
        EXPECT_EQ (voice.slide, 0.0) << c.name;

        // Channel 1's bend outlives both, as its range and notes do.
        EXPECT_EQ (voice.pitchBend != 0.0, c.channel == 1) << c.name;
    }

    // A controller 120 on another member channel leaves this one's values alone.
    BuiltInSynthRig rig;
    rig.play (engineNoteStart (5, 60, 12000, 100, 20));
    rig.play ({ { 0, MidiMessage::controllerEvent (6, 120, 0) }, { 1, MidiMessage::noteOff (5, 60) } });
    rig.run (10);
    rig.play ({ { 0, MidiMessage::noteOn (5, 64, (juce::uint8) 100) } });
    EXPECT_DOUBLE_EQ (rig.voice (3).pressure, 100.0 / 127.0);
}

TEST (BuiltInSynthExpression, AMicroTunedNoteSoundsAtItsPitchThroughTheProcessor)
{
    // Note 69 a quarter semitone sharp, played from the sketch through processBlock in both
    // output modes, measured from the audio the built-in synth renders.
    const double expected = 440.0 * std::pow (2.0, 0.25 / 12.0);

    for (const int outputMode : { 0, 1 })
    {
        NorvalentoAudioProcessor processor;
        processor.midiOutputMode = outputMode;
        processor.useBuiltInSynth = true;

        Note note;
        note.noteNumber = 69;
        note.microPitch = 0.25;
        note.startBeat = 0.0;
        note.lengthBeats = 4.0;
        processor.noteStore.addNoteWithData (note);

        nvtest::ProcessorDriver driver (processor, 48000.0, 512);
        driver.playHead.playing = true;
        std::vector<float> output;

        for (int block = 0; block < 180; ++block) // 1.9 s of the 2 s note
        {
            driver.run (1);

            if (block >= 20)
            {
                const auto& audio = driver.lastAudio();
                output.insert (output.end(), audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
            }
        }

        const double measured = measureFrequency (output, 48000.0);
        const double cents = 1200.0 * std::log2 (measured / expected);
        EXPECT_LT (std::abs (cents), 1.0) << "output mode " << outputMode << ": " << measured << " Hz";
    }
}
