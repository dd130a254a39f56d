#include "hosting/SynthHost.h"

#include "support/HostedInstances.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

/** The shared third-party instruments, built from their SDK's samples and read in place. */
class SharedInstruments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (nvtest::sharedBundle ("mda-vst3.vst3").isEmpty())
            GTEST_SKIP() << "the shared test plug-ins are not beside the source tree";

        host.prepareToPlay (kSampleRate, kBlockSize);
        fresh.prepareToPlay (kSampleRate, kBlockSize);
    }

    /** The class inserted into the host as a finished load inserts it. */
    static bool insertClass (SynthHost& into, const juce::String& bundleName, const juce::String& className)
    {
        const auto bundle = nvtest::sharedBundle (bundleName);
        auto description = nvtest::describeClass (into, bundle, className);

        if (description.name != className)
            return false;

        auto instance = nvtest::createFromBundle (into, description);
        return instance != nullptr && into.insertCreatedInstance (description, std::move (instance));
    }

    /** Blocks the instance hears, as an offline render plays them (no mute after insertion). */
    static void render (SynthHost& synth, int blocks)
    {
        juce::AudioBuffer<float> audio (2, kBlockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
            synth.renderOfflineBlock (audio, midi);
    }

    /** The host's synth, its parameter set and played, saved and restored into `fresh`, which
        has not played yet; the saved element. */
    std::unique_ptr<juce::XmlElement> savedAndRestored (juce::AudioProcessorParameter& parameter, float value)
    {
        parameter.setValue (value);
        render (host, 2);
        auto saved = host.getState();
        EXPECT_TRUE (pluginState (*saved).isNotEmpty());

        fresh.restoreState (*saved);
        nvtest::settleLoads (fresh);
        EXPECT_TRUE (fresh.isPluginLoaded());
        return saved;
    }

    static juce::String pluginState (const juce::XmlElement& hostedPlugin)
    {
        const auto* state = hostedPlugin.getChildByName ("PluginState");
        return state != nullptr ? state->getAllSubText() : juce::String();
    }

    nvtest::TempUserFolder home;
    SynthHost host, fresh;
};
} // namespace

TEST_F (SharedInstruments, ASaveBeforeTheRestoredSynthHasPlayedWritesTheRestoredState)
{
    ASSERT_TRUE (insertClass (host, "mda-vst3.vst3", "mda Piano"));
    const auto saved = savedAndRestored (*host.getHostedInstance()->getParameters().getFirst(), 0.123f);
    ASSERT_TRUE (fresh.isPluginLoaded());
    EXPECT_EQ (fresh.getPluginName(), "mda Piano");

    // Four live blocks inside the mute after loading: the instance is not called, and a save
    // meanwhile writes what was restored.
    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < 4; ++b)
        fresh.processBlock (audio, midi);

    EXPECT_EQ (fresh.getState()->toString(), saved->toString());

    // Once it has played, it is saved from itself, with the setting it was given.
    render (fresh, 1);
    EXPECT_EQ (pluginState (*fresh.getState()), pluginState (*saved));
}

TEST_F (SharedInstruments, TheNoteExpressionSynthLoadsAndItsStateComesBackByteForByte)
{
    ASSERT_TRUE (insertClass (host, "note_expression_synth.vst3", "Note Expression Synth"));
    auto& parameters = host.getHostedInstance()->getParameters();
    ASSERT_FALSE (parameters.isEmpty());
    const auto saved = savedAndRestored (*parameters.getLast(), 0.6f);
    ASSERT_TRUE (fresh.isPluginLoaded());
    render (fresh, 2);

    EXPECT_EQ (pluginState (*fresh.getState()), pluginState (*saved));
}
