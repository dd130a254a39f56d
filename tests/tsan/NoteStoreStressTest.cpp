// Two threads on one note store: a writer editing notes and lanes as the message thread does, and
// a reader acquiring snapshots and rendering lanes as the audio thread does. Built with
// ThreadSanitizer, which reports any data race or use of a freed snapshot; the reader also checks
// that every snapshot it reads is whole and that a snapshot it holds never changes under it.

#include "model/NoteStore.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace
{
constexpr int kWriterSteps = 4000;
constexpr int kMaxNotes = 64;
constexpr int kHoldEvery = 16;          // the reader holds every 16th snapshot through publications
constexpr std::uint64_t kPublicationsToHoldThrough = 3;

std::atomic<int> failures { 0 };

void fail (const char* what)
{
    if (failures.fetch_add (1) < 10)
        std::fprintf (stderr, "stress test failure: %s\n", what);
}

/** A digest of a note list; it must not change while the snapshot is held. */
std::uint64_t digest (const NoteList& notes)
{
    std::uint64_t h = 1469598103934665603ull;

    for (const auto& n : notes)
    {
        h = (h ^ (std::uint64_t) (std::uint32_t) n.id) * 1099511628211ull;
        h = (h ^ (std::uint64_t) n.velocity) * 1099511628211ull;
        h = (h ^ (std::uint64_t) n.pressurePoints.size()) * 1099511628211ull;
    }

    return h;
}

/** Checks that a snapshot is whole: ids rise in list order and every note has its defaults. */
void checkWhole (const NoteList& notes)
{
    int lastId = 0;

    for (const auto& n : notes)
    {
        if (n.id <= lastId)
            fail ("note ids out of order in a snapshot");

        if (n.pressurePoints.size() != 2 || n.pressurePoints[1].value != 1.0)
            fail ("a note without its pressure default in a snapshot");

        if (n.velocity < 1 || n.velocity > 127)
            fail ("a velocity out of range in a snapshot");

        lastId = n.id;
    }
}

void writer (NoteStore& store, std::atomic<bool>& done)
{
    int laneId = store.addCcLane (11, "Expression");

    for (int step = 0; step < kWriterSteps; ++step)
    {
        if (step % 10 == 0)
            store.pushUndo();

        if (store.getNoteCount() >= kMaxNotes)
            store.clearNotes();

        const int id = store.createNote (48 + step % 24, step * 0.25, 1.0);
        store.setVelocity (id, 1 + step % 127);

        // Edits of older notes replace their shared records while snapshots and undo steps still
        // hold the old ones.
        if (step % 3 == 0)
        {
            store.setVelocity (id - 2, 1 + (step * 7) % 127);
            store.moveNote (id - 1, 50 + step % 20, step * 0.125);
        }

        if (step % 11 == 0)
            store.scaleTime (0.0, step % 2 == 0 ? 0.5 : 2.0);

        if (step % 19 == 0)
        {
            store.ensureLinkGroup (id);
            store.propagateToLinkGroup (id);
        }

        if (step % 23 == 0)
        {
            const auto shared = store.shareNotes();
            const std::uint64_t h = digest (shared);
            store.setVelocity (id, 100);

            if (digest (shared) != h)
                fail ("a shared copy of the notes changed under an edit");
        }

        if (step % 7 == 0)
        {
            store.beginBatch();
            store.createNote (60, step * 0.5, 0.5);
            store.setVelocity (id, 64);
            store.endBatch();
        }

        if (step % 13 == 0)
            store.appendCcLanePoints (laneId, { CurvePoint (step * 0.25, (step % 100) / 100.0) });

        if (step % 17 == 0)
            store.moveCcLanePoint (laneId, 0, step * 0.3, 0.5);

        if (step % 29 == 0)
            if (auto* lane = store.findCcLane (laneId))
                lane->defaultValue = (step % 10) / 10.0;

        if (step % 37 == 0)
            store.undo();

        if (step % 41 == 0)
            store.redo();

        if (step % 97 == 0)
        {
            store.removeCcLane (laneId);
            laneId = store.addCcLane (step % 128, "Lane");
        }

        if (step % 5 == 0)
            store.collectGarbage();
    }

    done.store (true);
}

void reader (NoteStore& store, const std::atomic<bool>& done)
{
    std::uint64_t lastVersion = 0;
    std::uint64_t acquisitions = 0;
    CcLaneEvent events[NoteStore::kMaxCcLaneEvents];
    int eventOffsets[NoteStore::kMaxCcLaneEvents];
    const double beats[] { 0.0, 10.0, 100.0, 1000.0 };
    const int offsets[] { 0, 128, 256, 384 };

    while (! done.load())
    {
        auto guard = store.acquireSnapshot();
        const auto version = guard.getVersion();

        if (version < lastVersion)
            fail ("the snapshot version went backwards");

        lastVersion = version;
        checkWhole (guard.getNotes());

        if (++acquisitions % kHoldEvery == 0)
        {
            // Hold this snapshot while the writer publishes newer ones: it must stay alive and
            // unchanged until it is released.
            const auto before = digest (guard.getNotes());

            while (store.getVersion() < version + kPublicationsToHoldThrough && ! done.load())
                std::this_thread::yield();

            if (digest (guard.getNotes()) != before || guard.getVersion() != version)
                fail ("a held snapshot changed");
        }

        guard.release();

        const int n = store.renderCcLanes (beats, offsets, 4, events, eventOffsets);

        for (int e = 0; e < n; ++e)
            if (events[e].value < 0 || events[e].value > 127)
                fail ("a controller value out of range");
    }
}
} // namespace

int main()
{
    NoteStore store;
    std::atomic<bool> done { false };

    std::thread audio ([&] { reader (store, done); });
    std::thread message ([&] { writer (store, done); });

    message.join();
    audio.join();

    store.collectGarbage();

    if (store.getRetiredSnapshotCount() != 0)
        fail ("retired snapshots left after the reader stopped");

    const int failed = failures.load();
    std::printf ("note store stress test: %llu publications, %d failures\n",
                 (unsigned long long) store.getVersion(), failed);
    return failed == 0 ? 0 : 1;
}
