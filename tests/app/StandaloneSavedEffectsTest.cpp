/*
 * Two tests run in separate phases and share nothing but settings files, with the app running in
 * between. The first loads both plug-ins into a processor, moves the effect off its defaults and
 * writes the processor's state as Base64 inside a settings XML. The second unpacks the seeded file
 * with the helpers here, takes the app's saved state from the shared test support, and compares
 * the two as XML. The seeded file is therefore both the app's input and the expected result, and
 * must survive until the second test.
 */
#include "app/SavedAppState.h"
#include "processor/NorvalentoAudioProcessor.h"

#include "support/EffectFixtures.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

// The two ends of the effects run (tests/app/standalone_effects_e2e.sh): before it, the settings
// file the standalone app starts from, whose state holds ZaMaximX2 in the first effect slot and
// FixMidiGen as the MIDI generator; after it, the state the app saved on quit, which must hold
// both with the same plug-in states. Outside the run there is nothing to do.

namespace
{
// An unset variable yields a default File, which both tests take as the sign to skip.
juce::File seedSettingsFile()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SEED_SETTINGS", {}));
}

// Null when the block is empty or lacks JUCE's binary XML header, so callers must check before
// reading.
std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

// An unparsable file or one without a "filterState" value leaves the block empty, which documentOf
// then turns into null. The decoder reads JUCE's own Base64 form with its size prefix, as
// toBase64Encoding writes it.
juce::MemoryBlock filterStateIn (const juce::File& settingsFile)
{
    juce::MemoryBlock state;

    if (const auto settings = juce::parseXML (settingsFile))
        for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                state.fromBase64Encoding (value->getStringAttribute ("val"));

    return state;
}
} // namespace

TEST (StandaloneEffectsRun, WritesTheSettingsTheAppStartsFrom)
{
    if (seedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_effects_e2e.sh";

    const auto effect = nvtest::installedEffect ("ZaMaximX2");
    ASSERT_TRUE (effect.isNotEmpty()) << "zam-plugins is not installed";
    ASSERT_TRUE (nvtest::fixMidiGenBundle().isNotEmpty());

    // Declared before the processor, so it is destroyed after it.
    const nvtest::TempUserFolder user;
    NorvalentoAudioProcessor processor;
    auto& formats = processor.synthHost.getFormatManager();
    nvtest::LoadTold effectTold, generatorTold;
    processor.fxChain.loadSlotPlugin (0, effect, formats, effectTold.completion());
    processor.midiGenerator.loadPlugin (nvtest::fixMidiGenBundle(), formats, generatorTold.completion());
    // A completion having run only says that a load ended; the ok flags below tell whether it
    // succeeded.
    ASSERT_TRUE (nvtest::settleUntil ([&] { return effectTold.calls > 0 && generatorTold.calls > 0; }));
    ASSERT_TRUE (effectTold.ok) << effectTold.message;
    ASSERT_TRUE (generatorTold.ok) << generatorTold.message;

    // A setting away from the effect's defaults, so that its state shows it came back.
    for (auto* parameter : processor.fxChain.slots[0].plugin->getParameters())
        parameter->setValue (0.3f);

    // Taken after the parameters move, so the 0.3 values are in the seed.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // Element and attribute names must match what filterStateIn looks up.
    juce::XmlElement settings ("PROPERTIES");
    auto* value = settings.createNewChildElement ("VALUE");
    value->setAttribute ("name", "filterState");
    value->setAttribute ("val", state.toBase64Encoding());
    ASSERT_TRUE (settings.writeTo (seedSettingsFile()));
}

TEST (StandaloneEffectsRun, TheStateSavedOnQuitHoldsTheEffectAndTheGenerator)
{
    if (nvtest::savedSettingsFile() == juce::File() || seedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_effects_e2e.sh";

    const auto seeded = documentOf (filterStateIn (seedSettingsFile()));
    const auto saved = documentOf (nvtest::savedPluginState());
    ASSERT_NE (seeded, nullptr);
    ASSERT_NE (saved, nullptr);

    const auto* seededChain = seeded->getChildByName ("FxChain");
    const auto* savedChain = saved->getChildByName ("FxChain");
    ASSERT_NE (savedChain, nullptr);
    ASSERT_NE (savedChain->getChildByName ("Slot"), nullptr);
    const auto* seededSlot = seededChain->getChildByName ("Slot");
    const auto* savedSlot = savedChain->getChildByName ("Slot");
    EXPECT_EQ (savedSlot->getIntAttribute ("index"), 0);
    EXPECT_EQ (savedSlot->getStringAttribute ("name"), "ZaMaximX2");
    EXPECT_EQ (savedSlot->getStringAttribute ("file"), seededSlot->getStringAttribute ("file"));
    // Without this, two empty states would pass the comparison below.
    EXPECT_TRUE (savedSlot->getStringAttribute ("state").isNotEmpty());
    EXPECT_EQ (savedSlot->getStringAttribute ("state"), seededSlot->getStringAttribute ("state"));

    const auto* seededGenerator = seeded->getChildByName ("MidiGenerator");
    const auto* savedGenerator = saved->getChildByName ("MidiGenerator");
    ASSERT_NE (savedGenerator, nullptr);
    EXPECT_EQ (savedGenerator->getStringAttribute ("name"), "FixMidiGen");
    EXPECT_EQ (savedGenerator->getStringAttribute ("file"), seededGenerator->getStringAttribute ("file"));
    EXPECT_EQ (savedGenerator->getStringAttribute ("state"), seededGenerator->getStringAttribute ("state"));
}
