// The active microtonal tuning: loading the chosen one and retuning notes to it.

#include "roll/view/PianoRollEditor.h"

#include "model/ChordRootFinder.h"
#include "model/NoteStore.h"
#include "roll/view/RollSubsystems.h"

#include <algorithm>
#include <vector>

namespace
{
/** What a retune reads of a note that may sound under another: its span, key and pitch curve
    (with its pitch LFOs' rendered points), not its expression, so a long sketch is cheap to look at. */
Note soundingCopy (const Note& note)
{
    Note copy;
    copy.id = note.id;
    copy.noteNumber = note.noteNumber;
    copy.startBeat = note.startBeat;
    copy.lengthBeats = note.lengthBeats;
    copy.pitchPoints = note.pitchPoints;

    for (const auto& lfo : note.pitchLfos)
    {
        CurveLfo rendered;
        rendered.startT = lfo.startT;
        rendered.endT = lfo.endT;
        rendered.generatedPoints = lfo.generatedPoints;
        copy.pitchLfos.push_back (std::move (rendered));
    }

    return copy;
}

double endOf (const Note& note) noexcept { return note.startBeat + note.lengthBeats; }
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

void PianoRollEditor::snapNoteToTuning (const NoteIdSet& ids)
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

    // The root of a note comes from the notes sounding under it. They are looked for in a window
    // that slides along the sketch in time: the retuned notes by start, the window holding every
    // note that may overlap the current one (more is harmless), so each note is copied once and
    // a point looks at a handful of notes, not the whole sketch.
    std::vector<const Note*> targets, byStart;

    for (const int id : ids)
        if (const auto* note = notes.findById (id))
            targets.push_back (note);

    for (const auto& note : notes)
        byStart.push_back (&note);

    const auto earlier = [] (const Note* a, const Note* b) { return a->startBeat < b->startBeat; };
    std::stable_sort (targets.begin(), targets.end(), earlier);
    std::stable_sort (byStart.begin(), byStart.end(), earlier);

    std::vector<Note> window;
    // Every copy in the window is of the notes as they were before the action, so what one
    // note's search learns of a neighbour's reach holds for the next.
    PitchFloorMemo floors;
    size_t next = 0;
    double reach = 0.0;
    noteStore->beginBatch();

    for (const auto* note : targets)
    {
        reach = std::max (reach, endOf (*note));

        while (next < byStart.size() && byStart[next]->startBeat <= reach)
            window.push_back (soundingCopy (*byStart[next++]));

        // Later notes start no earlier: what ended before this one can sound under none of them.
        window.erase (std::remove_if (window.begin(), window.end(), [note] (const Note& n) { return endOf (n) < note->startBeat; }),
                      window.end());

        // A note alone in the window still tells the store that the sketch holds other notes.
        const bool alone = std::none_of (window.begin(), window.end(), [note] (const Note& n) { return n.id != note->id; });
        const auto other = std::find_if (byStart.begin(), byStart.end(), [note] (const Note* n) { return n->id != note->id; });

        if (alone && other != byStart.end())
            window.push_back (soundingCopy (**other));

        noteStore->applyTuningToNote (note->id, scale.activeTuning, window, scale.tuneSnapHz, root, &floors);

        if (alone && other != byStart.end())
            window.pop_back();
    }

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
