#pragma once

#include "model/NoteStore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

/** Where placeNotes puts one note: a note number and start, and a length when one is given. */
struct NotePlacement
{
    int id = 0;
    int noteNumber = 60;
    double startBeat = 0.0;
    std::optional<double> lengthBeats;
};

namespace NotePlacementSearch
{
/** The first index at or after `from` whose id is not below `id`, in a list of rising ids: steps of
    1, 2, 4, ... from `from`, then a binary search within the last step. Ids looked for in rising
    order cost a step each when they lie together (a whole selection) and a search when they lie
    far apart (one note of a large sketch). */
inline std::size_t firstIndexFrom (const NoteList& notes, int id, std::size_t from) noexcept
{
    std::size_t low = from, high = from, step = 1;

    while (high < notes.size() && notes.handle (high)->id < id)
    {
        low = high + 1;
        high += step;
        step *= 2;
    }

    high = std::min (high, notes.size());

    while (low < high)
    {
        const auto mid = low + (high - low) / 2;

        if (notes.handle (mid)->id < id)
            low = mid + 1;
        else
            high = mid;
    }

    return low;
}
} // namespace NotePlacementSearch

/** Places many notes of the store, each as NoteStore::moveNote and then NoteStore::setLength (with
    a length) would, in one run under the store's lock and one publication: a drag of a large
    selection copies each note once and publishes once, however many notes move. A start or length
    that is not finite leaves that part of the note alone; unknown ids and notes already placed so
    are skipped, and nothing is published when no note changed. Records no undo.

    Ids rise in the store's list order, and a selection walked in order hands them out rising too:
    each is looked for from where the one before was found. */
inline void placeNotes (NoteStore& store, const std::vector<NotePlacement>& placements)
{
    constexpr int kMaxNoteNumber = 127;

    const std::lock_guard<std::mutex> lock (store.mutex);
    auto& notes = store.notes;
    std::size_t from = 0;
    bool changed = false;

    for (const auto& placement : placements)
    {
        const bool moves = std::isfinite (placement.startBeat);
        const bool resizes = placement.lengthBeats.has_value() && std::isfinite (*placement.lengthBeats);

        if (! moves && ! resizes)
            continue;

        from = NotePlacementSearch::firstIndexFrom (notes, placement.id, from);

        const int index = from < notes.size() && notes.handle (from)->id == placement.id ? (int) from
                                                                                          : notes.indexOfId (placement.id);

        if (index < 0)
            continue;

        const auto& before = notes[(std::size_t) index];
        const int noteNumber = moves ? std::clamp (placement.noteNumber, 0, kMaxNoteNumber) : before.noteNumber;
        const double startBeat = moves ? std::max (0.0, placement.startBeat) : before.startBeat;
        const double lengthBeats = resizes ? std::max (*placement.lengthBeats, NoteStore::kMinNoteLength) : before.lengthBeats;

        // A drag event that stays within a grid step leaves the notes where they are: those are
        // neither copied nor published.
        if (noteNumber == before.noteNumber && startBeat == before.startBeat && lengthBeats == before.lengthBeats)
            continue;

        auto& note = notes.edit ((std::size_t) index);
        note.noteNumber = noteNumber;
        note.startBeat = startBeat;
        note.lengthBeats = lengthBeats;
        changed = true;
    }

    if (changed)
        store.publishSnapshot();
}
