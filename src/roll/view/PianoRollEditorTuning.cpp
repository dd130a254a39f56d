// The active microtonal tuning: loading the chosen one and retuning notes to it.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/view/RollSubsystems.h"

void PianoRollEditor::loadActiveTuning()
{
    // Listed anew on every call, so a custom tuning file added meanwhile counts.
    const auto tunings = getSubsystems().listTunings();

    if (juce::isPositiveAndBelow (scale.activeTuningIndex, static_cast<int> (tunings.size())))
    {
        scale.activeTuning = tunings[(size_t) scale.activeTuningIndex];
        scale.hasActiveTuning = true;
    }
    else
    {
        scale.hasActiveTuning = false;
    }
}

void PianoRollEditor::snapNoteToTuning (const std::set<int>& ids)
{
    // An equal division of its own already is the tuning.
    if (isPitchDivisionActive() || ! scale.tuningSnapEnabled || ids.empty())
        return;

    if (! scale.hasActiveTuning)
        loadActiveTuning();

    if (! scale.hasActiveTuning)
        return;

    // Every note is retuned against the notes as they were before any of them changed.
    const auto notes = noteStore->copyNotes();

    for (const int id : ids)
        noteStore->applyTuningToNote (id, scale.activeTuning, notes, scale.tuningRefHz, getTuningRootOverride());
}

RollSubsystems& PianoRollEditor::getSubsystems() const noexcept
{
    return subsystems != nullptr ? *subsystems : RollSubsystems::standard();
}
