/*
 * Builds callbacks that have one instrument render a block and then pass the same buffers to an
 * optional effects chain. The three makers differ only in the instrument call they wrap;
 * withEffects adds the shared second step.
 */
#include "io/RenderCallbacks.h"

#include "hosting/FxChain.h"
#include "hosting/SynthHost.h"
#include "instruments/BuiltInSampler.h"
#include "instruments/BuiltInSynth.h"

namespace
{
/** The instrument's render, then the effects when the options ask for them. */
template <typename RenderInstrument>
RenderCallback withEffects (RenderInstrument renderInstrument, const RenderOptions& options, juce::AudioPlayHead* playHead)
{
    // With withFx set but a null fxChain this is null too, and the effects step is skipped.
    FxChain* const effects = options.withFx ? options.fxChain : nullptr;

    // Copies the pointers, not the options, so the options may go away before the callback runs;
    // the chain and play head must outlive it.
    return [renderInstrument, effects, playHead] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
    {
        renderInstrument (audio, midi);

        if (effects != nullptr)
            effects->processBlock (audio, playHead, &midi);
    };
}
} // namespace

RenderCallback makeHostedSynthRenderCallback (SynthHost& synth, const RenderOptions& options, juce::AudioPlayHead* playHead)
{
    return withEffects ([&synth] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) { synth.renderOfflineBlock (audio, midi); },
                        options, playHead);
}

RenderCallback makeBuiltInSynthRenderCallback (BuiltInSynth& synth, const RenderOptions& options, juce::AudioPlayHead* playHead)
{
    return withEffects ([&synth] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) { synth.render (audio, midi); },
                        options, playHead);
}

RenderCallback makeSamplerRenderCallback (BuiltInSampler& sampler, const RenderOptions& options, juce::AudioPlayHead* playHead)
{
    // Held by reference, like the other two instruments, so it must outlive every copy of the
    // callback.
    return withEffects ([&sampler] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) { sampler.render (audio, midi); },
                        options, playHead);
}
