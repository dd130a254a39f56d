/*
 * Retunes chosen notes by rewriting their pitch points in the store. It works from copies taken
 * before the first write, so the root found for a later note does not depend on notes already
 * retuned. For each note it finds the root if the tuning needs one, asks the tuning for cents and
 * writes them as semitone offsets, all inside one batch.
 */
#include "transforms/lfo_groove_tuning/ApplyTuning.h"

#include "model/NoteStore.h"

#include <cmath>

namespace
{
constexpr double kCentsPerSemitone = 100.0;
constexpr double kNoOffset = 1e-4;   // semitones: an offset this small leaves a note alone
} // namespace

void applyTuningToNotes (NoteStore& store, const NoteIdSet& noteIds, const Tuning& tuning, bool fixedRoot, int root,
                         double referenceHz)
{
    std::vector<Note> selection;

    for (auto& note : store.copyNotes())
        if (noteIds.count (note.id) != 0)
            selection.push_back (std::move (note));

    if (selection.empty())
        return;

    const bool rootFromChord = ! fixedRoot && tuning.rootDependent;
    // Only the notes overlapping a note's span can sound under it: the chord is looked for among
    // those, in selection order, so a long selection is not scanned once per point.
    std::vector<Note> overlapping;
    // The lambda holds overlapping by reference, so the list must be refilled for each note before
    // this is called.
    const auto rootAt = [&] (double beat, int id) { return rootFromChord ? lowestPitchClassAt (overlapping, beat, id) : root; };

    store.beginBatch();

    for (const auto& note : selection)
    {
        overlapping.clear();

        // Both comparisons include equality, so a note that ends exactly where this one starts is
        // kept as a candidate.
        if (rootFromChord)
            for (const auto& other : selection)
                if (other.startBeat <= note.startBeat + note.lengthBeats && note.startBeat <= other.startBeat + other.lengthBeats)
                    overlapping.push_back (other);

        if (note.pitchPoints.empty())
        {
            const double c = tuning.centsOffsetForNote (note.noteNumber, rootAt (note.startBeat, note.id), referenceHz);

            if (std::abs (c / kCentsPerSemitone) > kNoOffset)
            {
                store.insertPitchPoint (note.id, 0.0, c / kCentsPerSemitone);
                store.insertPitchPoint (note.id, 1.0, c / kCentsPerSemitone);
            }

            continue;
        }

        for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
        {
            const auto& point = note.pitchPoints[(size_t) i];
            // A point's time is a fraction of the note's length, so it is turned into a beat
            // before the chord is looked up.
            const int r = rootAt (note.startBeat + note.lengthBeats * point.time, note.id);
            const auto nearest = (int) std::round (note.noteNumber + point.value);
            const double c = tuning.centsOffsetForNote (nearest, r, referenceHz);
            // Point values are relative to the note number. For note 60 with a point at 1.4,
            // nearest is 61; at -14 cents the new value is 1 - 0.14 = 0.86.
            store.movePitchPoint (note.id, i, point.time, (nearest - note.noteNumber) + c / kCentsPerSemitone);
        }
    }

    store.endBatch();
}
