#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

// A pitch LFO added by the button beside a note's curve: the drag away from the press sets its
// depth in rows (snapped to whole semitones near them); released tiny, it goes again.

namespace nvtest
{
class PianoRollEditorLfoDepth : public RollEditingFixture
{
};

TEST_F (PianoRollEditorLfoDepth, ThePullSetsTheNewLfosDepthAndATinyOneIsTakenAway)
{
    const struct
    {
        float pull;
        double depth;   // 0: removed at the release
    } cases[] = { { 62.0f, 3.0 }, { 10.0f, 0.5 }, { 0.0f, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pull);
        store().clearNotes();
        store().clearUndoHistory();
        const int id = addNote (60, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });

        // The button over the whole curve, above the note.
        roll.curveOverlays.lfoOfferHitAreas = { { id, 0, -1, xAt (1.8), yAt (63), 40.0f, 8.0f } };
        const float x = xAt (1.8) + 20.0f, y = yAt (63) + 4.0f;

        mouse.press (x, y);
        ASSERT_EQ (roll.noteCache.front().pitchLfos.size(), 1u);
        const auto added = roll.noteCache.front().pitchLfos.front();
        EXPECT_DOUBLE_EQ (added.cycles, 8.0) << "four to the beat";
        EXPECT_EQ (added.startAnchor, 0);
        EXPECT_EQ (added.endAnchor, 1);
        EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { id });

        mouse.drag (x + 5.0f, y - c.pull);
        mouse.release (x + 5.0f, y - c.pull);

        const auto lfos = noteWithId (notes(), id).pitchLfos;

        if (c.depth > 0.0)
        {
            ASSERT_EQ (lfos.size(), 1u);
            EXPECT_DOUBLE_EQ (lfos.front().depth, c.depth);
            EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, id) << "the new LFO becomes the active one";
            EXPECT_EQ (roll.lfoEdit.lfoEditIndex, 0);
            roll.lfoEdit.lfoEditNoteId = -1;
            roll.lfoEdit.lfoEditIndex = -1;
        }
        else
        {
            EXPECT_TRUE (lfos.empty());
        }

        EXPECT_EQ (roll.gestures.editGestureKind, 0);
        store().undo();
        EXPECT_TRUE (noteWithId (notes(), id).pitchLfos.empty());
        EXPECT_FALSE (store().canUndo()) << "one step";
    }
}
} // namespace nvtest
