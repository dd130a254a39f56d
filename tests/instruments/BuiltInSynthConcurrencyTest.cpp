// The synth renders on the audio thread while the message thread (the panel, a state load) and
// the host's parameter thread change it. Run under ThreadSanitizer (scripts/tsan.sh) this shows
// that no setter races the render and that route lists reach the voices as whole copies; here it
// also shows that the render never allocates or waits.

#include "BuiltInSynthTestRig.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using nvtest::BuiltInSynthRig;

namespace
{
constexpr int kBlocks = 300;
constexpr int kMinWriterRounds = 50;
constexpr int kShortList = 3;
constexpr int kLongList = 11;

/** Every setter once, with values that move with the round. */
void changeEveryParameter (BuiltInSynth& s, int round)
{
    const double t = (round % 100) / 100.0;
    s.setWave (round % 6);
    s.setOctave (round % 3 - 1);
    s.setSemitones (round % 5 - 2);
    s.setUnison (1 + round % 7);
    s.setDetune (10.0 + 40.0 * t);
    s.setBlend (t);
    s.setWidth (1.0 - t);
    s.setPhase (t);
    s.setPhaseRandom (t);
    s.setTune (430.0 + 20.0 * t);
    s.setAttack (0.001 + 0.01 * t);
    s.setHold (0.01 * t);
    s.setDecay (0.05 + 0.1 * t);
    s.setSustain (0.3 + 0.5 * t);
    s.setRelease (0.02 + 0.1 * t);
    s.setReleaseCurve (1.0 + 4.0 * t);
    s.setGlide (0.05 * t);
    s.setPan (t - 0.5);
    s.setFilterOn (round % 4 != 0);
    s.setFilterType (round % 5);
    s.setFilterCutoff (200.0 + 8000.0 * t);
    s.setFilterResonance (t);
    s.setFilterDrive (t);
    s.setFilterMix (1.0 - 0.5 * t);
    s.setPressureToCutoff (t);
    s.setSlideToCutoff (t);
    s.setVelocityToCutoff (2.0 * t);
    s.setVelocityAmount (t);
    s.setPressureCurve (0.5 + t);
    s.setSlideCurve (0.5 + t);
    s.setVelocityCurve (0.5 + t);
    s.setFilterEnvAmount (4.0 * t - 2.0);
    s.setFilterEnvAttack (0.01 * t);
    s.setFilterEnvDecay (0.1 * t);
    s.setFilterEnvSustain (t);
    s.setFilterEnvRelease (0.1 * t);
}

/** What the mapped host parameters drive, as a host's automation thread would. */
void changeMappedParameters (BuiltInSynth& s, int round)
{
    const float v = (float) (round % 50) / 50.0f;
    s.setFilterCutoff (20.0 * std::pow (1000.0, v));
    s.setFilterResonance (v);
    s.setAttack (v * v * 0.05);
    s.setDecay (v * 0.3);
    s.setSustain (v);
    s.setRelease (v * 0.2);
    s.setDetune (v * 100.0);
    s.setLevelDb (v * 66.0f - 60.0f);
    s.setMacro (round % 4, v);
    s.setGlide (v * 0.1);
    s.setFilterEnvAmount ((2.0 * v - 1.0) * 4.0);
    s.setFilterEnvAttack (v * 0.01);
    s.setFilterEnvDecay (v * 0.2);
    s.setFilterEnvSustain (v);
    s.setFilterEnvRelease (v * 0.2);
    s.setVelocityAmount (v);
    s.setVelocityToCutoff (v * 3.0);
}

/** Rebuilds the route list, publishing after every edit as the panel and the state reader do. */
void replaceRoutes (BuiltInSynth& s, int round)
{
    const int count = round % 2 == 0 ? kShortList : kLongList;
    s.clearModRoutes();

    for (int i = 0; i < count; ++i)
        s.addModRoute (i % 8, i % 8, 0.01 * (round % 100), i % 2 == 0);

    s.setModRouteEnabled (1, round % 3 != 0);
    s.setModRouteDepth (2, -0.5);
    s.setModRouteFlag (0, true);
    s.removeModRoute (round % count);
    s.publishModRoutes();
}

/** The synth page's reads: getters, live modulation and every voice's published state (the page
    reads no voice record directly). */
double readForDisplay (const BuiltInSynth& s)
{
    std::array<double, 16> values {};
    double sum = 0.0;

    for (int source = 0; source < 9; ++source)
        sum += s.getModSourceValues (source, values) > 0 ? values[0] : 0.0;

    sum += s.getTopActiveVoiceState();

    for (int i = 0; i <= BuiltInSynth::kSpareVoice; ++i)
    {
        const auto voice = s.getVoiceDisplay (i);
        sum += (voice.active ? 1 : 0) + voice.ampStage + voice.ampLevel + voice.releaseProgress + voice.cutoff
             + voice.expressionPan + voice.velocity;
    }

    sum += s.getFilterCutoff() + s.getDetune() + s.getLevelDb() + s.getUnison() + s.getMacro (2) + s.getTargetGain();
    sum += (double) s.getModRoutes().size();

    // The page's own copy, read again only when the list changed.
    static thread_local std::vector<SynthModRoute> painted;
    static thread_local std::uint64_t paintedVersion = ~std::uint64_t { 0 };
    s.refreshModRoutes (painted, paintedVersion);
    sum += (double) painted.size();
    return sum;
}
} // namespace

TEST (BuiltInSynthConcurrency, SettersAndRoutesWhileTheAudioThreadRenders)
{
    BuiltInSynthRig rig;
    auto& synth = *rig.synth;
    std::atomic<bool> renderingDone { false };
    std::atomic<size_t> audioThreadAllocations { 0 }, audioThreadWaits { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, BuiltInSynthRig::kBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;

        for (int block = 0; block < kBlocks; ++block)
        {
            midi.clear();

            for (int channel = 1; channel <= 16; ++channel)
            {
                const int note = 40 + channel + block % 12;

                if (block % 8 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), channel);
                else if (block % 8 == 6)
                    midi.addEvent (juce::MidiMessage::allNotesOff (channel), channel);

                midi.addEvent (juce::MidiMessage::channelPressureChange (channel, (block * 7 + channel) % 128), 100 + channel);
                midi.addEvent (juce::MidiMessage::pitchWheel (channel, (block * 301) % 16384), 200 + channel);
            }

            synth.setMemberPitchBendRange (48.0); // as the processor's block does
            synth.render (buffer, midi);
        }

        audioThreadAllocations = allocations.count();
        audioThreadWaits = waits.count();
        renderingDone = true;
    });

    std::thread host ([&]
    {
        for (int round = 0; ! renderingDone.load() || round < kMinWriterRounds; ++round)
            changeMappedParameters (synth, round);
    });

    double displayed = 0.0;

    for (int round = 0; ! renderingDone.load() || round < kMinWriterRounds; ++round)
    {
        changeEveryParameter (synth, round);
        replaceRoutes (synth, round);
        displayed += readForDisplay (synth);
    }

    audio.join();
    host.join();

    EXPECT_EQ (audioThreadAllocations.load(), 0u);
    EXPECT_EQ (audioThreadWaits.load(), 0u);
    EXPECT_TRUE (std::isfinite (displayed));

    // Once the writers are done, the next render hands every voice the final values.
    synth.setUnison (4);
    synth.setFilterCutoff (1234.0);
    rig.play();

    for (int i = 0; i <= BuiltInSynth::kSpareVoice; ++i)
    {
        EXPECT_EQ (rig.voice (i).getSettings().unison, 4) << i;
        EXPECT_EQ (rig.voice (i).getSettings().cutoff, 1234.0) << i;
        EXPECT_EQ (rig.voice (i).getRouteCount(), (int) synth.getModRoutes().size()) << i;
    }
}
