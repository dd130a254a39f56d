/*
 * Runs a stereo block through SlotChannelFold with a stub effect that takes a single channel
 * layout, and checks what comes back left and right. The stub's output encodes both the input it
 * heard and the channel it wrote, so a wrong downmix or a wrong routing changes the numbers. The
 * order is chooseLayout, then prepare with the largest block, then process, which must not
 * allocate and must refuse a longer block.
 */
#include "hosting/SlotChannelFold.h"

#include "support/AllocationCounter.h"
#include "support/PluginInstanceStub.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;
constexpr int kFoldBlockSize = 64;

/** An effect that accepts exactly one main layout. Each output channel ch becomes
    (ch + 1) * (input 0 + 1), so what it was fed and where its output went both show. */
class OneLayout final : public nvtest::PluginInstanceStub
{
public:
    // buses is static because it runs for the base class, before accepted has been set.
    OneLayout (Set in, Set out)
        : PluginInstanceStub ("OneLayout", false, buses (in, out)), accepted { in, out }
    {
    }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        // Anything but the exact pair is turned down, so the fold has to find the layout by
        // asking.
        return layout.getMainInputChannelSet() == accepted[0] && layout.getMainOutputChannelSet() == accepted[1];
    }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
    {
        // The width of the buffer handed in, which is the larger of inputs and outputs: mono in,
        // stereo out gives 2. It stays 0 until the first call.
        channelsSeen = audio.getNumChannels();
        const int outs = getTotalNumOutputChannels();
        const int n = audio.getNumSamples();

        for (int i = 0; i < n; ++i)
        {
            // Read before the inner loop, because output 0 overwrites the same channel. Without an
            // input it counts as 0, so the outputs are 1, 2, 3 and so on.
            const float in = getTotalNumInputChannels() > 0 ? audio.getSample (0, i) : 0.0f;

            for (int ch = 0; ch < outs; ++ch)
                audio.setSample (ch, i, (float) (ch + 1) * (in + 1.0f));
        }
    }

    int channelsSeen = 0;

private:
    static BusesProperties buses (Set in, Set out)
    {
        BusesProperties properties;

        // A disabled set adds no bus at all, which is how the cases without input or output are
        // made.
        if (! in.isDisabled())
            properties = properties.withInput ("In", in);

        if (! out.isDisabled())
            properties = properties.withOutput ("Out", out);

        return properties;
    }

    const Set accepted[2];
};
} // namespace

TEST (SlotChannelFold, EachPlugInGetsTheBestLayoutItTakesAndTheChainStaysStereo)
{
    struct Case
    {
        const char* what;
        Set in, out;
        int inputs, outputs, channelsSeen;
        bool direct;
        float left, right; // from a block of left 1, right 3
    };

    // Worked for mono in, stereo out: the mean of 1 and 3 is 2, so the outputs are 1 * (2 + 1) = 3
    // and 2 * (2 + 1) = 6. Stereo feeds the left 1 as input 0 and gives 2 and 4.
    const Case cases[] = {
        { "stereo runs on the block", Set::stereo(), Set::stereo(), 2, 2, 2, true, 2.0f, 4.0f },
        { "mono hears the mean, both sides hear it", Set::mono(), Set::mono(), 1, 1, 1, false, 3.0f, 3.0f },
        { "mono in, stereo out keeps its own layout", Set::mono(), Set::stereo(), 1, 2, 2, false, 3.0f, 6.0f },
        { "four outputs, no input: the first two are heard", Set::disabled(), Set::quadraphonic(), 0, 4, 4, false, 1.0f, 2.0f },
        { "no output leaves the signal as it came", Set::mono(), Set::disabled(), 1, 0, 1, false, 1.0f, 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OneLayout plugin (c.in, c.out);
        SlotChannelFold fold;
        fold.chooseLayout (plugin);
        fold.prepare (kFoldBlockSize);

        EXPECT_EQ (fold.getInputChannels(), c.inputs);
        EXPECT_EQ (fold.getOutputChannels(), c.outputs);
        EXPECT_EQ (fold.isDirect(), c.direct);

        juce::AudioBuffer<float> block (2, kFoldBlockSize);
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 1.0f, kFoldBlockSize);
        juce::FloatVectorOperations::fill (block.getWritePointer (1), 3.0f, kFoldBlockSize);
        juce::MidiBuffer midi;

        {
            // Scoped to process alone; the block and the MIDI buffer are made before counting
            // starts.
            nvtest::AllocationCounter allocations;
            ASSERT_TRUE (fold.process (plugin, block, midi));
            EXPECT_EQ (allocations.count(), 0u);
        }

        EXPECT_EQ (plugin.channelsSeen, c.channelsSeen);

        for (int i = 0; i < kFoldBlockSize; ++i)
        {
            // Exact comparison holds because these small whole numbers have exact float values.
            ASSERT_EQ (block.getSample (0, i), c.left) << i;
            ASSERT_EQ (block.getSample (1, i), c.right) << i;
        }
    }
}

TEST (SlotChannelFold, ABlockLongerThanPreparedIsLeftAlone)
{
    OneLayout plugin (Set::mono(), Set::mono());
    SlotChannelFold fold;
    fold.chooseLayout (plugin);
    fold.prepare (kFoldBlockSize);

    // One sample more than prepared for. The call must return false without reaching the plug-in;
    // folded to mono and back, sample 0 would read 0.25 + 1 = 1.25 instead of 0.5.
    juce::AudioBuffer<float> block (2, kFoldBlockSize + 1);
    block.clear();
    block.setSample (0, 0, 0.5f);
    juce::MidiBuffer midi;

    EXPECT_FALSE (fold.process (plugin, block, midi));
    EXPECT_EQ (plugin.channelsSeen, 0);
    EXPECT_EQ (block.getSample (0, 0), 0.5f);
}
