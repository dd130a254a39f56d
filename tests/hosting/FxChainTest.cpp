/*
 * Drives the effect chain through loading, processing, moving and unloading, and checks both the
 * audio and the bookkeeping. Effects get in by two routes: loadSlotPlugin finds and creates a
 * bundle and answers later, while installSlotInstance takes a finished instance and answers before
 * it returns. Tests on the first route wait for the callback; those on the second use small stubs
 * and can process at once. Sound is checked by sending a known block through processBlock and
 * comparing each sample with the factor the slot and chain levels should give.
 */
#include "hosting/FxChain.h"

#include "support/EffectFixtures.h"
#include "support/EffectStubs.h"
#include "support/HostedInstances.h"
#include "support/ProcessorDriver.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::kRate;
using nvtest::kBlock;

/** A block whose every sample differs, so that a gain or a blend shows in each. */
juce::AudioBuffer<float> rampBlock (int channels, int samples)
{
    // The ramp starts again after 97 samples: channel 0 runs from 0.001 to 0.097, and channel 1
    // has twice those values. No sample is zero, so a wrong gain can't hide, and doubling a
    // channel stays well below 1.
    juce::AudioBuffer<float> block (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            block.setSample (ch, i, 0.001f * (float) ((i % 97) + 1) * (float) (ch + 1));

    return block;
}

// The rate and block size given to prepareToPlay are the ones the test blocks are built with.
// Tests that need other values prepare the chain again.
class FxChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formats.addDefaultFormats();
        chain.prepareToPlay (kRate, kBlock);
    }

    /** Loads the bundle into the slot through the chain's own path and waits for its answer. */
    nvtest::LoadTold load (int slot, const juce::String& bundle)
    {
        nvtest::LoadTold told;
        chain.loadSlotPlugin (slot, bundle, formats, told.completion());
        // Failures answer through the same callback, so this waits for an answer of either kind
        // and leaves it to the caller to look at ok and message.
        EXPECT_TRUE (nvtest::settleUntil ([&] { return told.calls > 0; })) << bundle;
        return told;
    }

    nvtest::TempUserFolder user; // the description cache lives in the per-user folder
    juce::AudioPluginFormatManager formats;
    FxChain chain;
};

TEST_F (FxChainTest, EmptyOrBypassedSlotsAtUnityLeaveTheBlockBitIdentical)
{
    auto block = rampBlock (2, kBlock);
    const auto original = block;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    // The first pass runs with four empty slots, the second with one effect that is bypassed. Both
    // use the same block, so a change made by either one shows in the final comparison.
    chain.processBlock (block, nullptr, &midi);

    chain.installSlotInstance (1, std::make_unique<nvtest::ScalingEffectStub>(), "/stub", {});
    chain.slots[1].bypass = true;
    chain.processBlock (block, nullptr, &midi);

    // The comparison is exact, with no tolerance: at unity even a rounding error in the last bit
    // counts as a change.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ (block.getSample (ch, i), original.getSample (ch, i)) << ch << " " << i;
}

// The effect fixture doubles its input ("Gain" at its top); each row sets the chain's levels and
// the block's shape and gives the factor each channel must come out with.
TEST_F (FxChainTest, LevelsAndBlockShapesTable)
{
    if (nvtest::fixFxBundle().isEmpty())
        GTEST_SKIP() << "this build makes no fixture bundles";

    const auto told = load (0, nvtest::fixFxBundle());
    ASSERT_TRUE (told.ok) << told.message;
    EXPECT_EQ (told.message, "");
    EXPECT_EQ (chain.slots[0].name, "FixFx");
    EXPECT_EQ (chain.slots[0].file, nvtest::fixFxBundle());
    nvtest::findParameterNamed (*chain.slots[0].plugin, "Gain")->setValue (1.0f);

    {
        // The latency is summed with slotLock held by the caller. The inner braces release it
        // again before the blocks below are processed.
        const SlotSpinLock::ScopedLock lock (chain.slotLock);
        // The fixture effect in slot 0 is the one loaded slot, so the sum is its own latency.
        EXPECT_EQ (chain.sumActiveLatencySamples(), 64);
    }

    struct Case
    {
        const char* what;
        int channels;
        int samples;
        float mix;
        float slotGain;
        float generator;
        float master;
        std::vector<float> factor; // per channel
    };

    // The factor is generator x effect x slot gain x master. Half wet gives 0.5 x 1 + 0.5 x 2 =
    // 1.5, and both chain gains give 0.5 x 2 x 0.5 = 0.5. One sample over the prepared size skips
    // the effect, leaving 0.5 x 0.5 = 0.25. With four channels the first pair gives 0.5 x 2 = 1,
    // while the others keep the generator's 0.5.
    const Case cases[] = {
        { "fully wet", 2, kBlock, 1.0f, 1.0f, 1.0f, 1.0f, { 2.0f, 2.0f } },
        { "half and half", 2, kBlock, 0.5f, 1.0f, 1.0f, 1.0f, { 1.5f, 1.5f } },
        { "0.9995 counts as fully wet", 2, kBlock, 0.9995f, 1.0f, 1.0f, 1.0f, { 2.0f, 2.0f } },
        { "slot gain after the effect", 2, 100, 1.0f, 0.25f, 1.0f, 1.0f, { 0.5f, 0.5f } },
        { "both chain gains", 2, kBlock, 1.0f, 1.0f, 0.5f, 0.5f, { 0.5f, 0.5f } },
        { "a block over the prepared size is only gained", 2, kBlock + 1, 1.0f, 1.0f, 0.5f, 0.5f, { 0.25f, 0.25f } },
        { "channels 2 and 3 of four are only gained", 4, kBlock, 1.0f, 1.0f, 0.5f, 1.0f, { 1.0f, 1.0f, 0.5f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each row sets all four levels, so nothing is left over from the row before.
        chain.slots[0].mix = c.mix;
        chain.slots[0].gain = c.slotGain;
        chain.generatorGain = c.generator;
        chain.masterGain = c.master;

        auto block = rampBlock (c.channels, c.samples);
        const auto input = block;
        chain.processBlock (block, nullptr, nullptr);

        // The tolerance is tight enough for the 0.9995 row: a real blend would give 1.9995 instead
        // of 2, which is about 0.00005 off at the ramp's peak of 0.097.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.samples; ++i)
                ASSERT_NEAR (block.getSample (ch, i), input.getSample (ch, i) * c.factor[(size_t) ch], 1.0e-6f) << ch << " " << i;
    }
}

TEST_F (FxChainTest, AnInstalledEffectAltersAnImpulseAndMixZeroIsTheDrySignal)
{
    const auto bundle = nvtest::installedEffect ("ZaMaximX2");

    if (bundle.isEmpty())
        GTEST_SKIP() << "zam-plugins is not installed";

    const auto told = load (0, bundle);
    ASSERT_TRUE (told.ok) << told.message;
    EXPECT_EQ (told.message, "");
    ASSERT_NE (chain.slots[0].plugin, nullptr);

    // A limiter with its look-ahead: an impulse comes out changed.
    const auto impulse = [] { juce::AudioBuffer<float> b (2, kBlock); b.clear(); b.setSample (0, 10, 1.0f); b.setSample (1, 10, 1.0f); return b; };
    bool altered = false;

    // Look-ahead may hold the impulse back, so up to four blocks are sent and the loop stops at
    // the first one that comes out different.
    for (int round = 0; round < 4 && ! altered; ++round)
    {
        auto block = impulse();
        chain.processBlock (block, nullptr, nullptr);

        for (int i = 0; i < kBlock; ++i)
            altered = altered || block.getSample (0, i) != impulse().getSample (0, i);
    }

    EXPECT_TRUE (altered);

    // At mix zero the input must come out exactly, neither delayed by the effect's look-ahead nor
    // rounded by the blend.
    chain.slots[0].mix = 0.0f;
    auto block = rampBlock (2, kBlock);
    const auto input = block;
    chain.processBlock (block, nullptr, nullptr);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i)) << ch << " " << i;
}

TEST_F (FxChainTest, ASidechainEffectIsGivenOnlyStereoMainBuses)
{
    const auto bundle = nvtest::installedEffect ("ZamCompX2");

    if (bundle.isEmpty())
        GTEST_SKIP() << "zam-plugins is not installed";

    const auto told = load (2, bundle);
    ASSERT_TRUE (told.ok) << told.message;
    auto& plugin = *chain.slots[2].plugin;

    // Every bus but the main pair is off, so the block the chain hands over is all it reads.
    EXPECT_EQ (plugin.getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);

    // Bus 0 is the main input, so the loop starts at 1. It covers the sidechain, which would
    // otherwise ask for more channels than the chain's stereo block has.
    for (int bus = 1; bus < plugin.getBusCount (true); ++bus)
        EXPECT_FALSE (plugin.getBus (true, bus)->isEnabled()) << bus;

    auto block = rampBlock (2, kBlock);
    chain.processBlock (block, nullptr, nullptr);
    // What the effect does to the level depends on its own settings, so the test asks for no more
    // than a finite result.
    EXPECT_TRUE (std::isfinite (block.getMagnitude (0, kBlock)));
}

TEST_F (FxChainTest, AMonoOnlyPlugInLoadsHearsTheMeanAndFillsBothSides)
{
    // Halves what it hears, in one channel only.
    struct MonoOnly final : public nvtest::PluginInstanceStub
    {
        MonoOnly()
            : PluginInstanceStub ("Mono", false, BusesProperties().withInput ("In", juce::AudioChannelSet::mono())
                                                                  .withOutput ("Out", juce::AudioChannelSet::mono()))
        {
        }

        bool isBusesLayoutSupported (const BusesLayout& layout) const override
        {
            return layout.getMainOutputChannelSet() == juce::AudioChannelSet::mono();
        }

        void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
        {
            audio.applyGain (0, 0, audio.getNumSamples(), 0.5f);
        }
    };

    nvtest::LoadTold told;
    chain.installSlotInstance (0, std::make_unique<MonoOnly>(), "/mono", told.completion());

    // There is no wait before this check: installSlotInstance calls the completion before it
    // returns.
    EXPECT_EQ (told.calls, 1);
    EXPECT_TRUE (told.ok) << told.message;
    ASSERT_NE (chain.slots[0].plugin, nullptr);
    EXPECT_EQ (chain.slots[0].plugin->getTotalNumInputChannels(), 1);
    // This is the first change to a new chain, so the counter stands at 1.
    EXPECT_EQ (chain.generation.load(), 1);

    // The sides average to (0.2 + 0.6) / 2 = 0.4, and the effect halves that to 0.2 for both
    // outputs. Feeding it the left side alone would give 0.1, and the plain sum 0.4.
    juce::AudioBuffer<float> block (2, kBlock);
    juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.2f, kBlock);
    juce::FloatVectorOperations::fill (block.getWritePointer (1), 0.6f, kBlock);
    chain.processBlock (block, nullptr, nullptr);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_FLOAT_EQ (block.getSample (ch, i), 0.2f) << ch << " " << i;
}

TEST_F (FxChainTest, LoadFailuresAndTheNewestRequestWins)
{
    // Slots run from 0 to 3, so -1 and 4 are the nearest bad values on each side. The answer comes
    // before loadSlotPlugin returns, and the slot is judged before the path, which may be empty in
    // a build without fixture bundles.
    nvtest::LoadTold badLow, badHigh;
    chain.loadSlotPlugin (-1, nvtest::fixFxBundle(), formats, badLow.completion());
    chain.loadSlotPlugin (4, nvtest::fixFxBundle(), formats, badHigh.completion());

    for (const auto* told : { &badLow, &badHigh })
    {
        EXPECT_EQ (told->calls, 1);
        EXPECT_FALSE (told->ok);
        EXPECT_EQ (told->message, "bad slot");
    }

    const auto textFile = user.home().getChildFile ("notes.txt");
    textFile.replaceWithText ("not a plug-in");

    // A file no format takes holds no plug-in; a bundle whose library is text is a damaged one.
    struct Refusal { juce::String path; juce::String messageStart; };

    for (const auto& c : { Refusal { textFile.getFullPathName(), "No plugin found in notes.txt" },
                           Refusal { nvtest::notAPluginBundle(), "The plugin's library could not be loaded" } })
    {
        // The path of the damaged bundle can be empty, and then there is nothing to load for that
        // row.
        if (c.path.isEmpty())
            continue;

        const auto told = load (1, c.path);
        EXPECT_FALSE (told.ok);
        EXPECT_TRUE (told.message.startsWith (c.messageStart)) << told.message;
        // A failed load leaves an empty slot empty.
        EXPECT_EQ (chain.slots[1].plugin, nullptr);
    }

    if (nvtest::fixFxBundle().isEmpty() || nvtest::fixMidiGenBundle().isEmpty())
        GTEST_SKIP() << "this build makes no fixture bundles";

    // Both descriptions cached first, so both requests reach the instance stage in order.
    load (3, nvtest::fixMidiGenBundle());
    load (3, nvtest::fixFxBundle());

    nvtest::LoadTold first, second;
    // Nothing waits between the two requests, so the second one overtakes the first while that is
    // still under way in the same slot.
    chain.loadSlotPlugin (2, nvtest::fixMidiGenBundle(), formats, first.completion());
    chain.loadSlotPlugin (2, nvtest::fixFxBundle(), formats, second.completion());
    ASSERT_TRUE (nvtest::settleUntil ([&] { return second.calls > 0; }));

    // This gives the older request time to answer late, which it must not do: a request that has
    // been replaced gets no callback at all, neither success nor failure.
    nvtest::settleBriefly();
    EXPECT_EQ (first.calls, 0);
    EXPECT_EQ (second.calls, 1);
    EXPECT_TRUE (second.ok) << second.message;
    EXPECT_EQ (chain.slots[2].name, "FixFx");
}

TEST_F (FxChainTest, OnlySlotsThatReceiveMidiGetIt)
{
    // The chain takes ownership on install. The raw pointers are kept to read the counters and
    // stay valid as long as the slots hold the effects.
    auto* listening = new nvtest::ScalingEffectStub (1.0f, "Listening");
    auto* deaf = new nvtest::ScalingEffectStub (1.0f, "Deaf");
    chain.installSlotInstance (0, std::unique_ptr<juce::AudioPluginInstance> (listening), "/a", {});
    chain.installSlotInstance (1, std::unique_ptr<juce::AudioPluginInstance> (deaf), "/b", {});
    chain.slots[0].recvMidi = true;

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
    auto block = rampBlock (2, kBlock);
    chain.processBlock (block, nullptr, &midi);

    EXPECT_EQ (listening->midiEventsSeen.load(), 2);
    EXPECT_EQ (deaf->midiEventsSeen.load(), 0);
    EXPECT_EQ (midi.getNumEvents(), 2); // the processor's copy is the chain's to read, not to change

    // Which slots make the processor copy its MIDI for the chain.
    struct Case
    {
        const char* what;
        std::array<bool, 4> recvMidi;
        std::array<bool, 4> bypass;
        bool expected;
    };

    // Slots 2 and 3 are empty here, and the answer depends on the two flags alone. In the last row
    // it is the empty slot 2 that listens without being bypassed, and that is enough for true.
    const Case cases[] = {
        { "nobody listens", { false, false, false, false }, { false, false, false, false }, false },
        { "an empty slot that listens counts", { false, false, false, true }, { false, false, false, false }, true },
        { "every listening slot is bypassed", { true, false, true, false }, { true, false, true, false }, false },
        { "one listening slot plays", { true, false, true, false }, { true, false, false, false }, true },
    };

    for (const auto& c : cases)
    {
        for (size_t i = 0; i < 4; ++i)
        {
            chain.slots[i].recvMidi = c.recvMidi[i];
            chain.slots[i].bypass = c.bypass[i];
        }

        EXPECT_EQ (chain.anySlotReceivesMidi(), c.expected) << c.what;
    }
}

TEST_F (FxChainTest, MovingASlotTakesItsMidiLevelsAndLearnListenerAlong)
{
    auto* moved = new nvtest::ScalingEffectStub (1.0f, "Moved");
    auto* other = new nvtest::ScalingEffectStub (1.0f, "Other");
    chain.installSlotInstance (1, std::unique_ptr<juce::AudioPluginInstance> (moved), "/moved", {});
    chain.installSlotInstance (0, std::unique_ptr<juce::AudioPluginInstance> (other), "/other", {});
    chain.slots[1].recvMidi = true;
    chain.slots[1].mix = 0.25f;
    chain.slots[1].gain = 0.5f;

    // Learn is listening to the effect in slot 1.
    chain.learnGestures[1].target = &chain.learnedParameterCode;
    chain.learnGestures[1].slot = 1;
    chain.learnTargets[1] = moved;
    moved->addListener (&chain.learnGestures[1]);

    const int before = chain.generation.load();
    chain.swapSlots (1, 0); // "Move Up"
    // A swap touches two slots but counts as one change.
    EXPECT_EQ (chain.generation.load(), before + 1);

    EXPECT_EQ (chain.slots[0].plugin.get(), moved);
    EXPECT_EQ (chain.slots[0].name, "Moved");
    EXPECT_EQ (chain.slots[0].file, "/moved");
    EXPECT_TRUE (chain.slots[0].recvMidi.load());
    // Slot 1 now has what slot 0 had before, so the flag is exchanged and not just copied.
    EXPECT_FALSE (chain.slots[1].recvMidi.load());
    EXPECT_EQ (chain.slots[0].mix.load(), 0.25f);
    EXPECT_EQ (chain.slots[0].gain.load(), 0.5f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    auto block = rampBlock (2, kBlock);
    chain.processBlock (block, nullptr, &midi);
    // The event reaches the moved effect in slot 0, so processing follows the swapped flags too.
    EXPECT_EQ (moved->midiEventsSeen.load(), 1);
    EXPECT_EQ (other->midiEventsSeen.load(), 0);

    // The listener moved with its effect and reports the new position.
    EXPECT_EQ (chain.learnTargets[0], moved);
    EXPECT_EQ (chain.learnTargets[1], nullptr);
    moved->getParameters()[0]->beginChangeGesture();
    // The code is slot x kLearnCodeSlotFactor + parameter index. A listener still set to slot 1
    // would report 1 x kLearnCodeSlotFactor + 0.
    EXPECT_EQ (chain.learnedParameterCode.load(), 0 * FxChain::kLearnCodeSlotFactor + 0);

    // Unloading it there detaches the listener before the effect goes.
    chain.unloadSlot (0);
    EXPECT_EQ (chain.learnTargets[0], nullptr);
    EXPECT_EQ (chain.slots[0].plugin, nullptr);

    // A slot with itself or past the end: nothing.
    const int settled = chain.generation.load();
    chain.swapSlots (1, 1);
    chain.swapSlots (1, 4);
    EXPECT_EQ (chain.generation.load(), settled);
    EXPECT_EQ (chain.slots[1].plugin.get(), other);
}

TEST_F (FxChainTest, ALoadAfterTheChainIsGoneDeletesItsInstanceQuietly)
{
    if (nvtest::fixFxBundle().isEmpty())
        GTEST_SKIP() << "this build makes no fixture bundles";

    load (0, nvtest::fixFxBundle()); // the description is cached now, the next load is quick

    nvtest::LoadTold told;
    auto doomed = std::make_unique<FxChain>();
    // The format manager belongs to the fixture and outlives this chain, so the load can run to
    // its end after the chain has gone.
    doomed->loadSlotPlugin (0, nvtest::fixFxBundle(), formats, told.completion());
    doomed.reset();

    nvtest::settleBriefly();
    // The completion isn't called either: with the chain gone, its caller gets no answer.
    EXPECT_EQ (told.calls, 0);
}
TEST_F (FxChainTest, AnInstalledEffectIsPreparedAtTheChainsCurrentRateAndBlock)
{
    // The override stores the values in its own fields and doesn't call the base class, so the
    // fields show whether prepareToPlay was called, and with what.
    struct Recording final : public nvtest::ScalingEffectStub
    {
        void prepareToPlay (double rate, int block) override
        {
            preparedRate = rate;
            preparedBlock = block;
        }

        double preparedRate = 0.0;
        int preparedBlock = 0;
    };

    // The host prepared again before the load ended: the instance gets the new values.
    chain.prepareToPlay (96000.0, 8);
    auto* prepared = new Recording();
    chain.installSlotInstance (0, std::unique_ptr<juce::AudioPluginInstance> (prepared), "/a", {});
    EXPECT_EQ (prepared->preparedRate, 96000.0);
    EXPECT_EQ (prepared->preparedBlock, FxChain::kMinBlockSize);
    // The override leaves the base class's rate alone, so this value shows that the chain also
    // sets the rate on the instance, besides preparing it.
    EXPECT_EQ (prepared->getSampleRate(), 96000.0);

    // Released meanwhile: the instance learns the values but is not prepared.
    chain.releaseResources();
    auto* idle = new Recording();
    chain.installSlotInstance (1, std::unique_ptr<juce::AudioPluginInstance> (idle), "/b", {});
    // Zero is the field's starting value, so prepareToPlay was not called. The block size below
    // was still handed over.
    EXPECT_EQ (idle->preparedBlock, 0);
    EXPECT_EQ (idle->getBlockSize(), FxChain::kMinBlockSize);
}
} // namespace
