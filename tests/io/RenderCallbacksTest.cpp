/*
 * Drives the render callbacks one block at a time with the same two-note chord and inspects the
 * audio they leave in the buffer. The built-in synth's dry block serves as the reference against
 * which blocks with effects are compared sample by sample. The hosted synth and the sampler are
 * first run with nothing loaded, then a stub instance with a constant output shows how a render
 * differs from live processing.
 */
#include "hosting/FxChain.h"
#include "hosting/SynthHost.h"
#include "instruments/BuiltInSampler.h"
#include "instruments/BuiltInSynth.h"
#include "io/RenderCallbacks.h"

#include "support/HostedInstances.h"
#include "support/PluginInstanceStub.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kRenderBlock = 512;

// Both note-ons sit at sample 0 on separate channels, and no note-off follows, so the notes are
// held for the whole block.
juce::MidiBuffer chord()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100), 0);
    return midi;
}

/** One block of the synth from a fresh prepare, through a callback made with these options. */
juce::AudioBuffer<float> synthBlock (BuiltInSynth& synth, const RenderOptions& options)
{
    // One synth object serves every block of a test, and the exact comparison below needs each
    // block to start from the same state.
    synth.prepare (48000.0);
    juce::AudioBuffer<float> audio (2, kRenderBlock);
    // AudioBuffer does not zero its memory when it is constructed.
    audio.clear();
    auto midi = chord();
    makeBuiltInSynthRenderCallback (synth, options, nullptr) (audio, midi);
    return audio;
}
} // namespace

TEST (RenderCallbacks, EffectsRunAfterTheInstrumentOnlyWhenAskedForAndGiven)
{
    BuiltInSynth synth;
    FxChain effects;
    effects.masterGain = 0.5f;

    RenderOptions dry;
    const auto reference = synthBlock (synth, dry);
    // A silent reference would satisfy every case below, since zero times any gain is zero.
    ASSERT_GT (reference.getMagnitude (0, 0, kRenderBlock), 0.01f);

    struct Case
    {
        bool withFx;
        FxChain* chain;
        float expectedGain;
    };

    // Only the first case has both the flag and a chain: a reference sample of 0.2 must come back
    // as 0.1 there and as 0.2 in the other two. Halving a float is exact, so equality can be
    // asserted without a tolerance.
    for (const auto& c : { Case { true, &effects, 0.5f }, Case { false, &effects, 1.0f }, Case { true, nullptr, 1.0f } })
    {
        RenderOptions options;
        options.withFx = c.withFx;
        options.fxChain = c.chain;
        const auto block = synthBlock (synth, options);

        for (int i = 0; i < kRenderBlock; ++i)
            ASSERT_EQ (block.getSample (0, i), reference.getSample (0, i) * c.expectedGain) << "sample " << i;
    }
}

TEST (RenderCallbacks, HostedSynthAndSamplerStandInsRenderThenTheEffects)
{
    const std::atomic<int> outputMode { 0 };
    SynthHost host;
    // The host is given a pointer, so the atomic is declared before it and outlives it.
    host.outputModeSource = &outputMode;
    BuiltInSampler sampler;
    sampler.prepare (48000.0);
    FxChain effects;
    effects.masterGain = 0.25f;

    RenderOptions options;
    options.withFx = true;
    options.fxChain = &effects;

    // No instance is hosted: the block comes back silent, whatever it held.
    juce::AudioBuffer<float> audio (2, kRenderBlock);
    auto midi = chord();
    audio.clear();
    // One non-zero sample makes silence something the callback has to produce. The effects alone
    // would not do it: a gain of 0.25 would leave 0.25 here.
    audio.setSample (0, 3, 1.0f);
    makeHostedSynthRenderCallback (host, options, nullptr) (audio, midi);
    EXPECT_EQ (audio.getMagnitude (0, kRenderBlock), 0.0f);

    // A sampler without a sample clears the block and stays silent.
    audio.setSample (0, 3, 1.0f);
    makeSamplerRenderCallback (sampler, options, nullptr) (audio, midi);
    EXPECT_EQ (audio.getMagnitude (0, kRenderBlock), 0.0f);
}

TEST (RenderCallbacks, AHostedSynthJustLoadedSoundsFromTheRendersFirstBlock)
{
    // Sounds a constant while any note is held.
    struct Tone final : public nvtest::PluginInstanceStub
    {
        Tone() : PluginInstanceStub ("Tone") {}

        void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
        {
            // The first note-on latches held and nothing here resets it, so the tone lasts across
            // blocks.
            for (const auto metadata : midi)
                if (metadata.getMessage().isNoteOn())
                    held = true;

            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (audio.getWritePointer (ch), held ? 0.5f : 0.0f, audio.getNumSamples());
        }

        bool held = false;
    };

    const std::atomic<int> outputMode { 0 };
    SynthHost host;
    host.outputModeSource = &outputMode;
    host.prepareToPlay (48000.0, kRenderBlock);
    ASSERT_TRUE (nvtest::insertInstance (host, std::make_unique<Tone>(), "Tone", "/tone.vst3"));

    // Live, the fresh synth is muted while it settles; a render is heard by nobody until it is
    // written, so its first notes sound.
    juce::AudioBuffer<float> audio (2, kRenderBlock);
    auto midi = chord();
    // The buffer is not cleared beforehand, so the silence has to be written by the host.
    host.processBlock (audio, midi);
    EXPECT_EQ (audio.getMagnitude (0, kRenderBlock), 0.0f);

    RenderOptions options;
    // processBlock takes the MIDI buffer by non-const reference, so its content is not relied on
    // for a second pass.
    midi = chord();
    makeHostedSynthRenderCallback (host, options, nullptr) (audio, midi);
    EXPECT_EQ (audio.getMagnitude (0, kRenderBlock), 0.5f);
    // The render sounded without using up the live mute: the countdown is still running
    // afterwards.
    EXPECT_GT (host.muteSamplesRemaining.load(), 0);
}
