/*
 * Checks how NoteStore hands out ids, publishes edits and restores earlier states. An edit outside
 * a batch publishes a new numbered snapshot, which readers reach through a guard from
 * acquireSnapshot, while findNote and the copy methods show the store's current state. A replaced
 * snapshot stays retired while a guard holds it and is freed by a later publication or by
 * collectGarbage. Undo and redo bring back content, but ids and version numbers keep moving
 * forward, so neither can name two different states. CC lanes carry their own version counter
 * beside the one for notes.
 */
#include "model/NoteStore.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

TEST (NoteStore, IdsCountFromOneAndAreNeverReused)
{
    NoteStore store;
    EXPECT_EQ (store.createNote (60, 0.0, 1.0), 1);
    EXPECT_EQ (store.createNote (62, 1.0, 1.0), 2);

    store.clearNotes();
    EXPECT_EQ (store.getNoteCount(), 0);
    EXPECT_EQ (store.createNote (64, 0.0, 1.0), 3);

    store.pushUndo();
    store.undo();
    EXPECT_EQ (store.createNote (64, 0.0, 1.0), 4) << "undo does not give ids back";

    Note given;
    given.id = 99;
    given.linkGroup = 5;
    // The incoming id 99 is dropped for the next free one, while the link group is kept. That both
    // end up as 5 is a coincidence of this test.
    EXPECT_EQ (store.addNoteWithData (given), 5);
    EXPECT_EQ (store.findNote (5)->linkGroup, 5);
    EXPECT_EQ (store.findNote (99), nullptr);
}

TEST (NoteStore, IdsSkipEveryTriggerSlotPastTwoToTheTwenty)
{
    // Bits 20..22 of an id name a trigger voice: the engine would release a sketch note there with
    // a trigger key and modulate it with that voice's routes.
    NoteStore store;
    // The batch keeps the two million or so edits below from publishing one by one.
    store.beginBatch();

    // Uses up ids 1 to 1048570. Removing each note at once keeps the store empty, yet its id stays
    // spent.
    for (int i = 0; i < 1048570; ++i)
        store.removeNote (store.createNote (60, 0.0, 1.0));

    store.endBatch();

    std::vector<int> ids;

    for (int i = 0; i < 8; ++i)
        ids.push_back (store.createNote (60, 0.0, 1.0));

    // Five ids remain below 2^20 = 1048576. From there up to 2^23 - 1 at least one of bits 20 to
    // 22 is set, so the counter jumps straight to 2^23, where all three are zero again.
    EXPECT_EQ (ids, (std::vector<int> { 1048571, 1048572, 1048573, 1048574, 1048575,
                                        1 << 23, (1 << 23) + 1, (1 << 23) + 2 }));

    for (const int id : ids)
    {
        EXPECT_GT (id, 0);
        EXPECT_EQ (Note::triggerSlotOfId (id), 0) << id;
    }
}

TEST (NoteStore, NewStorePublishesEmptyVersionZeroThenNotesWithExpressionDefaults)
{
    NoteStore store;

    {
        // A guard on a new store already has a readable, empty snapshot, so a reader needs no
        // special case before the first edit.
        auto guard = store.acquireSnapshot();
        EXPECT_EQ (guard.getVersion(), 0u);
        EXPECT_TRUE (guard.getNotes().empty());
    }

    // Creating the note and filling its three expression curves counts as one edit, hence one
    // version.
    const int id = store.createNote (61, 2.0, 0.5);
    EXPECT_EQ (store.getVersion(), 1u);

    auto guard = store.acquireSnapshot();
    ASSERT_EQ (guard.getVersion(), 1u);
    ASSERT_EQ (guard.getNotes().size(), 1u);

    // This reference and the curve references below point into the snapshot, so the guard has to
    // outlive them.
    const auto& n = guard.getNotes().front();
    EXPECT_EQ (n.id, id);
    EXPECT_EQ (n.noteNumber, 61);
    EXPECT_DOUBLE_EQ (n.startBeat, 2.0);

    const struct { const CurvePointList& curve; double value; } defaults[] {
        { n.pressurePoints, 1.0 }, { n.slidePoints, 0.5 }, { n.panPoints, 0.5 }
    };

    for (const auto& d : defaults)
    {
        ASSERT_EQ (d.curve.size(), 2u);
        EXPECT_DOUBLE_EQ (d.curve[0].time, 0.0);
        EXPECT_DOUBLE_EQ (d.curve[1].time, 1.0);
        EXPECT_DOUBLE_EQ (d.curve[0].value, d.value);
        EXPECT_DOUBLE_EQ (d.curve[1].value, d.value);
    }
}

TEST (NoteStore, BatchesPublishOnceAtTheOutermostClose)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);
    const auto v0 = store.getVersion();

    store.beginBatch();
    store.setVelocity (id, 10);
    store.createNote (62, 1.0, 1.0);
    store.setVelocity (id, 20);
    store.endBatch();
    EXPECT_EQ (store.getVersion(), v0 + 1);

    // Only the close that brings the nesting back to zero publishes. Until then snapshot readers
    // still see velocity 20, although the store has already taken 30.
    store.beginBatch();
    store.beginBatch();
    store.setVelocity (id, 30);
    store.endBatch();
    EXPECT_EQ (store.getVersion(), v0 + 1) << "the inner close must not publish";
    EXPECT_EQ (store.acquireSnapshot().getNotes().front().velocity, 20);
    store.endBatch();
    EXPECT_EQ (store.getVersion(), v0 + 2);
    EXPECT_EQ (store.acquireSnapshot().getNotes().front().velocity, 30);

    // An unmatched close changes nothing, and the next batch still works.
    store.endBatch();
    EXPECT_EQ (store.getVersion(), v0 + 2);
    // Had the unmatched close driven the depth to -1, this call would only bring it back to 0 and
    // the edit below would publish at once instead of waiting for endBatch.
    store.beginBatch();
    store.setVelocity (id, 40);
    EXPECT_EQ (store.getVersion(), v0 + 2);
    store.endBatch();
    EXPECT_EQ (store.getVersion(), v0 + 3);

    // A batch with no edit publishes nothing.
    store.beginBatch();
    store.endBatch();
    EXPECT_EQ (store.getVersion(), v0 + 3);
}

TEST (NoteStore, UndoKeepsAtMostOneHundredSteps)
{
    NoteStore store;

    // Step i saves the sketch before note i is added, so the saved states hold 0 to 100 notes.
    // With room for 100 steps the state with 0 notes falls out, and undoing everything stops at 1
    // note.
    for (int i = 0; i < 101; ++i)
    {
        store.pushUndo();
        store.createNote (60, (double) i, 1.0);
    }

    int undos = 0;

    while (store.canUndo())
    {
        store.undo();
        ++undos;
    }

    EXPECT_EQ (undos, 100);
    EXPECT_EQ (store.getNoteCount(), 1) << "the oldest step (the empty sketch) was dropped";

    int redos = 0;

    while (store.canRedo())
    {
        store.redo();
        ++redos;
    }

    EXPECT_EQ (redos, 100);
    EXPECT_EQ (store.getNoteCount(), 101);

    // Goes back from 101 to 100 notes and leaves one redo step, which the pushUndo below must
    // discard because a new edit starts another branch.
    store.undo();
    EXPECT_TRUE (store.canRedo());
    store.pushUndo();
    EXPECT_FALSE (store.canRedo());

    store.clearUndoHistory();
    EXPECT_FALSE (store.canUndo());
    EXPECT_FALSE (store.canRedo());
    // With an empty history undo does nothing, so the count stays at the 100 left by the undo
    // above.
    store.undo();
    EXPECT_EQ (store.getNoteCount(), 100);
}

TEST (NoteStore, UndoRestoresNotesLanesAndGrooveAndRaisesBothVersions)
{
    NoteStore store;
    const int noteId = store.createNote (60, 0.0, 1.0);
    const int laneId = store.addCcLane (7, "Volume");
    store.insertCcLanePoint (laneId, 1.0, 0.25);

    {
        // The groove fields are written directly under the store's mutex. std::mutex is not
        // recursive, so the scope ends before the next store method is called.
        const std::lock_guard<std::mutex> lock (store.mutex);
        store.grooveSwing = 0.5f;
        store.grooveTighten = 0.25f;
        store.grooveStepsPerBeat = 2;
        store.grooveActive = true;
    }

    store.pushUndo();
    store.setVelocity (noteId, 5);
    store.insertCcLanePoint (laneId, 2.0, 0.75);
    store.addCcLane (1, "Mod");

    {
        const std::lock_guard<std::mutex> lock (store.mutex);
        store.grooveSwing = 0.0f;
        store.grooveTighten = 0.0f;
        store.grooveStepsPerBeat = 4;
        store.grooveActive = false;
    }

    // Taken after the edits, because undo must raise the versions beyond these. Going back to the
    // old numbers would let a reader that compares versions miss the change.
    const auto noteVersion = store.getVersion();
    const auto laneVersion = store.getCcLaneVersion();
    store.undo();

    EXPECT_GT (store.getVersion(), noteVersion);
    EXPECT_GT (store.getCcLaneVersion(), laneVersion);
    EXPECT_EQ (store.findNote (noteId)->velocity, 100);

    const auto lanes = store.copyCcLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].points.size(), 1u);
    EXPECT_FLOAT_EQ (store.grooveSwing, 0.5f);
    EXPECT_FLOAT_EQ (store.grooveTighten, 0.25f);
    EXPECT_EQ (store.grooveStepsPerBeat, 2);
    EXPECT_TRUE (store.grooveActive);

    // Redo returns to the state at the moment of the undo, including groove values that were
    // written directly after pushUndo.
    store.redo();
    EXPECT_EQ (store.findNote (noteId)->velocity, 5);
    EXPECT_EQ (store.copyCcLanes().size(), 2u);
    EXPECT_FALSE (store.grooveActive);
    EXPECT_EQ (store.grooveStepsPerBeat, 4);
}

TEST (NoteStore, SetVelocityClampsAndIgnoresUnknownIds)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);

    // Velocity is held to 1..127: 0 becomes 1 and 200 becomes 127.
    store.setVelocity (id, 0);
    EXPECT_EQ (store.findNote (id)->velocity, 1);
    store.setVelocity (id, 200);
    EXPECT_EQ (store.findNote (id)->velocity, 127);

    const auto v = store.getVersion();
    store.setVelocity (id + 10, 50);
    EXPECT_EQ (store.getVersion(), v);
}

TEST (NoteStore, ScaleTimeMovesNotesAndLanesAboutTheOrigin)
{
    struct Case { double origin, factor, start, length, expectedStart, expectedLength; };
    // A start moves to origin + (start - origin) * factor, for example 4 + (1 - 4) * 0.5 = 2.5. In
    // the third case a start of -2 is raised to 0 while the length still doubles to 2, so the end
    // is not pulled back with it.
    const Case cases[] {
        { 4.0, 2.0,  5.0, 1.0,   6.0, 2.0 },
        { 4.0, 0.5,  1.0, 1.0,   2.5, 0.5 },
        { 4.0, 2.0,  1.0, 1.0,   0.0, 2.0 },          // would start at -2
        { 0.0, 0.01, 1.0, 1.0,   0.01, 1.0 / 64.0 },  // would be shorter than 1/64
    };

    for (const auto& c : cases)
    {
        NoteStore store;
        const int id = store.createNote (60, c.start, c.length);
        store.scaleTime (c.origin, c.factor);
        EXPECT_DOUBLE_EQ (store.findNote (id)->startBeat, c.expectedStart) << c.origin << " x" << c.factor;
        EXPECT_DOUBLE_EQ (store.findNote (id)->lengthBeats, c.expectedLength) << c.origin << " x" << c.factor;
    }

    NoteStore store;
    const int id = store.createNote (60, 5.0, 1.0);
    const int laneId = store.addCcLane (11, "");
    store.insertCcLanePoint (laneId, 6.0, 0.5);
    {
        auto* lane = store.findCcLane (laneId);
        lane->points[0].handleOutX = 0.5;
        lane->points[0].handleOutY = 0.25;
        CurveLfo lfo;
        lfo.initForCcLane();
        lfo.startT = 5.0;
        lfo.endT = 7.0;
        lfo.generatedPoints = { CurvePoint (5.0, 0.5), CurvePoint (7.0, 0.5) };
        lane->lfos.push_back (lfo);
    }

    // A factor of 1 changes nothing, 0 would collapse all times onto the origin and -1 would
    // mirror them. All three return without publishing.
    for (double unchanged : { 1.0, 0.0, -1.0 })
    {
        const auto v = store.getVersion();
        const auto lv = store.getCcLaneVersion();
        store.scaleTime (4.0, unchanged);
        EXPECT_EQ (store.getVersion(), v);
        EXPECT_EQ (store.getCcLaneVersion(), lv);
        EXPECT_DOUBLE_EQ (store.findNote (id)->startBeat, 5.0);
    }

    const auto lv = store.getCcLaneVersion();
    // Lane times are beats and scale about 4: the point goes from 6 to 8, the LFO span from 5..7
    // to 6..10. A handle is an offset from its point, so its time part is only multiplied, 0.5 to
    // 1.0.
    store.scaleTime (4.0, 2.0);
    EXPECT_GT (store.getCcLaneVersion(), lv);

    const auto lane = store.copyCcLanes().front();
    EXPECT_DOUBLE_EQ (lane.points[0].time, 8.0);
    EXPECT_DOUBLE_EQ (lane.points[0].handleOutX, 1.0);
    EXPECT_DOUBLE_EQ (lane.points[0].handleOutY, 0.25) << "value handles do not scale";
    EXPECT_DOUBLE_EQ (lane.lfos[0].startT, 6.0);
    EXPECT_DOUBLE_EQ (lane.lfos[0].endT, 10.0);
    EXPECT_DOUBLE_EQ (lane.lfos[0].generatedPoints[1].time, 10.0);
}

TEST (NoteStore, ScaleTimeMovesASetCurveOriginOnly)
{
    NoteStore store;
    Note cued;
    cued.startBeat = 5.0;
    cued.curveOriginBeat = 3.0;
    const int a = store.addNoteWithData (cued);
    const int b = store.createNote (60, 5.0, 1.0);

    // The set origin moves to 1 + (3 - 1) * 2 = 5. The other note's -1 means unset and must stay
    // as it is; scaled like a beat it would become -3.
    store.scaleTime (1.0, 2.0);
    EXPECT_DOUBLE_EQ (store.findNote (a)->curveOriginBeat, 5.0);
    EXPECT_DOUBLE_EQ (store.findNote (b)->curveOriginBeat, -1.0);
}

TEST (NoteStore, ReplaceAllNotesGivesFreshIdsAndRaisesTheLinkGroupCounter)
{
    NoteStore store;
    // Spends id 1, so the incoming notes get 2 and 3 whatever ids they bring.
    store.createNote (60, 0.0, 1.0);

    std::vector<Note> incoming (2);
    incoming[0].id = 40;
    incoming[0].linkGroup = 3;
    incoming[1].id = 41;
    incoming[1].linkGroup = 7;

    store.replaceAllNotes (incoming);

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].id, 2);
    EXPECT_EQ (notes[1].id, 3);
    EXPECT_EQ (notes[1].linkGroup, 7);
    EXPECT_TRUE (notes[0].pressurePoints.empty()) << "no expression defaults are added";
    EXPECT_EQ (store.createNote (60, 0.0, 1.0), 4);
}

TEST (NoteStore, SetPitchPointsSortsAndRefitsAnchoredLfos)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);

    {
        // Edits a copy and hands it back through replaceNote. The anchors are indices into
        // pitchPoints: the LFO runs from point 0 to point 1, which lies at 0.5.
        Note n = *store.findNote (id);
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) };
        CurveLfo lfo;
        lfo.startT = 0.0;
        lfo.endT = 0.5;
        lfo.startAnchor = 0;
        lfo.endAnchor = 1;
        n.pitchLfos.push_back (lfo);
        store.replaceNote (id, n);
    }

    // After sorting, index 1 is the point at 0.75, so the LFO's end follows to 0.75. Refitting
    // before the sort would read index 1 as the point at 0.0.
    store.setPitchPoints (id, { CurvePoint (1.0, 0.0), CurvePoint (0.0, 0.0), CurvePoint (0.75, 1.0) });

    const auto* n = store.findNote (id);
    ASSERT_EQ (n->pitchPoints.size(), 3u);
    EXPECT_DOUBLE_EQ (n->pitchPoints[1].time, 0.75);
    EXPECT_DOUBLE_EQ (n->pitchLfos[0].endT, 0.75);
    EXPECT_EQ (store.acquireSnapshot().getNotes().front().pitchPoints.size(), 3u);
}

TEST (NoteStore, HeldSnapshotSurvivesPublicationsUntilReleased)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);

    auto guard = store.acquireSnapshot();
    const auto heldVersion = guard.getVersion();
    const auto* held = guard.get();

    // The first edit retires the held snapshot. The later ones also retire the copies they
    // replace, but nobody holds those, so they do not pile up.
    for (int i = 0; i < 3; ++i)
        store.setVelocity (id, 10 + i);

    EXPECT_EQ (store.getRetiredSnapshotCount(), 1) << "exactly the held copy is kept";
    EXPECT_EQ (guard.get(), held);
    EXPECT_EQ (guard.getVersion(), heldVersion);
    EXPECT_EQ (guard.getNotes().front().velocity, 100) << "a held copy never changes";

    guard.release();
    EXPECT_EQ (guard.get(), nullptr);
    // Version 0 is also that of a new store's snapshot, so only get() tells a released guard from
    // one that holds it.
    EXPECT_EQ (guard.getVersion(), 0u);
    EXPECT_EQ (store.getRetiredSnapshotCount(), 1) << "freed by the next publication, not by release";

    store.setVelocity (id, 50);
    EXPECT_EQ (store.getRetiredSnapshotCount(), 0);

    // collectGarbage frees it too, without a publication.
    {
        auto again = store.acquireSnapshot();
        // Publishes while the guard is still alive. The guard ends just after, too late for that
        // publication to free its snapshot.
        store.setVelocity (id, 51);
    }
    EXPECT_EQ (store.getRetiredSnapshotCount(), 1);
    const auto v = store.getVersion();
    store.collectGarbage();
    EXPECT_EQ (store.getRetiredSnapshotCount(), 0);
    EXPECT_EQ (store.getVersion(), v);
}

TEST (NoteStore, SnapshotGuardReleasesOnDestructionAndMove)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);

    NoteSnapshotGuard outer;
    {
        auto inner = store.acquireSnapshot();
        // The move has to empty the source, or the end of this scope would give up a hold that now
        // belongs to the outer guard.
        outer = std::move (inner);
        EXPECT_EQ (inner.get(), nullptr);
    }

    store.setVelocity (id, 1);
    EXPECT_EQ (store.getRetiredSnapshotCount(), 1) << "the moved-to guard still holds it";

    // Assigning an empty guard drops the hold, and the next publication then frees the snapshot.
    outer = NoteSnapshotGuard();
    store.setVelocity (id, 2);
    EXPECT_EQ (store.getRetiredSnapshotCount(), 0);
}

TEST (NoteStore, AcquireAndReleaseAllocateNothing)
{
    NoteStore store;
    store.createNote (60, 0.0, 1.0);

    // Starts counting after the store and its note exist, so their allocations stay out of the
    // result.
    nvtest::AllocationCounter allocations;
    std::uint64_t versions = 0;

    for (int i = 0; i < 100; ++i)
    {
        auto guard = store.acquireSnapshot();
        // The store stays at version 1, so 100 rounds must add up to 100, which shows that each
        // acquire delivered the real snapshot.
        versions += guard.getVersion();
        guard.release();
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (versions, 100u);
}
