/*
 * Runs grooves over plain note lists with applyGroove, whose last argument chooses between writing
 * the groove in and taking it out, and over a NoteStore with writeGroovedNotes. Expected starts,
 * lengths and velocities are worked out from the swing, tail and accent settings. The store test
 * keeps a copy of the notes from before any groove and hands it to both previews, so the second
 * one can restore the straight timing.
 */
#include "transforms/lfo_groove_tuning/ApplyGroove.h"

#include "model/NoteStore.h"

#include <gtest/gtest.h>

// Writing a groove into notes and taking it back out: starts, the accent's velocity and the tail.

namespace
{
// Two steps per beat put the offbeats on the half beats. A swing of 1 delays them by a third of a
// step.
GrooveSettings eighthSwing (float swing = 1.0f)
{
    GrooveSettings g;
    g.enabled = true;
    g.stepsPerBeat = 2;
    g.swing = swing;
    return g;
}

Note noteAt (double start, double length = 0.5, int velocity = 100)
{
    Note n;
    n.startBeat = start;
    n.lengthBeats = length;
    n.velocity = velocity;
    return n;
}
} // namespace

TEST (ApplyGroove, OffbeatsMoveTheTailDecidesTheEndAndRemovingUndoesIt)
{
    // Swing 0.6 on 8ths moves an offbeat by 0.6 / 3 of a half-beat step: 0.1 beat later.
    const double shift = 0.6f / 3.0 * 0.5;
    // The trimmed length is length - (1 - tail) * shift. With a shift of 0.1 a half-beat note ends
    // up 0.5, 0.4 or 0.3 long; a length of 0.05 would turn negative, so it is left alone.
    const struct { float tail; double length, expectedLength; } cases[] = {
        { 1.0f, 0.5, 0.5 },                               // the whole note slides
        { 0.0f, 0.5, 0.5 - shift },                       // the end holds
        { -1.0f, 0.5, 0.5 - 2.0 * shift },                // the end is pulled back as well
        { 0.0f, 0.05, 0.05 },                             // too short to trim: the length stays
    };

    for (const auto& c : cases)
    {
        auto g = eighthSwing (0.6f);
        g.tail = c.tail;
        std::vector<Note> notes { noteAt (0.5, c.length), noteAt (1.0, c.length) };
        applyGroove (notes, g, false);
        // The shift is computed from 0.6f because swing is a float. Starting from the double 0.6
        // would move it by about 4e-9, more than this tolerance allows.
        EXPECT_NEAR (notes[0].startBeat, 0.5 + shift, 1e-9);
        EXPECT_NEAR (notes[0].lengthBeats, c.expectedLength, 1e-9) << "tail " << c.tail << " length " << c.length;
        EXPECT_DOUBLE_EQ (notes[1].startBeat, 1.0) << "downbeats never move";
        EXPECT_DOUBLE_EQ (notes[1].lengthBeats, c.length);

        // An unchanged length has two causes. At tail 1 nothing was to be trimmed, so the removal
        // below still applies; at a lower tail the trim was skipped and the case ends here.
        if (c.expectedLength == c.length && c.tail < 1.0f)
            continue; // a skipped trim cannot be taken back out exactly

        applyGroove (notes, g, true);
        EXPECT_NEAR (notes[0].startBeat, 0.5, 1e-6);
        EXPECT_NEAR (notes[0].lengthBeats, c.length, 1e-6);
    }
}

TEST (ApplyGroove, StartsNeverFallBelowZero)
{
    // A table that pulls step 0 half a step early would start the first note before the sketch.
    GrooveSettings g;
    g.enabled = true;
    g.stepsPerBeat = 2;
    g.stepTable = { -0.5f, 0.0f };
    std::vector<Note> notes { noteAt (0.0), noteAt (1.0) };
    // Half a step is 0.25 beat. The note at 0 would land on -0.25 and is held at 0; the note at 1
    // is step 2, which wraps to table entry 0 and moves to 0.75.
    applyGroove (notes, g, false);
    EXPECT_EQ (notes[0].startBeat, 0.0);
    EXPECT_DOUBLE_EQ (notes[1].startBeat, 0.75);
}

TEST (ApplyGroove, TheAccentHitsOffbeatsAndAnInactiveGrooveChangesNothing)
{
    auto g = eighthSwing (0.0f);
    g.accent = 1.0f;
    std::vector<Note> notes { noteAt (0.5, 0.5, 110), noteAt (1.0, 0.5, 100) };
    // Swing is 0, so this groove acts through its accent alone. The expected values amount to 28
    // velocity steps at full accent: 110 + 28 passes 127 and is clamped, and removal then gives
    // 127 - 28 = 99 instead of 110.
    applyGroove (notes, g, false);
    EXPECT_EQ (notes[0].velocity, 127) << "clamped";
    EXPECT_EQ (notes[1].velocity, 100);
    applyGroove (notes, g, true);
    EXPECT_EQ (notes[0].velocity, 99) << "exact only away from the clamp";

    std::vector<Note> quiet { noteAt (0.5, 0.5, 10) };
    // 10 - 28 would be negative, so the result stops at 1.
    applyGroove (quiet, g, true);
    EXPECT_EQ (quiet[0].velocity, 1) << "removing clamps at 1";

    auto off = eighthSwing();
    // The swing stays at its full 1.0, so the enabled flag alone has to keep the note in place.
    off.enabled = false;
    std::vector<Note> untouched { noteAt (0.5) };
    applyGroove (untouched, off, false);
    EXPECT_DOUBLE_EQ (untouched[0].startBeat, 0.5);
}

TEST (ApplyGroove, ThePreviewWritesOnlyTimingAndLeavesUnmovedNotesShared)
{
    NoteStore store;
    auto offbeat = noteAt (0.5);
    offbeat.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) };
    const int offbeatId = store.addNoteWithData (offbeat);
    const int downbeatId = store.addNoteWithData (noteAt (1.0));
    // This note is an offbeat too, so it would move if the target set were ignored.
    const int untargetedId = store.addNoteWithData (noteAt (1.5));
    const auto straight = store.copyNotes();

    // Looks the record up afresh each time, since a write may put a new record in place of the old
    // one.
    const auto recordOf = [&store] (int id) { return store.findNote (id); };
    const auto* downbeatBefore = recordOf (downbeatId);
    const auto versionBefore = store.getVersion();

    auto g = eighthSwing (0.6f);
    g.accent = 1.0f;
    g.tail = 0.0f;
    const double shift = 0.6f / 3.0 * 0.5;
    const NoteIdSet targets { offbeatId, downbeatId };
    writeGroovedNotes (store, straight, g, &targets);

    EXPECT_EQ (store.getVersion(), versionBefore + 1) << "one publication for the whole preview";
    EXPECT_NEAR (recordOf (offbeatId)->startBeat, 0.5 + shift, 1e-9);
    EXPECT_NEAR (recordOf (offbeatId)->lengthBeats, 0.5 - shift, 1e-9) << "the end holds at tail 0";
    // 100 + 28 is clamped to 127, so the preview carries the accent as well as the timing.
    EXPECT_EQ (recordOf (offbeatId)->velocity, 127);
    EXPECT_EQ (recordOf (offbeatId)->pitchPoints.size(), 2u) << "the curves stay as they were";
    // Compares addresses, not contents: the downbeat is among the targets, yet its record must be
    // the very same object.
    EXPECT_EQ (recordOf (downbeatId), downbeatBefore) << "a note the groove leaves in place is not rewritten";
    EXPECT_DOUBLE_EQ (recordOf (untargetedId)->startBeat, 1.5) << "only the targets are written";

    // Straight settings write the straight timing back.
    writeGroovedNotes (store, straight, GrooveSettings {}, nullptr);
    // The offbeat is reached without a target set, and its start comes back from the straight
    // copy, not by unmapping the grooved one.
    EXPECT_DOUBLE_EQ (recordOf (offbeatId)->startBeat, 0.5);
    EXPECT_DOUBLE_EQ (recordOf (offbeatId)->lengthBeats, 0.5);
    EXPECT_EQ (recordOf (offbeatId)->velocity, 100);
}
