#include "io/PluginStateProcessorFixture.h"
#include "support/ProcessorDriver.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

CcLane makeLane()
{
    CcLane lane;
    lane.id = 4;
    lane.ccNumber = 74;
    lane.channel = 2;
    lane.name = "Bright & \"warm\"";
    lane.colour = 0xFF3B82F6;
    lane.defaultValue = 0.25;

    CurvePoint handled (2.0, 0.75);
    handled.handleInX = -0.5;
    handled.handleOutY = 0.125;
    handled.handlesBroken = true;
    lane.points = { CurvePoint (0.0, 0.1), handled, CurvePoint (8.0, 0.9) };

    CurveLfo lfo;
    lfo.initForCcLane();
    lfo.startT = 1.0;
    lfo.endT = 3.0;
    lfo.startAnchor = 0;
    lfo.endAnchor = 1;
    lfo.depth = 0.3;
    lfo.perpendicular = true;
    lfo.shapePoints = { CurvePoint (0.0, 0.0), handled };
    lfo.depthPoints = { CurvePoint (0.0, 1.0) };
    lfo.speedPoints = { handled };
    lfo.generatedPoints = { CurvePoint (1.0, 0.5), CurvePoint (2.0, 0.8) };
    lane.lfos = { lfo };
    return lane;
}

/** Everything the document carries, away from its defaults. */
void fillDocument (NorvalentoAudioProcessor& p)
{
    p.noteStore.addNoteWithData (nvtest::makeFullyFeaturedNote());
    p.noteStore.createNote (48, 0.0, 0.5);
    p.noteStore.createNote (67, 4.0, 1.25);

    CcLane bend;
    bend.id = 9;
    bend.ccNumber = CcLane::kPitchBend;
    p.noteStore.replaceCcLanes ({ makeLane(), bend });

    TriggerCue intro;
    intro.note = 36;
    intro.endBeat = 4.0;
    intro.allOctaves = true;
    intro.colorIndex = 2;
    intro.loopDur = 2.0;
    intro.loopBack = 1.0;
    intro.sync = 3;
    intro.name = "Intro";
    TriggerCue verse;
    verse.note = 38;
    verse.beat = 4.0;
    verse.enabled = false;
    verse.anyKey = true;
    verse.colorIndex = 5;
    verse.name = "Verse";
    p.triggerCues = { intro, verse };

    TriggerModRoute shaped;
    shaped.Src = 5;
    shaped.CC = 74;
    shaped.Tgt = 4;
    shaped.TgtCC = 11;
    shaped.Ovr = true;
    shaped.Anchor = 0.25;
    shaped.OutMin = -1.0;
    shaped.OutMax = 1.0;
    shaped.Bind = 1;
    shaped.BndCue = 0;
    CurvePoint knee (0.5, 0.8);
    knee.handleInX = -0.1;
    knee.handlesBroken = true;
    shaped.Curve = { CurvePoint (0.0, 0.0), knee, CurvePoint (1.0, 1.0) };
    TriggerModRoute plain;
    plain.Src = 2;
    plain.Tgt = 2;
    plain.En = 0;
    TriggerModRoute::addDefaultCurveIfEmpty (plain);
    p.triggerModRoutes = { shaped, plain };

    p.editorW = 1280;
    p.editorH = 777;
    p.timeSignature = packTimeSignature (7, 8);
    p.loopStartBar = 2.0;
    p.loopEndBeat = 16.5;
    p.loopEndManual = true;
    p.loopMarkerGhosted = false;
    p.loopWrapStart = 1.5;
    p.grooveOn = true;
    p.grooveSwing = 0.3f;
    p.grooveAmount = 0.8f;
    p.grooveTighten = 0.1f;
    p.grooveAccent = 0.2f;
    p.grooveDiv = 3;
    p.loopCount = 2.0;
    p.midiOutputEnabled = false;
    p.internalAudioEnabled = false;
    p.mpePitchBendRange = 24;
    p.mpeManagerBendRange = 12;
    p.mpeWheelEnabled = true;
    p.midiOutputMode = 1;
    p.monoBendRange = 7;
    p.playbackMode = 1;
    p.triggerNote = 48;
    p.triggerEnabled = true;
    p.triggerLoopWhileHeld = false;
    p.triggerPolyMode = 1;

    p.gridTuningOn = true;
    p.gridTuningEdo = 19;
    p.gridTuningRoot = 2;
    p.scaleHighlight = true;
    p.scaleRoot = 9;
    p.scaleMode = 1;
    p.scaleLock = p.scalePredictor = true;
    p.viewScrollX = 12.5f;
    p.viewScrollY = 60.0f;
    p.viewZoomX = 3.0f;
    p.viewZoomY = 7.3f;
    p.joinLen = 0.75;
    p.joinRand = true;
    p.joinRMin = 0.05;
    p.joinRMax = 0.9;
    p.noteWidthFactor = 0.5f;
    p.pitchPointSize = 14.0f;
    p.playheadColor = 0xFF00FF00;
    p.playheadOpacity = 0.8f;
    p.playheadThickness = 3.0f;
    p.spaceBarDAW = true;

    p.uiTool = 6;
    p.uiTriplet = true;
    p.uiGridFixed = 3;
    p.uiGridVis = false;
    p.uiGridOp = 0.25f;
    p.uiClean = true;
    p.metroVol = 0.5f;
    p.metroSound = 1;
    p.midiOutRate = 100;
    p.uiLinkPanel = p.uiReveal = true;
    p.uiFollow = 2;
    p.uiMarker = 8.25;
    p.uiExprH = 200;
    p.uiEDO = 24;
    p.uiTab = 1;
    p.uiRampD = 5.0;
    p.uiRampT = 0.5;
    p.uiRampExt = p.uiRampEnd = true;
    p.uiStrumAmt = 0.25;
    p.uiStrumDir = 1;
    p.uiStrumKeep = false;
    p.uiNoteLen = 0.5;
    p.uiKbOctave = 4;
    p.autoColor = false;
    p.exprPitchGlobal = true;
    p.tuneSnapOn = true;
    p.tuneSnapIdx = 3;
    p.tuneSnapHz = 432.0;

    p.savedDesigns = { { "Warm", 0xFFFF0000, 0xFF00FF00, 1 }, { "Plain", 0xFF101010, 0xFF202020, 0 } };
    p.savedExprGradients = { { "Fire", { { 0.0f, 0xFF000000 }, { 0.5f, 0xFFFF8800 }, { 1.0f, 0xFFFFFF00 } } } };
    p.customNoteSettings[60] = { "Kick", true, 0xFF123456 };
    p.customNoteSettings[62] = { "Snare", false, 0xFF22C55E };

    auto* mapped = p.getMappedParameter (3);
    mapped->setMapping (7, "Cutoff", -1);
    mapped->setValueNotifyingHost (0.25f);

    p.instanceName = "Lead sketch";
    p.setVoiceBusIndex (2);
    p.setMidiInputEnabled ("In B", true);
    p.openMidiOutput ("Out 1");
}
} // namespace

class PluginStateDocument : public nvtest::PluginStateProcessorFixture
{
};

TEST_F (PluginStateDocument, UnacceptableBlocksChangeNothing)
{
    auto processor = makeProcessor();
    processor->noteStore.createNote (50, 1.0, 2.0);
    processor->noteStore.replaceCcLanes ({ makeLane() });
    processor->editorW = 1234;
    processor->uiTool = 3;
    const auto before = save (*processor);

    // A valid state cut short: its declared length runs past the block's end.
    auto cutShort = before;
    cutShort.setSize (before.getSize() / 2);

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
        load (*processor, c.block);
        EXPECT_FALSE (processor->stateRestored.load()) << c.what;
        EXPECT_FALSE (processor->stateReloadPending.load()) << c.what;
        EXPECT_EQ (save (*processor), before) << c.what;
    }
}

TEST_F (PluginStateDocument, WholeDocumentSavesLoadsAndSavesIdentically)
{
    auto original = makeProcessor();
    fillDocument (*original);
    const auto saved = save (*original);

    auto restored = makeProcessor();
    load (*restored, saved);

    EXPECT_TRUE (restored->stateRestored.load());
    EXPECT_TRUE (restored->stateReloadPending.load());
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
    fillDocument (*processor);
    const auto document = savedDocument (*processor);
    ASSERT_NE (document, nullptr);

    juce::StringArray children;

    for (auto* child : document->getChildIterator())
        children.add (child->getTagName());

    EXPECT_EQ (children.joinIntoString (","),
               "HostedPlugin,ParamMappings,VoiceRoutes,Notes,triggerModRoute0Curve,triggerModRoute1Curve,"
               "TriggerCues,Theme,SavedDesigns,SavedExprGrads,CCLanes,CustomNoteSettings");

    EXPECT_EQ (document->getAttributeName (0), "version");
    EXPECT_EQ (document->getStringAttribute ("version"), "0.9.9.5");
    EXPECT_EQ (document->getAttributeName (1), "instanceName");
    EXPECT_EQ (document->getAttributeName (2), "voiceBus");
    EXPECT_EQ (document->getAttributeName (3), "editorW");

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
    EXPECT_LT (indexOf ("spaceBarDAW"), indexOf ("uiTool"));
    EXPECT_LT (indexOf ("uiKbOctave"), indexOf ("autoColor"));
    EXPECT_LT (indexOf ("exprPitchGlobal"), indexOf ("tuneSnapOn"));
}

TEST_F (PluginStateDocument, FreshInstanceOfALoadedStatePlaysTheSameMidi)
{
    auto original = makeProcessor();
    original->noteStore.addNoteWithData (nvtest::makeFullyFeaturedNote());
    original->noteStore.createNote (48, 0.0, 0.5);
    original->noteStore.createNote (67, 1.0, 2.0);
    auto lane = makeLane();
    lane.lfos.clear();
    original->noteStore.replaceCcLanes ({ lane });

    auto restored = makeProcessor();
    load (*restored, save (*original));

    const auto play = [] (NorvalentoAudioProcessor& processor) {
        nvtest::ProcessorDriver driver (processor);
        driver.playHead.playing = true;
        driver.run (200);
        return driver.output();
    };

    const auto expected = play (*original);
    const auto actual = play (*restored);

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
    processor->noteStore.replaceCcLanes ({ makeLane() });
    processor->noteStore.pushUndo();
    processor->noteStore.createNote (52, 3.0, 1.0);
    processor->noteStore.pushUndo(); // an entry pushed just before the load
    ASSERT_TRUE (processor->noteStore.canUndo());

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
    note.startBeat = 0.0;
    note.ghosted = false;
    note.pitchLfos.front().cycles = 1e300;
    note.exprLfos.front().cycles = 1e300;
    original->noteStore.addNoteWithData (note);
    auto lane = makeLane();
    lane.lfos.front().cycles = 1e300;
    original->noteStore.replaceCcLanes ({ lane });

    const auto saved = save (*original);
    ASSERT_TRUE (nvtest::stateText (saved).contains ("cy=\"1.0e300\""));

    auto restored = makeProcessor();
    load (*restored, saved);
    ASSERT_EQ (restored->noteStore.getNoteCount(), 1);

    {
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

    themes.setSkinIndex (0);
    themes.setCustomColour (0, juce::Colour (0xff000000));
    Settings::get().setAssignWidthSrc (0);

    auto restored = makeProcessor();
    juce::MemoryBlock savedOnWorker;
    int widthOnWorker = -1;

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
