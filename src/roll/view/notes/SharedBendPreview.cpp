/*
 * Finds the note that drives a shared bend at a given beat and reads its pitch offset there. Both
 * sharedBendPitchAt overloads scan through playedPitchAt, which ranks candidates with
 * drivesSharedBendBefore. SharedBendDrivers indexes notes by start in rebuild so that
 * collectOverlapping can pick out those touching a range. The index keeps the notes' addresses, so
 * it must be rebuilt once they move or change.
 */
#include "roll/view/notes/SharedBendPreview.h"

#include <algorithm>

namespace
{
bool covers (const Note& note, double beat) noexcept
{
    // Both ends count, so where one note ends as another starts, both cover the beat and the
    // ranking decides.
    return ! note.ghosted && note.startBeat <= beat && beat <= note.startBeat + note.lengthBeats;
}

template <typename Notes, typename Deref>
double playedPitchAt (const Notes& notes, double beat, Deref deref) noexcept
{
    const Note* driver = nullptr;

    for (const auto& entry : notes)
    {
        const Note& note = deref (entry);

        if (covers (note, beat) && (driver == nullptr || drivesSharedBendBefore (note, *driver)))
            driver = &note;
    }

    return driver != nullptr ? driver->pitchOffsetAt (beat) : 0.0;
}
} // namespace

bool drivesSharedBendBefore (const Note& a, const Note& b) noexcept
{
    // A note with pitch points outranks one without, whatever their starts; then the later start
    // wins, then the higher id.
    const bool aCurved = ! a.pitchPoints.empty(), bCurved = ! b.pitchPoints.empty();

    if (aCurved != bCurved)
        return aCurved;

    if (a.startBeat != b.startBeat)
        return a.startBeat > b.startBeat;

    return a.id > b.id;
}

double sharedBendPitchAt (NoteListView notes, double beat) noexcept
{
    return playedPitchAt (notes, beat, [] (const Note& n) -> const Note& { return n; });
}

double sharedBendPitchAt (const std::vector<const Note*>& notes, double beat) noexcept
{
    return playedPitchAt (notes, beat, [] (const Note* n) -> const Note& { return *n; });
}

void SharedBendDrivers::rebuild (NoteListView notes)
{
    byStart.clear();
    longest = 0.0;
    curved = false;

    for (const auto& note : notes)
    {
        if (note.ghosted)
            continue;

        byStart.push_back (&note);
        longest = std::max (longest, note.lengthBeats);
        curved = curved || ! note.pitchPoints.empty();
    }

    // The binary search in collectOverlapping depends on this order.
    std::stable_sort (byStart.begin(), byStart.end(),
                      [] (const Note* a, const Note* b) { return a->startBeat < b->startBeat; });
}

void SharedBendDrivers::collectOverlapping (double from, double to, std::vector<const Note*>& out) const
{
    out.clear();

    // Only notes starting within the longest note's length before `from` can still reach it.
    const auto begin = std::lower_bound (byStart.begin(), byStart.end(), from - longest,
                                         [] (const Note* n, double beat) { return n->startBeat < beat; });

    // With longest 4 and from 10 the scan begins at beat 6: a note at 6 lasting 4 just reaches 10
    // and is kept, one at 7 lasting 1 is dropped.
    for (auto it = begin; it != byStart.end() && (*it)->startBeat <= to; ++it)
        if ((*it)->startBeat + (*it)->lengthBeats >= from)
            out.push_back (*it);
}
