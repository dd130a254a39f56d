#pragma once

#include "live/TriggerCue.h"
#include "live/TriggerModRoute.h"
#include "model/SnapshotPublisher.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

/** The cue fields the audio thread reads (a cue without its name, which would allocate). */
struct TriggerCueEntry
{
    int note = 60;
    double beat = 0.0;
    double endBeat = -1.0;
    bool allOctaves = false;
    bool anyKey = false;
    bool enabled = true;
    int colorIndex = 0;
    double loopDur = -1.0;
    double loopBack = -1.0;
    int sync = 0;
};

/** At most 16 cues in a fixed record, so the audio thread never touches a growing list. */
struct TriggerCueSnapshot
{
    static constexpr int kMaxCues = 16;

    std::uint64_t version = 0;
    std::array<TriggerCueEntry, kMaxCues> entries {};
    std::uint64_t count = 0;
};

struct ModRouteSnapshot
{
    std::uint64_t version = 0;
    std::vector<TriggerModRoute> routes;
};

/** The processor's cue and route lists, their published copies for the audio thread, and the
    note-learn hand-over between the two threads.

    The lists are edited on the message thread; every edit ends with commitTriggerChanges. The
    audio thread acquires both copies once per block and releases them at its end. */
class TriggerSnapshots
{
public:
    TriggerSnapshots();

    std::vector<TriggerCue> triggerCues;
    std::vector<TriggerModRoute> triggerModRoutes;

    //==============================================================================================
    // Message thread.
    /** Cuts the cue list to 16 and publishes both copies. */
    void commitTriggerChanges();
    void publishTriggerCueSnapshot();
    void publishModRouteSnapshot();
    void freeRetiredCueSnapshots();
    void freeRetiredRouteSnapshots();
    size_t getRetiredCount() const;

    /** Starts learning a cue's note from the next key played. */
    void startCueLearn (int cueIndex) noexcept;
    /** Ends any learn and forgets a posted note; state loading calls it before rebuilding lists. */
    void cancelCueLearn() noexcept;

    /** The learn step of the editor's timer: applies a posted note when it still belongs to the
        learn in progress; returns true when a cue changed. Frees retired copies too. */
    bool serviceLearnedNote();

    //==============================================================================================
    // Audio thread.
    /** A copy held until the matching release; valid for the whole block. */
    struct CueSnapshotReadGuard
    {
        explicit CueSnapshotReadGuard (TriggerSnapshots& owner) noexcept;
        ~CueSnapshotReadGuard();
        const TriggerCueSnapshot& operator*() const noexcept { return *snapshot; }
        const TriggerCueSnapshot* operator->() const noexcept { return snapshot; }
        TriggerSnapshots& owner;
        const TriggerCueSnapshot* snapshot;
        JUCE_DECLARE_NON_COPYABLE (CueSnapshotReadGuard)
    };

    struct ModRouteSnapshotReadGuard
    {
        explicit ModRouteSnapshotReadGuard (TriggerSnapshots& owner) noexcept;
        ~ModRouteSnapshotReadGuard();
        const ModRouteSnapshot& operator*() const noexcept { return *snapshot; }
        const ModRouteSnapshot* operator->() const noexcept { return snapshot; }
        TriggerSnapshots& owner;
        const ModRouteSnapshot* snapshot;
        JUCE_DECLARE_NON_COPYABLE (ModRouteSnapshotReadGuard)
    };

    // audio thread: no allocation, no waiting
    const TriggerCueSnapshot* acquireTriggerCueSnapshot() noexcept { return cuePublisher.acquire(); }
    // audio thread: no allocation, no waiting
    const ModRouteSnapshot* acquireModRouteSnapshot() noexcept { return routePublisher.acquire(); }
    // audio thread: no allocation, no waiting
    void releaseTriggerCueSnapshot() noexcept { cuePublisher.release(); }
    // audio thread: no allocation, no waiting
    void releaseModRouteSnapshot() noexcept { routePublisher.release(); }

    /** The cue whose note is being learnt, read inside the sequence check; -1 when none. */
    // audio thread: no allocation, no waiting
    int readLearnCue (std::uint64_t& sequence) const noexcept;

    /** Hands one learnt note to the message thread; false while the mailbox is full. */
    // audio thread: no allocation, no waiting
    bool postAudioEvent (int cueIndex, int note, int channel, std::uint64_t sequence) noexcept;
    bool isMailboxFull() const noexcept { return mailboxFull.load (std::memory_order_acquire); }

    /** Cue learn for one block: posts the first note-on of the block's MIDI, else of the pending
        previews, while a learn waits for its note. */
    // audio thread: no allocation, no waiting
    void learnFromBlock (const juce::MidiBuffer& hostMidi, const juce::MidiMessage* pendingPreviews,
                         int numPendingPreviews) noexcept;

    std::atomic<int> learnCueIndex { -1 };
    std::atomic<std::uint64_t> learnSequence { 0 };

private:
    std::mutex publishLock;
    std::uint64_t cueVersion = 0;
    std::uint64_t routeVersion = 0;
    SnapshotPublisher<TriggerCueSnapshot> cuePublisher;
    SnapshotPublisher<ModRouteSnapshot> routePublisher;

    // One learnt note on its way to the message thread: the audio thread writes only while the
    // mailbox is empty, the message thread clears `full` last.
    std::atomic<bool> mailboxFull { false };
    std::uint64_t mailboxSequence = 0;
    int mailboxCueIndex = -1;
    int mailboxNote = -1;
    int mailboxChannel = -1;
};
