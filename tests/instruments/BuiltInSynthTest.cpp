/*
 * Plays a whole synth through the rig and checks what comes out: audio, getter values and the
 * state of its voices. A setter stores its value and the voices take it over at the next render,
 * so tests that look at a voice render a block first. A note on channel 1 takes a voice from a
 * shared pool of fourteen, while a channel n from 2 to 16 drives voice n - 2, which makes channel
 * 16 the spare voice, index 14. State carries over from one step of a test to the next, so the
 * order of the play, run and setter calls matters.
 */
#include "BuiltInSynthTestRig.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using juce::MidiMessage;
using nvtest::BuiltInSynthRig;

namespace
{
// The cast picks the JUCE overload that takes a 7-bit velocity. A plain int would be ambiguous
// between that one and the float overload, whose range is 0 to 1.
MidiMessage noteOn (int channel, int note, int velocity = 100) { return MidiMessage::noteOn (channel, note, (juce::uint8) velocity); }
MidiMessage noteOff (int channel, int note) { return MidiMessage::noteOff (channel, note); }
MidiMessage cc (int channel, int controller, int value) { return MidiMessage::controllerEvent (channel, controller, value); }
} // namespace

TEST (BuiltInSynth, OutputLevelInDecibels)
{
    // Decibels become a factor of 10^(dB / 20), so -8 dB gives 10^-0.4 = 0.398107. From -59 dB
    // downward the result is exactly zero, not merely small, while -58 dB still follows the
    // formula.
    EXPECT_NEAR (BuiltInSynth::gainForLevelDb (-8.0f), 0.398107f, 1e-6f);
    EXPECT_EQ (BuiltInSynth::gainForLevelDb (-59.0f), 0.0f);
    EXPECT_EQ (BuiltInSynth::gainForLevelDb (-200.0f), 0.0f);
    EXPECT_NEAR (BuiltInSynth::gainForLevelDb (-58.0f), std::pow (10.0, -2.9), 1e-9);

    BuiltInSynthRig rig;
    // A fresh synth already stands at -8 dB, and its target gain agrees without a setter call or a
    // render.
    EXPECT_EQ (rig.synth->getLevelDb(), -8.0f);
    EXPECT_NEAR (rig.synth->getTargetGain(), 0.398107f, 1e-6f);

    // A sounding note glides down to silence, sample by sample, after the level drops below -59 dB.
    rig.play ({ { 0, noteOn (2, 96) } });
    // Twenty blocks are 10240 samples, about 213 ms. That is past the default 5 ms attack and 100
    // ms decay, so the envelope is level and the later fall can come from the gain alone.
    rig.run (20);
    ASSERT_GT (rig.peak(), 0.05f);
    rig.synth->setLevelDb (-60.0f);
    // The requested level is kept as given although its gain is zero, so a control shows -60 and
    // not the -59 dB floor.
    EXPECT_EQ (rig.synth->getLevelDb(), -60.0f);
    EXPECT_EQ (rig.synth->getTargetGain(), 0.0f);
    rig.play();
    // Both windows are 64 samples long and start 448 samples apart, so their ratio shows the gain
    // glide: 0.995 per sample gives 0.995^448, about 0.106. Note 96 is near 2093 Hz, or 23 samples
    // a cycle, so each window holds more than two full cycles and its peak stands for the gain.
    // The tolerance covers where the peaks fall.
    const float first = rig.audio.getMagnitude (0, 0, 64);
    const float last = rig.audio.getMagnitude (0, 448, 64);
    EXPECT_NEAR (last / first, std::pow (0.995, 448.0), 0.03);
    // After another 10240 samples the factor is about e^-51, far below the limit.
    rig.run (20);
    EXPECT_LT (rig.peak(), 1.0e-6f);
}

TEST (BuiltInSynth, ParametersKeepTheirRanges)
{
    BuiltInSynthRig rig;
    auto& s = *rig.synth;
    using Set = std::function<void (double)>;
    using Get = std::function<double()>;
    // One row per parameter: the value expected before the setter runs, the value passed in and
    // the value that must be read back. Rows for integer setters turn takesDouble off, because
    // converting NaN to int is undefined in C++ and would test nothing.
    struct Case { const char* name; Set set; Get get; double fresh; double input; double kept; bool takesDouble = true; };

    // Row order matters for the two tune rows: the first leaves 400 behind, which the second
    // expects as its fresh value. Rows where input equals kept, such as wave 9, detune -40 or hold
    // 12, show that the value is not limited there. Macro index 4 lies outside the stored macros,
    // so the write is dropped and the read gives 0. The lambdas hold a reference to the synth and
    // must not outlive the rig.
    const Case cases[] = {
        { "wave", [&] (double v) { s.setWave ((int) v); }, [&] { return s.getWave(); }, 0, 9, 9, false },
        { "octave", [&] (double v) { s.setOctave ((int) v); }, [&] { return s.getOctave(); }, 0, -5, -3, false },
        { "semitones", [&] (double v) { s.setSemitones ((int) v); }, [&] { return s.getSemitones(); }, 0, 30, 24, false },
        { "unison", [&] (double v) { s.setUnison ((int) v); }, [&] { return s.getUnison(); }, 1, 9, 7, false },
        { "detune", [&] (double v) { s.setDetune (v); }, [&] { return s.getDetune(); }, 25, -40, -40 },
        { "blend", [&] (double v) { s.setBlend (v); }, [&] { return s.getBlend(); }, 0.75, 1.5, 1 },
        { "width", [&] (double v) { s.setWidth (v); }, [&] { return s.getWidth(); }, 1, -1, 0 },
        { "phase", [&] (double v) { s.setPhase (v); }, [&] { return s.getPhase(); }, 0, 2, 1 },
        { "phase random", [&] (double v) { s.setPhaseRandom (v); }, [&] { return s.getPhaseRandom(); }, 1, -1, 0 },
        { "tune low", [&] (double v) { s.setTune (v); }, [&] { return s.getTune(); }, 440, 390, 400 },
        { "tune high", [&] (double v) { s.setTune (v); }, [&] { return s.getTune(); }, 400, 500, 480 },
        { "attack", [&] (double v) { s.setAttack (v); }, [&] { return s.getAttack(); }, 0.005, -1, 0 },
        { "hold", [&] (double v) { s.setHold (v); }, [&] { return s.getHold(); }, 0, 12, 12 },
        { "decay", [&] (double v) { s.setDecay (v); }, [&] { return s.getDecay(); }, 0.1, -1, 0 },
        { "sustain", [&] (double v) { s.setSustain (v); }, [&] { return s.getSustain(); }, 0.7, 2, 1 },
        { "release", [&] (double v) { s.setRelease (v); }, [&] { return s.getRelease(); }, 0.05, -1, 0 },
        { "release curve", [&] (double v) { s.setReleaseCurve (v); }, [&] { return s.getReleaseCurve(); }, 5, 0.1, 0.5 },
        { "glide", [&] (double v) { s.setGlide (v); }, [&] { return s.getGlide(); }, 0, 3, 2 },
        { "pan", [&] (double v) { s.setPan (v); }, [&] { return s.getPan(); }, 0, -2, -1 },
        { "filter type", [&] (double v) { s.setFilterType ((int) v); }, [&] { return s.getFilterType(); }, 1, 7, 7, false },
        { "cutoff", [&] (double v) { s.setFilterCutoff (v); }, [&] { return s.getFilterCutoff(); }, 20000, 5, 20 },
        { "resonance", [&] (double v) { s.setFilterResonance (v); }, [&] { return s.getFilterResonance(); }, 0, 1.5, 1 },
        { "drive", [&] (double v) { s.setFilterDrive (v); }, [&] { return s.getFilterDrive(); }, 0, -0.5, 0 },
        { "filter mix", [&] (double v) { s.setFilterMix (v); }, [&] { return s.getFilterMix(); }, 1, 3, 1 },
        { "pressure to cutoff", [&] (double v) { s.setPressureToCutoff (v); }, [&] { return s.getPressureToCutoff(); }, 1, -1, 0 },
        { "slide to cutoff", [&] (double v) { s.setSlideToCutoff (v); }, [&] { return s.getSlideToCutoff(); }, 1, 0.4, 0.4 },
        { "velocity to cutoff", [&] (double v) { s.setVelocityToCutoff (v); }, [&] { return s.getVelocityToCutoff(); }, 0, 5, 4 },
        { "velocity amount", [&] (double v) { s.setVelocityAmount (v); }, [&] { return s.getVelocityAmount(); }, 1, 2, 1 },
        { "pressure curve", [&] (double v) { s.setPressureCurve (v); }, [&] { return s.getPressureCurve(); }, 1, 0.1, 0.3 },
        { "slide curve", [&] (double v) { s.setSlideCurve (v); }, [&] { return s.getSlideCurve(); }, 1, 4, 3.5 },
        { "velocity curve", [&] (double v) { s.setVelocityCurve (v); }, [&] { return s.getVelocityCurve(); }, 1, 2, 2 },
        { "filter env amount", [&] (double v) { s.setFilterEnvAmount (v); }, [&] { return s.getFilterEnvAmount(); }, 0, -5, -4 },
        { "filter env attack", [&] (double v) { s.setFilterEnvAttack (v); }, [&] { return s.getFilterEnvAttack(); }, 0.005, -1, 0 },
        { "filter env decay", [&] (double v) { s.setFilterEnvDecay (v); }, [&] { return s.getFilterEnvDecay(); }, 0.2, 3, 3 },
        { "filter env sustain", [&] (double v) { s.setFilterEnvSustain (v); }, [&] { return s.getFilterEnvSustain(); }, 0, 2, 1 },
        { "filter env release", [&] (double v) { s.setFilterEnvRelease (v); }, [&] { return s.getFilterEnvRelease(); }, 0.1, -1, 0 },
        { "macro 2", [&] (double v) { s.setMacro (1, v); }, [&] { return s.getMacro (1); }, 0, 2, 1 },
        { "macro 5", [&] (double v) { s.setMacro (4, v); }, [&] { return s.getMacro (4); }, 0, 0.5, 0 },
    };

    for (const auto& c : cases)
    {
        // The fresh value is read just before that row's own set, after all earlier rows have been
        // written. A setter that disturbed a parameter further down the table would therefore fail
        // here.
        EXPECT_DOUBLE_EQ (c.get(), c.fresh) << c.name << " fresh";
        c.set (c.input);
        EXPECT_DOUBLE_EQ (c.get(), c.kept) << c.name;
    }

    // Values that are not numbers are ignored: the stored value stays.
    for (const auto& c : cases)
    {
        if (c.takesDouble)
        {
            const double before = c.get();
            // NaN needs a check of its own in a setter, since its comparisons are false and a
            // plain clamp would let it through. EXPECT_DOUBLE_EQ does not accept NaN as equal to
            // anything, so a stored NaN fails.
            c.set (std::numeric_limits<double>::quiet_NaN());
            EXPECT_DOUBLE_EQ (c.get(), before) << c.name << " after NaN";
        }
    }

    // The switch is a bool and has no range, so it is checked outside the table.
    EXPECT_TRUE (s.getFilterOn());
    s.setFilterOn (false);
    EXPECT_FALSE (s.getFilterOn());
}

TEST (BuiltInSynth, ParameterChangesReachEveryVoiceAtTheNextRender)
{
    BuiltInSynthRig rig;
    auto& s = *rig.synth;
    s.setWave (BuiltInSynth::sawWave);
    s.setFilterCutoff (800.0);
    s.setUnison (3);
    s.setMacro (2, 0.25);
    // No render has happened yet, so the voice must still point at another bank. Without this
    // check the loop below could pass even if setters wrote straight into the voices.
    EXPECT_NE (rig.voice (BuiltInSynth::kSpareVoice).waveBank, &s.getWaveTable (BuiltInSynth::sawWave));

    rig.play();

    // The upper bound is inclusive so that the spare voice is checked along with the pool. No note
    // is playing, which shows that idle voices are updated too and will not start a note on old
    // settings.
    for (int i = 0; i <= BuiltInSynth::kSpareVoice; ++i)
    {
        const auto& voice = rig.voice (i);
        // The addresses are compared, not the contents: the voices share the synth's bank and hold
        // no copy.
        EXPECT_EQ (voice.waveBank, &s.getWaveTable (BuiltInSynth::sawWave)) << i;
        EXPECT_EQ (voice.getSettings().cutoff, 800.0) << i;
        // The filter of an idle voice lands on 800 Hz exactly within this single block, with no
        // trace of a slide from the former 20000 Hz.
        EXPECT_EQ (voice.filter.getCutoff(), 800.0) << i;
        EXPECT_EQ (voice.getSettings().unison, 3) << i;
        EXPECT_EQ (voice.getSettings().macros[2], 0.25) << i;
        EXPECT_TRUE (voice.isUnisonStale()) << i; // recomputed when the voice next sounds
    }

    // A wave number without a bank makes the voices play the sine, while the getter still returns
    // the number as it was set.
    s.setWave (42);
    rig.play();
    EXPECT_EQ (rig.voice (0).waveBank, &s.getWaveTable (BuiltInSynth::sineWave));
    EXPECT_EQ (s.getWave(), 42);
}

TEST (BuiltInSynth, ChannelOneStealsByItsNoteOnCounter)
{
    BuiltInSynthRig rig;
    // Each note comes one sample after the one before, so the order of the note-ons is fixed and
    // note 40 + i lands on voice i.
    std::vector<std::pair<int, MidiMessage>> chord;

    for (int i = 0; i < BuiltInSynth::kNumVoices; ++i)
        chord.push_back ({ i, noteOn (1, 40 + i) });

    rig.play (chord);

    for (int i = 0; i < BuiltInSynth::kNumVoices; ++i)
        ASSERT_EQ (rig.voice (i).note, 40 + i);

    // Voice 5 ends; the next note finds it free, yet still counts (the 15th note-on).
    rig.play ({ { 0, noteOff (1, 45) } });
    // Ten blocks are about 107 ms, twice the default 50 ms release, so voice 5 has become free by
    // now.
    rig.run (10);
    ASSERT_FALSE (rig.voice (5).active);
    // Counting from 0 this is note-on 14, and 14 mod 14 would point at voice 0. The free voice is
    // preferred, so nothing is stolen.
    rig.play ({ { 0, noteOn (1, 70) } });
    EXPECT_EQ (rig.voice (5).note, 70);

    // All fourteen sound: the 16th note-on takes voice 15 mod 14 = 1 without a new attack.
    rig.run (10);
    // The voice must be in sustain before it is stolen, otherwise a restarted attack could not be
    // told from one still running.
    ASSERT_EQ (rig.voice (1).amp.stage, AmpEnvelope::sustain);
    rig.play ({ { 0, noteOn (1, 80) } });
    EXPECT_EQ (rig.voice (1).note, 80);
    EXPECT_EQ (rig.voice (1).amp.stage, AmpEnvelope::sustain);
    // Had the note that found a free voice not been counted, the steal would have worked out as 14
    // mod 14 = 0 and cut this voice instead.
    EXPECT_EQ (rig.voice (0).note, 40);

    // The stolen note's old key no longer releases it; its new key does.
    rig.play ({ { 0, noteOff (1, 41) } });
    EXPECT_EQ (rig.voice (1).amp.stage, AmpEnvelope::sustain);
    rig.play ({ { 0, noteOff (1, 80) } });
    EXPECT_EQ (rig.voice (1).amp.stage, AmpEnvelope::release);
}

TEST (BuiltInSynth, RegisteredParameterZeroSetsTheChannelOneBendRange)
{
    BuiltInSynthRig rig;
    EXPECT_EQ (rig.synth->getChannelOnePitchBendRange(), 12.0);

    // Data entry without registered parameter 0 selected is ignored.
    rig.play ({ { 0, cc (1, 6, 24) } });
    EXPECT_EQ (rig.synth->getChannelOnePitchBendRange(), 12.0);

    // Controllers 101 and 100 select the registered parameter and controller 6 then sets its
    // value. All three share sample 0, where the buffer keeps the order in which they were added,
    // so the selection is in force when the value arrives.
    rig.play ({ { 0, cc (1, 101, 0) }, { 0, cc (1, 100, 0) }, { 0, cc (1, 6, 24) },
                { 1, noteOn (1, 60) }, { 2, MidiMessage::pitchWheel (1, 16383) } });
    EXPECT_EQ (rig.synth->getChannelOnePitchBendRange(), 24.0);
    // The wheel's centre is 8192, so its top value gives 8191 / 8192 of the range, 23.997
    // semitones, and needs a tolerance. The bottom value is a full -8192 / 8192 and gives exactly
    // -24.
    EXPECT_NEAR (rig.voice (0).pitchBend, 24.0, 0.01);

    rig.play ({ { 0, MidiMessage::pitchWheel (1, 0) } });
    EXPECT_EQ (rig.voice (0).pitchBend, -24.0);

    // Member channels bend over the processor's range, not channel 1's.
    rig.synth->setMemberPitchBendRange (48.0);
    rig.play ({ { 0, noteOn (4, 60) }, { 1, MidiMessage::pitchWheel (4, 0) } });
    EXPECT_EQ (rig.voice (2).pitchBend, -48.0);
}

TEST (BuiltInSynth, MemberChannelsDriveTheirOwnVoice)
{
    BuiltInSynthRig rig;
    // Channel 3 maps to voice 1 and channel 16 to the spare voice.
    rig.play ({ { 0, noteOn (3, 60) }, { 0, noteOn (16, 72) } });
    EXPECT_TRUE (rig.voice (1).active);
    EXPECT_TRUE (rig.voice (BuiltInSynth::kSpareVoice).active);

    // A note-off on channel 3 releases voice 1 whatever note it names.
    rig.play ({ { 0, noteOff (3, 61) } });
    EXPECT_EQ (rig.voice (1).amp.stage, AmpEnvelope::release);

    // A channel-1 note-off for a note no voice holds does nothing.
    rig.play ({ { 0, noteOff (1, 72) } });
    // Note 72 does sound, but on the spare voice. A channel-1 note-off must not find it there by
    // its note number.
    EXPECT_NE (rig.voice (BuiltInSynth::kSpareVoice).amp.stage, AmpEnvelope::release);

    // Controller 10 is the note's pan, controller 74 its slide, and channel pressure its pressure.
    // The 7-bit values are divided by 127, so 127 becomes exactly 1 and 64 becomes 64 / 127.
    rig.play ({ { 0, cc (16, 10, 127) }, { 0, cc (16, 74, 64) }, { 0, MidiMessage::channelPressureChange (16, 127) } });
    EXPECT_EQ (rig.voice (BuiltInSynth::kSpareVoice).expressionPan, 1.0);
    EXPECT_EQ (rig.voice (BuiltInSynth::kSpareVoice).slide, 64.0 / 127.0);
    EXPECT_EQ (rig.voice (BuiltInSynth::kSpareVoice).pressure, 1.0);

    // Controller 123, all notes off, on a member channel sends its voice into the normal release
    // instead of cutting it.
    rig.play ({ { 0, cc (16, 123, 0) } });
    EXPECT_EQ (rig.voice (BuiltInSynth::kSpareVoice).amp.stage, AmpEnvelope::release);
}

TEST (BuiltInSynth, AllSoundOffOnChannelOneAlsoSilencesChannelSixteen)
{
    BuiltInSynthRig rig;
    // These three notes land on the spare voice, on voice 0 and on voice 7, so one message has to
    // reach the pool and the voice outside it.
    rig.play ({ { 0, noteOn (16, 60) }, { 0, noteOn (1, 64) }, { 0, noteOn (9, 67) } });
    rig.run (4);
    ASSERT_GT (rig.peak(), 0.01f);

    // A 3 ms fade, not a cut.
    rig.play ({ { 0, cc (1, 120, 0) } });
    // At 48 kHz 3 ms are 144 samples. The first 32 still sound, and from sample 256 on the voices
    // have ended, so the second half must be exactly zero.
    EXPECT_GT (rig.audio.getMagnitude (0, 0, 32), 0.0f);
    EXPECT_EQ (rig.audio.getMagnitude (0, 256, 256), 0.0f);
    EXPECT_FALSE (rig.voice (BuiltInSynth::kSpareVoice).active);
    EXPECT_FALSE (rig.voice (0).active);
    EXPECT_FALSE (rig.voice (7).active);

    // All notes off on channel 1 releases only what channel 1 plays.
    rig.play ({ { 0, noteOn (1, 64) }, { 0, noteOn (5, 67) } });
    rig.play ({ { 0, cc (1, 123, 0) } });
    EXPECT_EQ (rig.voice (0).amp.stage, AmpEnvelope::release);
    EXPECT_NE (rig.voice (3).amp.stage, AmpEnvelope::release);
}

TEST (BuiltInSynth, SoftClipBendsPeaksTowardOne)
{
    struct Case { float in; float out; };
    // Up to 0.8 the signal passes unchanged. The larger values fit 0.8 + 0.2 * tanh ((x - 0.8) /
    // 0.2), mirrored for negative input: 1.0 gives 0.8 + 0.2 * 0.761594 = 0.952319. Large input
    // reaches 1 by rounding, which is why the limit below is tested as less than or equal.
    const Case cases[] = { { 0.5f, 0.5f }, { -0.8f, -0.8f }, { 1.0f, 0.952318f }, { -2.0f, -0.999998f }, { 100.0f, 1.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (BuiltInSynth::softClip (c.in), c.out, 1e-6f) << c.in;

    // A loud chord never leaves the output beyond +-1.
    BuiltInSynthRig rig;
    // Fifteen square-wave voices with seven oscillators each, raised by 12 dB (a factor of about
    // 4), push the sum well into the clipped range.
    rig.synth->setWave (BuiltInSynth::squareWave);
    rig.synth->setUnison (7);
    rig.synth->setLevelDb (12.0f);
    std::vector<std::pair<int, MidiMessage>> chord;

    for (int channel = 2; channel <= 16; ++channel)
        chord.push_back ({ 0, noteOn (channel, 36 + channel) });

    rig.play (chord);
    rig.run (10);
    // This lower bound proves that the chord is loud enough for the two limits below to mean
    // something.
    EXPECT_GT (rig.peak(), 0.9f);
    EXPECT_LE (rig.peak (0), 1.0f);
    EXPECT_LE (rig.peak (1), 1.0f);
}

TEST (BuiltInSynth, OneChannelBufferIsClearedAndSilent)
{
    BuiltInSynthRig rig;
    juce::AudioBuffer<float> mono (1, 64);
    // A leftover sample in the buffer shows that render clears what it cannot fill, so old content
    // is not played again.
    mono.setSample (0, 3, 0.7f);
    juce::MidiBuffer midi;
    midi.addEvent (noteOn (2, 60), 0);
    rig.synth->render (mono, midi);
    EXPECT_EQ (mono.getMagnitude (0, 0, 64), 0.0f);
    EXPECT_FALSE (rig.voice (0).active); // the MIDI of a block that was not rendered is not applied

    // A block of zero samples has to be accepted as well. There is nothing to compare; the call
    // just has to return normally.
    juce::AudioBuffer<float> empty (2, 0);
    rig.synth->render (empty, midi);
}

TEST (BuiltInSynth, RouteListOperations)
{
    BuiltInSynthRig rig;
    auto& s = *rig.synth;

    // The index i is split into source i % 8 and target i / 8, which gives sixteen different
    // pairs: i = 9, for example, is source 1 with target 1. The returned index equals i because
    // new routes are appended.
    for (int i = 0; i < BuiltInSynth::kMaxRoutes; ++i)
        ASSERT_EQ (s.addModRoute (i % 8, i / 8, 0.1 * (i % 5), false), i);

    // A 17th distinct route is refused; an existing pair is updated even when the list is full.
    EXPECT_EQ (s.addModRoute (3, 7, 0.5, false), -1);
    // Switched off before the update so that the next call can show what it leaves alone: depth
    // and bipolar are replaced, while the enabled flag stays false.
    s.setModRouteEnabled (9, false);
    EXPECT_EQ (s.addModRoute (1, 1, 2.0, true), 9); // the depth is stored as given here
    auto routes = s.getModRoutes();
    ASSERT_EQ (routes.size(), 16u);
    EXPECT_EQ (routes[9], (SynthModRoute { 1, 1, 2.0, true, false }));

    // Unlike addModRoute, this setter limits the depth, so -3 is stored as -1. The flag set on the
    // next line is the bipolar one.
    s.setModRouteDepth (9, -3.0);
    s.setModRouteFlag (9, false);
    s.setModRouteDepth (16, 0.5); // out of range: nothing
    s.setModRouteEnabled (-1, true);
    routes = s.getModRoutes();
    EXPECT_EQ (routes[9], (SynthModRoute { 1, 1, -1.0, false, false }));
    EXPECT_EQ (s.addModRoute (2, 2, std::numeric_limits<double>::infinity(), false), -1);

    // The voices get the whole list at the next render, with the filter-envelope flag.
    s.clearModRoutes();
    s.addModRoute (SynthModRoute::filterEnvelopeSource, SynthModRoute::cutoffTarget, 0.5, false);
    // The list has changed but no render has run, so the voice still has none.
    EXPECT_EQ (rig.voice (3).getRouteCount(), 0);
    rig.play();

    for (int i = 0; i <= BuiltInSynth::kSpareVoice; ++i)
    {
        EXPECT_EQ (rig.voice (i).getRouteCount(), 1) << i;
        EXPECT_TRUE (rig.voice (i).readsFilterEnvelope()) << i;
    }

    // An empty list has to reach the voices like any other change, or the old route would keep
    // working.
    s.clearModRoutes();
    rig.play();
    EXPECT_EQ (rig.voice (3).getRouteCount(), 0);
    EXPECT_TRUE (s.getModRoutes().empty());
}

TEST (BuiltInSynth, RemovingARouteIsOneChangeAndARefreshCopiesOnlyAChangedList)
{
    BuiltInSynthRig rig;
    auto& s = *rig.synth;
    s.addModRoute (0, SynthModRoute::cutoffTarget, 0.5, false);
    s.addModRoute (5, SynthModRoute::levelTarget, -0.3, true);
    s.addModRoute (6, SynthModRoute::driveTarget, 0.2, false);
    // The last route is switched off so that its flag can be followed when the removal moves it to
    // another index.
    s.setModRouteEnabled (2, false);

    std::vector<SynthModRoute> seen;
    // Room for the longest list is reserved up front, so a later refresh can copy without
    // allocating, as the check of the data pointer confirms.
    seen.reserve (BuiltInSynth::kMaxRoutes);
    // All bits set is a version the list does not have yet, so the first refresh is bound to copy.
    std::uint64_t version = ~std::uint64_t { 0 };
    ASSERT_TRUE (s.refreshModRoutes (seen, version));
    EXPECT_EQ (seen, s.getModRoutes());
    const auto* storage = seen.data();
    EXPECT_FALSE (s.refreshModRoutes (seen, version)) << "an unchanged list is not copied again";

    // One removal publishes once: the version moves by one step. Later routes move up one index
    // and keep their flags.
    const auto before = version;
    s.removeModRoute (0);
    ASSERT_TRUE (s.refreshModRoutes (seen, version));
    // Removing by clearing and adding again would raise the version several times and could let a
    // reader pick up a half-built list.
    EXPECT_EQ (version, before + 1);
    EXPECT_EQ (seen, (std::vector<SynthModRoute> { { 5, SynthModRoute::levelTarget, -0.3, true, true },
                                                   { 6, SynthModRoute::driveTarget, 0.2, false, false } }));
    EXPECT_EQ (seen.data(), storage) << "the reserved copy is reused";

    // Two routes are left, so 2 is one past the end. A refused removal must not raise the version,
    // or readers would copy an unchanged list.
    for (const int outOfRange : { -1, 2 })
        s.removeModRoute (outOfRange);

    EXPECT_FALSE (s.refreshModRoutes (seen, version));

    s.removeModRoute (1);
    rig.play();
    EXPECT_EQ (rig.voice (0).getRouteCount(), 1);
}

TEST (BuiltInSynth, PublishesVoiceStateForThePanel)
{
    BuiltInSynthRig rig;
    rig.synth->setMacro (2, 0.4);
    std::array<double, 16> values {};
    // A macro belongs to the synth and not to a voice, so it gives one value even when nothing
    // sounds and before any render.
    EXPECT_EQ (rig.synth->getModSourceValues (SynthModRoute::macro3, values), 1);
    EXPECT_EQ (values[0], 0.4);
    EXPECT_EQ (rig.synth->getTopActiveVoiceState(), 0);

    // The notes start voices 0, 3 and 14. The pressure for channel 5 comes one sample before its
    // note and must still be there afterwards.
    rig.play ({ { 0, noteOn (2, 60) }, { 0, MidiMessage::channelPressureChange (5, 127) }, { 1, noteOn (5, 64) },
                { 0, noteOn (16, 70) } });
    // There is one value per sounding voice, in voice order, so voice 3 comes second although its
    // index is 3.
    EXPECT_EQ (rig.synth->getModSourceValues (SynthModRoute::pressureSource, values), 3);
    EXPECT_EQ (values[0], 0.0);
    EXPECT_EQ (values[1], 1.0);
    // An unknown source still reports one entry per sounding voice.
    EXPECT_EQ (rig.synth->getModSourceValues (99, values), 3);
    EXPECT_EQ (values[2], 0.0);
    // The block is 512 samples long: the 240-sample attack is over and the 4800-sample decay is
    // still running.
    EXPECT_EQ (rig.synth->getTopActiveVoiceState(), AmpEnvelope::decay);
    EXPECT_TRUE (rig.synth->getVoiceDisplay (3).active);
    EXPECT_FALSE (rig.synth->getVoiceDisplay (4).active);

    // The page's envelope, filter and pad displays read these copies, never the voices.
    for (const int i : { 0, 3, BuiltInSynth::kSpareVoice })
    {
        // Copies and voices are compared exactly. That works because the copies are taken during
        // the render and nothing has rendered since.
        const auto shown = rig.synth->getVoiceDisplay (i);
        EXPECT_EQ (shown.ampLevel, rig.voice (i).amp.level) << i;
        EXPECT_EQ (shown.releaseProgress, rig.voice (i).amp.releaseProgress) << i;
        EXPECT_EQ (shown.cutoff, rig.voice (i).getSmoothedCutoff()) << i;
        EXPECT_EQ (shown.expressionPan, rig.voice (i).expressionPan) << i;
        EXPECT_EQ (shown.velocity, (double) rig.voice (i).velocity) << i;
    }

    // Shows that the comparisons above were not merely between zeros.
    EXPECT_GT (rig.synth->getVoiceDisplay (3).ampLevel, 0.0);
    EXPECT_NEAR (rig.synth->getVoiceDisplay (3).velocity, 100.0 / 127.0, 1e-6);
}

TEST (BuiltInSynth, PrepareSilencesButKeepsChannelOneState)
{
    BuiltInSynthRig rig;
    // The bend comes first and the notes follow: channel 1 takes voices 0 and 1, channel 7 takes
    // voice 5.
    rig.play ({ { 0, MidiMessage::pitchWheel (1, 16383) }, { 1, noteOn (1, 60) }, { 1, noteOn (1, 61) }, { 1, noteOn (7, 60) } });
    ASSERT_TRUE (rig.voice (0).active);

    rig.synth->prepare (44100.0);
    EXPECT_FALSE (rig.voice (0).active);
    EXPECT_FALSE (rig.voice (5).active);
    EXPECT_EQ (rig.voice (0).sampleRate, 44100.0);

    // Channel 1 keeps its bend for the next note, and still counts voice 1 as holding its note 61.
    rig.play ({ { 0, noteOn (1, 62) }, { 1, MidiMessage::channelPressureChange (1, 127) } });
    EXPECT_EQ (rig.voice (0).note, 62);
    EXPECT_NEAR (rig.voice (0).pitchBend, 12.0, 0.01);
    // Voice 1 is silent after prepare but still belongs to channel 1, so the channel's pressure
    // reaches it. Voice 6 was never given to channel 1 and stays at zero.
    EXPECT_EQ (rig.voice (1).pressure, 1.0);
    EXPECT_EQ (rig.voice (6).pressure, 0.0);
}

TEST (BuiltInSynth, RenderingFourteenVoicesAllocatesAndWaitsForNothing)
{
    BuiltInSynthRig rig;
    // A demanding setup: seven oscillators per voice, drive, and routes to detune and width, so
    // the oscillator layout has to follow pressure and the filter envelope during the measured
    // blocks.
    rig.synth->setWave (BuiltInSynth::sawWave);
    rig.synth->setUnison (7);
    rig.synth->setFilterDrive (0.5);
    rig.synth->addModRoute (SynthModRoute::pressureSource, SynthModRoute::detuneTarget, 0.3, false);
    rig.synth->addModRoute (SynthModRoute::filterEnvelopeSource, SynthModRoute::widthTarget, -0.5, true);

    std::vector<std::pair<int, MidiMessage>> events;

    for (int channel = 2; channel <= 15; ++channel)
        events.push_back ({ channel, noteOn (channel, 40 + channel) });

    // This first render runs before anything is measured, so one-time work is out of the way.
    rig.play (events); // the route list's first copy is taken here

    for (int block = 0; block < 8; ++block)
    {
        events.clear();

        for (int channel = 2; channel <= 15; ++channel)
        {
            // The latest event falls at 7 * 50 + 3 = 353, inside the block of 512, and the values
            // differ from block to block so that the voices have changes to handle.
            events.push_back ({ block * 50, MidiMessage::channelPressureChange (channel, (block * 13 + channel) % 128) });
            events.push_back ({ block * 50 + 3, MidiMessage::pitchWheel (channel, 8192 + block * 100) });
        }

        // The buffer is filled by hand instead of through play, which keeps this preparation
        // outside the counted stretch.
        rig.midi.clear();

        for (const auto& [position, message] : events)
            rig.midi.addEvent (message, position);

        // A new cutoff before each block makes the measured render hand changed settings to the
        // voices as well.
        rig.synth->setFilterCutoff (2000.0 + block * 100.0);
        // The counters are created once the events are ready, so building the vector and the MIDI
        // buffer does not count against render.
        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;
        rig.synth->render (rig.audio, rig.midi);
        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (waits.count(), 0u);
    }

    // If voices had ended on the way, the zero counts would say little about fourteen sounding
    // ones.
    for (int i = 0; i < BuiltInSynth::kNumVoices; ++i)
        EXPECT_TRUE (rig.voice (i).active) << i;

    EXPECT_GT (rig.peak(), 0.01f);
}
