/*
 * Checks saved plugin states by round trip: a processor is filled, saved to a block, loaded into a
 * second processor, and the two are compared by saved bytes, by the MIDI they play or by single
 * fields. Other tests load small hand-written documents, or blocks that must be refused, and look
 * at the restore flags and at what the load left untouched. Byte comparison needs the process-wide
 * theme and width preference to be equal at both saves, so the test that changes them puts the
 * earlier values back at its end.
 */
#include "io/PluginStateProcessorFixture.h"
#include "io/PluginStateRichDocument.h"
#include "support/ProcessorDriver.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

#include <thread>

class PluginStateDocument : public nvtest::PluginStateProcessorFixture
{
};

TEST_F (PluginStateDocument, UnacceptableBlocksChangeNothing)
{
    // The processor gets notes, a lane and view values of its own first, so a refused block that
    // was applied even in part would show up as a difference in the saved bytes.
    auto processor = makeProcessor();
    processor->noteStore.createNote (50, 1.0, 2.0);
    processor->noteStore.replaceCcLanes ({ nvtest::makeRichLane() });
    processor->editorW = 1234;
    processor->uiTool = 3;
    const auto before = save (*processor);

    // A valid state cut short: its declared length runs past the block's end.
    auto cutShort = before;
    cutShort.setSize (before.getSize() / 2);

    // Two kinds of refusal: blocks whose framing is wrong, and framed text that is no acceptable
    // document. The root name is matched whole and with its case: "Kalvirel2" is refused here,
    // while "Kalvirel" loads in LegacyRootAndTemplateFlagLoadAlike.
    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (before.getData(), 8) },
        { "length 0", nvtest::wrapStateText ("<Norvalento editorW=\"1\"/>", 0) },
        { "cut short", cutShort },
        { "bad XML", nvtest::wrapStateText ("<Norvalento editorW=\"1\"") },
        { "wrong root", nvtest::stateFromXml ("<Kalvirel2 editorW=\"1\"/>") },
        { "root in another case", nvtest::stateFromXml ("<NORVALENTO editorW=\"1\"/>") },
    };

    for (const auto& c : cases)
    {
        // One processor takes all the blocks in turn. That works because each must leave it as it
        // was: both flags are still false from construction, and the same bytes serve as the
        // reference throughout.
        load (*processor, c.block);
        EXPECT_FALSE (processor->stateRestored.load()) << c.what;
        EXPECT_FALSE (processor->stateReloadPending.load()) << c.what;
        EXPECT_EQ (save (*processor), before) << c.what;
    }
}

TEST_F (PluginStateDocument, WholeDocumentSavesLoadsAndSavesIdentically)
{
    auto original = makeProcessor();
    nvtest::fillRichDocument (*original);
    const auto saved = save (*original);

    auto restored = makeProcessor();
    load (*restored, saved);

    EXPECT_TRUE (restored->stateRestored.load());
    EXPECT_TRUE (restored->stateReloadPending.load());
    // Equal bytes cover whatever the writer puts out, including order and number formatting. On a
    // mismatch the state is printed as text, since the raw block would be hard to read.
    EXPECT_EQ (save (*restored), saved) << nvtest::stateText (save (*restored));

    // The parts that went through other owners arrived there too.
    EXPECT_EQ (restored->getMappedParameter (3)->getMappedName(), "Cutoff");
    EXPECT_EQ (restored->getMappedParameter (3)->get(), 0.25f);
    EXPECT_EQ (restored->voiceBusIndex, 2);
    EXPECT_TRUE (ports.isInputOpen ("In B"));
    EXPECT_EQ (restored->getMidiOutputName(), "Out 1");
    EXPECT_EQ (restored->noteStore.copyCcLanes().size(), 2u);
}

TEST_F (PluginStateDocument, DocumentKeepsItsTopLevelOrder)
{
    auto processor = makeProcessor();
    nvtest::fillRichDocument (*processor);
    const auto document = savedDocument (*processor);
    ASSERT_NE (document, nullptr);

    juce::StringArray children;

    for (auto* child : document->getChildIterator())
        children.add (child->getTagName());

    // The order of sections is part of the saved bytes, so a section added, removed or moved in
    // the writer has to be changed in this list too.
    EXPECT_EQ (children.joinIntoString (","),
               "HostedPlugin,ParamMappings,MidiGenerator,FxChain,VoiceRoutes,Notes,triggerModRoute0Curve,triggerModRoute1Curve,"
               "TriggerCues,Theme,BisModRoutes,SavedDesigns,SavedExprGrads,CCLanes,CustomNoteSettings");

    EXPECT_EQ (document->getAttributeName (0), "version");
    EXPECT_EQ (document->getStringAttribute ("version"), "0.9.9.5");
    EXPECT_EQ (document->getAttributeName (1), "instanceName");
    EXPECT_EQ (document->getAttributeName (2), "voiceBus");
    EXPECT_EQ (document->getAttributeName (3), "editorW");

    // Counting from the end pins the last attributes without fixing how many stand in between, so
    // new ones can join the middle groups freely.
    const int count = document->getNumAttributes();
    EXPECT_EQ (document->getAttributeName (count - 3), "tuneSnapOn");
    EXPECT_EQ (document->getAttributeName (count - 1), "tuneSnapHz");

    // Groups follow one another: routes before the grid, the grid before the tools, and the
    // colour flags after them.
    const auto indexOf = [&document, count] (const char* name) {
        for (int i = 0; i < count; ++i)
            if (document->getAttributeName (i) == name)
                return i;
        return -1;
    };
    EXPECT_LT (indexOf ("triggerModRoute1BndCue"), indexOf ("gridTuningOn"));
    // Stricter than the comparisons around it: the two attributes must be direct neighbours, with
    // nothing written between them.
    EXPECT_EQ (indexOf ("spaceBarDAW") + 1, indexOf ("useBuiltInSynth"));
    EXPECT_LT (indexOf ("bisSmpFiltMix"), indexOf ("uiTool"));
    EXPECT_LT (indexOf ("uiKbOctave"), indexOf ("autoColor"));
    EXPECT_LT (indexOf ("exprPitchGlobal"), indexOf ("tuneSnapOn"));
}

TEST_F (PluginStateDocument, FreshInstanceOfALoadedStatePlaysTheSameMidi)
{
    auto original = makeProcessor();
    original->noteStore.addNoteWithData (nvtest::makeFullyFeaturedNote());
    original->noteStore.createNote (48, 0.0, 0.5);
    original->noteStore.createNote (67, 1.0, 2.0);
    auto lane = nvtest::makeRichLane();
    lane.lfos.clear();
    original->noteStore.replaceCcLanes ({ lane });

    auto restored = makeProcessor();
    load (*restored, save (*original));

    // Each processor gets its own driver and the same run length. The lambda returns the output by
    // value, so it outlives the driver that collected it.
    const auto play = [] (NorvalentoAudioProcessor& processor) {
        nvtest::ProcessorDriver driver (processor);
        driver.playHead.playing = true;
        driver.run (200);
        return driver.output();
    };

    const auto expected = play (*original);
    const auto actual = play (*restored);

    // Two silent runs would compare equal, so the original must have played something. Equal sizes
    // are asserted before the loop indexes both lists.
    ASSERT_FALSE (expected.empty());
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (actual[i].samplePosition, expected[i].samplePosition) << i;
        EXPECT_EQ (actual[i].message.getDescription(), expected[i].message.getDescription()) << i;
    }
}

TEST_F (PluginStateDocument, LegacyRootAndTemplateFlagLoadAlike)
{
    // The body starts inside the opening tag: "<Norvalento" plus this text plus "</Norvalento>"
    // gives one element with editorW 900, uiEDO 31 and a single note. Only the root name or the
    // extra flag differs between the three documents.
    const juce::String body = " editorW=\"900\" uiEDO=\"31\"><Notes><Note nn=\"64\"/></Notes>";

    auto modern = loadedFrom ("<Norvalento" + body + "</Norvalento>");
    auto legacy = loadedFrom ("<Kalvirel" + body + "</Kalvirel>");
    auto templated = loadedFrom ("<Norvalento isTemplate=\"1\"" + body + "</Norvalento>");

    EXPECT_TRUE (legacy->stateRestored.load());
    EXPECT_EQ (legacy->editorW, 900);
    EXPECT_EQ (save (*legacy), save (*modern));
    EXPECT_EQ (save (*templated), save (*modern));
}

TEST_F (PluginStateDocument, LoadEmptiesUndoAndKeepsNotesAndLanesItDoesNotName)
{
    auto processor = makeProcessor();
    processor->noteStore.createNote (50, 1.0, 2.0);
    processor->noteStore.replaceCcLanes ({ nvtest::makeRichLane() });
    processor->noteStore.pushUndo();
    processor->noteStore.createNote (52, 3.0, 1.0);
    processor->noteStore.pushUndo(); // an entry pushed just before the load
    ASSERT_TRUE (processor->noteStore.canUndo());

    // A root without children names neither notes nor lanes, so the two notes and the one lane
    // stay, while the undo history is emptied all the same.
    load (*processor, nvtest::stateFromXml ("<Norvalento/>"));

    EXPECT_EQ (processor->noteStore.getNoteCount(), 2);
    EXPECT_EQ (processor->noteStore.copyCcLanes().size(), 1u);
    EXPECT_FALSE (processor->noteStore.canUndo());
    EXPECT_FALSE (processor->noteStore.canRedo());

    // The host records a change: the undo guard moved away from its middle.
    EXPECT_NE (processor->undoGuardParam->get(), 0.5f);
}

TEST_F (PluginStateDocument, HugeLfoCycleCountsLoadPlayAndSaveAgain)
{
    // Any finite count may stand in a saved state; the LFO renderer once threw on such counts.
    auto original = makeProcessor();
    auto note = nvtest::makeFullyFeaturedNote();
    // Starting at beat 0 and not ghosted, the note can sound within the short run below.
    note.startBeat = 0.0;
    note.ghosted = false;
    // 1e300 is a finite double but far beyond the range of any integer type, so code that converts
    // the count to an integer unchecked would fail on it.
    note.pitchLfos.front().cycles = 1e300;
    note.exprLfos.front().cycles = 1e300;
    original->noteStore.addNoteWithData (note);
    auto lane = nvtest::makeRichLane();
    lane.lfos.front().cycles = 1e300;
    original->noteStore.replaceCcLanes ({ lane });

    const auto saved = save (*original);
    // Confirms that the huge count reached the document unclamped; otherwise the load below would
    // prove nothing.
    ASSERT_TRUE (nvtest::stateText (saved).contains ("cy=\"1.0e300\""));

    auto restored = makeProcessor();
    load (*restored, saved);
    ASSERT_EQ (restored->noteStore.getNoteCount(), 1);

    {
        // The driver lives in its own scope and is gone before the processor is saved again.
        nvtest::ProcessorDriver driver (*restored);
        driver.playHead.playing = true;
        driver.run (100);
        EXPECT_TRUE (std::any_of (driver.output().begin(), driver.output().end(),
                                  [] (const nvtest::TimedMidi& m) { return m.message.isNoteOn(); }));
    }

    EXPECT_EQ (save (*restored), saved);
}

TEST_F (PluginStateDocument, ALoadOnAWorkerThreadSavesBackWhatItLoaded)
{
    // The theme and the width preference are process-wide; a host that loads on its own thread
    // and saves at once must get the loaded values, not the ones from before the load.
    auto& themes = ThemeStore::get();
    const auto themeBefore = themes.saveToXml();
    const int widthBefore = Settings::get().getAssignWidthSrc();

    themes.setSkinIndex (themes.getCustomSkinIndex());
    themes.setCustomColour (0, juce::Colour (0xff203040));
    Settings::get().setAssignWidthSrc (2);

    auto original = makeProcessor();
    original->noteStore.createNote (60, 0.0, 1.0);
    const auto document = save (*original);
    ASSERT_TRUE (nvtest::stateText (document).contains ("skinIndex=\"12\""));

    // Skin, colour and width are all moved away from the saved values, so a matching save on the
    // worker can only come from the load.
    themes.setSkinIndex (0);
    themes.setCustomColour (0, juce::Colour (0xff000000));
    Settings::get().setAssignWidthSrc (0);

    auto restored = makeProcessor();
    juce::MemoryBlock savedOnWorker;
    int widthOnWorker = -1;

    // The width is read straight after the load, on the same thread: a change merely queued for
    // another thread would still read 0 here. The captured locals are read by the test only after
    // the join, so they need no lock.
    std::thread worker ([&] {
        load (*restored, document);
        widthOnWorker = Settings::get().getAssignWidthSrc();
        savedOnWorker = save (*restored);
    });
    worker.join();

    EXPECT_EQ (widthOnWorker, 2);
    EXPECT_EQ (nvtest::stateText (savedOnWorker), nvtest::stateText (document));

    themes.loadFromXml (*themeBefore);
    Settings::get().setAssignWidthSrc (widthBefore);
}
