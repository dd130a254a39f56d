#include "hosting/SlotChannelFold.h"

namespace
{
/** Asks for the set on the main input and output buses that exist; true when the plug-in has it. */
bool trySet (juce::AudioPluginInstance& instance, const juce::AudioChannelSet& set)
{
    auto layout = instance.getBusesLayout();

    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = set;

    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = set;

    return layout == instance.getBusesLayout() || instance.setBusesLayout (layout);
}
} // namespace

void SlotChannelFold::chooseLayout (juce::AudioPluginInstance& instance)
{
    instance.disableNonMainBuses();

    if (! trySet (instance, juce::AudioChannelSet::stereo()))
        trySet (instance, juce::AudioChannelSet::mono());

    inputs = instance.getTotalNumInputChannels();
    outputs = instance.getTotalNumOutputChannels();

    // No input and a stereo output (a generator of sound) also runs on the block itself.
    direct = outputs == 2 && (inputs == 2 || inputs == 0);
}

void SlotChannelFold::prepare (int maxBlockSize)
{
    if (direct)
    {
        wide.setSize (0, 0);
        return;
    }

    wide.setSize (juce::jmax (1, inputs, outputs), juce::jmax (1, maxBlockSize));
    wide.clear();
}

// audio thread: no allocation, no waiting
bool SlotChannelFold::process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& block,
                               juce::MidiBuffer& midi) noexcept
{
    const int n = block.getNumSamples();
    const int c = juce::jmin (2, block.getNumChannels());

    if (c <= 0)
        return false;

    if (direct)
    {
        // A view of the first two channels: the plug-in never sees more than it was prepared for.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), c, n);
        instance.processBlock (view, midi);
        return true;
    }

    if (n > wide.getNumSamples())
        return false;

    const int width = wide.getNumChannels();
    juce::AudioBuffer<float> work (wide.getArrayOfWritePointers(), width, n);
    work.clear();
    const float* left = block.getReadPointer (0);
    const float* right = block.getReadPointer (c - 1);

    if (inputs == 1)
    {
        juce::FloatVectorOperations::copyWithMultiply (work.getWritePointer (0), left, 0.5f, n);
        juce::FloatVectorOperations::addWithMultiply (work.getWritePointer (0), right, 0.5f, n);
    }
    else if (inputs >= 2)
    {
        juce::FloatVectorOperations::copy (work.getWritePointer (0), left, n);
        juce::FloatVectorOperations::copy (work.getWritePointer (1), right, n);
    }

    instance.processBlock (work, midi);

    // A plug-in without outputs leaves the signal as it came.
    if (outputs <= 0)
        return true;

    for (int ch = 0; ch < c; ++ch)
        juce::FloatVectorOperations::copy (block.getWritePointer (ch), work.getReadPointer (juce::jmin (ch, outputs - 1)), n);

    return true;
}
