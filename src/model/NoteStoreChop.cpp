#include "model/NoteStore.h"

#include "model/ChopBaker.h"

#include <algorithm>
#include <optional>
#include <utility>

std::set<int> NoteStore::applyChop (int id)
{
    std::optional<Note> source;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (const auto* n = readNoteLocked (id))
            source = *n;
    }

    if (! source.has_value() || ! source->hasChop)
        return {};

    // Sampling the curves of every piece is the expensive part: it runs on the copy, without the
    // lock, so that the store stays free for everyone else meanwhile.
    std::vector<Note> pieces;

    if (! ChopBaker (std::move (*source)).bake (pieces))
        return {};

    const std::lock_guard<std::mutex> lock (mutex);

    // The note may have gone while the lock was free (a state load, a linked instance): its pieces
    // must not bring it back.
    if (readNoteLocked (id) == nullptr)
        return {};

    std::set<int> newIds;

    for (auto& piece : pieces)
    {
        piece.id = takeNextNoteId();
        newIds.insert (piece.id);
    }

    notes.removeIf ([id] (const Note& n) { return n.id == id; });

    for (auto& piece : pieces)
        notes.push_back (std::move (piece));

    publishSnapshot();
    return newIds;
}
