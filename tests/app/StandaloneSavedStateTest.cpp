#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

// The checks of the end-to-end runs (tests/app/standalone_*_e2e.sh): the state the standalone
// app saved on quit, read back through the plug-in state document, holds the notes the run drew,
// at the pitches and starts under the pointer as an editor opened on that state sees them, with the
// pitch points a double-click added when the run made one. Without the run's settings file there is
// nothing to check.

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

/** The plug-in state the run's app saved on quit, loaded into the rig's processor; false (with a
    failure) when there is none. */
bool loadSavedState (nvtest::EditorTestRig& rig, const juce::File& settingsFile)
{
    const auto settings = juce::parseXML (settingsFile);

    if (settings == nullptr)
    {
        ADD_FAILURE() << "the settings file is not XML";
        return false;
    }

    juce::String stateText;
    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "filterState")
            stateText = value->getStringAttribute ("val");

    juce::MemoryBlock state;

    if (! state.fromBase64Encoding (stateText) || state.isEmpty())
    {
        ADD_FAILURE() << "no saved plug-in state";
        return false;
    }

    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    return true;
}
} // namespace

TEST (StandaloneSavedState, HoldsTheDraggedNote)
{
    const juce::File settingsFile (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}));

    if (! settingsFile.existsAsFile())
        GTEST_SKIP() << "run by standalone_draw_note_e2e.sh";

    nvtest::EditorTestRig rig;
    ASSERT_TRUE (loadSavedState (rig, settingsFile));
    auto& processor = rig.processor;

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

TEST (StandaloneSavedState, HoldsTheCopiedNotes)
{
    const juce::File settingsFile (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}));

    if (! settingsFile.existsAsFile())
        GTEST_SKIP() << "run by standalone_copy_notes_e2e.sh";

    nvtest::EditorTestRig rig;
    ASSERT_TRUE (loadSavedState (rig, settingsFile));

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
