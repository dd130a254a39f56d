#include "roll/editing/RollEditingFixture.h"

#include <algorithm>
#include <set>
#include <tuple>

// Slicing notes along a line, selecting notes in a box, and the selection boxes with their grips,
// on the notes as drawn: plain notes by their row, curved notes by their curve.

namespace nvtest
{
namespace
{
struct NoteSpec
{
    int noteNumber;
    double start;
    double length;
    CurvePointList points;
};

/** Pitch, start and length; what a cut must leave behind. */
using Span = std::tuple<int, double, double>;

/** The pitch at which the sketch sounds at a beat, from whichever note covers it. */
double soundingPitchAt (const std::vector<Note>& notes, double beat)
{
    for (const auto& n : notes)
        if (n.startBeat <= beat && beat < n.getEndBeat())
            return n.getExactPitch() + n.pitchOffsetAt (beat);

    return -1.0;
}
} // namespace

class PianoRollEditorSelectionGeometry : public RollEditingFixture {};

TEST_F (PianoRollEditorSelectionGeometry, CutSplitsEachCrossedNoteOnceWhereTheLineCrossesWhatIsDrawn)
{
    // A tent rising to +3 at 0.4 of the note and falling back to 0: a level line 1.125 semitones up
    // crosses it twice, exactly on a sample of the rise (beat 0.45) and between two samples of the
    // fall (beat 2.325). The cut goes where the line runs nearest the drawn curve.
    const CurvePointList tent { CurvePoint (0.0, 0.0), CurvePoint (0.4, 3.0), CurvePoint (1.0, 0.0) };
    const float tentLineY = yAt (60) - 1.125f * 20.0f;

    const struct
    {
        const char* what;
        std::vector<NoteSpec> notes;
        float ax, ay, bx, by;
        std::vector<Span> expected;
    } cases[] = {
        { "a slanted line through a flat note cuts at the middle of its stretch inside the row",
          { { 60, 1.0, 2.0, {} } }, xAt (1.8), yAt (60) - 20.0f, xAt (2.2), yAt (60) + 20.0f,
          { { 60, 1.0, 1.0 }, { 60, 2.0, 1.0 } } },
        { "within 0.01 beat of the end nothing is split",
          { { 60, 1.0, 2.0, {} } }, xAt (2.995), yAt (60) - 20.0f, xAt (2.995), yAt (60) + 20.0f,
          { { 60, 1.0, 2.0 } } },
        { "within 0.01 beat of the start nothing is split",
          { { 60, 1.0, 2.0, {} } }, xAt (1.005), yAt (60) - 20.0f, xAt (1.005), yAt (60) + 20.0f,
          { { 60, 1.0, 2.0 } } },
        { "a line across two notes splits each once",
          { { 62, 1.0, 2.0, {} }, { 60, 1.0, 2.0, {} } }, xAt (1.5), yAt (63), xAt (2.5), yAt (59),
          { { 60, 1.0, 1.25 }, { 60, 2.25, 0.75 }, { 62, 1.0, 0.75 }, { 62, 1.75, 1.25 } } },
        { "a line crossing a curve twice splits it once, at the crossing nearest the curve",
          { { 60, 0.0, 3.0, tent } }, xAt (0.0), tentLineY, xAt (3.0), tentLineY,
          { { 60, 0.0, 0.45 }, { 61, 0.45, 2.55 } } },
        { "a line shorter than a pixel is a click",
          { { 60, 1.0, 2.0, {} } }, xAt (2.0), yAt (60), xAt (2.0) + 0.5f, yAt (60) + 0.5f,
          { { 60, 1.0, 2.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store().clearNotes();
        std::set<int> before;

        for (const auto& n : c.notes)
            before.insert (addNote (n.noteNumber, n.start, n.length, n.points));

        store().pushUndo();
        roll.cutNotesAlongLine (c.ax, c.ay, c.bx, c.by);

        auto after = notes();
        std::sort (after.begin(), after.end(), [] (const Note& a, const Note& b)
                   { return std::tie (a.noteNumber, a.startBeat) < std::tie (b.noteNumber, b.startBeat); });
        ASSERT_EQ (after.size(), c.expected.size());

        for (size_t i = 0; i < after.size(); ++i)
        {
            EXPECT_EQ (after[i].noteNumber, std::get<0> (c.expected[i]));
            EXPECT_NEAR (after[i].startBeat, std::get<1> (c.expected[i]), 1e-4);
            EXPECT_NEAR (after[i].lengthBeats, std::get<2> (c.expected[i]), 1e-4);

            // The pieces of a split note are new notes.
            if (after.size() != c.notes.size())
            {
                EXPECT_EQ (before.count (after[i].id), 0u);
            }
        }
    }
}

TEST_F (PianoRollEditorSelectionGeometry, TheRightPartMovesOntoItsRowAndBothSoundAsBefore)
{
    // Up two semitones in the first quarter, level, then half a semitone more: the right part of a
    // cut at beat 2 starts two semitones above its note.
    const int id = addNote (60, 0.0, 4.0, { CurvePoint (0.0, 0.0), CurvePoint (0.25, 2.0), CurvePoint (0.75, 2.0),
                                            CurvePoint (1.0, 2.5) });
    const std::vector<double> beats { 0.5, 1.2, 1.9, 2.6, 3.7 };
    std::vector<double> pitchesBefore;

    for (double beat : beats)
        pitchesBefore.push_back (soundingPitchAt (notes(), beat));

    store().pushUndo();
    roll.cutNotesAlongLine (xAt (2.0), yAt (62) - 15.0f, xAt (2.0), yAt (62) + 15.0f);

    const auto after = notes();
    ASSERT_EQ (after.size(), 2u);
    const auto& right = after[0].startBeat > after[1].startBeat ? after[0] : after[1];
    EXPECT_NE (right.id, id);
    EXPECT_EQ (right.noteNumber, 62);
    EXPECT_NEAR (right.pitchPoints.front().time, 0.0, 1e-9);
    EXPECT_NEAR (right.pitchPoints.front().value, 0.0, 1e-9);

    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_NEAR (soundingPitchAt (after, beats[i]), pitchesBefore[i], 1e-6) << "beat " << beats[i];

    // The cache follows the store, and one undo brings the whole note back.
    EXPECT_EQ (roll.noteCache.size(), 2u);
    store().undo();
    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes().front().id, id);
}

TEST_F (PianoRollEditorSelectionGeometry, ABoxSelectsNotesByTheirRowOrTheirCurve)
{
    const int plain = addNote (60, 1.0, 2.0);
    const int other = addNote (66, 1.0, 2.0);
    const int ghost = addNote (64, 4.0, 1.0);
    store().setGhosted (ghost, true);
    // Level on its row for the first half, then three semitones up.
    const int curved = addNote (56, 4.0, 3.0, { CurvePoint (0.0, 0.0), CurvePoint (0.4, 0.0), CurvePoint (0.5, 3.0),
                                                CurvePoint (1.0, 3.0) });
    roll.syncNoteCache();

    const float plainTop = yAt (60) - 10.0f;

    const struct
    {
        const char* what;
        float x1, y1, x2, y2;
        bool add;
        std::set<int> expected;
        bool pointsKept;
    } cases[] = {
        { "a box over only the 2 px margin of a flat note misses it",
          xAt (1.5), plainTop - 20.0f, xAt (2.5), plainTop + 1.5f, false, {}, false },
        { "a box a pixel past the margin takes it",
          xAt (2.5), plainTop + 3.0f, xAt (1.5), plainTop - 20.0f, false, { plain }, false },
        { "a ghost note is never selected",
          xAt (3.8), yAt (65), xAt (5.2), yAt (63), false, {}, false },
        { "a curved note is hit through its curve's band",
          xAt (5.8), yAt (59.5), xAt (6.2), yAt (58.5), false, { curved }, false },
        { "and missed on its own row where its curve has left it",
          xAt (5.8), yAt (56.4), xAt (6.2), yAt (55.6), false, {}, false },
        { "Shift adds to the notes and keeps the selected points",
          xAt (1.5), yAt (60.3), xAt (2.5), yAt (59.7), true, { plain, other }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        roll.selection.selectedNoteIds = { other };
        roll.selection.focusNoteId = other;
        roll.selection.selectedPoints.clear();
        roll.selection.selectedPoints.insert (curved, 1);
        roll.selection.selectedSegments = { { curved, 1 } };

        roll.selectNotesInBox (c.x1, c.y1, c.x2, c.y2, c.add);

        EXPECT_EQ (roll.selection.selectedNoteIds, c.expected);
        EXPECT_EQ (roll.selection.focusNoteId, c.expected.empty() ? -1 : *c.expected.begin());
        EXPECT_EQ (roll.selection.selectedPoints.contains (curved, 1), c.pointsKept);
        EXPECT_EQ (roll.selection.selectedSegments.empty(), ! c.pointsKept);
    }

    // The focus is the smallest selected id, whichever note the box met first.
    roll.selectNotesInBox (xAt (0.5), yAt (67), xAt (2.5), yAt (59), false);
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { plain, other }));
    EXPECT_EQ (roll.selection.focusNoteId, std::min (plain, other));
}

TEST_F (PianoRollEditorSelectionGeometry, TheNoteBoxSpansTheCurveAndThePitchLfoFromRowToRow)
{
    // The curve climbs to +2; a pitch LFO over 0.6..0.9 dips to -3 at 0.75 (one of the 21 samples).
    const int id = addNote (60, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 0.0) });
    CurveLfo lfo;
    lfo.startT = 0.6;
    lfo.endT = 0.9;
    lfo.generatedPoints = { CurvePoint (0.6, 0.0), CurvePoint (0.75, -3.0), CurvePoint (0.9, 0.0) };
    store().setPitchLfo (id, lfo);
    roll.syncNoteCache();

    EXPECT_EQ (roll.hitTestNoteSelectionBox (xAt (1.0), yAt (62)), PianoRollEditor::noGrip) << "nothing selected";
    roll.selection.selectedNoteIds = { id };

    const auto bounds = roll.getNoteSelectionBounds();
    EXPECT_DOUBLE_EQ (bounds.minBeat, 1.0);
    EXPECT_DOUBLE_EQ (bounds.maxBeat, 3.0);
    EXPECT_DOUBLE_EQ (bounds.minPitch, 57.0);
    EXPECT_DOUBLE_EQ (bounds.maxPitch, 62.0);

    // Top: 0.15 down the row of 62; bottom: 0.85 down the row of 57. Grips reach 6 px.
    const float top = yAt (62) - 10.0f + 3.0f;
    const float bottom = yAt (57) - 10.0f + 17.0f;
    const float middleY = (top + bottom) * 0.5f;

    const struct
    {
        float x, y;
        int grip;
    } probes[] = {
        { xAt (1.0), top, PianoRollEditor::gripTopLeft },
        { xAt (2.0), top - 6.0f, PianoRollEditor::gripTop },
        { xAt (2.0), top - 7.0f, PianoRollEditor::noGrip },
        { xAt (3.0) + 6.0f, top, PianoRollEditor::gripTopRight },
        { xAt (3.0), middleY, PianoRollEditor::gripRight },
        { xAt (3.0), bottom + 6.0f, PianoRollEditor::gripBottomRight },
        { xAt (3.0), bottom + 7.0f, PianoRollEditor::noGrip },
        { xAt (2.0), bottom, PianoRollEditor::gripBottom },
        { xAt (1.0), bottom, PianoRollEditor::gripBottomLeft },
        { xAt (1.0) - 6.0f, middleY, PianoRollEditor::gripLeft },
        { xAt (2.0), middleY, PianoRollEditor::noGrip },
    };

    for (const auto& p : probes)
        EXPECT_EQ (roll.hitTestNoteSelectionBox (p.x, p.y), p.grip) << p.x << ", " << p.y;
}

TEST_F (PianoRollEditorSelectionGeometry, ThePointBoxNeedsThreePointsAndItsFirstGripWins)
{
    // Three notes with a point each at beat 2 on pitch 60: one spot.
    std::vector<int> ids;

    for (int i = 0; i < 3; ++i)
        ids.push_back (addNote (60, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.0), CurvePoint (1.0, 0.0) }));

    const float cx = xAt (2.0);
    const float cy = yAt (60);
    roll.selection.selectedPoints.insert (ids[0], 1);
    roll.selection.selectedPoints.insert (ids[1], 1);
    EXPECT_EQ (roll.hitTestPointSelectionBox (cx, cy), PianoRollEditor::noGrip) << "two points have no box";

    roll.selection.selectedPoints.insert (ids[2], 1);
    EXPECT_EQ (roll.hitTestPointSelectionBox (cx, cy), PianoRollEditor::gripCentre);

    // pad = 10 / 2 + 4: a square 18 px wide about the spot, its corner grips overlapping the centre's.
    const float pad = roll.view.pitchPointSize * 0.5f + 4.0f;
    EXPECT_EQ (roll.hitTestPointSelectionBox (cx - 4.0f, cy - 4.0f), PianoRollEditor::gripTopLeft);
    EXPECT_EQ (roll.hitTestPointSelectionBox (cx + pad + 6.0f, cy), PianoRollEditor::gripRight);
    EXPECT_EQ (roll.hitTestPointSelectionBox (cx + pad + 7.0f, cy), PianoRollEditor::noGrip);
    EXPECT_EQ (roll.hitTestPointSelectionBox (cx, cy + pad + 6.0f), PianoRollEditor::gripBottom);

    // Only the Pencil and the Point tool have the box.
    roll.tools.currentTool = RollToolState::selectTool;
    EXPECT_EQ (roll.hitTestPointSelectionBox (cx, cy), PianoRollEditor::noGrip);
    roll.tools.currentTool = RollToolState::pointTool;
    EXPECT_EQ (roll.hitTestPointSelectionBox (cx, cy), PianoRollEditor::gripCentre);

    // A point whose note is gone, or whose index is out of range, changes nothing.
    const auto bounds = roll.getPointSelectionBounds();
    const int gone = addNote (70, 6.0, 1.0, { CurvePoint (0.0, 5.0), CurvePoint (1.0, 5.0) });
    roll.selection.selectedPoints.insert (gone, 0);
    roll.selection.selectedPoints.insert (ids[0], 9);
    store().removeNote (gone);
    roll.syncNoteCache();

    const auto after = roll.getPointSelectionBounds();
    EXPECT_EQ (std::tie (after.minBeat, after.maxBeat, after.minPitch, after.maxPitch),
               std::tie (bounds.minBeat, bounds.maxBeat, bounds.minPitch, bounds.maxPitch));
    EXPECT_DOUBLE_EQ (after.minBeat, 2.0);
    EXPECT_DOUBLE_EQ (after.maxPitch, 60.0);
}
} // namespace nvtest
