// The pitch grid changed to another number of equal divisions: the roll asks whether the existing
// notes follow it, and conforms them on the answer.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "ui/foundation/ConfirmDialog.h"

#include <cmath>

void PianoRollEditor::setPitchDivision()
{
    if (noteStore->copyNotes().empty())
        return;

    const auto name = scale.pitchDivisions == 12 ? juce::String ("12-TET")
                                                 : juce::String (scale.pitchDivisions) + "-EDO";

    // A second change while the first question is open replaces it; the first never answers.
    dismissConfirmDialog();

    auto dialog = std::make_unique<ConfirmDialog> (
        "Grid changed to " + name,
        "Keep everything sounding as it is, or conform existing notes to the nearest " + name
            + " degree?  Conform is one undoable step; pitch curves ride along unchanged.",
        "Conform notes", false, "Don't conform");

    // The answer comes from the dialog's own button: the dialog is only taken out of the roll
    // there, and deleted once that call has returned.
    dialog->onResult = [safeThis = juce::Component::SafePointer<PianoRollEditor> (this)] (bool conform)
    {
        conformToDivisionAnswer (safeThis, conform);
    };

    addAndMakeVisible (*dialog);
    dialog->setBounds (getLocalBounds());
    dialog->toFront (true);
    dialogs.confirmDialog = std::move (dialog);
}

void PianoRollEditor::conformNotesToPitchDivision()
{
    noteStore->pushUndo();

    // One publication for the whole change: the audio thread never plays a note with its new
    // number and its old micro-pitch.
    noteStore->beginBatch();

    for (const auto& note : noteStore->copyNotes())
    {
        const double exact = snapPitchToDivision (note.getExactPitch());
        const int row = juce::jlimit (0, 127, static_cast<int> (std::llround (exact)));

        // The pitch points are offsets from the note's pitch: they ride along.
        noteStore->moveNote (note.id, row, std::max (0.0, note.startBeat));
        noteStore->setMicroPitch (note.id, juce::jlimit (-0.5, 0.5, exact - row));
    }

    noteStore->endBatch();
    syncNoteCache();
    repaintRoll();
}
