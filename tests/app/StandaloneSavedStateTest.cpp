#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"
#include "roll/view/frame/RollTopStrip.h"
#include "transforms/TuneDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

// The checks of the end-to-end runs (tests/app/standalone_*_e2e.sh): the state the standalone app
// saved on quit, read back through the plug-in state document. The drawing run's holds the one
// note it dragged, at the pitch and start under the drag's end as an editor opened on that state
// sees them, with the pitch points a double-click on it added when the run made one; the
// painted-controls run's holds no note and a view its wheel moved; the copying run's holds the
// notes it drew and their copies; the velocity run's two notes are at full velocity; the tuning
// run's E5 lies a just major third above its C5. Without a run's settings file there is nothing
// to check.

namespace
{
std::vector<int> numbersFromEnvironment (const char* name, std::vector<int> fallback)
{
    const auto text = juce::SystemStats::getEnvironmentVariable (name, {});

    if (text.isEmpty())
        return fallback;

    std::vector<int> numbers;
    for (const auto& part : juce::StringArray::fromTokens (text, ",", {}))
        numbers.push_back (part.getIntValue());

    return numbers;
}
} // namespace

TEST (StandaloneSavedState, HoldsTheDraggedNote)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_draw_note_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    auto& processor = rig.processor;
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto notes = processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 1u);

    // Where the drag ended, on the roll of an editor of the saved window size, with the view,
    // grid and snapping the state brings.
    const auto drag = numbersFromEnvironment ("NV_E2E_DRAG", { 400, 300, 500, 260 });
    const auto size = numbersFromEnvironment ("NV_E2E_ROLL_SIZE", { 1000, 600 });
    ASSERT_EQ (drag.size(), 4u);
    ASSERT_EQ (size.size(), 2u);

    auto& roll = rig.open().roll;
    EXPECT_EQ (roll.getWidth(), size[0]);
    EXPECT_EQ (roll.getHeight(), size[1]);

    const auto x = static_cast<float> (drag[2]);
    const auto y = static_cast<float> (drag[3]);
    EXPECT_EQ (notes.front().noteNumber, roll.yToPitch (y));
    EXPECT_NEAR (notes.front().startBeat, std::max (0.0, roll.snapTime (roll.xToBeat (x), false)), 1e-6)
        << "the beat under the drag's end: " << roll.xToBeat (x) << ", one pixel further: " << roll.xToBeat (x + 1.0f);

    // After a double-click on the note's middle: its curve's start, the new point and its end.
    const auto expectedPoints = juce::SystemStats::getEnvironmentVariable ("NV_E2E_POINTS", {});

    if (expectedPoints.isNotEmpty())
    {
        const auto& points = notes.front().pitchPoints;
        ASSERT_EQ (static_cast<int> (points.size()), expectedPoints.getIntValue());
        EXPECT_GT (points[1].time, 0.0);
        EXPECT_LT (points[1].time, 1.0);
    }
}

TEST (StandaloneSavedState, HoldsNoNoteAndTheWheeledView)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_painted_controls_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& processor = rig.processor;
    const float scrollYOfAFreshSketch = processor.viewScrollY;
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    EXPECT_TRUE (processor.noteStore.copyNotes().empty());
    EXPECT_NE (processor.viewScrollY, scrollYOfAFreshSketch);

    // The run clicked the controls it meant to: in an editor of the saved size, the points lie on
    // the first quick-bar button, the help button and the Settings button.
    auto& editor = rig.open();
    auto& roll = editor.roll;
    const auto size = numbersFromEnvironment ("NV_E2E_ROLL_SIZE", { 1000, 600 });
    ASSERT_EQ (size.size(), 2u);
    EXPECT_EQ (roll.getWidth(), size[0]);
    EXPECT_EQ (roll.getHeight(), size[1]);
    roll.createComponentSnapshot (roll.getLocalBounds());

    const auto point = [] (const char* name)
    {
        const auto xy = numbersFromEnvironment (name, {});
        return xy.size() == 2 ? juce::Point<int> (xy[0], xy[1]) : juce::Point<int> (-1, -1);
    };

    EXPECT_TRUE (roll.quickBar.quickBarButtonBounds[0].contains (point ("NV_E2E_QUICK_BAR").toFloat()));
    EXPECT_TRUE (roll.notices.helpButtonRect.contains (point ("NV_E2E_HELP_BUTTON").toFloat()));
    EXPECT_TRUE (editor.settingsButton.getBounds().contains (point ("NV_E2E_SETTINGS_BUTTON")));
}

TEST (StandaloneSavedState, HoldsTheCopiedNotes)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_copy_notes_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto clicks = numbersFromEnvironment ("NV_E2E_NOTES", { 400, 300, 520, 300 });
    const auto copy = numbersFromEnvironment ("NV_E2E_COPY", { 420, 300, 504, 300 });
    ASSERT_EQ (clicks.size(), 4u);
    ASSERT_EQ (copy.size(), 4u);

    // The notes under the clicks and the copies' move, as an editor on the saved state sees them.
    auto& roll = rig.open().roll;
    const auto f = [] (int v) { return static_cast<float> (v); };
    const double moved = roll.snapToGridDivision (roll.xToBeat (f (copy[2])) - roll.xToBeat (f (copy[0])));
    EXPECT_DOUBLE_EQ (moved, 2.0) << "the run's drag is meant as two beats";

    std::vector<std::pair<double, int>> expected;

    for (size_t i = 0; i < 4; i += 2)
    {
        const double start = std::max (0.0, roll.snapTime (roll.xToBeat (f (clicks[i])), false));
        const int pitch = roll.yToPitch (f (clicks[i + 1]));
        expected.emplace_back (start, pitch);
        expected.emplace_back (start + moved, pitch);
    }

    std::vector<std::pair<double, int>> saved;

    for (const auto& note : rig.processor.noteStore.copyNotes())
        saved.emplace_back (note.startBeat, note.noteNumber);

    std::sort (expected.begin(), expected.end());
    std::sort (saved.begin(), saved.end());
    EXPECT_EQ (saved, expected);
}

TEST (StandaloneSavedState, HoldsTheNotesLeftByUndo)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_undo_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto clicks = numbersFromEnvironment ("NV_E2E_NOTES", { 400, 300, 520, 260 });
    ASSERT_EQ (clicks.size(), 4u);

    auto& roll = rig.open().roll;
    const auto f = [] (int v) { return static_cast<float> (v); };
    std::vector<std::pair<double, int>> expected, saved;

    for (size_t i = 0; i < 4; i += 2)
        expected.emplace_back (std::max (0.0, roll.snapTime (roll.xToBeat (f (clicks[i])), false)), roll.yToPitch (f (clicks[i + 1])));

    for (const auto& note : rig.processor.noteStore.copyNotes())
    {
        saved.emplace_back (note.startBeat, note.noteNumber);
        EXPECT_DOUBLE_EQ (note.lengthBeats, 1.0);
    }

    std::sort (expected.begin(), expected.end());
    std::sort (saved.begin(), saved.end());
    EXPECT_EQ (saved, expected);
}

TEST (StandaloneSavedVelocities, HoldBothPaintedNotesAtFullVelocity)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_velocity_paint_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 2u);

    for (const auto& note : notes)
        EXPECT_EQ (note.velocity, 127) << "the note at beat " << note.startBeat;
}

TEST (StandaloneSavedState, HoldsTheStampedChord)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_stamp_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto notes = rig.processor.noteStore.copyNotes();

    auto& roll = rig.open().roll;
    const auto size = numbersFromEnvironment ("NV_E2E_ROLL_SIZE", { 1000, 600 });
    ASSERT_EQ (size.size(), 2u);
    EXPECT_EQ (roll.getWidth(), size[0]);
    EXPECT_EQ (roll.getHeight(), size[1]);

    // The run pressed the Stamp button (index 5 of the top strip's tool buttons).
    const auto button = numbersFromEnvironment ("NV_E2E_STAMP_BUTTON", { -1, -1 });
    const auto bounds = RollTopStrip::toolButtonBounds (roll.getWidth(), roll.view.barStripHeight, 1.0f, RollToolState::stampTool);
    EXPECT_TRUE (bounds.contains (static_cast<float> (button[0]), static_cast<float> (button[1])))
        << "the Stamp button lies at " << bounds.toString();

    // The default chord under the clicked cell: its row and the snapped beat.
    const auto cell = numbersFromEnvironment ("NV_E2E_CELL", { 400, 300 });
    const int row = roll.yToPitch (static_cast<float> (cell[1]));
    const double start = std::max (0.0, roll.snapTime (roll.xToBeat (static_cast<float> (cell[0])), false));

    std::vector<int> pitches;
    for (const auto& n : notes)
    {
        pitches.push_back (n.noteNumber);
        EXPECT_NEAR (n.startBeat, start, 1e-6);
    }
    std::sort (pitches.begin(), pitches.end());

    std::vector<int> expected;
    for (const int interval : roll.getCurrentStampIntervals())
        expected.push_back (row + interval);
    EXPECT_EQ (pitches, expected);
    EXPECT_FALSE (expected.empty());
}

TEST (StandaloneSavedState, HoldsTheTunedChord)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_tune_chord_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    // The run drew C5 and E5 at one beat, as an editor on the saved state sees its clicks.
    auto& roll = rig.open().roll;
    const auto clicks = numbersFromEnvironment ("NV_E2E_NOTES", {});
    ASSERT_EQ (clicks.size(), 4u);
    EXPECT_EQ (roll.yToPitch (static_cast<float> (clicks[1])), 60);
    EXPECT_EQ (roll.yToPitch (static_cast<float> (clicks[3])), 64);

    auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 2u);
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });
    EXPECT_EQ (notes[0].noteNumber, 60);
    EXPECT_EQ (notes[1].noteNumber, 64);
    EXPECT_EQ (notes[0].startBeat, notes[1].startBeat);
    EXPECT_TRUE (notes[0].pitchPoints.empty()) << "the root keeps its pitch";
    ASSERT_EQ (notes[1].pitchPoints.size(), 2u);
    EXPECT_EQ (notes[1].pitchPoints[0].time, 0.0);
    EXPECT_EQ (notes[1].pitchPoints[1].time, 1.0);
    EXPECT_NEAR (notes[1].pitchPoints[0].value, -0.137, 1e-9);
    EXPECT_NEAR (notes[1].pitchPoints[1].value, -0.137, 1e-9);

    // The click landed on "Apply Tuning" of the dialog Ctrl+T opens over that roll.
    const auto apply = numbersFromEnvironment ("NV_E2E_APPLY", {});
    ASSERT_EQ (apply.size(), 2u);
    roll.selection.selectedNoteIds = { notes[0].id, notes[1].id };
    roll.openTuneDialog();
    auto* dialog = dynamic_cast<TuneDialog*> (roll.dialogs.tuneDialog.get());
    ASSERT_NE (dialog, nullptr);
    const auto button = dialog->applyButton.getBounds() + dialog->getPosition();
    EXPECT_TRUE (button.contains (apply[0], apply[1])) << button.toString();
}

/** Prints, for standalone_tune_chord_e2e.sh, where on a fresh roll C5 and E5 are drawn at one
    beat and where "Apply Tuning" lies once the dialog is open over them: "x,y60,x,y64 ax,ay". */
TEST (StandaloneTuneChordPlaces, Print)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_PLACES", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_tune_chord_e2e.sh";

    nvtest::EditorTestRig rig;
    auto& roll = rig.open().roll;
    const int x = 400;
    // The middle of the pixels the roll itself reads as the row.
    const auto rowMiddle = [&roll] (int pitch)
    {
        int first = -1, last = -1;

        for (int y = 0; y < roll.getHeight(); ++y)
            if (roll.yToPitch ((float) y) == pitch)
                last = (first < 0 ? (first = y) : y);

        return (first + last) / 2;
    };
    const int y60 = rowMiddle (60);
    const int y64 = rowMiddle (64);
    ASSERT_EQ (roll.yToPitch ((float) y60), 60);
    ASSERT_EQ (roll.yToPitch ((float) y64), 64);

    const int a = rig.processor.noteStore.createNote (60, 0.0, 1.0);
    const int b = rig.processor.noteStore.createNote (64, 0.0, 1.0);
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { a, b };
    roll.openTuneDialog();
    auto* dialog = dynamic_cast<TuneDialog*> (roll.dialogs.tuneDialog.get());
    ASSERT_NE (dialog, nullptr);
    const auto apply = (dialog->applyButton.getBounds() + dialog->getPosition()).getCentre();

    std::cout << "PLACES " << x << "," << y60 << "," << x << "," << y64 << " " << apply.x << "," << apply.y << std::endl;
}
