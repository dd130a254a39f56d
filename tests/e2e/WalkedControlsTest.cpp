#include "app/SavedNotes.h"
#include "e2e/FirstRunPlaces.h"
#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "roll/panels/settings/HelpOverlayLayout.h"
#include "roll/view/frame/RollTopStrip.h"
#include "ui/foundation/Settings.h"
#include "roll/view/PianoRollEditor.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <tuple>
#include <vector>

using nvtest::NamedBox;

// Where the toolbar's and the roll's frame controls lie, for the window walk; and, once the app
// has quit, whether the sketch it saved holds exactly the notes the walk meant to make.

TEST (WalkedControls, SayWhereTheyAre)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    // The roll stores its painted buttons' places while it paints.
    editor.createComponentSnapshot (editor.getLocalBounds());

    const auto inEditor = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
    const auto rollOrigin = inEditor (roll).getPosition();
    const auto inRoll = [rollOrigin] (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer() + rollOrigin; };

    // One row of the roll in the middle of its body: the Perform gestures start there and move by
    // its height a row.
    const auto body = inEditor (roll).withBottom (inEditor (editor.statusBar).getY());
    const auto rowHeight = juce::roundToInt (roll.getRowHeight());
    const auto performRow = body.withSizeKeepingCentre (rowHeight * 4, rowHeight);

    const auto tempo = inEditor (editor.bpmDisplay);
    const auto zone = static_cast<int> (BpmDisplay::kZoneWidth);
    const auto help = inRoll (roll.notices.helpButtonRect);
    const auto link = inRoll (roll.notices.linkButtonRect);
    roll.panels.helpOverlayOpen = true;
    const auto helpClose = inRoll (roll.getHelpOverlayLayout().close);
    roll.panels.helpOverlayOpen = false;

    const auto firstRun = nvtest::firstRunPlaces (editor);

    // The tool strip's buttons, Pencil first, and the strip they make together.
    const char* const toolNames[] = { "tool_pencil", "tool_point", "tool_select", "tool_cut",
                                      "tool_brush", "tool_stamp", "tool_perform" };
    static_assert (std::size (toolNames) == RollTopStrip::kNumToolButtons);
    std::vector<NamedBox> tools;
    juce::Rectangle<int> toolStrip;

    for (int i = 0; i < RollTopStrip::kNumToolButtons; ++i)
    {
        const auto b = inRoll (RollTopStrip::toolButtonBounds (roll.getWidth(), roll.view.barStripHeight,
                                                               Settings::get().getUiScale(), i));
        tools.emplace_back (toolNames[i], b);
        toolStrip = toolStrip.isEmpty() ? b : toolStrip.getUnion (b);
    }

    tools.emplace_back ("tools", toolStrip);

    std::vector<NamedBox> boxes {
        { "window", editor.getLocalBounds() },
        { "mode_card", firstRun.mpeCard },
        { "mode_card_wheel", firstRun.pitchWheelCard },
        { "mixer_close", firstRun.mixerClose },
        { "roll", inEditor (roll) },
        // The roll without the status strip along its foot, whose hint follows the last hover.
        { "roll_body", body },
        { "perform_row", performRow },
        { "status_strip", inEditor (editor.statusBar) },
        { "file", inEditor (editor.fileButton) },
        { "settings", inEditor (editor.settingsButton) },
        { "synth_tab", inEditor (editor.synthTab) },
        { "mixer", inEditor (editor.mixerButton) },
        { "output_mode", inEditor (editor.outputModePill) },
        { "tempo", tempo },
        { "tempo_minus", tempo.withWidth (zone) },
        { "tempo_plus", tempo.withTrimmedLeft (tempo.getWidth() - zone) },
        { "tempo_link", tempo.reduced (zone, 0) },
        { "metronome", inEditor (editor.metronomeButton) },
        { "play", inEditor (editor.playButton) },
        { "record", inEditor (editor.recordButton) },
        { "mic", inEditor (editor.micButton) },
        { "sound", inEditor (editor.soundButton) },
        { "follow", inEditor (editor.followButton) },
        { "reveal", inEditor (editor.revealButton) },
        { "undo", inEditor (editor.undoButton) },
        { "redo", inEditor (editor.redoButton) },
        { "help", help },
        { "help_close", helpClose },
        { "link", link },
        { "fullscreen", inEditor (editor.fullscreenButton) },
    };
    boxes.insert (boxes.end(), tools.begin(), tools.end());
    nvtest::printControls (boxes);
}

namespace
{
/** A note a walk's table meant to make; pitchPoints -1 when the table does not say. */
struct MeantNote
{
    int noteNumber = 0;
    double startBeat = 0.0, lengthBeats = 0.0;
    int pitchPoints = -1;
};

/** The notes a walk's table meant to make, one "pitch startBeat lengthBeats [pitchPoints]" a line
    ('#' starts a comment); none when the table has no such file. */
std::vector<MeantNote> expectedNotes()
{
    std::vector<MeantNote> notes;
    const auto path = juce::SystemStats::getEnvironmentVariable ("NV_E2E_EXPECTED_NOTES", {});

    if (path.isEmpty())
        return notes;

    for (auto line : juce::StringArray::fromLines (juce::File (path).loadFileAsString()))
    {
        line = line.upToFirstOccurrenceOf ("#", false, false).trim();
        const auto fields = juce::StringArray::fromTokens (line, " \t", {});

        if (fields.size() < 3)
            continue;

        notes.push_back ({ fields[0].getIntValue(), fields[1].getDoubleValue(), fields[2].getDoubleValue(),
                           fields.size() > 3 ? fields[3].getIntValue() : -1 });
    }

    return notes;
}

template <typename NoteKind>
bool byPlace (const NoteKind& a, const NoteKind& b)
{
    return std::tie (a.startBeat, a.noteNumber) < std::tie (b.startBeat, b.noteNumber);
}
} // namespace

TEST (WalkedControls, LeftTheSketchWithTheWalksNotes)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    auto saved = nvtest::savedNotes();
    ASSERT_TRUE (saved.has_value()) << "the walk saved no sketch";
    auto expected = expectedNotes();
    std::sort (saved->begin(), saved->end(), byPlace<Note>);
    std::sort (expected.begin(), expected.end(), byPlace<MeantNote>);

    const auto same = [] (const Note& a, const MeantNote& b)
    {
        return a.noteNumber == b.noteNumber && std::abs (a.startBeat - b.startBeat) < 1.0e-3
               && std::abs (a.lengthBeats - b.lengthBeats) < 1.0e-3
               && (b.pitchPoints < 0 || (int) a.pitchPoints.size() == b.pitchPoints);
    };

    EXPECT_TRUE (std::equal (saved->begin(), saved->end(), expected.begin(), expected.end(), same))
        << "the walk meant " << expected.size() << " notes and left " << saved->size();

    for (const auto& n : *saved)
        if (std::none_of (expected.begin(), expected.end(), [&] (const MeantNote& e) { return same (n, e); }))
            ADD_FAILURE() << "a press reached the notes: pitch " << n.noteNumber << " at beat " << n.startBeat
                          << ", " << n.lengthBeats << " beats long";
}

// A walk that printed an audio file to notes (its .printed file: "LOW HIGH") must have left notes,
// every one of them between the two note numbers: what the file sang, and no press besides.
TEST (WalkedControls, LeftPrintedNotesWithinTheirRange)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("NV_E2E_EXPECTED_PRINTED", {});

    if (path.isEmpty())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    const auto range = juce::StringArray::fromTokens (juce::File (path).loadFileAsString().trim(), true);
    ASSERT_EQ (range.size(), 2) << path << " holds no \"LOW HIGH\"";
    const int low = range[0].getIntValue(), high = range[1].getIntValue();

    const auto saved = nvtest::savedNotes();
    ASSERT_TRUE (saved.has_value()) << "the walk saved no sketch";
    EXPECT_FALSE (saved->empty()) << "the print left no notes";

    for (const auto& n : *saved)
        EXPECT_TRUE (n.noteNumber >= low && n.noteNumber <= high)
            << "a note outside " << low << ".." << high << ": pitch " << n.noteNumber << " at beat " << n.startBeat;
}

TEST (WalkedControls, LeftTheRoutesTheWalkMade)
{
    // One route a line: "target outMin outMax" and then the curve's points as "x y" pairs.
    const auto path = juce::SystemStats::getEnvironmentVariable ("NV_E2E_EXPECTED_ROUTES", {});

    if (path.isEmpty())
        GTEST_SKIP() << "run by walk_controls_e2e.sh for a table with routes";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "the walk saved no sketch";
    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto& routes = rig.processor.triggerModRoutes;

    size_t index = 0;

    for (auto line : juce::StringArray::fromLines (juce::File (path).loadFileAsString()))
    {
        line = line.upToFirstOccurrenceOf ("#", false, false).trim();
        const auto fields = juce::StringArray::fromTokens (line, " \t", {});

        if (fields.size() < 3)
            continue;

        ASSERT_LT (index, routes.size()) << "the walk left " << routes.size() << " routes";
        const auto& route = routes[index];
        EXPECT_EQ (route.target, fields[0].getIntValue()) << "route " << index;
        EXPECT_DOUBLE_EQ (route.outMin, fields[1].getDoubleValue()) << "route " << index;
        EXPECT_DOUBLE_EQ (route.outMax, fields[2].getDoubleValue()) << "route " << index;
        ASSERT_EQ ((int) route.curve.size() * 2, fields.size() - 3) << "route " << index;

        for (size_t k = 0; k < route.curve.size(); ++k)
        {
            EXPECT_DOUBLE_EQ (route.curve[k].time, fields[3 + 2 * (int) k].getDoubleValue()) << "route " << index;
            EXPECT_DOUBLE_EQ (route.curve[k].value, fields[4 + 2 * (int) k].getDoubleValue()) << "route " << index;
        }

        ++index;
    }

    EXPECT_EQ (index, routes.size()) << "the walk left more routes than it meant";
}

namespace
{
/** A take a walk's table meant the Perform tool to record: at most maxPoints pitch points with a
    hold (two neighbours of equal value) among them, or one pitch LFO of cycles ± within. */
struct MeantTake
{
    int maxPoints = -1;
    double cycles = 0.0, within = 0.0;
};

/** The takes a walk's table meant to make, in order: "hold MAX_POINTS" or "lfo CYCLES WITHIN" a
    line ('#' starts a comment). */
std::vector<MeantTake> expectedTakes (const juce::File& file)
{
    std::vector<MeantTake> takes;

    for (auto line : juce::StringArray::fromLines (file.loadFileAsString()))
    {
        line = line.upToFirstOccurrenceOf ("#", false, false).trim();
        const auto fields = juce::StringArray::fromTokens (line, " \t", {});

        if (fields.size() == 2 && fields[0] == "hold")
            takes.push_back ({ fields[1].getIntValue() });
        else if (fields.size() == 3 && fields[0] == "lfo")
            takes.push_back ({ -1, fields[1].getDoubleValue(), fields[2].getDoubleValue() });
    }

    return takes;
}

bool holds (const Note& take)
{
    const auto& points = take.pitchPoints;
    return std::adjacent_find (points.begin(), points.end(), [] (const CurvePoint& a, const CurvePoint& b) {
        return a.value == b.value;
    }) != points.end();
}
} // namespace

// The takes the Perform tool recorded, cleaned up as they landed: the sketch holds those notes and
// no other.
TEST (WalkedControls, LeftTheTakesTheWalkPerformed)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("NV_E2E_EXPECTED_TAKES", {});

    if (path.isEmpty())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    auto saved = nvtest::savedNotes();
    ASSERT_TRUE (saved.has_value()) << "the walk saved no sketch";
    std::sort (saved->begin(), saved->end(), byPlace<Note>);
    const auto expected = expectedTakes (juce::File (path));
    ASSERT_EQ (saved->size(), expected.size()) << "the walk meant " << expected.size() << " takes";

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& take = (*saved)[i];
        const auto& meant = expected[i];
        SCOPED_TRACE ("take " + std::to_string (i + 1) + " at beat " + std::to_string (take.startBeat));
        std::cout << "take " << i + 1 << ": beat " << take.startBeat << ", " << take.lengthBeats << " beats, "
                  << take.pitchPoints.size() << " pitch points";

        for (const auto& lfo : take.pitchLfos)
            std::cout << ", a pitch LFO of " << lfo.cycles << " cycles";

        std::cout << std::endl;

        if (meant.maxPoints >= 0)
        {
            EXPECT_LE ((int) take.pitchPoints.size(), meant.maxPoints);
            EXPECT_TRUE (holds (take)) << "no two neighbouring pitch points of equal value";
            EXPECT_TRUE (take.pitchLfos.empty());
        }
        else
        {
            ASSERT_EQ (take.pitchLfos.size(), 1u);
            EXPECT_NEAR (take.pitchLfos.front().cycles, meant.cycles, meant.within);
        }
    }
}

// The values a walk's presses must have left saved at its quit (its .saved file): preferences
// in the app's settings.json, and values of the saved sketch, each an XPath expression read from
// its root element as text ("@midiOutputMode", "count(TriggerCues/Cue)").
TEST (WalkedControls, LeftTheValuesTheWalkSet)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("NV_E2E_EXPECTED_SAVED", {});

    if (path.isEmpty())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    const auto preferences = juce::JSON::parse (
        juce::File (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_PREFERENCES", {})));
    const auto state = nvtest::savedPluginState();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr) << "the walk saved no sketch";
    pugi::xml_document sketch;
    const auto text = xml->toString();
    ASSERT_TRUE (sketch.load_string (text.toRawUTF8()));
    int checked = 0;

    for (auto line : juce::StringArray::fromLines (juce::File (path).loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line.upToFirstOccurrenceOf ("#", false, false), " \t", {});

        if (fields.size() != 3)
            continue;

        SCOPED_TRACE ((fields[0] + " " + fields[1]).toStdString());
        ++checked;

        if (fields[0] == "preference")
            EXPECT_EQ (preferences.getProperty (juce::Identifier (fields[1]), {}).toString(), fields[2]);
        else if (fields[0] == "state")
            EXPECT_EQ (pugi::xpath_query (fields[1].toRawUTF8()).evaluate_string (sketch.document_element()),
                       fields[2].toStdString());
        else
            ADD_FAILURE() << "neither a preference nor the state";
    }

    EXPECT_GT (checked, 0) << "the .saved file names no value";
}
