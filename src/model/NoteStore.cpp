/*
 * Keeps the notes of a sketch as shared records, edits them under one mutex and hands the result
 * to the audio thread as immutable snapshots. An edit locks, takes a private copy of the record it
 * changes and ends in publishSnapshot. That call only marks a batch dirty while one is open;
 * otherwise it derives the playback notes and latest end from the previous snapshot where it can,
 * and from the whole list where it can't. Undo and redo swap whole-sketch entries between two
 * bounded queues and publish in the same way. The audio side takes and releases snapshots through
 * NoteSnapshotGuard without touching the mutex.
 */
#include "model/NoteStore.h"

#include "model/CurveLfoRender.h"

#include <algorithm>
#include <array>
#include <optional>
#include <limits>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
constexpr double kUnitFactorTolerance = 1e-12;

// Moves a beat away from or towards the origin, stopping at beat 0. With origin 4 and factor 2,
// beat 6 becomes 8, while beat 1 would become -2 and is held at 0.
double scaleBeat (double beat, double origin, double factor) noexcept
{
    return std::max (0.0, (beat - origin) * factor + origin);
}

void scaleLanePoint (CurvePoint& p, double origin, double factor) noexcept
{
    p.time = scaleBeat (p.time, origin, factor);
    // The handles' x values are scaled as distances, so the origin plays no part in them; their
    // heights stay as they are.
    p.handleInX *= factor;
    p.handleOutX *= factor;
}

/** A publication made from the previous one: when the notes differ from its notes in a few
    records, none of which is or was chopped, its playback expansion with those records put in place
    of the old ones, and its latest end moved by them. Everything else, the pieces of chopped notes
    included, is shared, so an edit of one note costs that note and a pointer per chunk of the
    list, however large the sketch. */
struct FollowingPublication
{
    NoteList playbackNotes;
    std::optional<double> lastNoteEnd;
    /** The latest end could not be told from the changed notes alone. */
    bool endUnknown = false;
};

// Returns nothing whenever the shortcut does not hold, and publishSnapshot then expands the whole
// list. It compares list positions one to one, so a changed note count rules it out at once.
std::optional<FollowingPublication> followPublication (const NoteSnapshot& previous, const NoteList& notes)
{
    constexpr std::size_t kMostChanged = 64;

    // The last test also keeps extraPieces below from wrapping, since it is an unsigned
    // difference.
    if (notes.empty() || notes.size() != previous.notes.size() || previous.playbackNotes.size() < notes.size())
        return std::nullopt;

    std::array<std::size_t, kMostChanged> changed {};
    std::size_t count = 0;
    bool tooMany = false;

    notes.forEachDifferentRecord (previous.notes, [&] (std::size_t i) {
        if (count < kMostChanged)
            changed[count++] = i;
        else
            tooMany = true;
    });

    if (tooMany)
        return std::nullopt;

    const auto& played = previous.playbackNotes;
    // A note's place in the expansion is its place in the list moved on by the extra pieces of
    // the chopped notes before it: at most this many.
    const std::size_t extraPieces = played.size() - notes.size();
    // Starts as the previous expansion with its records shared. The search below reads `played`,
    // not this copy, so replacements already made can't disturb it.
    FollowingPublication next { played, previous.lastNoteEnd, false };
    const double previousEnd = previous.lastNoteEnd.value_or (0.0);
    double end = previousEnd;

    for (std::size_t k = 0; k < count; ++k)
    {
        const auto i = changed[k];
        const auto& before = previous.notes.handle (i);
        const auto& after = notes.handle (i);

        // A chop that appears, changes or goes away can alter the number of pieces, which
        // replacing one record by another can't express.
        if (before->hasChop || after->hasChop)
            return std::nullopt;

        std::size_t at = i;
        // With 10 notes that expand to 13, extraPieces is 3, so the note at index 5 is looked for
        // at 5 to 8. The minimum keeps the search inside the expansion.
        const std::size_t last = std::min (played.size() - 1, i + extraPieces);

        // Compares the record handles, not the notes' values, so only the very record the previous
        // list held counts as found.
        while (at <= last && played.handle (at) != before)
            ++at;

        if (at > last)
            return std::nullopt;

        next.playbackNotes.set (at, after);

        // The note that held the latest end may have given it up: then it is looked for again.
        next.endUnknown = next.endUnknown || before->startBeat + before->lengthBeats >= previousEnd;
        // If the previous end is 8 and a note ending at 6 now ends at 9, the end becomes 9 with no
        // scan. If the note ending at 8 is changed, endUnknown is set and the caller scans the
        // list.
        end = std::max (end, after->startBeat + after->lengthBeats);
    }

    next.lastNoteEnd = end;
    return next;
}

// Appends the entry and drops the oldest ones beyond kMaxUndoEntries: with 100 held, the next push
// removes the front one.
template <typename Entries>
void pushBounded (Entries& entries, UndoEntry entry)
{
    entries.push_back (std::move (entry));

    while ((int) entries.size() > NoteStore::kMaxUndoEntries)
        entries.pop_front();
}
} // namespace

//==================================================================================================
NoteSnapshotGuard::NoteSnapshotGuard (NoteSnapshotGuard&& other) noexcept
    : store (std::exchange (other.store, nullptr)), snapshot (std::exchange (other.snapshot, nullptr))
{
}

NoteSnapshotGuard& NoteSnapshotGuard::operator= (NoteSnapshotGuard&& other) noexcept
{
    // Without this test, moving a guard onto itself would release the snapshot it holds.
    if (this != &other)
    {
        release();
        store = std::exchange (other.store, nullptr);
        snapshot = std::exchange (other.snapshot, nullptr);
    }

    return *this;
}

const NoteList& NoteSnapshotGuard::getNotes() const noexcept
{
    // Static, so that the reference returned for an empty guard stays valid after the call.
    static const NoteList none;
    return snapshot != nullptr ? snapshot->notes : none;
}

void NoteSnapshotGuard::release() noexcept
{
    // audio thread: no allocation, no waiting
    if (store == nullptr && snapshot == nullptr)
        return;

    if (store != nullptr)
        store->releaseNoteSnapshot();

    // Clearing both pointers makes a second release do nothing, such as the destructor's after an
    // explicit one.
    store = nullptr;
    snapshot = nullptr;
}

//==================================================================================================
NoteStore::NoteStore()
    : noteSnapshots (std::make_unique<NoteSnapshot>()),
      laneSnapshots (std::make_unique<CcLaneSnapshot> (CcLaneSnapshot { 1, {} }))
{
}

NoteStore::~NoteStore() = default;

//==================================================================================================
Note* NoteStore::findNoteLocked (int id)
{
    const int index = notes.indexOfId (id);
    // edit puts a private copy in the list even if the caller then changes nothing, so plain reads
    // go through readNoteLocked.
    return index >= 0 ? &notes.edit ((size_t) index) : nullptr;
}

const Note* NoteStore::readNoteLocked (int id) const noexcept
{
    return notes.findById (id);
}

int NoteStore::takeNextNoteId() noexcept
{
    return takeIdFrom (nextNoteId);
}

int NoteStore::takeIdFrom (int& counter) noexcept
{
    // Bits 20..22 of an id name a trigger slot: a store id there would be released and modulated
    // as a trigger voice's note. Such ids are skipped (a jump to the next multiple of 2^23), and
    // the counter never runs into the sign bit; past the last usable id it starts again at 1.
    constexpr std::int64_t kSlotBits = std::int64_t { 7 } << 20;
    constexpr std::int64_t kSlotBlock = std::int64_t { 1 } << 23;

    // Held in 64 bits because the jump below can reach 2^31, one past the largest int.
    std::int64_t candidate = counter;

    if (candidate < 1)
        candidate = 1;

    // Filling the low 23 bits and adding 1 gives the next multiple of 2^23: a counter at 1048576
    // (2^20) yields 8388608.
    if ((candidate & kSlotBits) != 0)
        candidate = (candidate | (kSlotBlock - 1)) + 1;

    if (candidate > std::numeric_limits<int>::max())
        candidate = 1;

    // The largest usable id lies below 2^31 - 2^23, so the increment cannot overflow.
    counter = (int) candidate + 1;
    return (int) candidate;
}

int NoteStore::addNoteWithData (Note note)
{
    const std::lock_guard<std::mutex> lock (mutex);

    note.id = takeNextNoteId();
    note.ensurePressureDefault();
    note.ensureSlideDefault();
    note.ensurePanDefault();

    // Read before the note is moved into the list.
    const int id = note.id;
    notes.push_back (std::move (note));
    publishSnapshot();
    return id;
}

int NoteStore::createNote (int noteNumber, double startBeat, double lengthBeats)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = startBeat;
    note.lengthBeats = lengthBeats;
    // Takes no lock itself: addNoteWithData does, and the mutex is not recursive.
    return addNoteWithData (std::move (note));
}

const Note* NoteStore::findNote (int id) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return readNoteLocked (id);
}

std::vector<Note> NoteStore::copyNotes() const
{
    NoteList shared;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        shared = notes;
    }

    // The deep copy needs no lock: the shared records never change.
    return shared.toValues();
}

NoteList NoteStore::shareNotes() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // The returned list is copied before the lock is let go; the caller then reads it without the
    // lock.
    return notes;
}

NoteList NoteStore::shareWholeNotes() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // publishSnapshot holds back while a batch is open, so the current snapshot still has the
    // notes from before the batch's edits.
    return batchDepth > 0 ? noteSnapshots.getCurrent().notes : notes;
}

int NoteStore::getNoteCount() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) notes.size();
}

void NoteStore::clearNotes()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // nextNoteId is left alone, so later notes don't start again from the ids just removed.
    notes.clear();
    publishSnapshot();
}

void NoteStore::replaceAllNotes (const std::vector<Note>& newNotes)
{
    const std::lock_guard<std::mutex> lock (mutex);

    notes.clear();
    notes.reserve (newNotes.size());

    int largestLinkGroup = 0;

    // The copies keep the link groups they came with and only their ids are new.
    for (const auto& source : newNotes)
    {
        Note copy = source;
        copy.id = takeNextNoteId();
        notes.push_back (std::move (copy));
        largestLinkGroup = std::max (largestLinkGroup, source.linkGroup);
    }

    // Keeps groups drawn later apart from those brought in: if the largest is 5, the next is at
    // least 6. The counter is not lowered.
    nextLinkGroup = std::max (nextLinkGroup, largestLinkGroup + 1);
    publishSnapshot();
}

void NoteStore::raiseNextLinkGroupAbove (int linkGroup)
{
    const std::lock_guard<std::mutex> lock (mutex);

    // The upper test keeps linkGroup + 1 from overflowing.
    if (linkGroup >= nextLinkGroup && linkGroup < std::numeric_limits<int>::max())
        nextLinkGroup = linkGroup + 1;
}

void NoteStore::setVelocity (int id, int velocity)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (auto* n = findNoteLocked (id))
    {
        // Out-of-range values are pulled in: 0 becomes 1 and 200 becomes 127.
        n->velocity = std::clamp (velocity, 1, 127);
        publishSnapshot();
    }
}

void NoteStore::setPitchPoints (int id, CurvePointList points)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (auto* n = findNoteLocked (id))
    {
        setNotePitchPoints (*n, std::move (points));
        publishSnapshot();
    }
}

void NoteStore::setPitchCurveState (int id, const PitchCurveState& state)
{
    // editNoteById takes the lock, and returning true makes it publish.
    editNoteById (id, [&] (Note& n)
    {
        state.writeInto (n);
        return true;
    });
}

void NoteStore::scaleTime (double origin, double factor)
{
    // Written as a negation so that a NaN factor is turned away along with zero and negative ones.
    // A factor within 1e-12 of 1 changes nothing and publishes nothing.
    if (! (factor > 0.0) || std::abs (factor - 1.0) < kUnitFactorTolerance)
        return;

    const std::lock_guard<std::mutex> lock (mutex);

    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& n = notes.edit (i);
        n.startBeat = scaleBeat (n.startBeat, origin, factor);
        // A beat-long note scaled by 0.01 gets 1/64 beat, not 0.01.
        n.lengthBeats = std::max (factor * n.lengthBeats, kMinNoteLength);

        // A negative curveOriginBeat is kept as it is, since scaleBeat would lift it to beat 0.
        if (n.curveOriginBeat >= 0.0)
            n.curveOriginBeat = scaleBeat (n.curveOriginBeat, origin, factor);
    }

    for (size_t i = 0; i < lanes.size(); ++i)
    {
        auto& lane = lanes.edit (i);

        for (auto& p : lane.points)
            scaleLanePoint (p, origin, factor);

        // The span and the points already generated for it are scaled together, so they stay
        // aligned without rendering the LFO again.
        for (auto& lfo : lane.lfos)
        {
            lfo.startT = scaleBeat (lfo.startT, origin, factor);
            lfo.endT = scaleBeat (lfo.endT, origin, factor);

            for (auto& p : lfo.generatedPoints)
                scaleLanePoint (p, origin, factor);
        }
    }

    if (! lanes.empty())
        publishLanesWithNewVersion();

    publishSnapshot();
}

//==================================================================================================
UndoEntry NoteStore::makeUndoEntry() const
{
    // Needs the lock held. It leaves outsideStore unset; the callers fill it in.
    UndoEntry entry;
    entry.notes = notes;
    entry.lanes = lanes;
    entry.grooveSwing = grooveSwing;
    entry.grooveTighten = grooveTighten;
    entry.grooveStepsPerBeat = grooveStepsPerBeat;
    entry.grooveActive = grooveActive;
    return entry;
}

// Needs the lock held and uses the entry up, since its lists are moved out. The id and link group
// counters are not part of an entry, so an undo does not turn them back.
void NoteStore::restoreFrom (UndoEntry& entry)
{
    notes = std::move (entry.notes);
    lanes = std::move (entry.lanes);
    grooveSwing = entry.grooveSwing;
    grooveTighten = entry.grooveTighten;
    grooveStepsPerBeat = entry.grooveStepsPerBeat;
    grooveActive = entry.grooveActive;

    publishLanesWithNewVersion();
    publishSnapshot();
}

void NoteStore::pushUndo()
{
    pushUndo (nullptr);
}

void NoteStore::pushUndo (std::function<void (bool undone)> outsideStore)
{
    const std::lock_guard<std::mutex> lock (mutex);
    pushUndoLocked (std::move (outsideStore));
}

void NoteStore::pushUndoLocked (std::function<void (bool undone)> outsideStore)
{
    // Captures the state as it stands, which is why callers push before they edit.
    auto entry = makeUndoEntry();
    entry.outsideStore = std::move (outsideStore);
    pushBounded (undoEntries, std::move (entry));
    // A new step starts another course of edits, so the steps undone earlier no longer follow from
    // it.
    redoEntries.clear();
}

bool NoteStore::canUndo() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return ! undoEntries.empty();
}

bool NoteStore::canRedo() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return ! redoEntries.empty();
}

void NoteStore::clearUndoHistory()
{
    const std::lock_guard<std::mutex> lock (mutex);
    undoEntries.clear();
    redoEntries.clear();
}

void NoteStore::undo()
{
    std::function<void (bool)> outside;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (undoEntries.empty())
            return;

        auto entry = std::move (undoEntries.back());
        undoEntries.pop_back();
        // Must be captured before restoreFrom overwrites the live state. If pushUndo saved A and
        // an edit made B, undo puts B on the redo queue and restores A; redo then puts A back on
        // the undo queue and restores B.
        auto current = makeUndoEntry();
        // Copied, not moved: the opposite step needs the callback too, and this run still has to
        // call it.
        current.outsideStore = entry.outsideStore;
        pushBounded (redoEntries, std::move (current));
        outside = std::move (entry.outsideStore);
        restoreFrom (entry);
    }

    // Outside the lock: what it restores may read the store.
    if (outside)
        outside (true);
}

void NoteStore::redo()
{
    std::function<void (bool)> outside;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (redoEntries.empty())
            return;

        auto entry = std::move (redoEntries.back());
        redoEntries.pop_back();
        // The mirror of undo: the present state goes back to the undo queue before the entry
        // replaces it. redoEntries is not cleared, so further redos remain possible.
        auto current = makeUndoEntry();
        current.outsideStore = entry.outsideStore;
        pushBounded (undoEntries, std::move (current));
        outside = std::move (entry.outsideStore);
        restoreFrom (entry);
    }

    if (outside)
        outside (false);
}

//==================================================================================================
void NoteStore::beginBatch()
{
    const std::lock_guard<std::mutex> lock (mutex);
    ++batchDepth;
}

void NoteStore::endBatch()
{
    const std::lock_guard<std::mutex> lock (mutex);

    // A close without a matching open is ignored, as a negative depth would throw off the batches
    // after it.
    if (batchDepth <= 0)
        return;

    // With two nested batches the first close only lowers the depth to 1 and the second publishes.
    // A batch in which nothing asked to publish ends without a new version.
    if (--batchDepth == 0 && batchDirty)
    {
        batchDirty = false;
        publishSnapshot();
    }
}

//==================================================================================================
void NoteStore::publishSnapshot()
{
    if (batchDepth > 0)
    {
        batchDirty = true;
        return;
    }

    // A relaxed load is enough because the caller's lock puts publications in order.
    const auto nextVersion = version.load (std::memory_order_relaxed) + 1;

    // Pointers to the records only: notes the last edits did not touch are shared.
    auto snapshot = std::make_unique<NoteSnapshot>();
    snapshot->version = nextVersion;
    snapshot->notes = notes;
    // Must run before publish below, while getCurrent still gives the snapshot to compare with.
    auto following = followPublication (noteSnapshots.getCurrent(), notes);
    snapshot->playbackNotes = following ? std::move (following->playbackNotes) : playbackExpansion.expand (notes);

    // Only playbackNotes was moved out of `following`, so its end is still good to read. The scan
    // in the other branch leaves lastNoteEnd unset when there are no notes.
    if (following && ! following->endUnknown)
        snapshot->lastNoteEnd = following->lastNoteEnd;
    else
        for (const auto& note : notes)
            snapshot->lastNoteEnd = std::max (snapshot->lastNoteEnd.value_or (0.0), note.startBeat + note.lengthBeats);

    noteSnapshots.publish (std::move (snapshot));
    // Stored after the snapshot is published and with release order, so a thread that sees the new
    // number through getVersion does not get ahead of the snapshot it names.
    version.store (nextVersion, std::memory_order_release);
}

void NoteStore::freeRetiredSnapshots()
{
    noteSnapshots.freeRetiredSnapshots();
}

// Takes no mutex. The guard carries this store so that its release can clear the mark set here.
NoteSnapshotGuard NoteStore::acquireSnapshot() noexcept
{
    // audio thread: no allocation, no waiting
    return NoteSnapshotGuard (this, noteSnapshots.acquire());
}

void NoteStore::releaseNoteSnapshot() noexcept
{
    // audio thread: no allocation, no waiting
    noteSnapshots.release();
}

std::optional<double> NoteStore::getLatestNoteEnd() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Reads the published value, so edits in an open batch don't show in it until the batch
    // closes.
    return noteSnapshots.getCurrent().lastNoteEnd;
}

int NoteStore::getRetiredSnapshotCount() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) noteSnapshots.getRetiredCount();
}

void NoteStore::collectGarbage()
{
    const std::lock_guard<std::mutex> lock (mutex);

    // Lanes changed in place through findCcLane are published here, under the lane version as it
    // stands, not a raised one.
    if (lanesDirty)
        publishCcLaneSnapshot (laneVersion.load());

    freeRetiredSnapshots();
    freeRetiredCcLaneSnapshots();
}
