/*
 * Runs the installed zam-plugins effects through a real FxChain: load, render, save and restore.
 * Each effect gets a chain of its own, and its saved state is then restored into a second chain
 * and saved again for comparison. Loading and restoring finish on the message loop, so the test
 * waits for their callbacks before it touches a slot.
 */
#include "hosting/FxChain.h"

#include "support/EffectFixtures.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kBlocks = 16;

/** The effects Debian's zam-plugins installs, and whether each works in mono only. */
struct Installed
{
    const char* name;
    bool monoOnly;
};

constexpr Installed kInstalled[] = {
    { "ZaMaximX2", false }, { "ZaMultiComp", true }, { "ZaMultiCompX2", false }, { "ZamAutoSat", true },
    { "ZamComp", true }, { "ZamCompX2", false }, { "ZamDelay", true }, { "ZamDynamicEQ", true },
    { "ZamEQ2", true }, { "ZamGEQ31", true }, { "ZamGate", true }, { "ZamGateX2", false },
    { "ZamGrains", true }, { "ZamHeadX2", false }, { "ZamPhono", true }, { "ZamTube", true }, { "ZamVerb", false },
};

// Turns the asynchronous load into a blocking one. The text in why is filled from the completion
// whatever the result, or says that no completion came.
bool loadInto (FxChain& chain, int slot, const juce::String& bundle, juce::AudioPluginFormatManager& formats, juce::String& why)
{
    nvtest::LoadTold told;
    chain.loadSlotPlugin (slot, bundle, formats, told.completion());

    if (! nvtest::settleUntil ([&] { return told.calls > 0; }))
    {
        why = "the load never ended";
        return false;
    }

    why = told.message;
    return told.ok;
}

/** A chord of sines at a musical level, left and right a little apart. */
void fillChord (juce::AudioBuffer<float>& block, int blockIndex)
{
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        // Time runs on from block to block, so the sines have no jump at the borders: with 512
        // samples, block 1 starts at 512 / 48000 s, about 10.7 ms.
        const double t = (double) (blockIndex * block.getNumSamples() + i) / kSampleRate;
        block.setSample (0, i, (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
        block.setSample (1, i, (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t)));
    }
}
} // namespace

TEST (InstalledEffects, EveryZamEffectLoadsRendersFiniteAudioAndRoundTripsItsState)
{
    // Only ZamDelay decides whether the test is skipped. Once it's found, any other effect missing
    // from the table's list is a failure.
    if (nvtest::installedEffect ("ZamDelay").isEmpty())
        GTEST_SKIP() << "zam-plugins is not installed";

    nvtest::TempUserFolder user;
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    for (const auto& effect : kInstalled)
    {
        SCOPED_TRACE (effect.name);
        const auto bundle = nvtest::installedEffect (effect.name);
        ASSERT_TRUE (bundle.isNotEmpty());

        FxChain chain;
        chain.prepareToPlay (kSampleRate, kBlockSize);
        juce::String why;
        ASSERT_TRUE (loadInto (chain, 0, bundle, formats, why)) << why;

        auto& plugin = *chain.slots[0].plugin;
        EXPECT_EQ (plugin.getTotalNumInputChannels(), effect.monoOnly ? 1 : 2);
        // A mono effect can't take the stereo block directly, so its slot has to fold the
        // channels; a stereo effect must bypass the folding.
        EXPECT_EQ (chain.slots[0].fold.isDirect(), ! effect.monoOnly);

        // A setting away from its default, so that the state carries something of the musician's.
        auto* first = plugin.getParameters().isEmpty() ? nullptr : plugin.getParameters().getFirst();

        if (first != nullptr)
            first->setValue (0.37f);

        juce::AudioBuffer<float> block (2, kBlockSize);

        for (int b = 0; b < kBlocks; ++b)
        {
            fillChord (block, b);
            chain.processBlock (block, nullptr, nullptr);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlockSize; ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << "block " << b << " channel " << ch << " sample " << i;
        }

        // A mono effect's output reaches both sides alike.
        if (effect.monoOnly)
        {
            // The two inputs differ, 220 Hz on the left and 330 Hz on the right, so equal outputs
            // can't come from the input passing straight through. The buffer holds the last block
            // rendered.
            for (int i = 0; i < kBlockSize; ++i)
                ASSERT_EQ (block.getSample (0, i), block.getSample (1, i)) << i;
        }

        const auto saved = chain.getState();
        // Empty slots must not be written, so one loaded effect gives one child element.
        ASSERT_EQ (saved->getNumChildElements(), 1);

        FxChain restored;
        restored.prepareToPlay (kSampleRate, kBlockSize);
        int landed = 0;
        restored.restoreState (*saved, formats, [&landed] { ++landed; });
        ASSERT_TRUE (nvtest::settleUntil ([&] { return landed > 0; }));
        ASSERT_NE (restored.slots[0].plugin, nullptr);

        const auto again = restored.getState();
        // The restored chain has rendered nothing, so its state comes from the saved data alone
        // and must match it exactly.
        EXPECT_EQ (again->getChildElement (0)->getStringAttribute ("state"), saved->getChildElement (0)->getStringAttribute ("state"));
    }
}
