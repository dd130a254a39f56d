#include "model/ChunkedNoteLoad.h"

#include "model/NoteStore.h"

#include <algorithm>

namespace
{
/** How many notes the preparation makes ready between looks at the cancel flag. */
constexpr std::size_t kNotesPerCancelCheck = 4096;
} // namespace

namespace
{
void giveExpressionDefaults (Note& note)
{
    note.ensurePressureDefault();
    note.ensureSlideDefault();
    note.ensurePanDefault();
}
} // namespace

ChunkedNoteLoad::ChunkedNoteLoad (std::vector<Note>&& notesToLoad)
{
    count = notesToLoad.size();
    blocks.push_back (std::move (notesToLoad));
}

ChunkedNoteLoad::~ChunkedNoteLoad()
{
    if (isStarted())
        finish();
}

bool ChunkedNoteLoad::makeReady (std::vector<Note>& notes, const std::atomic<bool>* cancel)
{
    // What the store would otherwise do to each note as it goes in, done where it may take its
    // time: the expression curves' memory is taken by the thread that read the file.
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        if (i % kNotesPerCancelCheck == 0 && cancel != nullptr && cancel->load (std::memory_order_relaxed))
            return false;

        giveExpressionDefaults (notes[i]);
    }

    return cancel == nullptr || ! cancel->load (std::memory_order_relaxed);
}

void ChunkedNoteLoad::add (Note&& note)
{
    if (isStarted())
        return;

    if (blocks.empty() || blocks.back().size() >= kBlockNotes)
        blocks.emplace_back().reserve (kBlockNotes);

    giveExpressionDefaults (blocks.back().emplace_back (std::move (note)));
    ++count;
}

float ChunkedNoteLoad::getProgress() const noexcept
{
    if (done || count == 0)
        return 1.0f;

    return (float) putInCount / (float) count;
}

void ChunkedNoteLoad::start (NoteStore& target, bool replaceNotes)
{
    if (isStarted())
        return;

    store = &target;
    store->beginBatch();

    if (replaceNotes)
        store->clearNotes();
}

bool ChunkedNoteLoad::putIn (std::size_t maxNotes)
{
    if (! isStarted() || done)
        return done;

    std::size_t put = 0;

    for (; put < maxNotes && blockIndex < blocks.size();)
    {
        auto& block = blocks[blockIndex];

        if (indexInBlock >= block.size())
        {
            // A block whose notes are all in goes at once (its memory with it: clearing would keep it).
            std::vector<Note>().swap (block);
            ++blockIndex;
            indexInBlock = 0;
            continue;
        }

        auto& note = block[indexInBlock++];
        largestLinkGroup = std::max (largestLinkGroup, note.linkGroup);
        store->addNoteWithData (std::move (note));
        ++put;
        ++putInCount;
    }

    while (blockIndex < blocks.size() && indexInBlock >= blocks[blockIndex].size())
    {
        std::vector<Note>().swap (blocks[blockIndex]);
        ++blockIndex;
        indexInBlock = 0;
    }

    // The publication of the whole load, which costs a pointer or two per note, gets a call of its
    // own rather than following the last share.
    if (blockIndex < blocks.size() || put > 0)
        return false;

    // Groups made after the load must not join a loaded group by accident.
    store->raiseNextLinkGroupAbove (largestLinkGroup);
    store->endBatch();
    std::vector<std::vector<Note>>().swap (blocks);
    done = true;
    return true;
}

void ChunkedNoteLoad::finish()
{
    while (isStarted() && ! putIn (count))
    {
    }
}
