/*
 * Puts a batch of notes into the roll's store behind a single undo entry: each one is added,
 * finished as a take and selected by its new id, then the view is refreshed once for the batch.
 */
#include "voice/takes/ExtractedScanNotes.h"

#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"

void addExtractedScanNotes (PianoRollEditor* roll, std::vector<Note> notes)
{
    if (roll == nullptr || roll->noteStore == nullptr || notes.empty())
        return;

    auto& store = *roll->noteStore;
    store.pushUndo();
    roll->selection.selectedNoteIds.clear();

    for (auto& note : notes)
    {
        const int id = store.addNoteWithData (std::move (note));
        roll->finishRecordedTake (id, true, false);
        roll->selection.selectedNoteIds.insert (id);
    }

    roll->syncNoteCache();
    roll->repaintRoll();
    // The loop moved from the elements, not the vector, so its size is still the number added.
    roll->showBanner (juce::String ((int) notes.size()) + " notes extracted", "Cleaned like a voice take - undo to revert");
}
