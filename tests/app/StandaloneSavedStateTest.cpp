#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

// The check of the end-to-end drawing run (tests/app/standalone_draw_note_e2e.sh): the state the
// standalone app saved on quit, read back through the plug-in state document, holds the one note
// the run dragged, at the pitch and start under the drag's end as an editor opened on that state
// sees them, with the pitch points a double-click on it added when the run made one. Without the run's settings file there is nothing to check.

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
    const juce::File settingsFile (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}));

    if (! settingsFile.existsAsFile())
        GTEST_SKIP() << "run by standalone_draw_note_e2e.sh";

    const auto settings = juce::parseXML (settingsFile);
    ASSERT_NE (settings, nullptr);

    juce::String stateText;
    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "filterState")
            stateText = value->getStringAttribute ("val");

    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (stateText)) << "no saved plug-in state";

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
