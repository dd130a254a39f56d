/*
 * Checks taking only the MIDI part, only the synth part, or both from a saved sketch. The first
 * tests merge two hand-written documents whose children name their side, and read from the result
 * which side won. The later ones run the same choices through real processors and look at notes,
 * cues, routes and settings afterwards. Both rest on one rule: a part that the merged document
 * leaves out stays as the processor has it, so dropping an element and carrying in the current one
 * are different outcomes.
 */
#include "io/PluginStatePartialLoad.h"

#include "io/PluginStateProcessorFixture.h"

namespace
{
using nvtest::stateFromXml;

// Two documents that differ in every part: each child says which side it came from.
const char* const kFileDocument =
    "<Norvalento version=\"0.9.9.5\" instanceName=\"From file\" loopStartBar=\"5.0\" grooveOn=\"1\""
    " triggerModRouteCount=\"2\" triggerModRoute0Src=\"3\" triggerModRoute1Src=\"4\" bisWave=\"7\""
    " useBuiltInSynth=\"0\" midiOutputMode=\"1\" uiTool=\"3\" fileOnly=\"f\">"
    "<HostedPlugin from=\"file\"/><FxChain from=\"file\"/><ParamMappings from=\"file\"/><BisModRoutes from=\"file\"/>"
    "<Notes from=\"file\"/><CCLanes from=\"file\"/><TriggerCues from=\"file\"/>"
    "<triggerModRoute0Curve from=\"file\"/><triggerModRoute1Curve from=\"file\"/><Theme from=\"file\"/>"
    "</Norvalento>";

// Has no instanceName, no fileOnly and no second route, which lets the tests see what becomes of
// things that only the file holds.
const char* const kCurrentDocument =
    "<Norvalento version=\"0.9.9.5\" loopStartBar=\"2.0\" grooveOn=\"0\" triggerModRouteCount=\"1\""
    " triggerModRoute0Src=\"9\" bisWave=\"1\" useBuiltInSynth=\"1\" midiOutputMode=\"0\" uiTool=\"1\">"
    "<HostedPlugin from=\"current\"/><FxChain from=\"current\"/><ParamMappings from=\"current\"/>"
    "<BisModRoutes from=\"current\"/><Notes from=\"current\"/><CCLanes from=\"current\"/>"
    "<TriggerCues from=\"current\"/><triggerModRoute0Curve from=\"current\"/><Theme from=\"current\"/>"
    "</Norvalento>";

// Merges the two documents with the given choice. Returns nullptr when the merge gives no block or
// the block cannot be read back, so callers have to check before they use the tree.
std::unique_ptr<juce::XmlElement> merged (bool takeMidi, bool takeSound)
{
    const auto file = stateFromXml (kFileDocument);
    const auto block = mergePartialState (file.getData(), (int) file.getSize(), stateFromXml (kCurrentDocument), takeMidi, takeSound);

    if (! block.has_value())
        return nullptr;

    // Reads the block with the same codec as a load would, then converts it to a framework tree
    // that owns its data and can outlive the parsed document.
    const auto document = PluginStateCodec::readDocument (block->getData(), (int) block->getSize());
    return document != nullptr ? PluginStateCodec::toXmlElement (document->document_element()) : nullptr;
}

/** "file", "current", "both" when two children of the tag came from different sides, or "" when
    there is none. */
juce::String originOf (const juce::XmlElement& root, const juce::String& tag)
{
    juce::StringArray origins;

    for (const auto* child : root.getChildWithTagNameIterator (tag))
        origins.add (child->getStringAttribute ("from"));

    // A second child of the tag turns the result into "both", which no row below expects, so a
    // merge that adds one side's element without removing the other's fails.
    return origins.size() > 1 ? "both" : origins.joinIntoString ("");
}
} // namespace

TEST (PartialStateMerge, EachChoiceTakesItsPartFromTheFile)
{
    const auto midiOnly = merged (true, false);
    const auto synthOnly = merged (false, true);
    // Fatal, because the loops below dereference both documents.
    ASSERT_NE (midiOnly, nullptr);
    ASSERT_NE (synthOnly, nullptr);

    // Expected values after each one-sided merge. An attribute of the taken part has the file's
    // value, otherwise the current one: loopStartBar is 5.0 in the file and 2.0 now, so it is 5.0
    // with MIDI only and 2.0 with synth only, while bisWave goes the other way.
    struct Attribute
    {
        const char* name;
        const char* midiOnly;   // nullptr: absent
        const char* synthOnly;
    };

    const Attribute attributes[] = {
        { "loopStartBar", "5.0", "2.0" },
        { "grooveOn", "1", "0" },
        { "triggerModRouteCount", "2", "1" },
        { "triggerModRoute0Src", "3", "9" },
        // Only the file has route 1: with the current routes kept it goes.
        { "triggerModRoute1Src", "4", nullptr },
        { "bisWave", "1", "7" },
        { "useBuiltInSynth", "1", "0" },
        { "midiOutputMode", "0", "1" },
        // Neither part: the current value in both.
        { "uiTool", "1", "1" },
        // Neither part, and only the file has it: the file's.
        { "instanceName", "From file", "From file" },
        { "fileOnly", "f", "f" },
    };

    for (const auto& a : attributes)
    {
        SCOPED_TRACE (a.name);
        // Presence is checked on its own, since a missing attribute and a nullptr expectation both
        // turn into an empty string and the comparison below could not tell absent from empty.
        EXPECT_EQ (midiOnly->hasAttribute (a.name), a.midiOnly != nullptr);
        EXPECT_EQ (synthOnly->hasAttribute (a.name), a.synthOnly != nullptr);

        EXPECT_EQ (midiOnly->getStringAttribute (a.name), juce::String (a.midiOnly));
        EXPECT_EQ (synthOnly->getStringAttribute (a.name), juce::String (a.synthOnly));
    }

    // The same for child elements. With synth only, the file's triggerModRoute1Curve is dropped
    // and the current document has none to carry in, so nothing is left. Theme belongs to neither
    // part and comes from the file both times, unlike an attribute such as uiTool, which keeps its
    // current value.
    struct Child
    {
        const char* tag;
        const char* midiOnly;   // where the merged document's child comes from; "" none
        const char* synthOnly;
    };

    // A removed child loads nothing, so the processor keeps what it has: the current synth with
    // "MIDI only", the current notes and lanes with "Synth only". Cues and route curves would
    // empty or pair with other routes, so the current ones are carried in.
    const Child children[] = {
        { "HostedPlugin", "", "file" },
        { "FxChain", "", "file" },
        { "ParamMappings", "", "file" },
        { "BisModRoutes", "", "file" },
        { "Notes", "file", "" },
        { "CCLanes", "file", "" },
        { "TriggerCues", "file", "current" },
        { "triggerModRoute0Curve", "file", "current" },
        { "triggerModRoute1Curve", "file", "" },
        { "Theme", "file", "file" },
    };

    for (const auto& c : children)
    {
        SCOPED_TRACE (c.tag);
        EXPECT_EQ (originOf (*midiOnly, c.tag), c.midiOnly);
        EXPECT_EQ (originOf (*synthOnly, c.tag), c.synthOnly);
    }
}

TEST (PartialStateMerge, AttributeParts)
{
    // Which part an attribute name belongs to. Case matters: loopStartBar is MIDI and bisSmpLevel
    // is sound, but LoopStartBar and Bis are neither. Route attributes count with two-digit
    // indices too, as in triggerModRoute12OutMax.
    struct Case
    {
        const char* name;
        bool midi, sound;
    };

    const Case cases[] = {
        { "loopStartBar", true, false }, { "grooveDiv", true, false }, { "triggerModRouteCount", true, false },
        { "triggerModRoute12OutMax", true, false }, { "useSamplerMode", false, true }, { "mpeWheelEnabled", false, true },
        { "bisSmpLevel", false, true }, { "uiTool", false, false }, { "LoopStartBar", false, false },
        { "instanceName", false, false }, { "Bis", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (NorvalentoAudioProcessor::isStateAttributeOfParts (c.name, true, false), c.midi);
        EXPECT_EQ (NorvalentoAudioProcessor::isStateAttributeOfParts (c.name, false, true), c.sound);
        // Taking both parts is the union of the two, and taking neither matches no name, not even
        // one that belongs to a part.
        EXPECT_EQ (NorvalentoAudioProcessor::isStateAttributeOfParts (c.name, true, true), c.midi || c.sound);
        EXPECT_FALSE (NorvalentoAudioProcessor::isStateAttributeOfParts (c.name, false, false));
    }
}

//==================================================================================================
// Loading

class PartialStateLoad : public nvtest::PluginStateProcessorFixture
{
protected:
    /** A processor with one note, one cue, one route with a curve and a loop start. */
    std::unique_ptr<NorvalentoAudioProcessor> makeSketch (int noteNumber, double loopStartBar, int outputMode, double curveValue)
    {
        // The arguments are what a test tells two sketches apart by. The note, cue, loop start and
        // route curve follow the MIDI choice, the output mode follows the sound choice.
        auto p = makeProcessor();
        Note note;
        note.noteNumber = noteNumber;
        p->noteStore.addNoteWithData (note);
        p->loopStartBar = loopStartBar;
        p->midiOutputMode = outputMode;

        TriggerCue cue;
        cue.note = noteNumber;
        p->triggerCues = { cue };

        TriggerModRoute route;
        route.source = TriggerModRoute::kSrcPressure;
        // Flat, so that reading the first point is enough to know whose curve it is. It needs two
        // points: a curve of one point is not saved and would come back as the default curve.
        route.curve = { CurvePoint (0.0, curveValue), CurvePoint (1.0, curveValue) };
        p->triggerModRoutes = { route };
        p->commitTriggerChanges();
        return p;
    }

    static std::vector<int> noteNumbers (NorvalentoAudioProcessor& p)
    {
        std::vector<int> numbers;

        for (const auto& n : p.noteStore.copyNotes())
            numbers.push_back (n.noteNumber);

        return numbers;
    }
};

TEST_F (PartialStateLoad, EverythingIsAPlainLoad)
{
    // The temporary processor lives until the end of the statement, long enough for save to read
    // it.
    const auto file = save (*makeSketch (72, 5.0, 1, 0.75));

    // Two processors with the same start, one loaded through the merge and one directly, so a
    // difference between their saves can only come from the path taken.
    auto viaMerge = makeSketch (60, 2.0, 0, 0.25);
    auto plain = makeSketch (60, 2.0, 0, 0.25);
    viaMerge->makeGlobalsOnlyState (file.getData(), (int) file.getSize(), true, true);
    load (*plain, file);

    EXPECT_EQ (save (*viaMerge), save (*plain));
    // Equal saves alone would also result if neither load did anything; the 72 shows that the file
    // arrived.
    EXPECT_EQ (noteNumbers (*viaMerge), (std::vector<int> { 72 }));
}

TEST_F (PartialStateLoad, MidiOnlyAndSynthOnly)
{
    const auto file = save (*makeSketch (72, 5.0, 1, 0.75));

    // Starts from note 60, bar 2.0, mode 0 and curve 0.25. The file's 72, 5.0 and 0.75 replace the
    // MIDI values, while the output mode stays at 0 although the file says 1.
    auto midiOnly = makeSketch (60, 2.0, 0, 0.25);
    midiOnly->makeGlobalsOnlyState (file.getData(), (int) file.getSize(), true, false);
    EXPECT_EQ (noteNumbers (*midiOnly), (std::vector<int> { 72 }));
    EXPECT_DOUBLE_EQ (midiOnly->loopStartBar.load(), 5.0);
    EXPECT_EQ (midiOnly->midiOutputMode.load(), 0);
    ASSERT_EQ (midiOnly->triggerCues.size(), 1u);
    EXPECT_EQ (midiOnly->triggerCues[0].note, 72);
    EXPECT_DOUBLE_EQ (midiOnly->triggerModRoutes.at (0).curve.at (0).value, 0.75);

    auto synthOnly = makeSketch (60, 2.0, 0, 0.25);
    // The reverse: only the output mode changes, from 0 to 1.
    synthOnly->makeGlobalsOnlyState (file.getData(), (int) file.getSize(), false, true);
    EXPECT_EQ (noteNumbers (*synthOnly), (std::vector<int> { 60 }));
    EXPECT_DOUBLE_EQ (synthOnly->loopStartBar.load(), 2.0);
    EXPECT_EQ (synthOnly->midiOutputMode.load(), 1);
    // The current cues and the current route's curve stay with the current route.
    ASSERT_EQ (synthOnly->triggerCues.size(), 1u);
    EXPECT_EQ (synthOnly->triggerCues[0].note, 60);
    EXPECT_DOUBLE_EQ (synthOnly->triggerModRoutes.at (0).curve.at (0).value, 0.25);
}

TEST_F (PartialStateLoad, NoDocumentChangesNothing)
{
    auto p = makeSketch (60, 2.0, 0, 0.25);
    const auto before = save (*p);

    // One text is no XML at all, the other is well formed but has a root that is not a sketch's.
    for (const auto& junk : { juce::String ("not a sketch"), juce::String ("<Other/>") })
    {
        const auto block = junk.startsWith ("<") ? stateFromXml (junk) : nvtest::wrapStateText (junk);

        // Tries each one-sided choice. The processor is not renewed between the calls, so the
        // single comparison after the loop covers them together.
        for (const bool takeMidi : { true, false })
            p->makeGlobalsOnlyState (block.getData(), (int) block.getSize(), takeMidi, ! takeMidi);
    }

    EXPECT_EQ (save (*p), before);
    // A refused document must not count as a restored state either.
    EXPECT_FALSE (p->stateRestored.load());
}
