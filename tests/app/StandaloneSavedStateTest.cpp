#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/PianoRollEditor.h"

#include <gtest/gtest.h>

// The check of the end-to-end drawing run (tests/app/standalone_draw_note_e2e.sh): the state the
// standalone app saved on quit, read back through the plug-in state document, holds the one note
// the run dragged, at the pitch and start under the drag's end. Without the run's settings file
// there is nothing to check.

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

    NorvalentoAudioProcessor processor;
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto notes = processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 1u);

    // Where the drag ended, on a roll of the window's size with the view the state saved.
    const auto drag = numbersFromEnvironment ("NV_E2E_DRAG", { 400, 300, 500, 260 });
    const auto size = numbersFromEnvironment ("NV_E2E_ROLL_SIZE", { 1000, 600 });
    ASSERT_EQ (drag.size(), 4u);
    ASSERT_EQ (size.size(), 2u);

    PianoRollEditor roll (processor.noteStore);
    roll.setSize (size[0], size[1]);
    roll.view.zoomX = processor.viewZoomX;
    roll.view.zoomY = processor.viewZoomY;
    roll.view.scrollX = processor.viewScrollX;
    roll.view.scrollY = processor.viewScrollY;

    const auto x = static_cast<float> (drag[2]);
    const auto y = static_cast<float> (drag[3]);
    EXPECT_EQ (notes.front().noteNumber, roll.yToPitch (y));
    EXPECT_NEAR (notes.front().startBeat, std::max (0.0, roll.snapTime (roll.xToBeat (x), false)), 1e-6);
}
