/*
 * Checks which note, point, handle or grip the roll reports under a pointer position, and how it
 * snaps pitches and computes preview bends. A table of small probes runs on one shared roll that
 * is reset between cases. A second test confirms the curve shape on which two of the table's cases
 * depend, and a third sweeps the hit tests over the grid while counting allocations.
 */
#include "roll/editing/RollEditingFixture.h"
#include "support/AllocationCounter.h"

// What lies under the pointer, and the pitch and bend numbers the presses build on.

namespace nvtest
{
namespace
{
CurvePoint point (double t, double v)
{
    return CurvePoint (t, v);
}

// The handle is set relative to a point at time 0 in the cases here: 0.5 on a one-beat note
// starting at beat 1 lands on beat 1.5.
CurvePoint pointWithOutHandle (double t, double v, double hx, double hy)
{
    CurvePoint p (t, v);
    p.handleOutX = hx;
    p.handleOutY = hy;
    return p;
}

/** One case: notes and a selection set up on the fixture's roll, then a probe whose number is
    compared with the expected one. */
struct HitCase
{
    const char* name;
    // Returns a double so that note ids, indices, yes/no answers and pitches can share one
    // comparison. The probe adds its own notes and changes what it needs on the roll.
    std::function<double (RollEditingFixture&, PianoRollEditor&)> probe;
    double expected;
};
} // namespace

class PianoRollEditorHitTests : public RollEditingFixture {};

TEST_F (PianoRollEditorHitTests, TableOfTargetsSnapsAndBends)
{
    // A note from beat 1 to 2 on row 60 that rises steeply only at its end: its curve lies far
    // below the straight line between its two points in the middle.
    const CurvePointList steep { pointWithOutHandle (0.0, 0.0, 0.9, 0.0), point (1.0, 10.0) };

    // The numbers behind the last cases: with 19 divisions a step is 12/19, about 0.632, so 61
    // lies between 60.632 and 61.263 and goes to the nearer 61.263. A bend of one semitone at
    // range 96 is 8192 + 8192/96, about 8277. At range 1 it would reach 16384, one past the 14-bit
    // maximum, and so gives 16383.
    const std::vector<HitCase> cases {
        { "overlapping notes: the earlier one",
          [] (auto& f, auto& r) { const int a = f.addNote (60, 1.0, 1.0); f.addNote (60, 1.0, 1.0); return double (r.findNoteAt (xAt (1.5), yAt (60)) == a); },
          1.0 },
        { "overlapping notes: the focused one wins",
          [] (auto& f, auto& r) { f.addNote (60, 1.0, 1.0); const int b = f.addNote (60, 1.0, 1.0); r.selection.focusNoteId = b;
                                     // Without the focus the first note added would win, as the
                                     // case before shows.
                                     return double (r.findNoteAt (xAt (1.5), yAt (60)) == b); },
          1.0 },
        { "steep curve: its straight segment hits",
          [steep] (auto& f, auto& r) { const int id = f.addNote (60, 1.0, 1.0, steep); return double (r.findNoteAt (xAt (1.5), yAt (65)) == id); },
          1.0 },
        { "steep curve: not with skipSegments",
          [steep] (auto& f, auto& r) { f.addNote (60, 1.0, 1.0, steep); return double (r.findNoteAt (xAt (1.5), yAt (65), true)); },
          -1.0 },
        { "a point without handles is never a handle hit",
          [] (auto& f, auto& r) { const int id = f.addNote (60, 1.0, 1.0, { point (0, 0), point (0.5, 0), point (1, 0) });
                                     bool in = true; return double (r.hitTestNotePoint (id, xAt (1.5), yAt (60), in)); },
          -1.0 },
        { "a neighbour's handle over a bare point reports the neighbour",
          [] (auto& f, auto& r) { const int id = f.addNote (60, 1.0, 1.0, { pointWithOutHandle (0, 0, 0.5, 0), point (0.5, 0), point (1, 0) });
                                     bool in = true; const int index = r.hitTestNotePoint (id, xAt (1.5), yAt (60), in);
                                     // The -2 separates a hit reported as an in handle from a miss
                                     // (-1) and from the expected index 0, which is point 0's out
                                     // handle lying over the bare point.
                                     return in ? -2.0 : double (index); },
          0.0 },
        { "the last point of an unselected note",
          [] (auto& f, auto& r) { f.addNote (60, 1.0, 1.0, { point (0, 0), point (1, 2) }); return double (r.findPitchPointAt (xAt (2.0) + 11.5f, yAt (62)).index); },
          1.0 },
        { "a selected note's end grip hides its points",
          [] (auto& f, auto& r) { const int id = f.addNote (60, 1.0, 1.0, { point (0, 0), point (1, 2) }); r.selection.focusNoteId = id;
                                     // This is the same spot, 11.5 px right of the note's end,
                                     // where the unselected note in the case before gives point 1.
                                     return double (r.findPitchPointAt (xAt (2.0) + 11.5f, yAt (62)).index); },
          -1.0 },
        { "19 divisions: 61 snaps to 60 + 2 x 12/19",
          [] (auto&, auto& r) { r.scale.pitchDivisions = 19; return r.snapPitchToDivision (61.0); },
          60.0 + 2.0 * 12.0 / 19.0 },
        { "19 divisions: clamped to 127",
          [] (auto&, auto& r) { r.scale.pitchDivisions = 19; return r.snapPitchToDivision (131.0); },
          127.0 },
        { "12 divisions: plain rounding, no clamp",
          [] (auto&, auto& r) { r.scale.pitchDivisions = 12; return r.snapPitchToDivision (130.5); },
          131.0 },
        { "bend of a semitone at range 200 uses 96",
          [] (auto& f, auto& r) { f.processor.mpePitchBendRange = 200; Note n; n.microPitch = 1.0; return double (r.previewBendForPoint (n, 0.5)); },
          8277.0 },
        { "bend of a semitone at range 0 uses 1",
          [] (auto& f, auto& r) { f.processor.mpePitchBendRange = 0; Note n; n.pitchPoints = { point (0, 1), point (1, 1) }; return double (r.previewBendForPoint (n, 0.5)); },
          16383.0 },
    };

    for (const auto& c : cases)
    {
        // Probes leave notes, a focus, a division count and a bend range behind. The cache is
        // synced after the store is cleared, so that hit tests don't find notes of the previous
        // case.
        store().clearNotes();
        roll.syncNoteCache();
        roll.selection = {};
        roll.scale.pitchDivisions = 12;
        processor.mpePitchBendRange = 48;

        EXPECT_NEAR (c.probe (*this, roll), c.expected, 1e-9) << c.name;
    }
}

TEST_F (PianoRollEditorHitTests, TheSteepCaseReallyLeavesItsStraightLine)
{
    const int id = addNote (60, 1.0, 1.0, { pointWithOutHandle (0.0, 0.0, 0.9, 0.0), point (1.0, 10.0) });
    const auto note = roll.noteCache.front();
    ASSERT_EQ (note.id, id);
    // Row 65 in the table is the middle of the straight line from 0 to 10. Were the curve itself
    // near 5 there, the skipSegments case could not tell the curve from its segment.
    EXPECT_LT (note.pitchOffsetAt (1.5), 4.0) << "the curve must lie well below the line at 5";
}

TEST_F (PianoRollEditorHitTests, NoHitTestAllocates)
{
    for (int i = 0; i < 20; ++i)
    {
        // Notes start half a beat apart and last 1.5 beats, so up to three sound at once on
        // neighbouring rows and the searches have overlaps to sort out.
        const int id = addNote (55 + i % 10, i * 0.5, 1.5, { pointWithOutHandle (0.0, 0.0, 0.2, 1.0), point (0.5, 2.0), point (1.0, -1.0) });
        if (i % 3 == 0)
            roll.selection.selectedNoteIds.insert (id);
    }

    roll.selection.focusNoteId = roll.noteCache.front().id;
    int sink = 0;

    // Created after the setup, because adding notes and inserting into the selection set allocate
    // memory themselves.
    AllocationCounter allocations;

    // The steps give 22 columns by 11 rows, 242 positions across the grid.
    for (float x = 50.0f; x < 840.0f; x += 37.0f)
        for (float y = 110.0f; y < 560.0f; y += 41.0f)
        {
            bool in = false;
            sink += roll.findNoteAt (x, y) + roll.findNoteAt (x, y, true, true);
            sink += roll.hitTestNotePoint (roll.noteCache[3].id, x, y, in) + (roll.hitTestCachedNotes (x, y) ? 1 : 0);
            sink += roll.findPitchPointAt (x, y).index + roll.findCurveSegmentAt (x, y).index;
            sink += roll.findBaseSegmentUnderLfoAt (x, y).index + roll.findPitchLfoBandAt (x, y).index;
            sink += roll.findNoteStartAt (x, y) + roll.findNoteEndGripAt (x, y) + roll.findLinkBadgeAt (x, y);
            // Dividing the pixel by 100 is no exact conversion to beats; it just spreads the
            // queries from 0.5 to about 8.3, within the time the notes cover.
            sink += roll.findTimeRailHandleAt (x, y).index + (roll.isPitchOccupiedAt (60.0, x / 100.0) ? 1 : 0);
            sink += roll.isKeySoundingAt (60, x / 100.0) ? 1 : 0;
        }

    EXPECT_EQ (allocations.count(), 0u);
    // Using the sum keeps the results of the calls above from being discarded as unused.
    EXPECT_NE (sink, 0);
}
} // namespace nvtest
