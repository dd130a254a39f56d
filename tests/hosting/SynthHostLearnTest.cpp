/*
 * Drives SynthHost's learn mode by hand: a session opens with beginLearn, pollLearn is called as a
 * timer would call it, and the answer is a parameter index with its name, or -1 with nothing
 * learnt. A gesture is caught between polls and handed out by the next one, while a bare value
 * change has to stand out against what the warm-up polls saw. The session ends with a learnt
 * parameter, with endLearn, or with the synth's removal. The tests read the host's own fields to
 * see that it has let go of the instance.
 */
#include "hosting/LearnWatch.h"
#include "hosting/SynthHost.h"

#include "support/HostedInstances.h"
#include "support/ProcessorDriver.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

namespace
{
/** FixSynth hosted, its "Cutoff" at a value the tests can move both ways. */
class SynthLearnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a failed assertion in SetUp keeps the test body from running, so no test sees
        // a null instance or cutoff.
        if (nvtest::fixSynthBundle().isEmpty())
            GTEST_SKIP() << "this build makes no fixture bundles";

        host.prepareToPlay (nvtest::kRate, nvtest::kBlock);
        ASSERT_TRUE (nvtest::insertBundle (host, nvtest::fixSynthBundle()));
        instance = host.getHostedInstance();
        cutoff = nvtest::findParameterNamed (*instance, "Cutoff");
        ASSERT_NE (cutoff, nullptr);
        cutoff->setValue (0.4f);
    }

    juce::AudioProcessorParameter* parameter (int index) { return instance->getParameters()[index]; }

    /** Polls that must learn nothing: the warm-up, or a watch with nothing moved. */
    void pollNothing (int polls)
    {
        for (int i = 0; i < polls; ++i)
        {
            juce::String name;
            ASSERT_EQ (host.pollLearn (name), -1) << "poll " << i;
        }
    }

    /** Learn has ended and nothing listens: a gesture now is caught by no one. */
    void expectDetached()
    {
        EXPECT_FALSE (host.learning);
        EXPECT_EQ (host.learnTarget, nullptr);
        // Cleared first, so that an index left by the session just ended cannot pass for a fresh
        // catch.
        host.learnedParameterIndex = -1;
        cutoff->beginChangeGesture();
        cutoff->endChangeGesture();
        EXPECT_EQ (host.learnedParameterIndex.load(), -1);
    }

    // Declared before the host, so it is destroyed after it.
    nvtest::TempUserFolder user;
    SynthHost host;
    juce::AudioPluginInstance* instance = nullptr;
    juce::AudioProcessorParameter* cutoff = nullptr;
};

TEST_F (SynthLearnTest, AGestureDuringTheWarmUpIsTakenAtTheNextPoll)
{
    host.beginLearn();
    EXPECT_EQ (host.learnTarget, instance);
    pollNothing (2);

    // The first touch wins over a later one.
    cutoff->beginChangeGesture();
    cutoff->endChangeGesture();
    // Any parameter but Cutoff: index 1 if Cutoff is 0, otherwise 0.
    parameter (cutoff->getParameterIndex() == 0 ? 1 : 0)->beginChangeGesture();
    parameter (cutoff->getParameterIndex() == 0 ? 1 : 0)->endChangeGesture();

    juce::String name;
    EXPECT_EQ (host.pollLearn (name), cutoff->getParameterIndex());
    EXPECT_EQ (name, "Cutoff");
    EXPECT_TRUE (host.learnSnapshot.empty());
    expectDetached();
}

TEST_F (SynthLearnTest, AParameterThatDriftsIsLearntOnlyByAJump)
{
    host.beginLearn();
    float value = 0.1f;

    // Moving 0.01 every poll from the start: marked as moving by itself in the warm-up, then its
    // drift goes on past the plain threshold many times over.
    for (int poll = 0; poll < 40; ++poll)
    {
        value += 0.01f;
        cutoff->setValue (value);
        juce::String name;
        ASSERT_EQ (host.pollLearn (name), -1) << "poll " << poll;
    }

    // The drift went from 0.1 to about 0.5 in 40 steps, so this lands near 0.75, still in range,
    // with a step 25 times the usual one.
    cutoff->setValue (value + 0.25f);
    juce::String name;
    EXPECT_EQ (host.pollLearn (name), cutoff->getParameterIndex());
    EXPECT_EQ (name, "Cutoff");
    expectDetached();
}

TEST_F (SynthLearnTest, OfTwoParametersMovedTheLowerIndexIsLearnt)
{
    ASSERT_GE (instance->getParameters().size(), 3);
    host.beginLearn();
    pollNothing (LearnWatch::kWarmUpPolls);

    // Index 2 moves first, so the answer 1 cannot come from the order of the changes. Each value
    // crosses to the far side, a move of at least 0.4.
    for (const int index : { 2, 1 })
        parameter (index)->setValue (parameter (index)->getValue() > 0.5f ? 0.1f : 0.9f);

    juce::String name;
    EXPECT_EQ (host.pollLearn (name), 1);
    EXPECT_EQ (name, parameter (1)->getName (128));
    expectDetached();
}

TEST_F (SynthLearnTest, EndLearnGuessesAParameterThatMovedAboveATenthOfAPercent)
{
    struct Case
    {
        float move;
        bool learnt;
    };

    for (const auto c : { Case { 0.0008f, false }, Case { 0.005f, true } })
    {
        // Back to the start before the snapshot, or the second case would measure its move from
        // 0.4008.
        cutoff->setValue (0.4f);
        host.beginLearn();
        pollNothing (LearnWatch::kWarmUpPolls);
        // No poll follows the move, so endLearn has to compare the values itself: 0.0008 is 0.08
        // percent and too little, 0.005 is 0.5 percent and enough.
        cutoff->setValue (0.4f + c.move);

        juce::String name;
        EXPECT_EQ (host.endLearn (name), c.learnt ? cutoff->getParameterIndex() : -1) << c.move;
        EXPECT_EQ (name, c.learnt ? "Cutoff" : "") << c.move;
        expectDetached();
    }
}

TEST_F (SynthLearnTest, RemovingTheSynthEndsLearn)
{
    host.beginLearn();
    host.unloadPlugin();
    EXPECT_FALSE (host.learning);
    EXPECT_EQ (host.learnTarget, nullptr);
}

TEST (SynthLearnWithoutSynth, NothingIsEverLearnt)
{
    SynthHost host;
    host.beginLearn();
    EXPECT_TRUE (host.learning);

    for (int poll = 0; poll < 20; ++poll)
    {
        juce::String name;
        ASSERT_EQ (host.pollLearn (name), -1);
    }

    juce::String name;
    EXPECT_EQ (host.endLearn (name), -1);
    EXPECT_FALSE (host.learning);
}
} // namespace
