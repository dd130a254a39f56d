#pragma once

#include "model/Note.h"

#include <atomic>
#include <cstddef>
#include <vector>

class NoteStore;

/** A whole list of notes going into the store as one step that can be spread over several short
    turns of the message loop.

    Once started, a batch of the store is open until the last note is in: the audio thread and
    every reader of the published notes go from the notes before to the notes after in one
    publication, never seeing a part of the load. The store gives each note its id as it goes in,
    so ids stay above every id given before, and each note gets its expression defaults (makeReady
    gives them beforehand, on the thread that read the notes, so that the store finds them there).

    Notes added one by one are kept in blocks, each freed once its notes are in, so that a large
    load never holds its notes twice. Replacing empties the store's notes when it starts; appending
    keeps them. A load started and dropped before its end puts the rest in at once, so a batch is
    never left open. */
class ChunkedNoteLoad
{
public:
    /** An empty load: notes come with add. */
    ChunkedNoteLoad() = default;
    /** A load of these notes, in their order. */
    explicit ChunkedNoteLoad (std::vector<Note>&& notes);
    ~ChunkedNoteLoad();

    ChunkedNoteLoad (const ChunkedNoteLoad&) = delete;
    ChunkedNoteLoad& operator= (const ChunkedNoteLoad&) = delete;

    /** Any thread: gives each note its expression defaults; false, part done, when cancel (may be
        null) is raised before the end. */
    static bool makeReady (std::vector<Note>& notes, const std::atomic<bool>* cancel = nullptr);

    /** Any thread, before start: one more note at the end, made ready. */
    void add (Note&& note);

    std::size_t size() const noexcept { return count; }
    bool isStarted() const noexcept { return store != nullptr; }
    bool isDone() const noexcept { return done; }
    /** The fraction of the notes put in, 0..1. */
    float getProgress() const noexcept;

    /** Opens the store's batch and, when replacing, empties its notes. Only once. */
    void start (NoteStore& target, bool replaceNotes);

    /** Puts in at most maxNotes more. A call that finds every note in raises the store's link groups
        above the loaded ones and closes the batch, which publishes the load. True once done. */
    bool putIn (std::size_t maxNotes);

    /** Puts in the rest now. */
    void finish();

private:
    static constexpr std::size_t kBlockNotes = 4096;

    std::vector<std::vector<Note>> blocks;
    std::size_t count = 0;
    int largestLinkGroup = 0;
    NoteStore* store = nullptr;
    std::size_t putInCount = 0, blockIndex = 0, indexInBlock = 0;
    bool done = false;
};
