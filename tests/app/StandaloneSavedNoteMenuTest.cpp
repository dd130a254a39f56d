#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

// The check of the note menu's end-to-end run (tests/app/standalone_note_menu_e2e.sh): the note it
// drew and deleted through its menu is gone from the state the app saved on quit. Without the
// run's settings file there is nothing to check.

TEST (StandaloneSavedNoteMenu, HoldsNoNote)
{
    const juce::File settingsFile (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}));

    if (settingsFile == juce::File())
        GTEST_SKIP() << "run by standalone_note_menu_e2e.sh";

    juce::MemoryBlock state;

    if (const auto settings = juce::parseXML (settingsFile))
        for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                state.fromBase64Encoding (value->getStringAttribute ("val"));

    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_TRUE (rig.processor.noteStore.copyNotes().empty());
}
