#pragma once

#include "model/NoteIdSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class NoteStore;
class PianoRollEditor;

/** What the answers of the roll's small menus and boxes do to the notes: the ghost note menu, the
    Note Design panel's CC Lane picker, "Set Pitch", the pattern browser's tag box; and the roll's
    cursor modes. Every answer that arrives later holds the roll weakly and does nothing once the
    roll is gone; an item the menu does not list, and 0 (dismissed), do nothing. Message thread
    only. */
namespace RollMenuAnswers
{
/** The ghost note menu: 1 unghosts the note and makes it the focused and only selected note, 2
    deletes it; either one undo step. */
void handleGhostNoteMenu (PianoRollEditor& roll, int noteId, int item);

/** One item per CC lane of the store (lane id + 1, ticked for the note's current lane), or a
    disabled "(No CC lanes)". */
juce::PopupMenu buildDesignLaneMenu (const PianoRollEditor& roll, int currentLaneId);
/** The picked lane becomes the expression lane of the panel's note and of the selected notes,
    one undo step; the panel's "Default" switch turns off. Shown by the panel's "CC Lane: " row. */
void handleDesignLaneMenu (PianoRollEditor& roll, int noteId, const NoteIdSet& selectedIds, int item);
void showDesignLaneMenu (PianoRollEditor& roll, int noteId, const NoteIdSet& selectedIds,
                         juce::Point<int> screenPosition);

/** "Set Pitch": asks for a pitch ("G#5", "C4 +40", "Eb3 -20"), prefilled with the first note's. */
void showSetPitchBox (PianoRollEditor& roll, const std::vector<int>& noteIds);
/** The box's answer: every note is set at the pitch (setNotePitch). One undo step; text that is
    no pitch changes nothing and records nothing (false). */
bool applySetPitchText (PianoRollEditor& roll, const std::vector<int>& noteIds, const juce::String& text);
/** Sets a note at an absolute pitch in semitones: it takes the nearest key (0..127) as its note
    number, so that it sits on the row it sounds on; a pitch curve lies flat at the rest, each
    point at its own time; a plain note keeps its micro-pitch. Records no undo step. */
void setNotePitch (NoteStore& store, int noteId, double pitch);

/** The "+ Add" chip of the pattern browser's tags: "Enter tag name:"; the trimmed tag, in lower
    case, is appended (a repeat too, a blank never). */
void promptForLowerCaseTag (PianoRollEditor& roll);
bool addLowerCaseTag (PianoRollEditor& roll, const juce::String& text);

/** The cursor of a cursor mode: 1 .. 6 the roll's pencil, point, select, cut, brush and second
    brush cursors, 7 the crosshair, anything else the default. Set only when it differs. */
juce::MouseCursor cursorForMode (const PianoRollEditor& roll, int mode);
void applyCursorMode (PianoRollEditor& roll, int mode);
} // namespace RollMenuAnswers
