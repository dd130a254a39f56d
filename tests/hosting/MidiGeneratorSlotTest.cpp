/*
 * Runs a MIDI generator plug-in in a MidiGeneratorSlot and checks what happens to the notes, to
 * the audio it makes and to its saved state. The fixture prepares the slot first; loading then
 * finishes asynchronously, so tests wait for the completion before they use the plug-in.
 * Processing rewrites the MIDI buffer in place and stamps lastProcessMs, which the tests preset to
 * learn whether the generator ran. Tests that need the fixture bundle skip when the build has
 * none.
 */
#include "hosting/MidiGeneratorSlot.h"
#include "processor/NorvalentoAudioProcessor.h"

#include "support/EffectFixtures.h"
#include "support/ProcessorDriver.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kGeneratorBlock = 256;

// Three events in a fixed order: 60 on, 64 on, 60 off at sample 100. The off event lets a test see
// that note-offs are transposed along with their note-ons; 64 is left sounding.
juce::MidiBuffer chord()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
    return midi;
}

// Lists note numbers in buffer order without telling on from off, so chord() reads as 60, 64, 60.
std::vector<int> notesOf (const juce::MidiBuffer& midi)
{
    std::vector<int> notes;

    for (const auto metadata : midi)
        notes.push_back (metadata.getMessage().getNoteNumber());

    return notes;
}

class MidiGeneratorSlotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formats.addDefaultFormats();
        slot.prepareToPlay (48000.0, kGeneratorBlock);
    }

    // Returns false when there is no bundle to load, and also when the load failed, in which case
    // the expectations here have already recorded a failure.
    bool loadGenerator()
    {
        if (nvtest::fixMidiGenBundle().isEmpty())
            return false;

        nvtest::LoadTold told;
        slot.loadPlugin (nvtest::fixMidiGenBundle(), formats, told.completion());
        // The completion arrives later, and told is a local it writes to, so the wait has to come
        // before this function returns.
        EXPECT_TRUE (nvtest::settleUntil ([&] { return told.calls > 0; }));
        EXPECT_TRUE (told.ok) << told.message;
        return slot.plugin != nullptr;
    }

    // Members are destroyed in reverse order, so the slot and its plug-in go before the format
    // manager and the temporary user folder.
    nvtest::TempUserFolder user;
    juce::AudioPluginFormatManager formats;
    MidiGeneratorSlot slot;
};

TEST_F (MidiGeneratorSlotTest, TheGeneratorLiftsNotesAndItsToneStaysInTheScratch)
{
    if (! loadGenerator())
        GTEST_SKIP() << "this build makes no fixture bundles";

    EXPECT_EQ (slot.name, "FixMidiGen");
    EXPECT_EQ (slot.file, nvtest::fixMidiGenBundle());
    EXPECT_FALSE (slot.bypass.load());
    EXPECT_EQ (slot.plugin->getTotalNumOutputChannels(), 2);

    auto midi = chord();
    slot.lastProcessMs = 0;
    slot.processMidi (midi, nullptr, kGeneratorBlock);

    // Each number is 12 higher than in chord(): 60 becomes 72 and 64 becomes 76, for the note-off
    // as well.
    EXPECT_EQ (notesOf (midi), (std::vector<int> { 72, 76, 72 }));
    EXPECT_NE (slot.lastProcessMs.load(), 0u);
    // Its loud tone went into the slot's own silent block, which nobody plays.
    EXPECT_GT (slot.scratchBuffer.getMagnitude (0, kGeneratorBlock), 0.5f);
}

// Blocks the generator must leave alone: the MIDI comes back as it went in and the activity
// time stays where it was.
TEST_F (MidiGeneratorSlotTest, BlocksTheGeneratorSkips)
{
    // The result is kept instead of skipping the test, because the row without a generator can run
    // in a build without bundles.
    const bool loaded = loadGenerator();

    struct Case
    {
        const char* what;
        bool unload;
        bool bypass;
        int samples;
    };

    // The unloading row has to stay last, since nothing loads the generator again. The length row
    // asks for 257 samples where 256 were prepared, one past the limit.
    const Case cases[] = {
        { "bypassed", false, true, kGeneratorBlock },
        { "no samples", false, false, 0 },
        { "longer than the prepared block", false, false, kGeneratorBlock + 1 },
        { "no generator", true, false, kGeneratorBlock },
    };

    for (const auto& c : cases)
    {
        if (! loaded && ! c.unload)
            continue;

        if (c.unload)
            slot.unloadPlugin();

        slot.bypass = c.bypass;
        // An arbitrary mark: a block that reached the generator would replace it with the current
        // time.
        slot.lastProcessMs = 7;
        auto midi = chord();
        slot.processMidi (midi, nullptr, c.samples);

        EXPECT_EQ (notesOf (midi), (std::vector<int> { 60, 64, 60 })) << c.what;
        EXPECT_EQ (slot.lastProcessMs.load(), 7u) << c.what;
    }
}

TEST_F (MidiGeneratorSlotTest, DocumentCases)
{
    // No generator: "bypass" alone, and restoring that leaves none.
    slot.bypass = true;
    const auto none = slot.getState();
    EXPECT_EQ (none->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), "<MidiGenerator bypass=\"1\"/>");
    slot.restoreState (*none, formats, {});
    EXPECT_EQ (slot.plugin, nullptr);
    EXPECT_TRUE (slot.bypass.load());

    // A generator whose file is gone is kept and written back until one is loaded or removed.
    int willReplace = 0;
    // Counts across the rest of the test. It stays 0 while no plug-in instance is present, even
    // when a remembered document is dropped, and a load into the empty slot does not raise it
    // either.
    slot.onWillReplace = [&] { ++willReplace; };
    const auto gone = juce::parseXML ("<MidiGenerator bypass=\"0\" file=\"/nowhere/Arp.vst3\" name=\"Arp\" state=\"QUJD\"/>");
    slot.restoreState (*gone, formats, {});
    EXPECT_EQ (slot.plugin, nullptr);
    // Comparing the full text means that the path, name and state of the missing plug-in must come
    // back unchanged, in the same attribute order.
    EXPECT_EQ (slot.getState()->toString(), gone->toString());

    // There is no instance to remove here, but the call still forgets the remembered document, so
    // just the bypass attribute is left.
    slot.unloadPlugin();
    EXPECT_EQ (slot.getState()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), "<MidiGenerator bypass=\"0\"/>");

    // Unloading an empty slot calls nothing and changes nothing.
    const int generation = slot.generation.load();
    slot.unloadPlugin();
    EXPECT_EQ (slot.generation.load(), generation);
    EXPECT_EQ (willReplace, 0);

    if (! loadGenerator())
        GTEST_SKIP() << "this build makes no fixture bundles";

    // A bypassed generator comes back loaded and bypassed.
    slot.bypass = true;
    const auto saved = slot.getState();
    // The order is checked by position because the comparisons of whole documents in this test
    // depend on it.
    EXPECT_EQ (saved->getAttributeName (0), "bypass");
    EXPECT_EQ (saved->getAttributeName (1), "file");
    EXPECT_EQ (saved->getAttributeName (2), "name");
    EXPECT_EQ (saved->getAttributeName (3), "state");

    MidiGeneratorSlot restored;
    restored.prepareToPlay (48000.0, kGeneratorBlock);
    int done = 0;
    restored.restoreState (*saved, formats, [&done] { ++done; });
    // Restoring a present plug-in loads it asynchronously, so the slot may still be empty until
    // the callback has run.
    ASSERT_TRUE (nvtest::settleUntil ([&] { return done > 0; }));
    EXPECT_NE (restored.plugin, nullptr);
    EXPECT_TRUE (restored.bypass.load());
    EXPECT_EQ (restored.getState()->toString(), saved->toString());

    // Removing a present generator tells the window showing it first.
    slot.unloadPlugin();
    EXPECT_EQ (willReplace, 1);
    EXPECT_TRUE (slot.name.isEmpty());
    EXPECT_TRUE (slot.bypass.load()); // bypass outlives the plug-in
}

TEST_F (MidiGeneratorSlotTest, ALoadFailureOrAGoneSlotEndsQuietly)
{
    nvtest::LoadTold told;
    const auto textFile = user.home().getChildFile ("arp.txt");
    textFile.replaceWithText ("not a plug-in");
    slot.loadPlugin (textFile.getFullPathName(), formats, told.completion());
    ASSERT_TRUE (nvtest::settleUntil ([&] { return told.calls > 0; }));
    EXPECT_FALSE (told.ok);
    // The message carries the file name without its folder.
    EXPECT_EQ (told.message, "No plugin found in arp.txt");

    if (! loadGenerator())
        GTEST_SKIP() << "this build makes no fixture bundles";

    // Declared before the slot and alive to the end of the test, so a completion that came too
    // late would be counted and not write to a dead object.
    nvtest::LoadTold late;
    auto doomed = std::make_unique<MidiGeneratorSlot>();
    doomed->loadPlugin (nvtest::fixMidiGenBundle(), formats, late.completion());
    doomed.reset();
    // No event can be waited for when the expected outcome is silence, so pending work just gets a
    // short time to run.
    nvtest::settleBriefly();
    EXPECT_EQ (late.calls, 0);
}
TEST (MidiGeneratorInTheProcessor, TheGeneratorsOwnToneIsNeverHeard)
{
    if (nvtest::fixMidiGenBundle().isEmpty())
        GTEST_SKIP() << "this build makes no fixture bundles";

    nvtest::TempUserFolder user;
    NorvalentoAudioProcessor processor;
    // With both internal sound sources off and no synth loaded, the generator's tone is the one
    // sound that could reach the output.
    processor.useBuiltInSynth = false;
    processor.useSamplerMode = false;
    nvtest::ProcessorDriver driver (processor);

    nvtest::LoadTold told;
    processor.midiGenerator.loadPlugin (nvtest::fixMidiGenBundle(), processor.synthHost.getFormatManager(), told.completion());
    ASSERT_TRUE (nvtest::settleUntil ([&] { return told.calls > 0; }));
    ASSERT_TRUE (told.ok) << told.message;
    processor.midiGenerator.lastProcessMs = 0;

    juce::MidiBuffer input;
    input.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    driver.run (4, input);

    EXPECT_NE (processor.midiGenerator.lastProcessMs.load(), 0u); // it ran...
    EXPECT_EQ (driver.lastAudio().getMagnitude (0, driver.lastAudio().getNumSamples()), 0.0f); // ...and stayed silent
}
} // namespace
