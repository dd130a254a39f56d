/*
 * Checks that an effect chain comes back from its XML state as it was saved. The tests fill slots,
 * call getState, restore the document into a fresh chain or the same one, and compare fields and
 * attribute text. Loads end some time after restoreState returns, so the tests wait for the
 * callbacks before they look at a slot, except where the time in between is what they test. A slot
 * whose plug-in can't be loaded takes another path: it is reported through onSlotMissing and
 * written back from what the document held.
 */
#include "hosting/FxChain.h"

#include "support/EffectFixtures.h"
#include "support/EffectStubs.h"
#include "support/HostedInstances.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

namespace
{
// Google Test builds a new fixture for each test, so no slot, callback or level carries over from
// one test to the next.
class FxChainState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The formats have to be registered before a test asks for a load, since the manager finds
        // and creates plug-ins through them.
        formats.addDefaultFormats();
        chain.prepareToPlay (48000.0, 512);
    }

    /** Restores the element into the chain and waits until every slot that loads has come back. */
    void restoreAndSettle (FxChain& into, const juce::XmlElement& element, int expectedLoads)
    {
        int restored = 0;
        into.restoreState (element, formats, [&restored] { ++restored; });
        EXPECT_TRUE (nvtest::settleUntil ([&] { return restored >= expectedLoads; }));
        // The wait above ends as soon as the count is reached, and at once when no load is
        // expected. This extra time lets a surplus callback arrive, so that the exact comparison
        // below can catch it.
        nvtest::settleBriefly();
        EXPECT_EQ (restored, expectedLoads);
    }

    // Members are destroyed in reverse order: the chain goes first, then the format manager its
    // loads use, then the user folder.
    nvtest::TempUserFolder user;
    juce::AudioPluginFormatManager formats;
    FxChain chain;
};

TEST_F (FxChainState, ASlotIsWrittenWithItsAttributesInOrderAndComesBackAsItWas)
{
    if (nvtest::fixFxBundle().isEmpty())
        GTEST_SKIP() << "this build makes no fixture bundles";

    nvtest::LoadTold told;
    chain.loadSlotPlugin (1, nvtest::fixFxBundle(), formats, told.completion());
    ASSERT_TRUE (nvtest::settleUntil ([&] { return told.calls > 0; }));
    ASSERT_TRUE (told.ok) << told.message;

    // The parameter and the slot settings are moved to distinct values, so that a swapped or
    // dropped one shows. The levels are sums of powers of two, which float and double both hold
    // exactly, so they can be compared with EXPECT_EQ.
    nvtest::findParameterNamed (*chain.slots[1].plugin, "Gain")->setValue (0.35f);
    chain.slots[1].bypass = true;
    chain.slots[1].recvMidi = true;
    chain.slots[1].mix = 0.25f;
    chain.slots[1].gain = 0.5f;
    chain.masterGain = 0.75f;
    chain.generatorGain = 1.5f;

    const auto saved = chain.getState();
    ASSERT_EQ (saved->getTagName(), "FxChain");
    EXPECT_EQ (saved->getDoubleAttribute ("masterGain"), 0.75);
    EXPECT_EQ (saved->getDoubleAttribute ("generatorGain"), 1.5);
    // The other three slots are empty and get no element, which is why the slot's position has to
    // be saved in its "index" attribute.
    ASSERT_EQ (saved->getNumChildElements(), 1);

    const auto* slot = saved->getChildElement (0);
    const juce::StringArray expectedOrder { "index", "file", "name", "class", "bypass", "recvMidi", "mix", "gain", "state" };
    // The count is checked first so that an extra attribute fails too; the loop alone would look
    // no further than the expected names.
    ASSERT_EQ (slot->getNumAttributes(), expectedOrder.size());

    for (int i = 0; i < expectedOrder.size(); ++i)
        EXPECT_EQ (slot->getAttributeName (i), expectedOrder[i]);

    EXPECT_EQ (slot->getIntAttribute ("index"), 1);
    EXPECT_EQ (slot->getStringAttribute ("file"), nvtest::fixFxBundle());
    EXPECT_EQ (slot->getStringAttribute ("name"), "FixFx");
    // Flags are compared as text because the saved form is the digit 1, not a word such as "true".
    EXPECT_EQ (slot->getStringAttribute ("bypass"), "1");
    EXPECT_EQ (slot->getStringAttribute ("recvMidi"), "1");
    EXPECT_EQ ((float) slot->getDoubleAttribute ("mix"), 0.25f);
    EXPECT_EQ ((float) slot->getDoubleAttribute ("gain"), 0.5f);

    FxChain restored;
    restored.prepareToPlay (48000.0, 512);
    restoreAndSettle (restored, *saved, 1);

    ASSERT_NE (restored.slots[1].plugin, nullptr);
    EXPECT_TRUE (restored.slots[1].bypass.load());
    EXPECT_TRUE (restored.slots[1].recvMidi.load());
    EXPECT_EQ (restored.slots[1].mix.load(), 0.25f);
    EXPECT_EQ (restored.slots[1].gain.load(), 0.5f);
    EXPECT_EQ (restored.masterGain.load(), 0.75f);
    // Comparing the whole text also covers "class" and "state", whose values have no check of
    // their own above.
    EXPECT_EQ (restored.getState()->toString(), saved->toString());
}

TEST_F (FxChainState, AMissingSlotIsReportedKeptAndWrittenBackWithItsState)
{
    // Slots that were there before the restore go, whatever the document holds.
    chain.installSlotInstance (3, std::make_unique<nvtest::ScalingEffectStub>(), "/stub", {});
    std::vector<int> willChange;
    chain.onSlotWillChange = [&] (int slot) { willChange.push_back (slot); };
    std::vector<std::pair<int, juce::String>> reported;
    chain.onSlotMissing = [&] (int slot, const juce::String& name) { reported.emplace_back (slot, name); };

    // The four slots differ on purpose: index 2 has a blank name, index 0 comes after it, index 7
    // is past the last slot, and the last element has no index. The missing generatorGain tests
    // the default.
    const auto document = juce::parseXML (
        "<FxChain masterGain=\"0.5\">"
        "<Slot index=\"2\" file=\"/nowhere/Gone Verb.vst3\" name=\"\" bypass=\"1\" recvMidi=\"0\" mix=\"0.5\" gain=\"2\" state=\"QUJD\"/>"
        "<Slot index=\"0\" file=\"/nowhere/Named.vst3\" name=\"Warm Tape\" bypass=\"0\" recvMidi=\"1\" mix=\"1\" gain=\"1\" state=\"\"/>"
        "<Slot index=\"7\" file=\"/nowhere/Seven.vst3\" name=\"Seven\"/>"
        "<Slot file=\"/nowhere/NoIndex.vst3\" name=\"No Index\"/>"
        "</FxChain>");
    ASSERT_NE (document, nullptr);
    restoreAndSettle (chain, *document, 0);

    // Slot 3 held the one instance, so it alone is announced. Slots 0 and 2 turn from empty to
    // missing without a call.
    EXPECT_EQ (willChange, std::vector<int> { 3 });
    EXPECT_EQ (chain.slots[3].plugin, nullptr);
    EXPECT_FALSE (chain.slots[3].missing);
    ASSERT_EQ (reported.size(), 2u);
    // Reports come in document order, 2 before 0. With a blank name the file name without its
    // extension stands in, so "/nowhere/Gone Verb.vst3" is reported as "Gone Verb".
    EXPECT_EQ (reported[0], std::make_pair (2, juce::String ("Gone Verb")));
    EXPECT_EQ (reported[1], std::make_pair (0, juce::String ("Warm Tape")));
    EXPECT_TRUE (chain.slots[2].missing);
    EXPECT_EQ (chain.masterGain.load(), 0.5f);
    EXPECT_EQ (chain.generatorGain.load(), 1.0f);

    // Saved again on a machine without the plug-ins: both slots stay, with what they had.
    const auto saved = chain.getState();
    // The elements with index 7 and without an index were dropped, and the other two are now
    // written in slot order, 0 before 2.
    ASSERT_EQ (saved->getNumChildElements(), 2);
    const auto* zero = saved->getChildElement (0);
    const auto* two = saved->getChildElement (1);
    EXPECT_EQ (zero->getIntAttribute ("index"), 0);
    EXPECT_EQ (zero->getStringAttribute ("name"), "Warm Tape");
    EXPECT_EQ (zero->getStringAttribute ("recvMidi"), "1");
    EXPECT_EQ (two->getIntAttribute ("index"), 2);
    EXPECT_EQ (two->getStringAttribute ("file"), "/nowhere/Gone Verb.vst3");
    EXPECT_EQ (two->getStringAttribute ("bypass"), "1");
    EXPECT_EQ ((float) two->getDoubleAttribute ("gain"), 2.0f);
    // No plug-in was there to read the state, so the text has to pass through unchanged.
    EXPECT_EQ (two->getStringAttribute ("state"), "QUJD");

    // A document without slots leaves four empty slots, the missing ones too.
    restoreAndSettle (chain, juce::XmlElement ("FxChain"), 0);

    for (const auto& slot : chain.slots)
    {
        EXPECT_EQ (slot.plugin, nullptr);
        EXPECT_FALSE (slot.missing);
        EXPECT_TRUE (slot.file.isEmpty());
    }

    EXPECT_EQ (chain.getState()->getNumChildElements(), 0);
}

TEST_F (FxChainState, AnInstalledEffectsStateComesBackByteForByte)
{
    const auto bundle = nvtest::installedEffect ("ZaMaximX2");

    if (bundle.isEmpty())
        GTEST_SKIP() << "zam-plugins is not installed";

    nvtest::LoadTold told;
    chain.loadSlotPlugin (0, bundle, formats, told.completion());
    ASSERT_TRUE (nvtest::settleUntil ([&] { return told.calls > 0; }));
    ASSERT_TRUE (told.ok) << told.message;

    auto& plugin = *chain.slots[0].plugin;

    // Moving every parameter to the same value means that a restored instance left at its defaults
    // would normally give another state.
    for (auto* parameter : plugin.getParameters())
        parameter->setValue (0.3f);

    const auto saved = chain.getState();
    const auto text = saved->getChildElement (0)->getStringAttribute ("state");
    // Two empty states would compare equal at the end and prove nothing.
    ASSERT_TRUE (text.isNotEmpty());

    FxChain restored;
    restored.prepareToPlay (48000.0, 512);
    restoreAndSettle (restored, *saved, 1);
    ASSERT_NE (restored.slots[0].plugin, nullptr);
    EXPECT_EQ (restored.getState()->getChildElement (0)->getStringAttribute ("state"), text);
}

TEST_F (FxChainState, ASaveLetsTheAudioThroughTheEffects)
{
    // An effect that takes its time to write its state: the audio thread keeps its slots.
    struct SlowToSave final : public nvtest::ScalingEffectStub
    {
        void getStateInformation (juce::MemoryBlock& dest) override
        {
            // getState calls this while it collects the slots, so the check fails if it holds
            // slotLock while an effect writes its state. The audio thread would then have to do
            // without the slots for that long.
            EXPECT_FALSE (owner->slotLock.isLocked());
            dest.append ("slow", 4);
        }

        FxChain* owner = nullptr;
    };

    auto effect = std::make_unique<SlowToSave>();
    // The owner is set before the move, because the chain takes the instance over in the next
    // call.
    effect->owner = &chain;
    chain.installSlotInstance (0, std::move (effect), "/slow", {});
    // Finding the bytes in the document also proves that the override, and so its lock check, has
    // run. The expected text uses JUCE's own encoding, the one MemoryBlock writes.
    EXPECT_EQ (chain.getState()->getChildElement (0)->getStringAttribute ("state"), juce::MemoryBlock ("slow", 4).toBase64Encoding());
}
} // namespace

TEST_F (FxChainState, ARestoredSlotIsSavedAsTheDocumentHadItUntilItsLoadLandsAndKeptWhenItFails)
{
    if (nvtest::fixFxBundle().isEmpty())
        GTEST_SKIP() << "this build makes no fixture bundles";

    std::vector<std::pair<int, juce::String>> reported;
    chain.onSlotMissing = [&] (int slot, const juce::String& name) { reported.emplace_back (slot, name); };

    // The whole text is compared below, so attribute order and number spelling matter here, as in
    // "1.0" for masterGain.
    const auto document = juce::parseXML (
        "<FxChain masterGain=\"1.0\" generatorGain=\"1.0\">"
        "<Slot index=\"0\" file=\"" + nvtest::fixFxBundle() + "\" name=\"FixFx\" bypass=\"1\" recvMidi=\"0\" mix=\"0.5\" gain=\"0.75\" state=\"\"/>"
        "<Slot index=\"2\" file=\"" + nvtest::notAPluginBundle() + "\" name=\"Broken\" bypass=\"0\" recvMidi=\"1\" mix=\"1.0\" gain=\"2.0\" state=\"QUJD\"/>"
        "</FxChain>");
    ASSERT_NE (document, nullptr);

    int landed = 0;
    chain.restoreState (*document, formats, [&landed] { ++landed; });

    // A host that saves the project right after opening it gets both slots back as they were.
    EXPECT_EQ (chain.getState()->toString(), document->toString());

    // The two slots end differently, one with the completion callback and one with onSlotMissing,
    // so the wait needs both signs.
    ASSERT_TRUE (nvtest::settleUntil ([&] { return landed > 0 && ! reported.empty(); }));
    nvtest::settleBriefly();

    EXPECT_NE (chain.slots[0].plugin, nullptr);
    EXPECT_FALSE (chain.slots[0].pending);
    EXPECT_EQ (chain.slots[0].mix.load(), 0.5f);
    EXPECT_EQ (chain.slots[2].plugin, nullptr);
    EXPECT_TRUE (chain.slots[2].missing);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ (reported, (std::vector<std::pair<int, juce::String>> { { 2, "Broken" } }));

    // The one that failed stays in the sketch as the missing ones do.
    const auto saved = chain.getState();
    ASSERT_EQ (saved->getNumChildElements(), 2);
    EXPECT_EQ (saved->getChildElement (1)->toString(), document->getChildElement (1)->toString());

    // Removing a slot whose restore is still on its way keeps it removed.
    chain.restoreState (*document, formats, {});
    chain.unloadSlot (0);
    nvtest::settleBriefly();
    EXPECT_EQ (chain.slots[0].plugin, nullptr);
    EXPECT_TRUE (chain.slots[0].file.isEmpty());
}
