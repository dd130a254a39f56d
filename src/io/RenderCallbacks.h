#pragma once

#include "io/OfflineAudioRender.h"

#include <juce_audio_basics/juce_audio_basics.h>

class BuiltInSampler;
class BuiltInSynth;
class SynthHost;

// The render callbacks of the three instruments. Each plays the block's MIDI on the live
// instrument (which the render job has prepared for the render and holds for its whole length),
// then, when the options ask for effects and name a chain, runs the effects chain over the block
// with the given play head. The options are read when the callback is made.

RenderCallback makeHostedSynthRenderCallback (SynthHost& synth, const RenderOptions& options, juce::AudioPlayHead* playHead);
RenderCallback makeBuiltInSynthRenderCallback (BuiltInSynth& synth, const RenderOptions& options, juce::AudioPlayHead* playHead);
RenderCallback makeSamplerRenderCallback (BuiltInSampler& sampler, const RenderOptions& options, juce::AudioPlayHead* playHead);
