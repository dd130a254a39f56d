/*
 * Drives parameter learning on a chain with real plug-ins, one poll call standing for one tick.
 * After begin, a change gesture leaves a code in learnedParameterCode, which the next poll turns
 * into a slot, an index and a name. Without a gesture, poll compares parameter values once a
 * warm-up has passed. A catch ends the learning by itself; otherwise the test calls endLearn.
 */
#include "hosting/FxChainLearn.h"
#include "hosting/LearnWatch.h"
#include "hosting/SynthHost.h"

#include "support/EffectFixtures.h"
#include "support/HostedInstances.h"
#include "support/ProcessorDriver.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

namespace
{
/** FixFx in two slots (1 and 3), made through a host's format manager and installed directly. */
class FxLearnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can
        // use slots 1 and 3 without checking them.
        if (nvtest::fixFxBundle().isEmpty())
            GTEST_SKIP() << "this build makes no fixture bundles";

        formatHost.prepareToPlay (nvtest::kRate, nvtest::kBlock);
        chain.prepareToPlay (nvtest::kRate, nvtest::kBlock);
        const auto description = nvtest::describeBundle (formatHost, nvtest::fixFxBundle());

        for (const int slot : { 1, 3 })
            chain.installSlotInstance (slot, nvtest::createFromBundle (formatHost, description), nvtest::fixFxBundle(), {});

        ASSERT_NE (chain.slots[1].plugin, nullptr);
        ASSERT_NE (chain.slots[3].plugin, nullptr);
    }

    juce::AudioProcessorParameter* named (int slot, const char* name)
    {
        return nvtest::findParameterNamed (*chain.slots[(size_t) slot].plugin, name);
    }

    bool poll (FxChainLearn::Caught& caught) { return FxChainLearn::poll (chain, caught); }

    /** No slot's plug-in has a listener: a gesture anywhere is caught by no one. */
    void expectDetached()
    {
        EXPECT_FALSE (chain.learning);

        for (int slot = 0; slot < FxChain::kNumSlots; ++slot)
            EXPECT_EQ (chain.learnTargets[(size_t) slot], nullptr) << slot;

        // Null targets alone would not prove that the listeners are gone, so real gestures are
        // made and the code must stay at -1. Both slots must still be loaded here.
        for (const int slot : { 1, 3 })
        {
            named (slot, "Gain")->beginChangeGesture();
            named (slot, "Gain")->endChangeGesture();
        }

        EXPECT_EQ (chain.learnedParameterCode.load(), -1);
    }

    // Members are destroyed in reverse order: the chain and its plug-ins go before the host that
    // made them, and the temporary folder goes last.
    nvtest::TempUserFolder user;
    SynthHost formatHost;
    FxChain chain;
};

TEST_F (FxLearnTest, AGestureIsCaughtAsSlotAndParameter)
{
    FxChainLearn::begin (chain);
    EXPECT_TRUE (chain.learning);
    EXPECT_EQ (chain.learnTargets[1], chain.slots[1].plugin.get());
    EXPECT_EQ (chain.learnTargets[0], nullptr);

    auto* gain = named (3, "Gain");
    gain->beginChangeGesture();
    gain->endChangeGesture();
    // Slots count from 0 in the code, so index 2 in slot 3 would give 300002, while the label
    // below counts from 1 and says FX4.
    EXPECT_EQ (chain.learnedParameterCode.load(), 3 * 100000 + gain->getParameterIndex());

    // Taken at the first tick, warm-up or not.
    FxChainLearn::Caught caught;
    ASSERT_TRUE (poll (caught));
    EXPECT_EQ (caught.slot, 3);
    EXPECT_EQ (caught.parameter, gain->getParameterIndex());
    EXPECT_EQ (caught.name, "Gain");
    EXPECT_EQ (FxChainLearn::labelFor (caught.slot, caught.name), "FX4: Gain");
    EXPECT_EQ (FxChainLearn::labelFor (1, "Cutoff"), "FX2: Cutoff");
    expectDetached();
}

TEST_F (FxLearnTest, CaughtCodesOutOfRangeAreIgnoredAndTheWatchGoesOn)
{
    FxChainLearn::begin (chain);
    const int parameters = chain.slots[1].plugin->getParameters().size();

    // In turn: one past the last parameter of slot 1, the empty slot 0, and slot 7, which the
    // fixture never fills. The second code is plain 0, which is why -1 has to mean that nothing
    // was caught.
    for (const int code : { 1 * 100000 + parameters, 0 * 100000 + 0, 7 * 100000 + 0 })
    {
        chain.learnedParameterCode = code;
        FxChainLearn::Caught caught;
        EXPECT_FALSE (poll (caught)) << code;
        EXPECT_EQ (chain.learnedParameterCode.load(), -1) << code;
        EXPECT_TRUE (chain.learning) << code;
    }

    chain.endLearn();
    expectDetached();
}

TEST_F (FxLearnTest, AParameterDriftingInTheWarmUpIsNeverLearntByPolling)
{
    auto* drift = named (1, "Drift");
    auto* gain = named (3, "Gain");
    drift->setValue (0.1f);
    gain->setValue (0.5f);
    FxChainLearn::begin (chain);
    FxChainLearn::Caught caught;

    for (int tick = 0; tick < LearnWatch::kWarmUpPolls; ++tick)
    {
        // setValue makes no gesture, so only the comparison of values could catch this.
        drift->setValue (drift->getValue() + 0.001f);
        ASSERT_FALSE (poll (caught)) << tick;
    }

    // Far from where it was, in one step: still its own doing.
    drift->setValue (0.9f);
    EXPECT_FALSE (poll (caught));

    // A still parameter counts from the end of the warm-up.
    gain->setValue (0.515f);
    EXPECT_FALSE (poll (caught));
    // Both steps are 0.015, but the distance is measured from the warm-up's 0.5, not from the last
    // poll: 0.515 is too near, 0.53 is far enough.
    gain->setValue (0.53f);
    ASSERT_TRUE (poll (caught));
    EXPECT_EQ (caught.slot, 3);
    EXPECT_EQ (caught.name, "Gain");
    expectDetached();
}

TEST_F (FxLearnTest, UnloadingASlotDuringLearnDetachesItsListener)
{
    FxChainLearn::begin (chain);
    auto* plugin = chain.slots[1].plugin.get();
    chain.unloadSlot (1);
    EXPECT_EQ (chain.learnTargets[1], nullptr);
    EXPECT_NE (plugin, nullptr);

    FxChainLearn::Caught caught;

    // Two ticks more than the warm-up, so values are also compared while slot 1 is empty.
    for (int tick = 0; tick < LearnWatch::kWarmUpPolls + 2; ++tick)
        ASSERT_FALSE (poll (caught));

    // expectDetached cannot be used here: it makes a gesture in slot 1, whose plug-in is gone.
    chain.endLearn();
    EXPECT_EQ (chain.learnTargets[3], nullptr);
}
} // namespace
