#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** How one slot's plug-in meets the stereo signal path. A plug-in that takes stereo is handed the
    block itself; one that only works in mono is fed the two channels' mean (a centred signal keeps
    its level) and its output goes to both channels; any other layout it insists on gets a buffer
    as wide as it asks, the left and right in its first two inputs, its first two outputs back. */
class SlotChannelFold
{
public:
    /** Switches off every bus but the main ones, then asks for stereo, else mono in and out, else
        keeps the plug-in's own layout, and remembers the channel counts that came of it. */
    void chooseLayout (juce::AudioPluginInstance& instance);

    /** Sizes the buffer a plug-in that is not plain stereo works in; nothing for one that is. */
    void prepare (int maxBlockSize);

    /** True when the plug-in runs on the block as it is. */
    bool isDirect() const noexcept { return direct; }

    int getInputChannels() const noexcept { return inputs; }
    int getOutputChannels() const noexcept { return outputs; }

    // audio thread: no allocation, no waiting
    /** Runs the plug-in on the block's first min(2, channels) channels in place. False, leaving
        the block untouched, when it is longer than the prepared size. */
    bool process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) noexcept;

private:
    int inputs = 2;
    int outputs = 2;
    bool direct = true;
    juce::AudioBuffer<float> wide;
};
