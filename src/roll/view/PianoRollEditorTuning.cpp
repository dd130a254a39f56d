// The active microtonal tuning: loading the chosen one and retuning notes to it.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/view/RollSubsystems.h"

namespace
{
/** The notes a retune of the note looks at for its root: those overlapping its span, itself
    included, so a paste into a long sketch does not scan the whole sketch for every point. When
    none other overlaps, one other note of the sketch stands in, as the whole sketch would have
    told the store that the note is not alone in it. */
const std::vector<Note>& contextOf (const Note& note, const NoteList& notes, std::vector<Note>& context)
{
    context.clear();
    const Note* elsewhere = nullptr;
    const double start = note.startBeat, end = note.startBeat + note.lengthBeats;

    for (const auto& other : notes)
    {
        if (other.startBeat <= end && start <= other.startBeat + other.lengthBeats)
            context.push_back (other);
        else if (elsewhere == nullptr)
            elsewhere = &other;
    }

    if (context.size() < 2 && elsewhere != nullptr)
        context.push_back (*elsewhere);

    return context;
}
} // namespace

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

    // Every note is retuned against the notes as they were before any of them changed, and the
    // action's retunes reach the audio thread as one publication, not one per note.
    const auto notes = noteStore->shareNotes();
    const int root = getTuningRootOverride();
    std::vector<Note> context;
    noteStore->beginBatch();

    for (const int id : ids)
        if (const auto* note = notes.findById (id))
            noteStore->applyTuningToNote (id, scale.activeTuning, contextOf (*note, notes, context), scale.tuneSnapHz, root);

    noteStore->endBatch();
}

void PianoRollEditor::snapNoteIdToTuning (int noteId)
{
    snapNoteToTuning ({ noteId });
}

RollSubsystems& PianoRollEditor::getSubsystems() const noexcept
{
    return subsystems != nullptr ? *subsystems : RollSubsystems::standard();
}
