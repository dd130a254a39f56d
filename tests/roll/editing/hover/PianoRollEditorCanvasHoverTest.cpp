/*
 * Moves a buttonless mouse over a roll with known notes and checks the state the roll derives from
 * each position: hovered point or grip, cursor, status text, guide lines and requested repaints.
 * Positions come from the fixture's pixel mapping, so each expected edge can be worked out from a
 * beat, as beat 2 is x 246. Several tests probe the last pixel that answers and the first that
 * does not. The repaint tests swap in their own recorder and clear it after a first move, so only
 * the second move is measured.
 */
#include "roll/editing/hover/HoverFixture.h"
#include "roll/panels/stamps/StampGhostArea.h"

#include <vector>

// The note tools over the grid: what a press would grab, told by the cursor and the canvas text,
// and the hover states the note painter shows.

namespace nvtest
{
namespace
{
// Compared whole with the status text, so a change of wording or spacing in the roll must be made
// here too.
const juce::String kExtendEnd = "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped";
const juce::String kTrimStart = "Drag: Trim start  |  Alt+Drag: Unsnapped";

// Two points at value 0 make a note curved without bending it, so its points stay on the row's
// centre, where the tests aim.
CurvePointList flat() { return { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) }; }
} // namespace

class PianoRollEditorCanvasHover : public HoverFixture
{
};

TEST_F (PianoRollEditorCanvasHover, APitchPointOverAnEndGripWinsAndTheGripStaysUnlit)
{
    // The selected curved note ends at x 246 with its grip from x 257; the next note's first
    // point sits at x 266, inside that grip.
    const int a = addNote (60, 1.0, 1.0, flat());
    const int b = addNote (60, 2.2, 1.0, flat());
    roll.selection.focusNoteId = a;
    roll.selection.selectedNoteIds = { a };
    // Proves that the grip really covers this pixel; without the overlap, the point winning below
    // would show nothing.
    ASSERT_EQ (roll.findNoteEndGripAt (266, yAt (60)), a);

    mouse.move (266, yAt (60));
    EXPECT_EQ (roll.selection.hoverPointNoteId, b);
    EXPECT_EQ (roll.selection.hoverPointIndex, 0);
    EXPECT_FALSE (roll.gestures.endHandleHovered);
    EXPECT_EQ (roll.gestures.endHandleHoverNoteId, -1);
    EXPECT_TRUE (statusHint().contains ("Pitch Point: Drag to bend"));

    mouse.move (283, yAt (60));   // the grip alone
    EXPECT_TRUE (roll.gestures.endHandleHovered);
    EXPECT_EQ (roll.gestures.endHandleHoverNoteId, a);
    EXPECT_TRUE (cursorIs (roll.cursors.pointCursor));
}

TEST_F (PianoRollEditorCanvasHover, ThePlainEndEdgeReachesThreeToSixPixelsAndACurvedNoteHasNone)
{
    addNote (60, 1.0, 0.01);   // 1 px: ends at x 147
    addNote (60, 3.0, 1.0);    // 100 px: ends at x 446
    addNote (60, 5.0, 1.0, flat());   // curved: ends at x 646

    struct Case
    {
        float x;
        bool edge;
    };

    // The 1 px note answers 3 px past its end (150) but not 4; the 100 px note answers 6 px past
    // (452) but not 7. The last two lie 1 px either side of the curved note's end.
    const Case cases[] = { { 150, true }, { 151, false }, { 452, true }, { 453, false }, { 647, false }, { 645, false } };

    for (const auto& c : cases)
    {
        mouse.move (c.x, yAt (60));
        EXPECT_EQ (statusHint() == kExtendEnd, c.edge) << c.x;
        EXPECT_EQ (cursorIs (roll.cursors.resizeCursor), c.edge) << c.x;
    }
}

TEST_F (PianoRollEditorCanvasHover, AtTwoTouchingNotesTheMiddleOfTheSharedEdgeDecides)
{
    addNote (60, 1.0, 1.0);
    addNote (60, 2.0, 1.0);   // the edge at x 246

    // One pixel left of the shared edge belongs to the first note's end, one pixel right to the
    // second note's start. The resize cursor cannot tell them apart, so trimEndSide is checked as
    // well.
    mouse.move (245, yAt (60));
    EXPECT_EQ (statusHint(), kExtendEnd);
    EXPECT_TRUE (roll.hover.trimEndSide);

    mouse.move (247, yAt (60));
    EXPECT_EQ (statusHint(), kTrimStart);
    EXPECT_FALSE (roll.hover.trimEndSide);
    EXPECT_TRUE (cursorIs (roll.cursors.resizeCursor));
}

TEST_F (PianoRollEditorCanvasHover, TheCameraShowsNoPencilHints)
{
    addNote (60, 1.0, 1.0, flat());
    roll.tools.currentTool = RollToolState::cameraTool;

    // The curved note's first point, its middle and empty grid: three places where the target
    // under the mouse differs.
    for (const float x : { xAt (1.0), xAt (1.5), xAt (4.0) })
    {
        mouse.move (x, yAt (60));
        EXPECT_TRUE (cursorIs (juce::MouseCursor::CrosshairCursor)) << x;
        EXPECT_TRUE (statusHint().isEmpty()) << x;
    }
}

TEST_F (PianoRollEditorCanvasHover, ThePointToolsGuideFollowsTheKeysHeldNow)
{
    roll.tools.currentTool = RollToolState::pointTool;
    // Switched on by hand so that the move without keys has a guide to hide.
    roll.gestures.guideLinesShown = true;
    const float x = xAt (2.13), y = 347.0f;

    repaintCount = 0;
    mouse.move (x, y);
    EXPECT_FALSE (roll.gestures.guideLinesShown);
    EXPECT_EQ (repaintCount, 0) << "hidden without a repaint";
    EXPECT_TRUE (cursorIs (roll.cursors.pointCursor));

    // The move below passes no modifiers in its event, so the guide can only learn of Alt from
    // modifierKeysSource.
    keysHeld = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    mouse.move (x, y);
    EXPECT_TRUE (roll.gestures.guideLinesShown);
    EXPECT_FLOAT_EQ (roll.gestures.guideX, x);
    EXPECT_FLOAT_EQ (roll.gestures.guideY, yAt (60)) << "the row's centre";
    EXPECT_GT (repaintCount, 0);

    // Ctrl swaps the axes that give way: the time snaps while y stays at 347, whereas Alt kept x
    // and pulled y to 350.
    keysHeld = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    mouse.move (x, y);
    const float snapped = roll.beatToX (roll.snapTime (roll.xToBeat (x), false));
    // If x already lay on the grid, a snapped guide and a free one would look the same.
    ASSERT_NE (snapped, x);
    EXPECT_TRUE (roll.gestures.guideLinesShown);
    EXPECT_FLOAT_EQ (roll.gestures.guideX, snapped);
    EXPECT_FLOAT_EQ (roll.gestures.guideY, y);
}

TEST_F (PianoRollEditorCanvasHover, PerformRepaintsOnlyTheRowsAndReadoutsThatChange)
{
    roll.tools.currentTool = RollToolState::performTool;
    std::vector<juce::Rectangle<int>> repainted;
    roll.onRepaintRequest = [&repainted] (juce::Rectangle<int> area) { repainted.push_back (area); };

    // The first move gives the roll an old row and readout to erase; its own repaints are then
    // dropped.
    mouse.move (300, yAt (60));
    repainted.clear();
    mouse.move (310, yAt (61));

    // A band spans the 800 px right of the keyboard and overlaps its 20 px row slightly: row 60,
    // centred at 350, gives y 338 to 363.
    const auto band = [] (int row) { return juce::Rectangle<int> (46, static_cast<int> (yAt (row)) - 10 - 2, 800, 25); };
    const std::vector<juce::Rectangle<int>> expected {
        band (60), band (61),
        { 308, static_cast<int> (yAt (60)) - 20, 220, 42 },
        { 318, static_cast<int> (yAt (61)) - 20, 220, 42 },
    };
    // The order counts as well: old and new row, then old and new readout, each readout starting 8
    // px right of its mouse position.
    EXPECT_EQ (repainted, expected);
    EXPECT_EQ (roll.perform.performHoverRow, 61);
    EXPECT_EQ (roll.perform.performHoverPos, juce::Point<int> (310, static_cast<int> (yAt (61))));
}

TEST_F (PianoRollEditorCanvasHover, TheCursorLinesHandleAnswersTenPixelsAboveTheGrid)
{
    roll.tools.markerBeat = 2.0;   // x 246
    const float top = static_cast<float> (roll.view.gridTop);

    struct Case
    {
        float x, y;
        bool onLine;
    };

    // Above the grid the handle reaches 7 px sideways and 10 px up; inside the grid the line
    // answers only 3 px away, so 249 hits and 250 misses.
    const Case cases[] = {
        { 246, top - 10, true }, { 253, top - 10, true }, { 246, top - 11, false }, { 254, top - 10, false },
        { 249, top + 200, true }, { 250, top + 200, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (roll.isOnCursorLine (c.x, c.y), c.onLine) << c.x << ", " << c.y;
        mouse.move (c.x, c.y);

        if (c.onLine)
        {
            EXPECT_TRUE (statusHint().isEmpty()) << c.x << ", " << c.y;
            EXPECT_TRUE (cursorIs (roll.cursors.pointCursor));
        }
        else
        {
            EXPECT_TRUE (statusHint().contains ("Click: Place note")) << c.x << ", " << c.y;
        }
    }
}
} // namespace nvtest

namespace nvtest
{
TEST_F (PianoRollEditorCanvasHover, TheStampRepaintsOnlyWhereItsGhostWasAndIs)
{
    // A move over a dense sketch must not redraw the whole roll for a ghost a few rows tall.
    roll.tools.currentTool = RollToolState::stampTool;
    roll.stamp.stampFamily = 2;   // a triad, with its label
    std::vector<juce::Rectangle<int>> repainted;
    roll.onRepaintRequest = [&repainted] (juce::Rectangle<int> area) { repainted.push_back (area); };

    mouse.move (300, yAt (60));
    // Taken before the second move, because stampGhostArea works from the roll's present state.
    const auto was = stampGhostArea (roll);
    repainted.clear();
    mouse.move (340, yAt (64));
    const auto now = stampGhostArea (roll);

    ASSERT_FALSE (was.isEmpty());
    ASSERT_FALSE (now.isEmpty());
    EXPECT_NE (was, now);

    // Gathered in one list so that a ghost covered by several smaller repaints still counts as
    // covered.
    juce::RectangleList<int> covered;
    for (const auto& area : repainted)
        covered.add (area);

    EXPECT_TRUE (covered.containsRectangle (was)) << "the old ghost is wiped";
    EXPECT_TRUE (covered.containsRectangle (now)) << "the new one drawn";
    // Both sides are bounding boxes, so one repaint spanning the two ghosts and the space between
    // them also passes.
    EXPECT_TRUE (was.getUnion (now).contains (covered.getBounds())) << "nothing beyond the two ghosts";

    mouse.move (roll.getWidth() + 50.0f, yAt (64));   // off the grid: the ghost goes
    EXPECT_TRUE (stampGhostArea (roll).isEmpty());
}
} // namespace nvtest
