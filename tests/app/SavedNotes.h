#pragma once

#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"

#include <optional>
#include <vector>

namespace nvtest
{
/** The notes of a plug-in state (a sketch file's bytes), as the standalone app's processor reads
    them. */
inline std::vector<Note> notesOfState (const juce::MemoryBlock& state)
{
    EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    return rig.processor.noteStore.copyNotes();
}

/** The notes of the plug-in state the run saved, as the standalone app's processor reads them;
    nothing when the run saved no state. */
inline std::optional<std::vector<Note>> savedNotes()
{
    const auto state = savedPluginState();

    if (state.getSize() == 0)
        return std::nullopt;

    return notesOfState (state);
}
} // namespace nvtest
