#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

// The check of the note menu's end-to-end run (tests/app/standalone_note_menu_e2e.sh): the note it
// drew and deleted through its menu is gone from the state the app saved on quit. Without the
// run's settings file there is nothing to check.

TEST (StandaloneSavedNoteMenu, HoldsNoNote)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_note_menu_e2e.sh";

    const auto state = nvtest::savedPluginState();

    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_TRUE (rig.processor.noteStore.copyNotes().empty());
}
