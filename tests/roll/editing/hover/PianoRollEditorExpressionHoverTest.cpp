/*
 * Each test writes the panel's state straight into the roll, opens a lane with openPanel, moves
 * the mouse and compares the hint text which that move left behind. The expected texts are whole
 * strings, so a hit on another part shows up as a different text. After notes change in the store,
 * syncNoteCache has to run before the pointer moves, because the roll works from its cached notes.
 */
#include "roll/editing/panel/ExpressionEditingFixture.h"

// The pointer over the EXPRESSION panel with the Pencil: which parts claim it and what the hint
// line says.

namespace nvtest
{
class PianoRollEditorExpressionHover : public ExpressionEditingFixture
{
public:
    juce::String hintAt (float x, float y)
    {
        // The move is what rewrites the text, so it has to come before the read.
        mouse.move (x, y);
        return roll.hints.toolHoverHintText;
    }
};

TEST_F (PianoRollEditorExpressionHover, TheSnapToolbarAnswersOnlyWhileThePanelIsClosed)
{
    const juce::String timeSnap = "Time Snap  |  Click to toggle snapping options";
    roll.view.expressionPanelOpen = false;
    roll.view.expressionPanelAnim = 0.0f;
    roll.expressionPanel.timeSnapItemBounds = { 600.0f, headerMiddle() - 12.0f, 80.0f, 24.0f };

    EXPECT_EQ (hintAt (620.0f, headerMiddle()), timeSnap);

    // The item's bounds stay as they were, so only the panel's state can make the same spot stop
    // answering.
    openPanel (0);
    EXPECT_NE (hintAt (620.0f, headerMiddle()), timeSnap);
}

TEST_F (PianoRollEditorExpressionHover, OnlyASelectedPointsHandlesClaimThePointer)
{
    CurvePoint point (1.0, 0.5);
    point.handleOutX = 0.3;
    point.handleInX = -0.3;
    const int laneId = addLane ({ point, CurvePoint (3.0, 0.2) });
    openPanel (4, laneId);
    const juce::String handle = "Drag: mirrored handle  |  Alt+Drag: independent handle";
    const float handleY = yOfValue (0.5) - 8.0f;

    // The outgoing handle reaches 0.3 from the point at beat 1.0, hence the probe at beat 1.3.
    EXPECT_NE (hintAt (xAt (1.3), handleY), handle);

    roll.expressionPanel.ccSelectedPoints = { 0 };
    roll.expressionPanel.ccSelectedPointsLaneId = laneId;
    EXPECT_EQ (hintAt (xAt (1.3), handleY), handle);
}

TEST_F (PianoRollEditorExpressionHover, ANoteOfOnePixelHasNoCurveToHover)
{
    const juce::String pointHint = "Drag to move  |  Alt+Click: bezier handles  |  RClick: menu";

    for (const double length : { 0.01, 1.0 })
    {
        const int id = addNote (60, 1.0, length);
        store().setPressurePoints (id, { CurvePoint (0.0, 0.6), CurvePoint (1.0, 0.6) });
        roll.syncNoteCache();
        openPanel (1);

        // At 0.01 beats the point must not answer, at 1.0 it must.
        EXPECT_EQ (hintAt (xAt (1.0), yOfValue (0.6)) == pointHint, length > 0.5) << length;
        store().removeNote (id);
        roll.syncNoteCache();
    }
}

TEST_F (PianoRollEditorExpressionHover, TheBodysHintCountsTheSelectedPoints)
{
    const int id = addNote (60, 1.0, 4.0);
    store().setPressurePoints (id, { CurvePoint (0.0, 0.9), CurvePoint (0.3, 0.9), CurvePoint (0.6, 0.9), CurvePoint (1.0, 0.9) });
    roll.syncNoteCache();
    roll.selection.focusNoteId = id;
    roll.expressionPanel.exprSelectedPoints = { 0, 1, 2 };
    roll.expressionPanel.exprSelectedPointsNoteId = id;
    openPanel (1);

    // Beat 7 is past the note's end at beat 5, and 0.1 is far below the curve at 0.9, so no point
    // is hit.
    EXPECT_EQ (hintAt (xAt (7.0), yOfValue (0.1)),
               "Pressure / Z (Aftertouch)  |  3 pts selected  |  RClick: Add LFO  |  Del: Delete  |  Ctrl+C: Copy  |  Drag: Move");

    // The three points stay selected; losing the focused note alone changes the text.
    roll.selection.focusNoteId = -1;
    EXPECT_EQ (hintAt (xAt (7.0), yOfValue (0.1)), "Pressure / Z (Aftertouch)  |  Select a note to edit expression");
}
} // namespace nvtest
