#pragma once

#include "model/NoteIdSet.h"

class PianoRollEditor;

/** Commands that both the note menu and the selection menu offer, built once: each acts on the
    ids it is given, skipping notes gone since the menu opened. Message thread only. */
namespace RollSelectionCommands
{
/** Replaces every given note that has a pitch curve by plain notes stepping through the semitones
    its curve passes, and selects them; one undo step. */
void convertToStandardMidi (PianoRollEditor& roll, const NoteIdSet& noteIds);

/** Opens the Note Design panel on the note's colours (the theme's accent and its darker shade
    for a note without its own); the panel edits that note and the selected ones. */
void openNoteDesign (PianoRollEditor& roll, int noteId);
} // namespace RollSelectionCommands
