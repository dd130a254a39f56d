// Many notes into the store in one step whose cost is paid away from the message thread: a reading
// thread builds the records and the whole list as it will be, and the message thread only checks
// that nothing changed the notes meanwhile and swaps the list in.

#include "model/NoteStore.h"

#include <algorithm>
#include <limits>

namespace
{
/** How many notes the preparation builds between looks at the cancel flag. */
constexpr std::size_t kNotesPerCancelCheck = 4096;

bool raised (const std::atomic<bool>* cancel) noexcept
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed);
}
} // namespace

PreparedNotes NoteStore::prepareNotes (std::vector<Note>&& added, bool replaceNotes, const std::atomic<bool>* cancel) const
{
    PreparedNotes prepared;

    {
        // The copy shares the list's chunks, so it is taken under the lock (it marks them shared).
        const std::lock_guard<std::mutex> lock (mutex);
        prepared.base = notes;
        prepared.baseNextNoteId = nextNoteId;
    }

    if (! replaceNotes)
        prepared.notes = prepared.base;

    prepared.notes.reserve (prepared.notes.size() + added.size());
    int counter = prepared.baseNextNoteId;

    for (std::size_t i = 0; i < added.size(); ++i)
    {
        if (i % kNotesPerCancelCheck == 0 && raised (cancel))
            return {};

        auto& note = added[i];
        note.id = takeIdFrom (counter);
        note.ensurePressureDefault();
        note.ensureSlideDefault();
        note.ensurePanDefault();
        prepared.largestLinkGroup = std::max (prepared.largestLinkGroup, note.linkGroup);
        prepared.notes.push_back (std::move (note));
    }

    prepared.addedCount = added.size();
    std::vector<Note>().swap (added);
    prepared.nextNoteIdAfter = counter;
    return prepared;
}

bool NoteStore::commitPrepared (PreparedNotes&& prepared, bool asUndoStep)
{
    const std::lock_guard<std::mutex> lock (mutex);

    // Anything that changed the notes since (an edit, a recorded take, a linked instance, another
    // load) either replaced a chunk of the list, changed its length or took an id.
    bool unchanged = nextNoteId == prepared.baseNextNoteId && notes.size() == prepared.base.size();

    if (unchanged)
        notes.forEachDifferentRecord (prepared.base, [&unchanged] (std::size_t) { unchanged = false; });

    if (! unchanged)
        return false;

    if (asUndoStep)
        pushUndoLocked (nullptr);

    notes = std::move (prepared.notes);
    nextNoteId = prepared.nextNoteIdAfter;

    // Groups made after the step must not join one of its groups by accident.
    if (prepared.largestLinkGroup >= nextLinkGroup && prepared.largestLinkGroup < std::numeric_limits<int>::max())
        nextLinkGroup = prepared.largestLinkGroup + 1;

    prepared = {};
    publishSnapshot();
    return true;
}
