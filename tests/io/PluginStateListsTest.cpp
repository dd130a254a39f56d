/*
 * Loads short hand-written states into a processor and checks which entries of each list survive,
 * which defaults fill the gaps and which elements a save writes. What an absent list means
 * differs: cues and note settings are emptied, while mappings, designs, gradients and lanes stay
 * as they were. Most tests go through the fixture's load and save; the lane defaults are read
 * straight from a parsed element. Several tests reuse one processor for a series of loads, so
 * their steps depend on what the earlier ones left behind.
 */
#include "io/PluginStateLanes.h"
#include "io/PluginStateLists.h"
#include "io/PluginStateProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{

// Builds a list of cues on rising notes from 40. The extra attributes are put directly behind the
// note's closing quote, so they have to begin with a space.
juce::String cues (int count, const juce::String& attributes = {})
{
    juce::String text ("<TriggerCues>");

    for (int i = 0; i < count; ++i)
        text << "<Cue note=\"" << (40 + i) << "\"" << attributes << "/>";

    return text + "</TriggerCues>";
}
} // namespace

class PluginStateDocumentLists : public nvtest::PluginStateProcessorFixture
{
};

TEST_F (PluginStateDocumentLists, TriggerCuesLoadWithTheirDefaults)
{
    auto processor = loadedFrom ("<Norvalento>" + cues (20) + "</Norvalento>");
    // Twenty cues are offered and the list stops at sixteen.
    EXPECT_EQ (processor->triggerCues.size(), 16u);

    processor = loadedFrom ("<Norvalento><TriggerCues><Cue/><Cue/><Other/><Cue name=\"Drop\"/></TriggerCues></Norvalento>");
    const auto& loaded = processor->triggerCues;
    // "Other" is skipped and uses up no position: the cue after it is the third loaded, so its
    // colour index is 2 and not 3.
    ASSERT_EQ (loaded.size(), 3u);
    EXPECT_EQ (loaded[0].name, "Trigger 1");
    EXPECT_EQ (loaded[1].name, "Trigger 2");
    EXPECT_EQ (loaded[2].name, "Drop");
    EXPECT_EQ (loaded[0].colorIndex, 0);
    EXPECT_EQ (loaded[1].colorIndex, 1);
    EXPECT_EQ (loaded[2].colorIndex, 2);
    EXPECT_EQ (loaded[0].note, 60);
    // -1 stands for no end. It stays because this cue has no loop length either from which an end
    // could be worked out.
    EXPECT_EQ (loaded[0].endBeat, -1.0);
    EXPECT_TRUE (loaded[0].enabled);
    EXPECT_EQ (loaded[0].loopDur, -1.0);

    processor = loadedFrom ("<Norvalento><TriggerCues><Cue beat=\"8\" loopDur=\"4\" colorIndex=\"12\" sync=\"9\"/>"
                            "<Cue colorIndex=\"-2\" sync=\"-1\" endBeat=\"3\" loopDur=\"4\"/></TriggerCues></Norvalento>");
    // Without an "endBeat" the end comes from the start and the loop length: 8 + 4 = 12.
    EXPECT_EQ (processor->triggerCues[0].endBeat, 12.0);
    // Colour 12 and sync 9 are pulled down to 7, and the negative values of the second cue up to
    // 0.
    EXPECT_EQ (processor->triggerCues[0].colorIndex, 7);
    EXPECT_EQ (processor->triggerCues[0].sync, 7);
    // A written end wins over the one the loop length would give.
    EXPECT_EQ (processor->triggerCues[1].endBeat, 3.0);
    EXPECT_EQ (processor->triggerCues[1].colorIndex, 0);
    EXPECT_EQ (processor->triggerCues[1].sync, 0);
}

TEST_F (PluginStateDocumentLists, TriggerCuesAreReplacedOrEmptiedOnEveryLoad)
{
    auto processor = makeProcessor();
    // Three cues to begin with, so that emptying the list can be seen.
    processor->triggerCues.resize (3);
    processor->playbackMode = 0;
    load (*processor, nvtest::stateFromXml ("<Norvalento triggerEnabled=\"1\"/>"));
    EXPECT_TRUE (processor->triggerCues.empty());
    // Triggers are on but there are no cues, so the playback mode is left alone.
    EXPECT_EQ (processor->playbackMode, 0);

    // The document itself asks for mode 0, which shows that the switch to 1 overrides a written
    // value too.
    load (*processor, nvtest::stateFromXml ("<Norvalento triggerEnabled=\"1\" playbackMode=\"0\">" + cues (2) + "</Norvalento>"));
    EXPECT_EQ (processor->triggerCues.size(), 2u);
    EXPECT_EQ (processor->playbackMode, 1); // cues to play and triggers on: playback follows them

    // An empty list is left out of the document.
    processor->triggerCues.clear();
    EXPECT_EQ (savedDocument (*processor)->getChildByName ("TriggerCues"), nullptr);
}

TEST_F (PluginStateDocumentLists, ParameterMappingsLoadOnlyValidSlots)
{
    auto processor = makeProcessor();
    // Slot 5 is mapped beforehand and is not in the document, to show that a load changes just the
    // slots it lists.
    processor->getMappedParameter (5)->setMapping (2, "Drive", 1);

    int forwarded = 0;
    // Counts what would be sent on to the mapped plug-in, and has to be in place before the load.
    processor->getMappedParameter (9)->valueCallback = [&forwarded] (int, float) { ++forwarded; };

    load (*processor, nvtest::stateFromXml ("<Norvalento><ParamMappings>"
                                            "<Slot index=\"200\" hostedParam=\"3\" name=\"Far\"/>"
                                            "<Slot index=\"4\" hostedParam=\"-1\" name=\"Unmapped\"/>"
                                            "<Other index=\"9\" hostedParam=\"12\" name=\"Resonance\" value=\"0.75\" fxSlot=\"2\"/>"
                                            "</ParamMappings></Norvalento>"));

    // A hosted parameter of -1 means unmapped, so the entry for slot 4 has no effect. Slot 200 is
    // beyond the slots there are and is skipped.
    EXPECT_FALSE (processor->getMappedParameter (4)->isMapped());
    EXPECT_EQ (processor->getMappedParameter (5)->getMappedName(), "Drive"); // not listed: kept

    auto* mapped = processor->getMappedParameter (9);
    // The entry for slot 9 has the tag "Other", so entries are taken whatever they are called.
    EXPECT_EQ (mapped->getHostedParamIndex(), 12);
    EXPECT_EQ (mapped->getFxSlot(), 2);
    EXPECT_EQ (mapped->getMappedName(), "Resonance");
    EXPECT_EQ (mapped->get(), 0.75f);
    EXPECT_EQ (forwarded, 0); // the host sees the value; the mapped plug-in is not sent it
    // The count of 0 must not come from a callback that was removed: later changes still need it.
    ASSERT_TRUE (mapped->valueCallback);

    // The element is always written, with the mapped parameters only.
    const auto document = savedDocument (*processor);
    const auto* mappings = document->getChildByName ("ParamMappings");
    ASSERT_NE (mappings, nullptr);
    // Slots 5 and 9, written in slot order, so the entry at index 1 is slot 9 with its value of
    // 0.75.
    EXPECT_EQ (mappings->getNumChildElements(), 2);
    EXPECT_EQ (mappings->getChildElement (1)->getStringAttribute ("value"), "0.75");
}

TEST_F (PluginStateDocumentLists, LibrariesKeepReplaceOrEmptyAsTheyShould)
{
    auto processor = makeProcessor();
    processor->savedDesigns = { { "Kept", 1, 2, 0 } };
    processor->savedExprGradients = { { "Kept", {} } };
    processor->customNoteSettings[10] = { "Gone", false, 0 };

    // No lists in the document: designs and gradients stay, note settings go.
    load (*processor, nvtest::stateFromXml ("<Norvalento/>"));
    ASSERT_EQ (processor->savedDesigns.size(), 1u);
    EXPECT_EQ (processor->savedExprGradients.size(), 1u);
    EXPECT_TRUE (processor->customNoteSettings.empty());
    EXPECT_EQ (savedDocument (*processor)->getChildByName ("CustomNoteSettings"), nullptr);

    // Empty lists are not written, and since an absent list keeps what is there, loading such a
    // document does not clear another processor's designs and gradients.
    processor->savedDesigns.clear();
    processor->savedExprGradients.clear();
    const auto empty = savedDocument (*processor);
    EXPECT_EQ (empty->getChildByName ("SavedDesigns"), nullptr);
    EXPECT_EQ (empty->getChildByName ("SavedExprGrads"), nullptr);

    load (*processor, nvtest::stateFromXml ("<Norvalento>"
                                            "<SavedDesigns><Design/><Any name=\"Two\" grad=\"1\"/></SavedDesigns>"
                                            "<SavedExprGrads><ExprGrad><S/><Q p=\"0.5\" c=\"-16777216\"/></ExprGrad></SavedExprGrads>"
                                            "<CustomNoteSettings><CNS nn=\"128\"/><CNS nn=\"60\" name=\"A\"/>"
                                            "<CNS nn=\"60\" name=\"B\" autoCol=\"1\" colA=\"-16711936\"/><CNS/></CustomNoteSettings>"
                                            "</Norvalento>"));

    // The loaded designs replace "Kept" instead of being added to it. "Any" counts as a design, as
    // the tag is not checked.
    ASSERT_EQ (processor->savedDesigns.size(), 2u);
    EXPECT_EQ (processor->savedDesigns[0].name, "Design");
    EXPECT_EQ (processor->savedDesigns[0].colourA, 0xFF22C55Eu);
    EXPECT_EQ (processor->savedDesigns[0].colourB, 0xFF16A34Au);
    EXPECT_EQ (processor->savedDesigns[1].gradient, 1);

    ASSERT_EQ (processor->savedExprGradients.size(), 1u);
    const auto& gradient = processor->savedExprGradients[0];
    EXPECT_EQ (gradient.name, "Gradient");
    ASSERT_EQ (gradient.stops.size(), 2u);
    // A stop without a colour is opaque white.
    EXPECT_EQ (gradient.stops[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ (gradient.stops[1].position, 0.5f);

    // Note 128 is above the highest note and the last entry has no note, so both are dropped. The
    // two entries for note 60 share one key and the later one wins.
    ASSERT_EQ (processor->customNoteSettings.size(), 1u);
    const auto& setting = processor->customNoteSettings.at (60);
    EXPECT_EQ (setting.name, "B");
    EXPECT_TRUE (setting.autoColour);
    // Colours are stored as signed decimals of the 32-bit ARGB value: -16711936 is 0xFF00FF00,
    // opaque green.
    EXPECT_EQ (setting.colour, 0xFF00FF00u); // older documents' "colA"
}

TEST (PluginStateLanes, LanesReadWithTheirDefaults)
{
    const auto document = nvtest::parseElements ("<CCLanes><CCLane><CCP t=\"1\" v=\"0.5\" broken=\"1\"/><CCLFO/>"
                                                 "<CCLFO t1=\"4\" ai0=\"2\"><CSP t=\"0.5\"/><CGP t=\"1\"/></CCLFO></CCLane>"
                                                 "<Other/></CCLanes>");
    // The nodes are handles into the document, so it is kept in a local for as long as they are
    // read.
    ASSERT_TRUE (document->document_element());
    const auto lanes = PluginStateLanes::lanesFromXml (document->document_element());

    // Here the tag does matter: "Other" is not taken for a lane.
    ASSERT_EQ (lanes.size(), 1u);
    const auto& lane = lanes[0];
    EXPECT_EQ (lane.id, 1);
    EXPECT_EQ (lane.ccNumber, 11);
    EXPECT_EQ (lane.channel, 1);
    EXPECT_EQ (lane.defaultValue, 0.5);
    EXPECT_EQ (lane.colour, 0xFF22C55Eu);
    EXPECT_TRUE (lane.name.isEmpty());
    ASSERT_EQ (lane.points.size(), 1u);
    EXPECT_TRUE (lane.points[0].handlesBroken);

    ASSERT_EQ (lane.lfos.size(), 2u);
    const auto& bare = lane.lfos[0];
    EXPECT_EQ (bare.startT, 0.0);
    EXPECT_EQ (bare.endT, 0.0); // an LFO range of zero length
    EXPECT_EQ (bare.startAnchor, 0);
    EXPECT_EQ (bare.endAnchor, 1);
    EXPECT_EQ (bare.startValue, 0.5);
    EXPECT_EQ (bare.depth, 1.0);
    EXPECT_EQ (bare.cycles, 2.0);
    EXPECT_TRUE (bare.tied);
    EXPECT_EQ (lane.lfos[1].endT, 4.0);
    // The attribute "ai0" is the start anchor; the first LFO above, without it, has 0.
    EXPECT_EQ (lane.lfos[1].startAnchor, 2);
    // The two kinds of child go to separate lists, "CSP" to the shape and "CGP" to the generated
    // points.
    EXPECT_EQ (lane.lfos[1].shapePoints.size(), 1u);
    EXPECT_EQ (lane.lfos[1].generatedPoints.size(), 1u);
}

TEST_F (PluginStateDocumentLists, LanesAreReplacedOnlyByALanesElement)
{
    auto processor = makeProcessor();
    CcLane lane;
    lane.id = 7;
    processor->noteStore.replaceCcLanes ({ lane });

    load (*processor, nvtest::stateFromXml ("<Norvalento/>"));
    EXPECT_EQ (processor->noteStore.copyCcLanes().size(), 1u);

    load (*processor, nvtest::stateFromXml ("<Norvalento><CCLanes><CCLane id=\"12\" cc=\"-2\"/><CCLane id=\"3\"/></CCLanes></Norvalento>"));
    const auto lanes = processor->noteStore.copyCcLanes();
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_EQ (lanes[0].id, 12);
    // Negative controller numbers are codes, so -2 is kept and not clamped to 0.
    EXPECT_EQ (lanes[0].ccNumber, CcLane::kChannelPressure);

    // The store keeps its next lane id above every loaded id.
    EXPECT_GT (processor->noteStore.addCcLane (1, "new"), 12);

    load (*processor, nvtest::stateFromXml ("<Norvalento><CCLanes/></Norvalento>"));
    // An empty element clears the lanes, whereas the absent one in the first load kept them.
    EXPECT_TRUE (processor->noteStore.copyCcLanes().empty());
    EXPECT_EQ (savedDocument (*processor)->getChildByName ("CCLanes"), nullptr);
}
