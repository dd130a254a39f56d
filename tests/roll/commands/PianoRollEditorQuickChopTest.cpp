/*
 * Drives quickChop through state alone: the fixture fills the stored chop settings and the
 * selection by hand, calls the command, and reads the resulting notes back as start, length and
 * velocity. Without a selection the command does nothing, and without stored settings it asks for
 * the dialog, so a test needs both before it can expect slices. The cases then cover even slices
 * with a gap, the three curves, and the narrower chop between two selected pitch points.
 */
#include "roll/editing/RollEditingFixture.h"
#include "support/CurvePoints.h"

// The quick chop with the settings the Chop dialog last stored: every selected note replaced by a
// row of plain notes in one undo step.

namespace nvtest
{
namespace
{
struct Piece
{
    double start, length;
    int velocity;
};
} // namespace

class PianoRollEditorQuickChop : public RollEditingFixture
{
public:
    // Curves left out are stored empty, which chops evenly at the source velocity with a constant
    // gap. The flag set last is what lets quickChop run instead of asking for the dialog.
    void storeSettings (int slices, double gap, CurvePointList speed = {}, CurvePointList velocity = {},
                        CurvePointList gapCurve = {})
    {
        roll.tools.lastChopSlices = slices;
        roll.tools.lastChopGap = gap;
        roll.tools.lastChopSpeedCurve = std::move (speed);
        roll.tools.lastChopVelocityCurve = std::move (velocity);
        roll.tools.lastChopGapCurve = std::move (gapCurve);
        roll.tools.hasLastChopSettings = true;
    }

    // The set must not be empty, since its first element is dereferenced. The lowest id becomes
    // the focus.
    void select (std::set<int> ids)
    {
        roll.selection.selectedNoteIds = std::move (ids);
        roll.selection.focusNoteId = *roll.selection.selectedNoteIds.begin();
    }

    std::vector<Piece> pieces() const
    {
        std::vector<Piece> out;
        for (const auto& n : notes())
            out.push_back ({ n.startBeat, n.lengthBeats, n.velocity });
        return out;
    }

    // Pieces are compared by position, so the expected list must follow the order of notes(). A
    // wrong count returns from this helper before the loop can index past the shorter list, but
    // the calling test goes on.
    void expectPieces (const std::vector<Piece>& expected, const char* what) const
    {
        const auto actual = pieces();
        ASSERT_EQ (actual.size(), expected.size()) << what;

        for (size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_NEAR (actual[i].start, expected[i].start, 1e-6) << what << ", note " << i;
            EXPECT_NEAR (actual[i].length, expected[i].length, 1e-6) << what << ", note " << i;
            EXPECT_EQ (actual[i].velocity, expected[i].velocity) << what << ", note " << i;
        }
    }
};

TEST_F (PianoRollEditorQuickChop, FourFlatSlicesWithAGapAreOneUndoStep)
{
    const int id = addNote (60, 2.0, 1.0);
    // The source carries velocity, pressure and ghosting so that the slices show which of them
    // they inherit: velocity and ghosting pass on, edited pressure does not.
    Note source = storedNote (store(), id);
    source.velocity = 90;
    source.pressurePoints = curve ({ { 0.0, 0.2 }, { 1.0, 0.9 } });
    source.pressureEdited = true;
    source.ghosted = true;
    store().replaceNote (id, source);

    roll.quickChop();
    EXPECT_EQ (notes().size(), 1u) << "nothing selected: nothing happens";

    select ({ id });
    roll.quickChop();
    // A count of 1 after two calls also shows that the call with an empty selection did not ask.
    EXPECT_EQ (roll.lastChopDialogOpening.count, 1) << "no stored settings: the dialog is asked for";
    EXPECT_EQ (notes().size(), 1u);

    const auto flat = curve ({ { 0.0, 1.0 }, { 1.0, 1.0 } });
    storeSettings (4, 0.1, flat, flat, flat);
    roll.quickChop();

    // One beat in 4 slices gives steps of 0.25 beats, and a gap of 0.1 takes a tenth off each:
    // 0.25 * 0.9 = 0.225. The starts stay on the steps.
    expectPieces ({ { 2.0, 0.225, 90 }, { 2.25, 0.225, 90 }, { 2.5, 0.225, 90 }, { 2.75, 0.225, 90 } }, "flat chop");

    std::set<int> ids;
    for (const auto& n : notes())
    {
        ids.insert (n.id);
        EXPECT_TRUE (n.ghosted);
        EXPECT_TRUE (n.pitchPoints.empty()) << "a note without pitch points gives slices without them";
        EXPECT_FALSE (n.pressureEdited) << "the slices start from plain expression";
        EXPECT_FALSE (n.hasChop);
    }

    EXPECT_EQ (roll.selection.selectedNoteIds, ids);
    EXPECT_EQ (roll.selection.focusNoteId, *ids.begin());

    // A single undo must bring back the source under its old id; removing it and adding slices as
    // separate steps would fail here.
    store().undo();
    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes().front().id, id);
}

TEST_F (PianoRollEditorQuickChop, CurvesShapeSpeedVelocityAndGap)
{
    struct Case
    {
        const char* what;
        CurvePointList speed, velocity, gap;
        std::vector<Piece> expected;
    };

    // Velocity is the source's 100 times the curve at the centre of the step, gap included: the
    // first centre is 0.125, the curve there 0.1, the result 10. One point is enough for a
    // velocity curve, whereas the speed and gap curves have no effect with one.
    const std::vector<Case> cases {
        { "one speed point chops evenly", curve ({ { 0.5, 3.0 } }), {}, {},
          { { 0, 0.225, 100 }, { 0.25, 0.225, 100 }, { 0.5, 0.225, 100 }, { 0.75, 0.225, 100 } } },
        { "velocity read at the slice centres", {}, curve ({ { 0.0, 0.0 }, { 1.0, 0.8 } }), {},
          { { 0, 0.225, 10 }, { 0.25, 0.225, 30 }, { 0.5, 0.225, 50 }, { 0.75, 0.225, 70 } } },
        { "velocity never below 1", {}, curve ({ { 0.0, 0.0 } }), {},
          { { 0, 0.225, 1 }, { 0.25, 0.225, 1 }, { 0.5, 0.225, 1 }, { 0.75, 0.225, 1 } } },
        { "a one-point gap curve is ignored", {}, {}, curve ({ { 0.5, 0.0 } }),
          { { 0, 0.225, 100 }, { 0.25, 0.225, 100 }, { 0.5, 0.225, 100 }, { 0.75, 0.225, 100 } } },
        { "a gap curve scales the gap", {}, {}, curve ({ { 0.0, 0.0 }, { 1.0, 0.0 } }),
          { { 0, 0.25, 100 }, { 0.25, 0.25, 100 }, { 0.5, 0.25, 100 }, { 0.75, 0.25, 100 } } },
    };

    for (const auto& c : cases)
    {
        store().clearNotes();
        const int id = addNote (60, 0.0, 1.0);
        select ({ id });
        storeSettings (4, 0.1, c.speed, c.velocity, c.gap);
        roll.quickChop();
        expectPieces (c.expected, c.what);
    }

    // A speed rising along the note crowds the slices toward its end.
    store().clearNotes();
    select ({ addNote (60, 0.0, 1.0) });
    // With no gap a note is as long as its step, so the lengths compare the speeds directly.
    storeSettings (4, 0.0, curve ({ { 0.0, 0.2 }, { 1.0, 1.0 } }));
    roll.quickChop();
    const auto rising = pieces();
    ASSERT_EQ (rising.size(), 4u);
    EXPECT_GT (rising.front().length, rising.back().length);
}

TEST_F (PianoRollEditorQuickChop, SelectedPointsOfOneNoteKeepAHeadAndATail)
{
    const auto bend = curve ({ { 0.0, 0.0 }, { 0.3, 2.0 }, { 0.7, 2.0 }, { 1.0, 0.0 } });
    const int id = addNote (60, 0.0, 2.0, bend);
    select ({ id });
    // Points 1 and 2 lie at 0.3 and 0.7 of a 2 beat note, so beats 0.6 to 1.4 are chopped. Two
    // slices of 0.4 start at 0.6 and 1.0, and 0.6 beats remain on either side.
    roll.selection.selectedPoints.insert (id, 1);
    roll.selection.selectedPoints.insert (id, 2);
    storeSettings (2, 0.0);
    roll.quickChop();

    const auto chopped = notes();
    ASSERT_EQ (chopped.size(), 4u) << "head, two slices, tail";
    EXPECT_NEAR (chopped[0].startBeat, 0.0, 1e-9);
    EXPECT_NEAR (chopped[0].lengthBeats, 0.6, 1e-9);
    EXPECT_NEAR (chopped[1].startBeat, 0.6, 1e-6);
    EXPECT_NEAR (chopped[2].startBeat, 1.0, 1e-6);
    EXPECT_NEAR (chopped[3].startBeat, 1.4, 1e-9);
    EXPECT_NEAR (chopped[3].lengthBeats, 0.6, 1e-9);

    // The head rises to the bend, the tail falls from it: the source curve, re-timed.
    ASSERT_GE (chopped[0].pitchPoints.size(), 2u);
    EXPECT_NEAR (chopped[0].pitchPoints.front().value, 0.0, 1e-9);
    EXPECT_NEAR (chopped[0].pitchPoints.back().value, 2.0, 1e-9);
    EXPECT_NEAR (chopped[1].pitchPoints.front().value, 2.0, 1e-6);
    EXPECT_NEAR (chopped[3].pitchPoints.front().value, 2.0, 1e-9);
    EXPECT_NEAR (chopped[3].pitchPoints.back().value, 0.0, 1e-9);
    // Point times run from 0 to 1 within the new note, so the tail's last point must sit at
    // exactly 1.
    EXPECT_EQ (chopped[3].pitchPoints.back().time, 1.0);

    // With two notes selected the points are ignored: each is chopped whole.
    store().clearNotes();
    const int a = addNote (60, 0.0, 2.0, bend);
    const int b = addNote (64, 4.0, 2.0);
    select ({ a, b });
    roll.selection.selectedPoints.clear();
    roll.selection.selectedPoints.insert (a, 1);
    roll.selection.selectedPoints.insert (a, 2);
    roll.quickChop();
    // The stored 2 slices still apply, giving 2 notes from each source. Had the points counted,
    // the first would have given 4 and the total would be 6.
    EXPECT_EQ (notes().size(), 4u);
    EXPECT_NEAR (notes().front().lengthBeats, 1.0, 1e-6);
}
} // namespace nvtest
