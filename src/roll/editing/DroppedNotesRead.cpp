/*
 * Reads a dropped file on a worker thread and prepares its notes for the store. The worker posts
 * the preview, then sleeps on the condition variable until place() or the destructor wakes it. The
 * lock guards the placement, its callback and the read flag; the prepared result is written
 * without it and belongs to the message thread only once the ready callback has been posted.
 */
#include "roll/editing/DroppedNotesRead.h"

#include "model/NoteStore.h"
#include "model/NoteTimeBounds.h"
#include "roll/view/state/RollFileDropState.h"

#include <algorithm>

DroppedNotesRead::DroppedNotesRead (const juce::File& f, NoteStore& s, Post p)
    : file (f), store (s), post (std::move (p))
{
}

void DroppedNotesRead::start()
{
    // A second start while the thread is attached does nothing.
    if (! worker.joinable())
        worker = std::thread ([this] { run(); });
}

DroppedNotesRead::~DroppedNotesRead()
{
    {
        // Set under the lock so that the worker cannot test its wait condition, miss the change
        // and then sleep through the notification.
        const std::lock_guard<std::mutex> guard (lock);
        cancelled = true;
    }

    wake.notify_all();
    waitUntilDone();
}

void DroppedNotesRead::waitUntilRead()
{
    std::unique_lock<std::mutex> guard (lock);
    wake.wait (guard, [this] { return read || cancelled.load(); });
}

void DroppedNotesRead::waitUntilDone()
{
    if (worker.joinable())
        worker.join();
}

int DroppedNotesRead::lowestNoteNumber (const std::vector<Note>& notes) noexcept
{
    int lowest = 127;

    for (const auto& note : notes)
        lowest = std::min (lowest, note.noteNumber);

    return lowest;
}

// For a pitch of 62 and an anchor of 40 the octaves are 5 and 3, so the shift is 24 and the anchor
// lands on 64.
int DroppedNotesRead::octaveShift (int pitch, int anchorPitch) noexcept
{
    // Whole octaves only, so the file's notes keep their keys.
    return (juce::jlimit (0, 127, pitch) / 12 - anchorPitch / 12) * 12;
}

void DroppedNotesRead::place (const Placement& where, std::function<void()> ready)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        // The first placement stands; a later one is ignored together with its callback.
        if (placement.has_value())
            return;

        placement = where;
        onPrepared = std::move (ready);
    }

    wake.notify_all();
}

void DroppedNotesRead::run()
{
    // Runs without the lock, so place() does not wait for the file.
    auto notes = DroppedFiles::readDroppedNotes (file, &cancelled);

    // The task carries its own copies of the callback and the preview, so it does not touch this
    // object when it runs.
    if (! cancelled && onPreview)
        post ([show = onPreview, preview = DroppedFiles::previewOf (notes.notes)]() mutable { show (std::move (preview)); });

    std::optional<Placement> where;
    std::function<void()> ready;

    {
        std::unique_lock<std::mutex> guard (lock);
        // Set after the preview is posted, which is what waitUntilRead relies on. If the drop came
        // first, the wait below returns at once.
        read = true;
        wake.notify_all();
        wake.wait (guard, [this] { return cancelled.load() || placement.has_value(); });
        where = placement;
        ready = std::move (onPrepared);
    }

    if (! cancelled && where.has_value())
    {
        prepare (std::move (notes), *where);

        if (! cancelled && ready)
            post (std::move (ready));
    }

    done = true;
}

void DroppedNotesRead::prepare (DroppedFiles::Notes&& fileNotes, const Placement& where)
{
    // The notes are taken out first, so that prepared.read keeps only the rest of what was read.
    auto notes = std::move (fileNotes.notes);
    prepared.read = std::move (fileNotes);

    // The ready callback still comes for an empty file, with prepared.index left null.
    if (notes.empty())
        return;

    const double earliest = std::min_element (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
                                              { return a.startBeat < b.startBeat; })->startBeat;
    const int shift = where.shift.value_or (octaveShift (where.pitchUnderDrop, lowestNoteNumber (notes)));

    for (auto& note : notes)
    {
        // With the earliest note at 8 and a drop at 4, a note at 9.5 moves to 5.5.
        note.startBeat = note.startBeat - earliest + where.beat;
        NoteTimeBounds::bound (note);  // moved to the drop, it still ends inside the range
        note.noteNumber = RollFileDropState::landingPitch (note, shift);
    }

    prepared.notes = store.prepareNotes (std::move (notes), false, &cancelled);
    prepared.index = std::make_unique<RollNoteIndex>();
    // The index is built from the list the store prepared, not from the file's notes, so the two
    // belong together.
    prepared.index->update (prepared.notes.notes);
}
