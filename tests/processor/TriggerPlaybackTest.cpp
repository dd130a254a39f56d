/*
 * Drives TriggerPlayback, the trigger snapshots and the note ids that tie them together. Keys go
 * in through TriggerRig: a MONO cue moves the shared transport, while in POLY mode each key takes
 * a voice. buildPolyCueNotes then merges what the active voices play in a window of beats, and
 * each merged id carries its voice slot and loop pass. Some tests set the voices by hand to reach
 * loop passes directly. Cue edits reach playback only after commitTriggerChanges.
 */
#include "model/PlaybackExpansion.h"
#include "processor/ModMatrix.h"
#include "processor/TriggerPlayback.h"
#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/TraceLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace
{
struct TriggerRig
{
    TransportState transport;
    NoteMidiEngine engine;
    TriggerSnapshots snapshots;
    TriggerPlayback playback { transport, engine };
    juce::MidiBuffer passThrough, outMidi;
    std::vector<Note> notes;

    // Leaves four one-beat notes at beats 0, 2, 4 and 6 with ids 1 to 4, so a cue from 4 to 8
    // covers the last two.
    TriggerRig()
    {
        passThrough.ensureSize (4096);
        outMidi.ensureSize (4096);
        for (int i = 0; i < 4; ++i)
        {
            Note n;
            n.startBeat = i * 2.0;
            n.lengthBeats = 1.0;
            n.id = i + 1;
            notes.push_back (n);
        }
    }

    // Adds to the cues already there and commits at once. A test that changes a cue afterwards has
    // to commit again. Without an end the cue keeps -1.
    void addCue (int note, double beat, double endBeat = -1.0)
    {
        TriggerCue c;
        c.note = note;
        c.beat = beat;
        c.endBeat = endBeat;
        snapshots.triggerCues.push_back (c);
        snapshots.commitTriggerChanges();
    }

    // Feeds a ready-made buffer through the trigger input under both read guards. It is apart from
    // key() so that the allocation test can build its MIDI beforehand.
    void send (juce::MidiBuffer& midi)
    {
        TriggerSnapshots::CueSnapshotReadGuard cues (snapshots);
        TriggerSnapshots::ModRouteSnapshotReadGuard routes (snapshots);
        TriggerPlayback::BlockContext context;
        context.outMidi = &outMidi;
        playback.processTriggerInput (midi, passThrough, *cues, *routes, notes, context);
    }

    void key (int note, bool on, int channel = 2)
    {
        juce::MidiBuffer midi;
        midi.addEvent (on ? juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100)
                          : juce::MidiMessage::noteOff (channel, note), 0);
        send (midi);
    }
};
} // namespace

TEST (TriggerPlayback, MonoCuePlaysItsRangeWhileHeldAndStopsOnRelease)
{
    TriggerRig rig;
    rig.addCue (60, 4.0, 8.0);

    rig.key (60, true);
    EXPECT_TRUE (rig.transport.transportPlaying.load());
    EXPECT_DOUBLE_EQ (rig.transport.transportBeat.load(), 4.0);
    EXPECT_TRUE (rig.playback.triggerActive.load());

    // This guard lives to the end of the test, so the release below takes a second read guard on
    // the same snapshots while the first is still held.
    TriggerSnapshots::CueSnapshotReadGuard cues (rig.snapshots);
    double start = 0, end = 0, loopBack = 0;
    ASSERT_TRUE (rig.playback.getMonoCueRange (*cues, rig.notes, 4.0, start, end, loopBack));
    EXPECT_DOUBLE_EQ (start, 4.0);
    EXPECT_DOUBLE_EQ (end, 8.0);

    // The release goes through the same input as the press; it stops the transport and also asks
    // for note-offs, so that nothing keeps sounding.
    rig.key (60, false);
    EXPECT_FALSE (rig.transport.transportPlaying.load());
    EXPECT_TRUE (rig.transport.stopRequested.load());
    EXPECT_FALSE (rig.playback.triggerActive.load());
}

TEST (TriggerPlayback, CueMatchingByOctaveAndAnyKey)
{
    struct Case { int cueNote; bool allOctaves; int key; bool starts; };
    // 48 and 72 lie one octave either side of 60 and match only through allOctaves; 61 is a
    // different note, and 72 fails once the flag is off.
    const Case cases[] = { { 60, true, 48, true }, { 60, true, 72, true }, { 60, true, 61, false }, { 60, false, 72, false } };

    for (const auto& c : cases)
    {
        TriggerRig rig;
        rig.snapshots.triggerCues.push_back ({});
        rig.snapshots.triggerCues.back().note = c.cueNote;
        rig.snapshots.triggerCues.back().allOctaves = c.allOctaves;
        rig.snapshots.commitTriggerChanges();
        rig.key (c.key, true);
        EXPECT_EQ (rig.playback.triggerActive.load(), c.starts) << c.key;
    }

    TriggerRig rig;   // exact matches win over an earlier any-key cue
    // Both cues match key 62, the first because it takes any key. Index 1 shows that the list
    // order does not decide between them.
    rig.snapshots.triggerCues.resize (2);
    rig.snapshots.triggerCues[0].anyKey = true;
    rig.snapshots.triggerCues[1].note = 62;
    rig.snapshots.commitTriggerChanges();
    rig.key (62, true);
    EXPECT_EQ (rig.playback.lastCueIndex, 1);
}

TEST (TriggerPlayback, SyncPhaseSnapsNearThePeriodEnd)
{
    // 37 is 5 beats past beat 32. 47.95 is 0.05 short of beat 48 and snaps to 0, so a key played
    // slightly early starts the cue from its top. Sync 0 or a stopped host also gives 0.
    EXPECT_DOUBLE_EQ (TriggerPlayback::syncPhase (4, 4.0, true, 37.0), 5.0);
    EXPECT_DOUBLE_EQ (TriggerPlayback::syncPhase (4, 4.0, true, 47.95), 0.0);
    EXPECT_DOUBLE_EQ (TriggerPlayback::syncPhase (0, 4.0, true, 37.0), 0.0);
    EXPECT_DOUBLE_EQ (TriggerPlayback::syncPhase (4, 4.0, false, 37.0), 0.0);
}

TEST (TriggerPlayback, PolyStartsEightVoicesAndANinthKeyNone)
{
    TriggerRig rig;
    rig.playback.triggerPolyMode = 1;
    rig.addCue (60, 0.0, 8.0);
    // The any-key flag is set after addCue has already committed, so a second commit is needed
    // before keys other than 60 can start voices.
    rig.snapshots.triggerCues[0].anyKey = true;
    rig.snapshots.commitTriggerChanges();

    for (int k = 0; k < 9; ++k)
        rig.key (40 + k, true);

    int active = 0;
    for (const auto& v : rig.playback.triggerVoices)
        active += v.active ? 1 : 0;

    EXPECT_EQ (active, 8);
    // Keys 40 to 47 fill the eight voices, so key 48 is the ninth and maps to none.
    EXPECT_EQ (rig.playback.voiceOfKey[48], -1);

    // Releasing one key frees only its voice.
    rig.key (43, false);
    // Key 43 was the fourth pressed and took slot 3; its neighbour in slot 4 must play on.
    EXPECT_FALSE (rig.playback.triggerVoices[3].active);
    EXPECT_TRUE (rig.playback.triggerVoices[4].active);
}

TEST (TriggerPlayback, PackedIdsKeepTheirSlotAndStayPositiveOnLongHolds)
{
    // The pass sits from bit 23 upwards, and 256 shifted by 23 is 2^31, one more than an int can
    // hold. The passes from 256 up therefore test that the id neither turns negative nor spills
    // into the slot. The negative source id tests the same from below.
    for (int pass : { 0, 1, 255, 256, 1000, 100000 })
        for (int slot = 0; slot < 8; ++slot)
        {
            const int id = TriggerPlayback::packTriggerNoteId (-5, slot, pass);   // a chop piece id
            EXPECT_GE (id, 0);
            EXPECT_EQ (TriggerPlayback::triggerSlotOfNoteId (id), slot);
        }
}

TEST (TriggerPlayback, MergedIdsAreUniqueStableAndMapBackToTheirSource)
{
    // Chop pieces of sources 2048 apart agree in their low 20 id bits; store ids past 2^23 do too.
    TransportState transport;
    NoteMidiEngine engine;
    TriggerPlayback playback (transport, engine);
    playback.triggerLoopWhileHeld = true;

    std::vector<Note> notes;

    // 1, 2049 and 4097 are 2048 apart, and 2^23 + 1 has the same low 20 bits as 1, so a merged id
    // made from those bits alone would clash.
    for (const int sourceId : { 1, 2049, 4097, 2048, 1 << 23, (1 << 23) + 1 })
    {
        Note chopped;
        chopped.startBeat = 0.0;
        chopped.lengthBeats = 1.0;
        chopped.id = sourceId;
        chopped.hasChop = true;
        chopped.chop.slicePositions = { 0.0, 0.5, 1.0 };
        notes.push_back (chopped);
    }

    notes.back().hasChop = false;   // a plain store note among the pieces
    const auto expanded = expandNotesForExport (notes);

    for (int v = 0; v < TriggerPlayback::kNumVoices; ++v)
    {
        auto& voice = playback.triggerVoices[(size_t) v];
        voice.active = true;
        voice.sectionLength = 1.0;
        // Each voice starts a quarter beat before the one ahead of it, so in a section of 1 beat
        // the voices stand at different places and on different passes in the same block.
        voice.anchorBeat = -0.25 * v;
    }

    // Emission (source, slot, pass) -> id, over two runs of consecutive blocks.
    for (const double runStart : { 0.0, 1.5 })
    {
        // Made anew for each run, since an id has to stay the same only across consecutive blocks;
        // the second run jumps to beat 1.5.
        std::map<std::tuple<int, int, int>, int> idOfEmission;

        for (const double blockStart : { runStart, runStart + 0.25 })
        {
            const auto& merged = playback.buildPolyCueNotes (expanded, blockStart, 0.25);
            std::set<int> ids;

            for (const auto& n : merged)
            {
                // insert reports false for an id already in the set, which would mean two merged
                // notes in one block could not be told apart.
                EXPECT_TRUE (ids.insert (n.id).second) << "two notes share id " << n.id;
                EXPECT_GT (n.id, 0);

                const int source = playback.sourceIdOfMergedNote (n.id);
                EXPECT_TRUE (std::any_of (expanded.begin(), expanded.end(), [&] (const Note& e) { return e.id == source; }));

                // A note that sounds on into the next block keeps its id there.
                const auto emission = std::make_tuple (source, TriggerPlayback::triggerSlotOfNoteId (n.id), n.id >> 23);
                // emplace keeps the entry it finds, so for a note met again in the second block
                // this compares its new id with the one from the first.
                const auto [it, inserted] = idOfEmission.emplace (emission, n.id);
                EXPECT_EQ (it->second, n.id);
            }

            EXPECT_GE ((int) merged.size(), 8);
        }
    }

    // An id that no merged note carries gives 0, which the ids above, all greater than 0, can
    // never be.
    EXPECT_EQ (playback.sourceIdOfMergedNote (12345), 0);
}

TEST (TriggerPlayback, PolyLoopPassesAreCappedAndTraced)
{
    // Declared before the log, so it is destroyed after it and the folder outlives the log that
    // writes there.
    nvtest::TempUserFolder home;
    TraceLog log;
    log.start();

    TransportState transport;
    NoteMidiEngine engine;
    TriggerPlayback playback (transport, engine, &log);
    playback.triggerPolyMode = 1;
    playback.triggerLoopWhileHeld = true;
    auto& v = playback.triggerVoices[0];
    v.active = true;
    v.sectionLength = 1.0;
    v.loopBackOffset = 0.9;   // loop section 0.1 beat: a 4-beat block would need 40 passes

    std::vector<Note> notes (1);
    notes[0].startBeat = 0.95;
    notes[0].lengthBeats = 0.05;
    notes[0].id = 3;

    const auto& merged = playback.buildPolyCueNotes (notes, 2.0, 4.0);
    // The trace must be written out before the file is read below.
    log.flush();

    // The only note lies in the repeated tail from 0.9 to 1.0, so a pass adds at most one. Five
    // notes in place of about forty show that the cap cut the work short.
    EXPECT_EQ ((int) merged.size(), 5);
    EXPECT_TRUE (log.getLogFile().loadFileAsString().contains ("  <<< PASS CAP HIT"));
}

TEST (TriggerPlayback, LoopBackReplaysOnlyTheTailOfTheSection)
{
    TransportState transport;
    NoteMidiEngine engine;
    TriggerPlayback playback (transport, engine);
    playback.triggerLoopWhileHeld = true;
    auto& v = playback.triggerVoices[0];
    v.active = true;
    // The first pass runs the whole 8 beats; later ones run from offset 2 to 8, so they last 6 and
    // the second covers [8, 14).
    v.sectionLength = 8.0;
    v.loopBackOffset = 2.0;

    std::vector<Note> notes (2);
    notes[0].startBeat = 0.0;  notes[0].lengthBeats = 1.0; notes[0].id = 1;   // before the loop-back point
    notes[1].startBeat = 3.0;  notes[1].lengthBeats = 1.0; notes[1].id = 2;

    const auto& merged = playback.buildPolyCueNotes (notes, 8.0, 6.0);   // the second pass: [8, 14)
    ASSERT_EQ ((int) merged.size(), 1);
    EXPECT_DOUBLE_EQ (merged[0].startBeat, 9.0);    // 3 - 2 after the pass base 8
    // The play end is that of the pass, 8 + 6 = 14, and not the note's own end at 10.
    EXPECT_DOUBLE_EQ (merged[0].playEndBeat, 14.0);
}

TEST (TriggerPlayback, TriggerInputAndPolyWindowsDoNotAllocate)
{
    TriggerRig rig;
    rig.playback.triggerPolyMode = 1;
    rig.addCue (60, 0.0, 8.0);

    juce::MidiBuffer on, off;
    on.ensureSize (256);
    off.ensureSize (256);
    on.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    off.addEvent (juce::MidiMessage::noteOff (2, 60), 0);
    // One full press, merge and release runs first, so that lists which grow on first use have
    // their size before counting starts.
    rig.send (on);
    rig.playback.buildPolyCueNotes (rig.notes, 0.0, 8.0);   // warm the merged list
    rig.send (off);

    nvtest::AllocationCounter allocations;
    rig.send (on);
    rig.playback.buildPolyCueNotes (rig.notes, 0.0, 8.0);
    // The window shrinks and then widens again, so the merged list has to keep its room when it
    // holds fewer notes.
    rig.playback.buildPolyCueNotes (rig.notes, 0.0, 1.0);
    rig.playback.buildPolyCueNotes (rig.notes, 0.0, 8.0);
    {
        TriggerSnapshots::ModRouteSnapshotReadGuard routes (rig.snapshots);
        ModMatrix::applyModRoutes (*routes, rig.playback, rig.engine, true);
    }
    rig.send (off);
    EXPECT_EQ (allocations.count(), 0u);
}

// A heard note is first kept aside by learnFromBlock and written to a cue only by
// serviceLearnedNote. Moving on to another cue in between must drop it, or cue 1 would get the
// note played for cue 0.
TEST (TriggerSnapshots, LearnAppliesOnlyToTheCueStillLearning)
{
    TriggerSnapshots s;
    s.triggerCues.resize (2);
    s.commitTriggerChanges();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 90), 0);

    s.startCueLearn (0);
    s.learnFromBlock (midi, nullptr, 0);
    s.startCueLearn (1);   // the dialog moved on before the timer ran
    EXPECT_FALSE (s.serviceLearnedNote());
    // Cue 0 still has the default note 60, not the 67 that was heard.
    EXPECT_EQ (s.triggerCues[0].note, 60);

    s.learnFromBlock (midi, nullptr, 0);
    EXPECT_TRUE (s.serviceLearnedNote());
    EXPECT_EQ (s.triggerCues[1].note, 67);
    // A note that was applied ends the learning, and -1 says that no cue is waiting.
    EXPECT_EQ (s.learnCueIndex.load(), -1);
}

TEST (TriggerSnapshots, CommitKeepsSixteenCues)
{
    TriggerSnapshots s;
    s.triggerCues.resize (20);
    s.commitTriggerChanges();
    // The commit cuts the editable list itself to 16, so list and snapshot agree in length and in
    // index.
    EXPECT_EQ (s.triggerCues.size(), 16u);
    const auto* snap = s.acquireTriggerCueSnapshot();
    EXPECT_EQ (snap->count, 16u);
    // Each acquire needs its release, and the pointer must not be read after it; the read guards
    // used elsewhere here do this by scope.
    s.releaseTriggerCueSnapshot();
}
