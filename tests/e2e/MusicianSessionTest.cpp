#include "app/ChooserNameBox.h"
#include "app/SavedNotes.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "editor/audioexport/ExportAudioOptionsPanel.h"
#include "editor/audioexport/HouseModal.h"
#include "roll/commands/ExportPanelLayout.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "roll/view/PianoRollEditor.h"
#include "roll/view/frame/RollTopStrip.h"
#include "roll/view/state/RollPanelState.h"
#include "transforms/QuantizeDialog.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "ui/foundation/ConfirmDialog.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/SketchOpenDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <utility>
#include <vector>

// The musician's session (musician_session_e2e.sh): one run of the standalone app that draws eight
// notes, bends one, boxes four, transposes, quantizes, gives one an LFO, copies the four two bars
// later, sets the tempo, saves, clears the workspace, opens the sketch again, exports MIDI and
// audio, and undoes everything and redoes it. Here the test binary says where each press lands,
// as the editor lays out a window of the app's first size (content pixels), and checks the sketch
// each step left behind against the step before it.

namespace
{
/** The session's notes: one a beat from the second bar on, rising; the third is drawn a beat
    early and moved free of the grid to a little after its beat, so that quantizing has work. */
constexpr double kSessionFirstBeat = 4.0;
constexpr int kSessionPitches[] = { 50, 52, 53, 55, 57, 59, 60, 62 };
constexpr int kLateNote = 2;
constexpr double kLateBy = 0.05;
/** The note the Point tool bends, two semitones up at its middle. */
constexpr int kBentNote = 6;
constexpr double kBendSemitones = 2.0;
/** The box takes the first four notes; the arrow keys lift them a whole tone. */
constexpr int kBoxedNotes = 4;
constexpr int kTransposeSteps = 2;
constexpr double kPasteOffsetBeats = 8.0;
constexpr double kSessionBpm = 96.0;
constexpr double kQuantizeStrength = 0.8;
constexpr double kRenderTailSeconds = 2.0;

double beatOfSessionNote (int i) { return kSessionFirstBeat + i; }

using NamedPoint = std::pair<std::string, juce::Point<int>>;

juce::String sessionEnvironment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

/** The notes of a sketch file, as the standalone app's processor reads them, in time order. */
std::vector<Note> notesOfSketchFile (const juce::String& path)
{
    juce::MemoryBlock bytes;

    if (path.isEmpty() || ! juce::File (path).loadFileAsData (bytes))
        return {};

    auto notes = nvtest::notesOfState (bytes);
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
    {
        return a.startBeat != b.startBeat ? a.startBeat < b.startBeat : a.noteNumber < b.noteNumber;
    });
    return notes;
}

bool isBoxed (const Note& n) { return n.startBeat < kSessionFirstBeat + kBoxedNotes; }

double largestBend (const Note& n)
{
    double most = 0.0;

    for (const auto& p : n.pitchPoints)
        most = std::max (most, std::abs (p.value));

    return most;
}

/** Whether two notes agree in what the session can change: place, pitch, length, curve, LFOs. */
::testing::AssertionResult sameNote (const Note& a, const Note& b)
{
    if (a.noteNumber != b.noteNumber || std::abs (a.startBeat - b.startBeat) > 1e-6
        || std::abs (a.lengthBeats - b.lengthBeats) > 1e-6 || a.pitchPoints.size() != b.pitchPoints.size()
        || a.pitchLfos.size() != b.pitchLfos.size() || std::abs (largestBend (a) - largestBend (b)) > 1e-6)
        return ::testing::AssertionFailure() << "pitch " << a.noteNumber << " at beat " << a.startBeat << " for "
                                             << a.lengthBeats << " (" << a.pitchPoints.size() << " points, "
                                             << a.pitchLfos.size() << " LFOs) against pitch " << b.noteNumber
                                             << " at beat " << b.startBeat << " for " << b.lengthBeats << " ("
                                             << b.pitchPoints.size() << " points, " << b.pitchLfos.size() << " LFOs)";
    return ::testing::AssertionSuccess();
}

void expectSameNotes (const std::vector<Note>& now, const std::vector<Note>& before)
{
    ASSERT_EQ (now.size(), before.size());

    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_TRUE (sameNote (now[i], before[i])) << "note " << i;
}

/** The roll's row middle of a pitch, in roll pixels. */
int rowMiddle (PianoRollEditor& roll, int pitch)
{
    return juce::roundToInt ((roll.pitchToY (pitch) + roll.pitchToY (pitch - 1)) / 2.0f);
}

/** "NV_E2E_SESSION={"name":[x,y],...}" on one line. */
void printSessionPoints (const std::vector<NamedPoint>& points)
{
    std::cout << "NV_E2E_SESSION={";

    for (size_t i = 0; i < points.size(); ++i)
        std::cout << (i == 0 ? "" : ",") << '"' << points[i].first << "\":[" << points[i].second.x << ','
                  << points[i].second.y << ']';

    std::cout << '}' << std::endl;
}

} // namespace

TEST (MusicianSession, SaysWhereToPress)
{
    if (sessionEnvironment ("NV_E2E_PRINT_POINTS").isEmpty())
        GTEST_SKIP() << "asked by musician_session_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    editor.createComponentSnapshot (editor.getLocalBounds());

    const auto rollOrigin = editor.getLocalArea (&roll, roll.getLocalBounds()).getPosition();
    const auto grid = juce::Rectangle<int> (roll.view.keyboardWidth, roll.view.gridTop, roll.getWidth() - roll.view.keyboardWidth,
                                            roll.getHeight() - roll.view.gridTop);
    std::vector<NamedPoint> points;
    const auto inRoll = [&points, rollOrigin] (const std::string& name, juce::Point<int> p) { points.emplace_back (name, p + rollOrigin); };
    const auto inGrid = [&] (const std::string& name, double beat, int pitch)
    {
        const juce::Point<int> p (juce::roundToInt (roll.beatToX (beat)), rowMiddle (roll, pitch));
        ASSERT_TRUE (grid.contains (p)) << name << " lies outside the grid the window shows first";
        inRoll (name, p);
    };
    const auto inEditor = [&points] (const std::string& name, juce::Point<int> p) { points.emplace_back (name, p); };

    // The toolbar and the tool strip.
    inEditor ("file", editor.getLocalArea (&editor.fileButton, editor.fileButton.getLocalBounds()).getCentre());
    inEditor ("tempo", editor.getLocalArea (&editor.bpmDisplay, editor.bpmDisplay.getLocalBounds()).getCentre());
    const char* const toolNames[] = { "tool_pencil", "tool_point", "tool_select" };

    for (int i = 0; i < 3; ++i)
        inRoll (toolNames[i], RollTopStrip::toolButtonBounds (roll.getWidth(), roll.view.barStripHeight, Settings::get().getUiScale(), i)
                                  .getSmallestIntegerContainer().getCentre());

    // The eight Pencil clicks, a little after each beat (the click snaps back to it); the late
    // note is drawn a beat early, then pressed in its middle and moved 1 + kLateBy beats.
    for (int i = 0; i < 8; ++i)
        inGrid ("note" + std::to_string (i), beatOfSessionNote (i) - (i == kLateNote ? 1.0 : 0.0) + 0.1, kSessionPitches[i]);

    inGrid ("move_from", beatOfSessionNote (kLateNote) - 0.5, kSessionPitches[kLateNote]);
    inGrid ("move_to", beatOfSessionNote (kLateNote) + 0.5 + kLateBy, kSessionPitches[kLateNote]);

    // The bend: the note chosen, a point added at its middle with Alt, the point pulled up.
    inGrid ("bend_note", beatOfSessionNote (kBentNote) + 0.25, kSessionPitches[kBentNote]);
    inGrid ("bend_from", beatOfSessionNote (kBentNote) + 0.5, kSessionPitches[kBentNote]);
    inGrid ("bend_to", beatOfSessionNote (kBentNote) + 0.5, kSessionPitches[kBentNote] + (int) kBendSemitones);

    // The box: from empty grid above and left of the first note to below the first and into the
    // fourth, under the row of the fifth and short of its start (a box takes every note it touches).
    const auto box = [&] (const std::string& name, int lift)
    {
        inGrid (name + "_from", kSessionFirstBeat - 0.5, kSessionPitches[kBoxedNotes - 1] + lift + 1);
        inGrid (name + "_to", kSessionFirstBeat + kBoxedNotes - 0.1, kSessionPitches[0] + lift - 1);
    };
    box ("box", 0);
    // The same four boxed again after the LFO, a whole tone higher; the view followed them up.
    const auto firstScroll = roll.view.scrollY;
    roll.view.scrollY -= (float) kTransposeSteps;
    box ("rebox", kTransposeSteps);
    roll.view.scrollY = firstScroll;

    // The dialogs the transforms open, where the roll places them.
    const auto quantize = placeTransformDialog (TransformDialogKind::quantize, roll.getWidth(), roll.getHeight(), 1.0f);
    inRoll ("quantize_apply", quantize.getPosition() + QuantizeDialog::getLayout().apply.getCentre().roundToInt());
    LFODialog lfo;
    const auto lfoPlace = placeTransformDialog (TransformDialogKind::lfo, roll.getWidth(), roll.getHeight(), 1.0f);
    lfo.setBounds (lfoPlace);
    inRoll ("lfo_apply", lfoPlace.getPosition() + lfo.applyButton.getBounds().getCentre());

    // The ruler two bars after the boxed notes, where the paste lands, and a beat and a half
    // further on: a range drawn between them puts the play marker at its start. The corner left
    // of the ruler, which takes a press without effect (the roll has the keys then).
    const int rulerY = (roll.view.barStripHeight + roll.view.gridTop) / 2;
    inRoll ("paste_to", { juce::roundToInt (roll.beatToX (kSessionFirstBeat + kPasteOffsetBeats + 1.5)), rulerY });
    inRoll ("paste_at", { juce::roundToInt (roll.beatToX (kSessionFirstBeat + kPasteOffsetBeats + 0.05)), rulerY });
    inRoll ("quiet_corner", { roll.view.keyboardWidth / 2, (roll.view.barStripHeight + roll.view.gridTop) / 2 });

    // The questions and cards over the whole window.
    ConfirmDialog newWorkspace ("New Workspace?", {}, "New Workspace", true, "Cancel");
    newWorkspace.setBounds (editor.getLocalBounds());
    inEditor ("new_workspace_confirm", newWorkspace.getConfirmButtonBounds().getCentre().roundToInt());
    SketchOpenDialog opening ("session");
    opening.setBounds (editor.getLocalBounds());
    inEditor ("open_everything", opening.getRowBounds (SketchOpenDialog::answerEverything - 1).getCentre().roundToInt());

    const auto panel = roll.getExportPanelBounds();
    inRoll ("export_midi_tab", panel.getPosition() + ExportPanelLayout::tab (ExportPanelLayout::kMidiTab).getCentre());
    inRoll ("export_audio_tab", panel.getPosition() + ExportPanelLayout::tab (ExportPanelLayout::kAudioTab).getCentre());
    inRoll ("export_mpe", panel.getPosition() + ExportPanelLayout::mpeRow.getCentre());
    inRoll ("export_action", panel.getPosition() + ExportPanelLayout::action.getCentre());
    HouseModal render ("Export Audio", std::make_unique<ExportAudioOptionsPanel> (editor.audioExport), "Render", "Cancel");
    render.setBounds (editor.getLocalBounds());
    inEditor ("render", render.getConfirmArea().getCentre().roundToInt());

    // The framework's file dialogs, in their own pixels.
    points.emplace_back ("save_box", nvtest::chooserNameBox (FileChooserModes::saveFileAskingToReplace, "Save Sketch").getCentre());
    points.emplace_back ("open_box", nvtest::chooserNameBox (FileChooserModes::openFile, "Open Sketch").getCentre());
    ASSERT_NE (points.back().second, juce::Point<int>()) << "the dialog has no file name box";

    printSessionPoints (points);
}

TEST (MusicianSession, EachStepLeftTheSketchItMeant)
{
    const auto step = sessionEnvironment ("NV_E2E_STEP");
    if (step.isEmpty())
        GTEST_SKIP() << "run by musician_session_e2e.sh after each step";

    const auto now = step == "quit" ? [] {
        auto saved = nvtest::savedNotes().value_or (std::vector<Note>());
        std::sort (saved.begin(), saved.end(), [] (const Note& a, const Note& b)
        {
            return a.startBeat != b.startBeat ? a.startBeat < b.startBeat : a.noteNumber < b.noteNumber;
        });
        return saved;
    }() : notesOfSketchFile (sessionEnvironment ("NV_E2E_SKETCH"));
    const auto before = notesOfSketchFile (sessionEnvironment ("NV_E2E_PREVIOUS_SKETCH"));
    const auto saved = notesOfSketchFile (sessionEnvironment ("NV_E2E_SAVED_SKETCH"));

    const std::map<juce::String, std::function<void()>> checks {
        { "draw", [&]
          {
              ASSERT_EQ (now.size(), 8u);

              for (int i = 0; i < 8; ++i)
              {
                  const auto& n = now[(size_t) i];
                  EXPECT_EQ (n.noteNumber, kSessionPitches[i]) << i;
                  EXPECT_NEAR (n.lengthBeats, 1.0, 1e-9) << i;
                  EXPECT_TRUE (n.pitchPoints.empty()) << i;

                  if (i == kLateNote)
                      EXPECT_NEAR (n.startBeat - beatOfSessionNote (i), kLateBy, 0.03) << "moved free of the grid";
                  else
                      EXPECT_DOUBLE_EQ (n.startBeat, beatOfSessionNote (i)) << i;
              }
          } },
        { "bend", [&]
          {
              ASSERT_EQ (now.size(), before.size());

              for (size_t i = 0; i < now.size(); ++i)
              {
                  EXPECT_EQ (now[i].noteNumber, before[i].noteNumber);
                  EXPECT_DOUBLE_EQ (now[i].startBeat, before[i].startBeat);

                  if ((int) i == kBentNote)
                      EXPECT_NEAR (largestBend (now[i]), kBendSemitones, 0.5) << "the bent note's curve";
                  else
                      EXPECT_EQ (largestBend (now[i]), 0.0) << "note " << i << " is bent too";
              }
          } },
        // The box only selects: the notes stay as they were.
        { "box", [&] { expectSameNotes (now, before); } },
        { "transpose", [&]
          {
              ASSERT_EQ (now.size(), before.size());

              for (size_t i = 0; i < now.size(); ++i)
              {
                  EXPECT_DOUBLE_EQ (now[i].startBeat, before[i].startBeat);
                  EXPECT_EQ (now[i].noteNumber, before[i].noteNumber + (isBoxed (before[i]) ? kTransposeSteps : 0)) << i;
              }
          } },
        { "quantize", [&]
          {
              ASSERT_EQ (now.size(), before.size());

              for (size_t i = 0; i < now.size(); ++i)
              {
                  const double was = before[i].startBeat;
                  const double want = isBoxed (before[i]) ? was + kQuantizeStrength * (std::round (was) - was) : was;
                  EXPECT_NEAR (now[i].startBeat, want, 1e-6) << "note " << i << " was at " << was;
                  EXPECT_EQ (now[i].noteNumber, before[i].noteNumber);
              }

              EXPECT_NE (now[kLateNote].startBeat, before[kLateNote].startBeat) << "the late note did not move";
          } },
        { "lfo", [&]
          {
              ASSERT_EQ (now.size(), before.size());
              int withLfo = 0;

              for (size_t i = 0; i < now.size(); ++i)
              {
                  EXPECT_EQ (now[i].noteNumber, before[i].noteNumber);
                  EXPECT_NEAR (now[i].startBeat, before[i].startBeat, 1e-9);

                  if (! now[i].pitchLfos.empty())
                  {
                      ++withLfo;
                      EXPECT_TRUE (isBoxed (now[i])) << "the LFO went to a note outside the box";
                      EXPECT_FALSE (now[i].pitchLfos[0].generatedPoints.empty()) << "the LFO is not live on its note";
                  }
              }

              EXPECT_EQ (withLfo, 1) << "the dialog applies to the first selected note";
          } },
        { "paste", [&]
          {
              ASSERT_EQ (now.size(), before.size() + kBoxedNotes);
              std::vector<Note> copies, rest;

              for (const auto& n : now)
                  (n.startBeat >= kSessionFirstBeat + kPasteOffsetBeats ? copies : rest).push_back (n);

              expectSameNotes (rest, before);
              ASSERT_EQ (copies.size(), (size_t) kBoxedNotes);

              for (size_t i = 0; i < copies.size(); ++i)
              {
                  auto source = before[i];
                  source.startBeat += kPasteOffsetBeats;
                  EXPECT_TRUE (sameNote (copies[i], source)) << "copy " << i;
              }
          } },
        // The tempo is the app's, not the sketch's: the notes stay as they were.
        { "tempo", [&] { expectSameNotes (now, before); } },
        { "save", [&] { expectSameNotes (now, before); } },
        { "new_workspace", [&] { EXPECT_TRUE (now.empty()) << now.size() << " notes stayed"; } },
        { "open", [&] { ASSERT_FALSE (saved.empty()); expectSameNotes (now, saved); } },
        // The exports read the sketch and leave it as it is.
        { "export_midi", [&] { ASSERT_FALSE (saved.empty()); expectSameNotes (now, saved); } },
        { "render", [&] { ASSERT_FALSE (saved.empty()); expectSameNotes (now, saved); } },
        { "undo_all", [&] { EXPECT_TRUE (now.empty()) << now.size() << " notes stayed"; } },
        // Against the sketch before the undoing.
        { "redo_all", [&] { ASSERT_FALSE (before.empty()); expectSameNotes (now, before); } },
        { "undo_after_open", [&] { ASSERT_FALSE (saved.empty()); expectSameNotes (now, saved); } },
        { "quit", [&] { ASSERT_FALSE (saved.empty()); expectSameNotes (now, saved); } },
    };

    const auto check = checks.find (step);
    ASSERT_NE (check, checks.end()) << "no such step: " << step;
    check->second();
}

TEST (MusicianSession, ExportedTheSketchAsMidi)
{
    // One note a line, as the MIDI reader found it: pitch, start and length in beats, channel,
    // the pitch-wheel messages on its channel while it sounds that bend away from the middle, and
    // the farthest of them (-8192..8191).
    const juce::File table (sessionEnvironment ("NV_E2E_MIDI_NOTES"));
    if (table == juce::File())
        GTEST_SKIP() << "run by musician_session_e2e.sh";

    const auto saved = notesOfSketchFile (sessionEnvironment ("NV_E2E_SAVED_SKETCH"));
    // The bend range the Export card offers first, which the run leaves as it is.
    const double bendRange = RollPanelState().exportBendRange;
    juce::StringArray lines;
    table.readLines (lines);
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), (int) saved.size()) << table.loadFileAsString();

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (lines[i], "\t", {});
        ASSERT_EQ (fields.size(), 6) << lines[i];
        const auto& n = saved[(size_t) i];
        EXPECT_EQ (fields[0].getIntValue(), n.noteNumber) << lines[i];
        EXPECT_NEAR (fields[1].getDoubleValue(), n.startBeat, 0.002) << lines[i];
        EXPECT_NEAR (fields[2].getDoubleValue(), n.lengthBeats, 0.002) << lines[i];

        const bool curved = largestBend (n) > 0.0 || ! n.pitchLfos.empty();
        EXPECT_EQ (fields[4].getIntValue() > 0, curved) << "pitch " << n.noteNumber << " at beat " << n.startBeat
                                                        << ": its channel's bends do not follow its curve";

        // The Point tool's bend reaches its semitones on the note's own channel.
        if (largestBend (n) > 0.0 && n.pitchLfos.empty())
        {
            EXPECT_NEAR (fields[5].getDoubleValue() / 8192.0 * bendRange, largestBend (n), 0.05) << lines[i];
        }
    }

    EXPECT_NEAR (sessionEnvironment ("NV_E2E_MIDI_BPM").getDoubleValue(), kSessionBpm, 0.01) << "the file's tempo";
}

TEST (MusicianSession, RenderedTheSketchAtItsTempo)
{
    const auto seconds = sessionEnvironment ("NV_E2E_WAV_SECONDS");
    if (seconds.isEmpty())
        GTEST_SKIP() << "run by musician_session_e2e.sh";

    const auto saved = notesOfSketchFile (sessionEnvironment ("NV_E2E_SAVED_SKETCH"));
    ASSERT_FALSE (saved.empty());
    double lastEnd = 0.0;

    for (const auto& n : saved)
        lastEnd = std::max (lastEnd, n.getEndBeat());

    // The render runs from the sketch's start to its end, at least the notes, plus the tail.
    const double notesSeconds = lastEnd * 60.0 / kSessionBpm;
    EXPECT_GE (seconds.getDoubleValue(), notesSeconds + kRenderTailSeconds - 0.01) << "shorter than the notes at 96 BPM";
    EXPECT_LE (seconds.getDoubleValue(), (lastEnd + 16.0) * 60.0 / kSessionBpm + kRenderTailSeconds + 0.01);
    EXPECT_EQ (sessionEnvironment ("NV_E2E_WAV_RATE").getIntValue(), 48000);
    EXPECT_EQ (sessionEnvironment ("NV_E2E_WAV_CHANNELS").getIntValue(), 2);
    EXPECT_GT (sessionEnvironment ("NV_E2E_WAV_PEAK").getDoubleValue(), 0.001) << "the render is silent";
}
