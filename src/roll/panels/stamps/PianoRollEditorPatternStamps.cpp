// The Stamp tool's pattern placement and the custom-chord builder's presses.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/panels/stamps/StampLibrary.h"

#include <algorithm>

void PianoRollEditor::placePatternStamp (double beat, int pitch)
{
    const auto* pattern = StampLibrary::getInstance().getStamp (stamp.stampPatternIndex);

    if (pattern == nullptr || pattern->notes.empty() || noteStore == nullptr)
        return;

    noteStore->pushUndo();
    noteStore->beginBatch();
    selection.selectedNoteIds.clear();
    selection.focusNoteId = -1;

    for (const auto& source : pattern->notes)
    {
        Note note;
        note.noteNumber = juce::jlimit (0, 127, pitch + source.pitchOffset);
        note.startBeat = std::max (0.0, beat + source.beatOffset);
        note.lengthBeats = source.lengthBeats;
        note.velocity = source.velocity;
        note.microPitch = source.microPitch;
        note.pitchPoints = source.pitchPoints;

        // The stamp's expression replaces the defaults, as if drawn; a curve it has none of
        // starts flat at the default.
        note.pressurePoints = source.pressure;
        note.slidePoints = source.slide;
        note.panPoints = source.pan;
        note.pressureEdited = ! source.pressure.empty();
        note.slideEdited = ! source.slide.empty();
        note.panEdited = ! source.pan.empty();
        note.ensurePressureDefault();
        note.ensureSlideDefault();
        note.ensurePanDefault();

        const int id = noteStore->addNoteWithData (std::move (note));
        selection.selectedNoteIds.insert (id);

        if (selection.focusNoteId < 0)
            selection.focusNoteId = id;
    }

    noteStore->endBatch();
    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::promptCustomChordName (float, float)
{
    // The builder's card is drawn by the panel; until it is, a press leaves the builder.
    stamp.customChordDraw = false;
    stamp.customChordDragging = false;
    repaintRoll();
}

void PianoRollEditor::updateStampDrag (float, float) {}

