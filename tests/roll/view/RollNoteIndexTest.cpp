/*
 * Checks RollNoteIndex by comparing its answers with slow, direct passes over the same note list.
 * One helper gathers what the index visits, another works out the expected notes by brute force,
 * and a third compares the two over many spans and note properties. The first test runs a chain of
 * edits on one store and one long-lived index, updating and comparing after each, so errors left
 * behind by an earlier update can surface later. The second looks at the index's own update
 * statistics to check how much work an edit costs.
 */
#include "roll/view/RollNoteIndex.h"

#include "model/NoteStore.h"
#include "roll/view/RollTimeline.h"
#include "roll/view/notes/NoteLayerCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The roll's note index against the plain walks it stands for: the notes of a span of beats in
// stacking order, the latest ends, the pitch range and the curved notes, after every kind of edit;
// and an edit makes it work on the notes it changed only.
namespace
{
Note noteAt (int noteNumber, double start, double length)
{
    Note n;
    n.noteNumber = noteNumber;
    n.startBeat = start;
    n.lengthBeats = length;
    return n;
}

/** Every note meeting the span, by a walk, in stacking order (a stable sort by start and pitch). */
std::vector<int> walkSpan (const NoteList& notes, double from, double to)
{
    std::vector<int> found;

    // Both ends of the span are inclusive: a note that ends exactly at `from` or starts exactly at
    // `to` counts. That is what lets a span of width 0 still find the notes touching that one
    // beat.
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].startBeat <= to && notes[i].startBeat + notes[i].lengthBeats >= from)
            found.push_back ((int) i);

    // Notes equal in both start and pitch keep their list order, because the sort is stable and
    // `found` was filled in ascending position. With std::sort their order would be unspecified
    // and the comparison could fail on ties.
    std::stable_sort (found.begin(), found.end(), [&notes] (int a, int b) {
        if (notes[(size_t) a].startBeat != notes[(size_t) b].startBeat)
            return notes[(size_t) a].startBeat < notes[(size_t) b].startBeat;

        return notes[(size_t) a].noteNumber < notes[(size_t) b].noteNumber;
    });
    return found;
}

// The positions are kept in the order they are visited and never sorted, so the comparison also
// catches a wrong stacking order or a note visited twice.
std::vector<int> indexSpan (const RollNoteIndex& index, double from, double to)
{
    std::vector<int> found;
    index.forEachInSpan (from, to, [&found] (int i) { found.push_back (i); });
    return found;
}

/** The index agrees with the walks over the store's notes, for spans all over the sketch. */
void expectAgrees (const RollNoteIndex& index, const NoteList& notes)
{
    // The starts run from -20 to 137.5, so spans before the first notes are tried too, and width 0
    // asks about a single beat. ASSERT_EQ leaves only this helper on a mismatch; the calling test
    // goes on with its next edit.
    for (double from = -20.0; from < 140.0; from += 7.5)
        for (const double width : { 0.0, 0.3, 4.0, 33.0 })
            ASSERT_EQ (indexSpan (index, from, from + width), walkSpan (notes, from, from + width)) << from << " " << width;

    // Starting at 0 means that a list that is empty or wholly ghosted is expected to have an
    // audible end of 0.
    double audible = 0.0;

    for (const auto& note : notes)
        if (! note.ghosted)
            audible = std::max (audible, note.startBeat + note.lengthBeats);

    EXPECT_DOUBLE_EQ (index.getLatestEnd(), RollTimeline::latestNoteEnd (notes));
    EXPECT_DOUBLE_EQ (index.getLatestAudibleEnd(), audible);
    EXPECT_DOUBLE_EQ (index.getPitchRange().lo, computeExpressionPitchRange (notes).lo);
    EXPECT_DOUBLE_EQ (index.getPitchRange().hi, computeExpressionPitchRange (notes).hi);

    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (index.getLookFingerprint (i), noteLookFingerprint (notes[i]));
        EXPECT_EQ (index.getId (i), notes[i].id);
        EXPECT_EQ (index.isLinked (i), notes[i].linkGroup >= 1);
        // Plain is stricter than not curved: a note with a chop but no pitch points or LFOs is
        // neither plain nor in the curved list below.
        EXPECT_EQ (index.isPlain (i), notes[i].pitchPoints.empty() && notes[i].pitchLfos.empty() && ! notes[i].hasChop);
    }

    // The curved notes, in list order, whole and by span.
    const auto isCurved = [&notes] (int i) {
        return ! notes[(size_t) i].pitchPoints.empty() || ! notes[(size_t) i].pitchLfos.empty();
    };
    std::vector<int> curved, inSpan;

    for (size_t i = 0; i < notes.size(); ++i)
        if (isCurved ((int) i))
            curved.push_back ((int) i);

    EXPECT_EQ (index.getCurvedNotes(), curved);

    for (const double from : { -5.0, 30.0, 90.0 })
    {
        auto walked = walkSpan (notes, from, from + 12.0);
        walked.erase (std::remove_if (walked.begin(), walked.end(), [&] (int i) { return ! isCurved (i); }), walked.end());
        // The walk gives stacking order, but the curved notes of a span are expected in list
        // order, so the positions are sorted back.
        std::sort (walked.begin(), walked.end());
        // `inSpan` is not cleared between passes, so the call has to replace its contents;
        // appending would fail from the second span on if the first had found a note.
        index.collectCurvedInSpan (from, from + 12.0, inSpan);
        EXPECT_EQ (inSpan, walked) << from;
    }
}
} // namespace

TEST (RollNoteIndex, FindsWhatAWalkFindsAfterEveryKindOfEdit)
{
    NoteStore store;
    // The fixed seed gives the same sketch on every run, so a failure can be repeated.
    juce::Random random (7);
    std::vector<int> ids;

    // Short notes, chords on one beat, and long notes that reach over many spans.
    for (int i = 0; i < 300; ++i)
    {
        // A chord note takes the start of the note added just before it, for example note 7 that
        // of note 6. The check on i keeps ids.back() from being called on an empty vector.
        const bool chord = i % 7 == 0 && i > 0;
        const double start = chord ? store.findNote (ids.back())->startBeat : random.nextDouble() * 120.0;
        // Notes 0, 29, 58 and so on last 20 to 80 beats; the shortening of ids[0] below relies on
        // this.
        const double length = i % 29 == 0 ? 20.0 + random.nextDouble() * 60.0 : 0.1 + random.nextDouble() * 3.0;
        auto note = noteAt (30 + random.nextInt (60), start, length);

        if (i % 5 == 0)
            note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };

        ids.push_back (store.addNoteWithData (note));
    }

    RollNoteIndex index;
    index.update (store.shareNotes());
    expectAgrees (index, store.shareNotes());

    // The order matters: each edit works on the state left by the ones before it. ids[44] starts
    // without a curve, since only multiples of 5 get one, while ids[50] has one to lose.
    const struct
    {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        { "a note moved a little", [&] { store.moveNote (ids[40], 50, store.findNote (ids[40])->startBeat + 0.2); } },
        { "a note moved far", [&] { store.moveNote (ids[41], 51, 2.0); } },
        { "a note made long", [&] { store.setLength (ids[42], 40.0); } },
        { "a long note made short", [&] { store.setLength (ids[0], 0.5); } },
        { "the latest note shortened", [&] {
              // This looks up every id in the vector, so it has to come before the removals of
              // ids[50] and ids[45], which leave their ids behind.
              const auto latest = std::max_element (ids.begin(), ids.end(), [&] (int a, int b) {
                  return store.findNote (a)->getEndBeat() < store.findNote (b)->getEndBeat();
              });
              store.setLength (*latest, 0.25);
          } },
        { "a note ghosted", [&] { store.setGhosted (ids[43], true); } },
        { "a pitch curve bent far up", [&] { store.setPitchPoints (ids[44], { CurvePoint (0.0, 0.0), CurvePoint (1.0, 30.0) }); } },
        { "a pitch curve taken away", [&] { store.setPitchPoints (ids[44], {}); } },
        { "a curved note removed", [&] { store.removeNote (ids[50]); } },
        { "a note added", [&] { ids.push_back (store.addNoteWithData (noteAt (100, 60.0, 1.0))); } },
        { "a note removed", [&] { store.removeNote (ids[45]); } },
        { "the last note removed", [&] { store.removeNote (ids.back()); ids.pop_back(); } },
        { "undone", [&] { store.undo(); } },
    };

    // Gives the closing undo a saved state to return to.
    store.pushUndo();

    for (const auto& e : edits)
    {
        SCOPED_TRACE (e.name);
        e.edit();
        index.update (store.shareNotes());
        expectAgrees (index, store.shareNotes());
    }
}

TEST (RollNoteIndex, AnEditWorksOnTheNoteItChangedOnly)
{
    NoteStore store;
    std::vector<int> ids;

    // Starts lie 0.032 beats apart, so note 1000 begins at beat 32 and each 0.1 step of the drag
    // below carries it past about three neighbours. Still only one note may be counted as
    // refreshed.
    for (int i = 0; i < 2000; ++i)
        ids.push_back (store.addNoteWithData (noteAt (40 + i % 36, i * 0.032, 0.5)));

    RollNoteIndex index;
    index.update (store.shareNotes());
    EXPECT_TRUE (index.lastUpdate().rebuilt);

    // A drag: one note a little further, event after event.
    for (int step = 1; step <= 5; ++step)
    {
        store.moveNote (ids[1000], 60, 32.0 + step * 0.1);
        index.update (store.shareNotes());
        EXPECT_FALSE (index.lastUpdate().rebuilt);
        EXPECT_EQ (index.lastUpdate().notesRefreshed, 1);
    }

    // Nothing changed: nothing is worked on.
    index.update (store.shareNotes());
    // A count of zero could also come from a missed change, so the full comparison follows to show
    // that the five drags left the index correct.
    EXPECT_EQ (index.lastUpdate().notesRefreshed, 0);
    expectAgrees (index, store.shareNotes());
}
