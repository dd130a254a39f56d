// The quick commands the roll's keys start whose algorithms and dialogs belong to the transform,
// LFO and tuning concerns and are not built yet: each request is kept by name in
// keyCommands.commandRequests, and those concerns take them over from here.

#include "roll/view/PianoRollEditor.h"

namespace
{
void ask (PianoRollEditor& roll, const char* command)
{
    roll.keyCommands.commandRequests.add (command);
}
} // namespace

void PianoRollEditor::openPitchSimplify() { ask (*this, "openPitchSimplify"); }

void PianoRollEditor::openSimplifyForNotes (int noteId, const std::vector<int>& pointIndices)
{
    ask (*this, "openSimplifyForNotes");
    juce::ignoreUnused (noteId, pointIndices);
}
