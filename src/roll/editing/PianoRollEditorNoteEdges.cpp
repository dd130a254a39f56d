#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

// The edges of notes: trimming a start, resizing an end (with the end-point bend of a curved
// note), the end grip beside a selected curved note, and the click in its extension zone that
// draws a following note.

bool PianoRollEditor::pressNoteEdges (const RollPress&)                     { return false; }
bool PianoRollEditor::pressResizeFromBody (const RollPress&, const Note&)   { return false; }
bool PianoRollEditor::pressEndGripForExtension (const RollPress&)           { return false; }
bool PianoRollEditor::dragResize (const RollPress&)                         { return false; }
void PianoRollEditor::releaseResize (const RollPress&)                      {}
void PianoRollEditor::releaseExtensionClick (const RollPress&)              { noteGestures.pendingExtensionNoteId = -1; }
