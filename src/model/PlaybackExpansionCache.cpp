#include "model/PlaybackExpansionCache.h"

#include "model/PlaybackExpansion.h"

#include <algorithm>
#include <memory>
#include <utility>

NoteList PlaybackExpansionCache::expand (const NoteList& notes)
{
    // A list without a chopped note plays as it stands: the expansion is the list itself, sharing
    // its chunks, which costs a pointer per chunk rather than one per note.
    if (std::none_of (notes.begin(), notes.end(), [] (const Note& note) { return note.hasChop; }))
    {
        piecesBySource.clear();
        return notes;
    }

    NoteList expanded;
    expanded.reserve (notes.size());

    std::unordered_map<const Note*, Pieces> kept;
    std::vector<int> pieceIds;

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto& handle = notes.handle (i);

        if (! handle->hasChop)
        {
            expanded.push_back (handle);
            continue;
        }

        Pieces entry;

        if (const auto found = piecesBySource.find (handle.get());
            found != piecesBySource.end() && found->second.source == handle)
        {
            entry = std::move (found->second);
        }
        else
        {
            entry.source = handle;

            if (expandChoppedNote (*handle, scratch))
                for (auto& piece : scratch)
                    entry.pieces.push_back (std::make_shared<const Note> (std::move (piece)));
        }

        if (entry.pieces.empty())
            expanded.push_back (handle);

        for (const auto& piece : entry.pieces)
        {
            pieceIds.push_back (piece->id);
            expanded.push_back (piece);
        }

        kept.emplace (handle.get(), std::move (entry));
    }

    // Records that left the list (or changed, which is the same) take their pieces with them.
    piecesBySource = std::move (kept);

    // Store ids are positive and piece ids negative, so only pieces of two notes can clash; the
    // full expansion settles such a clash exactly as the one-shot expansion does. It needs
    // source ids 2^19 apart, so this is rare.
    std::sort (pieceIds.begin(), pieceIds.end());

    if (std::adjacent_find (pieceIds.begin(), pieceIds.end()) != pieceIds.end())
    {
        std::vector<Note> whole;
        expandNotesForPlayback (NoteListView (notes), whole);
        return NoteList (std::move (whole));
    }

    return expanded;
}
