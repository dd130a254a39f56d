#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

#include <set>
#include <utility>

// The selection scaled by its boxes' grips: the notes' box stretches time and spreads pitches
// (curves with them); the points' box scales the selected points or moves them by its centre, and
// the notes follow their points. One undo step per drag.

namespace nvtest
{
class PianoRollEditorSelectionTransforms : public RollEditingFixture
{
public:
    void select (std::set<int> ids)
    {
        roll.selection.selectedNoteIds = ids;
        roll.selection.focusNoteId = *ids.begin();
    }

    void selectPoints (int id, std::set<int> indices)
    {
        roll.selection.selectedPoints.clear();

        for (const int i : indices)
            roll.selection.selectedPoints.insert (id, i);
    }

    std::set<std::pair<int, int>> selectedPoints() const
    {
        return { roll.selection.selectedPoints.begin(), roll.selection.selectedPoints.end() };
    }

    void undoAll()
    {
        while (store().canUndo())
            store().undo();

        roll.syncNoteCache();
    }
};

//==================================================================================================
// The notes' box. With 60 at beats 0-1 and 64 at 1-2 its grips lie at x 46, 146 and 246 and at
// y 263 (0.15 of row 64), 310 and 357 (0.85 of row 60).

TEST_F (PianoRollEditorSelectionTransforms, TheRightGripPastTheBoxStartLeavesAQuarterBeatInOneUndoStep)
{
    const int low = addNote (60, 0.0, 1.0);
    const int high = addNote (64, 1.0, 1.0);
    roll.tools.currentTool = RollToolState::selectTool;
    select ({ low, high });

    mouse.press (246.0f, 310.0f);
    EXPECT_TRUE (roll.selectionEdit.selectionBoxTransform);
    mouse.drag (xAt (-1.0), 310.0f);
    mouse.release (xAt (-1.0), 310.0f);

    EXPECT_DOUBLE_EQ (noteWithId (notes(), low).startBeat, 0.0);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), low).lengthBeats, 0.125);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), high).startBeat, 0.125);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), high).lengthBeats, 0.125);
    EXPECT_EQ (noteWithId (notes(), high).noteNumber, 64);
    EXPECT_FALSE (roll.selectionEdit.selectionBoxTransform);

    store().undo();
    EXPECT_FALSE (store().canUndo()) << "one step for the whole drag";
    EXPECT_DOUBLE_EQ (noteWithId (notes(), high).startBeat, 1.0);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), high).lengthBeats, 1.0);
}

TEST_F (PianoRollEditorSelectionTransforms, ASpanOfOneRowKeepsItsPitchesUnderTheTopGrip)
{
    const int low = addNote (60, 0.0, 1.0);
    const int high = addNote (61, 1.0, 1.0);
    roll.tools.currentTool = RollToolState::selectTool;
    select ({ low, high });

    // The top grip: 0.15 into row 61.
    mouse.dragFromTo (146.0f, 323.0f, 146.0f, 223.0f);

    EXPECT_EQ (noteWithId (notes(), low).noteNumber, 60);
    EXPECT_EQ (noteWithId (notes(), high).noteNumber, 61);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), high).startBeat, 1.0);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), high).lengthBeats, 1.0);
}

TEST_F (PianoRollEditorSelectionTransforms, ADoubledSpanDoublesTheCurvesValuesAndHandleHeights)
{
    CurvePoint peak (0.5, 1.0);
    peak.handleInX = -0.1;
    peak.handleInY = -0.5;
    peak.handleOutX = 0.1;
    peak.handleOutY = 0.5;

    const int top = addNote (70, 0.0, 1.0);
    const int curved = addNote (60, 1.0, 1.0, { CurvePoint (0.0, 0.0), peak, CurvePoint (1.0, 0.0) });
    roll.tools.currentTool = RollToolState::pencilTool;
    roll.noteGestures.transformBoxShown = true;
    select ({ top, curved });

    // A grip held still changes nothing: the pointer is read from where the grip was (0.85 into
    // row 60), not from the row under it.
    mouse.dragFromTo (146.0f, 357.0f, 146.0f, 357.0f);
    EXPECT_EQ (noteWithId (notes(), top).noteNumber, 70);
    EXPECT_EQ (noteWithId (notes(), curved).noteNumber, 60);
    expectPitchPoints (noteWithId (notes(), curved), { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    undoAll();

    // The top grip (0.15 into row 70) 10 rows up: the span of 10 becomes 20.
    roll.noteGestures.transformBoxShown = true;
    select ({ top, curved });
    mouse.dragFromTo (146.0f, 143.0f, 146.0f, -57.0f);

    EXPECT_EQ (noteWithId (notes(), top).noteNumber, 80);
    const auto stretched = noteWithId (notes(), curved);
    EXPECT_EQ (stretched.noteNumber, 60);
    expectPitchPoints (stretched, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } });
    EXPECT_DOUBLE_EQ (stretched.pitchPoints[1].handleInY, -1.0);
    EXPECT_DOUBLE_EQ (stretched.pitchPoints[1].handleOutY, 1.0);
    EXPECT_DOUBLE_EQ (stretched.pitchPoints[1].handleOutX, 0.1) << "time is not stretched";

    store().undo();
    EXPECT_FALSE (store().canUndo());
    EXPECT_EQ (noteWithId (notes(), top).noteNumber, 70);
}

//==================================================================================================
// The points' box.

TEST_F (PianoRollEditorSelectionTransforms, TheCentreGripMovesThePointsByBeatsAndRowsOnTheGridUnlessAlt)
{
    const int id = addNote (60, 0.0, 4.0, { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.375, 2.0),
                                            CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) });

    // Points at beats 1, 1.5 and 2, on 61, 62 and 61: the centre grip at beat 1.5 and pitch 61.5.
    const struct
    {
        const char* what;
        float x;
        juce::ModifierKeys keys;
        double beats;
    } cases[] = {
        { "one beat", 296.0f, {}, 1.0 },
        { "a little more lands the centre on the grid", 303.0f, {}, 1.0 },
        { "with Alt it stays off the grid", 303.0f, RollMouseDriver::alt(), 1.07 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        selectPoints (id, { 1, 2, 3 });
        roll.selection.focusNoteId = id;

        mouse.press (196.0f, 320.0f);
        ASSERT_TRUE (roll.selectionEdit.pointBoxTransform);
        mouse.drag (c.x, 280.0f, c.keys);
        mouse.release (c.x, 280.0f);

        const auto moved = noteWithId (notes(), id);
        EXPECT_DOUBLE_EQ (moved.startBeat, 0.0);
        EXPECT_DOUBLE_EQ (moved.lengthBeats, 4.0);
        expectPitchPoints (moved, { { 0.0, 0.0 }, { (1.0 + c.beats) / 4.0, 3.0 }, { (1.5 + c.beats) / 4.0, 4.0 },
                                    { (2.0 + c.beats) / 4.0, 3.0 }, { 1.0, 0.0 } }, 1e-6);
        EXPECT_EQ (selectedPoints(), (std::set<std::pair<int, int>> { { id, 1 }, { id, 2 }, { id, 3 } }));
        undoAll();
    }
}

TEST_F (PianoRollEditorSelectionTransforms, APointMovedBeforeItsNotesStartMovesTheStart)
{
    const int id = addNote (60, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) });
    selectPoints (id, { 0, 1, 2 });

    // The centre grip at beat 2 and pitch 60.5, half a beat to the left.
    mouse.dragFromTo (246.0f, 340.0f, 196.0f, 340.0f);

    const auto moved = noteWithId (notes(), id);
    EXPECT_DOUBLE_EQ (moved.startBeat, 0.5);
    EXPECT_DOUBLE_EQ (moved.lengthBeats, 2.0);
    expectPitchPoints (moved, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
}

TEST_F (PianoRollEditorSelectionTransforms, APointScaledPastANeighbourThatWasNotChosenStaysTheChosenOne)
{
    // Points at beats 0, 1, 2, 2.5, 3 and 4; the ones at 1, 2.5 and 3 are chosen.
    const int id = addNote (60, 0.0, 4.0, { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.5, 0.0),
                                            CurvePoint (0.625, 2.0), CurvePoint (0.75, 1.0), CurvePoint (1.0, 0.0) });
    selectPoints (id, { 1, 3, 4 });

    // The right grip (9 px right of beat 3) 1.5 beats further: the chosen points spread from
    // beat 1 by 1.75, past the point at beat 4 that was not chosen.
    mouse.press (355.0f, 320.0f);
    mouse.drag (505.0f, 320.0f);

    const std::set<std::pair<int, int>> chosen { { id, 1 }, { id, 3 }, { id, 5 } };
    EXPECT_EQ (selectedPoints(), chosen) << "during the drag";
    mouse.release (505.0f, 320.0f);
    EXPECT_EQ (selectedPoints(), chosen);

    const auto scaled = noteWithId (notes(), id);
    EXPECT_DOUBLE_EQ (scaled.lengthBeats, 4.5);
    expectPitchPoints (scaled, { { 0.0, 0.0 }, { 1.0 / 4.5, 1.0 }, { 2.0 / 4.5, 0.0 }, { 3.625 / 4.5, 2.0 },
                                 { 4.0 / 4.5, 0.0 }, { 1.0, 1.0 } }, 1e-9);
}
} // namespace nvtest
