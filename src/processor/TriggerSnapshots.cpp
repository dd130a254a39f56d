/*
 * Hands edited cues and mod routes to readers as whole snapshots, and brings a learned key back
 * the other way. The commit and publish methods copy the lists into new snapshots, which the read
 * guards hold while they are in use. For learning, startCueLearn arms a cue, learnFromBlock puts
 * the first note-on into a one-place mailbox, and serviceLearnedNote writes it into the cue.
 * serviceLearnedNote has to be called regularly, since it also empties the mailbox and frees
 * retired snapshots.
 */
#include "processor/TriggerSnapshots.h"

TriggerSnapshots::TriggerSnapshots()
    : cuePublisher (std::make_unique<TriggerCueSnapshot>()),
      routePublisher (std::make_unique<ModRouteSnapshot>())
{
}

// Cues beyond the limit are removed from the editable list itself, not just from the snapshot.
// Each publish call takes publishLock on its own, so this method must not hold it.
void TriggerSnapshots::commitTriggerChanges()
{
    if (triggerCues.size() > (size_t) TriggerCueSnapshot::kMaxCues)
        triggerCues.resize ((size_t) TriggerCueSnapshot::kMaxCues);

    publishModRouteSnapshot();
    publishTriggerCueSnapshot();
}

void TriggerSnapshots::publishTriggerCueSnapshot()
{
    const std::lock_guard<std::mutex> lock (publishLock);
    auto next = std::make_unique<TriggerCueSnapshot>();
    next->version = ++cueVersion;

    const auto n = std::min (triggerCues.size(), (size_t) TriggerCueSnapshot::kMaxCues);

    for (size_t i = 0; i < n; ++i)
    {
        const auto& c = triggerCues[i];
        // The values are matched by position, so their order must follow the fields of the entry
        // type.
        next->entries[i] = { c.note, c.beat, c.endBeat, c.allOctaves, c.anyKey, c.enabled,
                             c.colorIndex, c.loopDur, c.loopBack, c.sync };
    }

    next->count = n;
    cuePublisher.publish (std::move (next));
}

void TriggerSnapshots::publishModRouteSnapshot()
{
    const std::lock_guard<std::mutex> lock (publishLock);
    auto next = std::make_unique<ModRouteSnapshot>();
    next->version = ++routeVersion;
    next->routes = triggerModRoutes;
    routePublisher.publish (std::move (next));
}

void TriggerSnapshots::freeRetiredCueSnapshots()
{
    const std::lock_guard<std::mutex> lock (publishLock);
    cuePublisher.freeRetiredSnapshots();
}

void TriggerSnapshots::freeRetiredRouteSnapshots()
{
    const std::lock_guard<std::mutex> lock (publishLock);
    routePublisher.freeRetiredSnapshots();
}

size_t TriggerSnapshots::getRetiredCount() const
{
    return cuePublisher.getRetiredCount() + routePublisher.getRetiredCount();
}

// The sequence is odd while the cue index changes and even again afterwards, for example 4, 5, 6.
// A key posted under 4 then no longer matches and is dropped.
void TriggerSnapshots::startCueLearn (int cueIndex) noexcept
{
    learnSequence.fetch_add (1);
    learnCueIndex.store (cueIndex);
    learnSequence.fetch_add (1);
}

void TriggerSnapshots::cancelCueLearn() noexcept
{
    learnSequence.fetch_add (1);
    learnCueIndex.store (-1);
    learnSequence.fetch_add (1);
    mailboxFull.store (false, std::memory_order_release);
}

bool TriggerSnapshots::serviceLearnedNote()
{
    bool changed = false;

    if (mailboxFull.load (std::memory_order_acquire))
    {
        const int cue = mailboxCueIndex;
        const int note = mailboxNote;

        // The key counts only if learning was neither restarted nor cancelled since it was posted
        // and the cue still exists.
        if (mailboxSequence == learnSequence.load() && cue == learnCueIndex.load() && cue >= 0
            && cue < (int) triggerCues.size() && note >= 0 && note <= 127)
        {
            triggerCues[(size_t) cue].note = note;
            triggerCues[(size_t) cue].anyKey = false;
            commitTriggerChanges();
            learnCueIndex.exchange (-1);
            changed = true;
        }

        // Cleared for rejected keys too, and only after the fields were read, because
        // postAudioEvent may write them again from here on.
        mailboxFull.store (false, std::memory_order_release);
    }

    if (cuePublisher.getRetiredCount() > 0)
        freeRetiredCueSnapshots();

    if (routePublisher.getRetiredCount() > 0)
        freeRetiredRouteSnapshots();

    return changed;
}

// An odd or changed sequence means the index was read during an update; the result is then -1, and
// a later block can try again.
int TriggerSnapshots::readLearnCue (std::uint64_t& sequence) const noexcept
{
    const auto s1 = learnSequence.load();
    const int cue = learnCueIndex.load();
    const auto s2 = learnSequence.load();
    sequence = s1;

    if (s1 != s2 || (s1 & 1u) != 0 || cue < 0 || cue >= TriggerCueSnapshot::kMaxCues)
        return -1;

    return cue;
}

bool TriggerSnapshots::postAudioEvent (int cueIndex, int note, int channel, std::uint64_t sequence) noexcept
{
    if (mailboxFull.load (std::memory_order_acquire))
        return false;

    mailboxCueIndex = cueIndex;
    mailboxNote = note;
    mailboxChannel = channel;
    mailboxSequence = sequence;
    // Release order makes the four plain fields visible to whoever sees the flag set with acquire.
    mailboxFull.store (true, std::memory_order_release);
    return true;
}

// Host notes win over previews, and only the first note-on is posted. processTriggerInput removes
// keys it uses from its host buffer, so learning has to read that buffer earlier.
void TriggerSnapshots::learnFromBlock (const juce::MidiBuffer& hostMidi, const juce::MidiMessage* pendingPreviews,
                                       int numPendingPreviews) noexcept
{
    std::uint64_t sequence = 0;
    const int cue = readLearnCue (sequence);

    if (cue < 0 || isMailboxFull())
        return;

    for (const auto metadata : hostMidi)
    {
        const auto m = metadata.getMessage();

        if (m.isNoteOn())
        {
            postAudioEvent (cue, m.getNoteNumber(), m.getChannel(), sequence);
            return;
        }
    }

    for (int i = 0; i < numPendingPreviews && pendingPreviews != nullptr; ++i)
    {
        if (pendingPreviews[i].isNoteOn())
        {
            postAudioEvent (cue, pendingPreviews[i].getNoteNumber(), pendingPreviews[i].getChannel(), sequence);
            return;
        }
    }
}

// The snapshot may be used only while the guard lives, as the destructor releases it.
TriggerSnapshots::CueSnapshotReadGuard::CueSnapshotReadGuard (TriggerSnapshots& o) noexcept
    : owner (o), snapshot (o.acquireTriggerCueSnapshot()) {}

TriggerSnapshots::CueSnapshotReadGuard::~CueSnapshotReadGuard() { owner.releaseTriggerCueSnapshot(); }

TriggerSnapshots::ModRouteSnapshotReadGuard::ModRouteSnapshotReadGuard (TriggerSnapshots& o) noexcept
    : owner (o), snapshot (o.acquireModRouteSnapshot()) {}

TriggerSnapshots::ModRouteSnapshotReadGuard::~ModRouteSnapshotReadGuard() { owner.releaseModRouteSnapshot(); }
