/*
 * Plays whole box gestures through a simulated mouse and checks the selection during the drag as
 * well as after the release. The press settles what the box collects: Ctrl with the Pencil takes
 * notes, while Ctrl with the right button, or the point tool without Ctrl, takes points. Each drag
 * works the selection out again, and Shift adds to what was there before. Corners are given as
 * beats and note rows through xAt and yAt, so a case can be followed on the grid without pixels.
 */
#include "roll/editing/RollEditingFixture.h"

#include <set>
#include <utility>

// The box gesture: started by the Pencil with the highlight-select modifier (Ctrl) on empty grid,
// or by that modifier with the right button; its live drag with the edge scroll; its release.

namespace nvtest
{
namespace
{
juce::ModifierKeys ctrlShift()
{
    return juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
}
} // namespace

class PianoRollEditorBoxSelect : public RollEditingFixture
{
public:
    /** A Ctrl + right-button box from one corner to the other. */
    void rightBox (float x0, float y0, float x1, float y1)
    {
        mouse.press (x0, y0, RollMouseDriver::ctrl(), 1, juce::ModifierKeys::rightButtonModifier);
        mouse.drag (x1, y1);
        mouse.release (x1, y1);
    }

    std::set<std::pair<int, int>> selectedPoints() const
    {
        // A sorted set of note id and point index, so a comparison does not depend on the order of
        // selecting.
        return { roll.selection.selectedPoints.begin(), roll.selection.selectedPoints.end() };
    }

    // The stored time is absolute. The subtraction is unsigned, so for a message already over it
    // wraps to a huge number; use it only right after one was set.
    juce::uint32 statusMsLeft() const { return roll.notices.statusMessageUntilMs - clocks.counterMs; }
};

TEST_F (PianoRollEditorBoxSelect, APencilBoxWithCtrlSelectsTheNotesItCoversAsItGoes)
{
    const int low = addNote (60, 1.0, 1.0);
    const int high = addNote (62, 3.0, 1.0);
    const int earlier = addNote (66, 5.0, 1.0);

    // Ctrl + Shift keeps what was selected before the box.
    roll.selection.selectedNoteIds = { earlier };
    roll.selection.focusNoteId = earlier;

    for (const bool shift : { false, true })
    {
        SCOPED_TRACE (shift ? "with Shift" : "without Shift");
        // Cleared on each pass, so the check after the release proves that this box switched it
        // on.
        roll.noteGestures.transformBoxShown = false;

        mouse.press (xAt (0.5), yAt (64), shift ? ctrlShift() : RollMouseDriver::ctrl());
        EXPECT_TRUE (roll.gestures.marqueeActive);
        EXPECT_FALSE (roll.gestures.marqueeHighlight);
        EXPECT_EQ (roll.gestures.editGestureKind, 12);

        // The box spans beats 0.5 to 3.5 and rows 64 to 59. The higher note runs from beat 3 to 4,
        // so being partly covered is enough; the one at beat 5 stays outside.
        mouse.drag (xAt (3.5), yAt (59));
        const std::set<int> expected = shift ? std::set<int> { low, high, earlier } : std::set<int> { low, high };
        EXPECT_EQ (roll.selection.selectedNoteIds, expected) << "selected during the drag";
        EXPECT_EQ (roll.gestures.marqueeEnd, juce::Point<float> (xAt (3.5), yAt (59)));

        mouse.release (xAt (3.5), yAt (59));
        EXPECT_EQ (roll.selection.selectedNoteIds, expected);
        // The focus moves to a note of the box, even in the pass where the one focused before
        // stays selected.
        EXPECT_EQ (roll.selection.focusNoteId, low);
        EXPECT_TRUE (roll.noteGestures.transformBoxShown);
        EXPECT_TRUE (roll.gestures.highlightSelecting) << "the Pencil shows the notes' box";
        EXPECT_FALSE (roll.gestures.marqueeActive);
        EXPECT_EQ (roll.gestures.editGestureKind, 0);
        // Puts the earlier selection back, as the pass without Shift has just replaced it.
        roll.selection.selectedNoteIds = { earlier };
    }

    // Selecting draws and edits nothing.
    EXPECT_EQ (notes().size(), 3u);
    EXPECT_FALSE (store().canUndo());

    // A box that meets nothing selects nothing and leaves the transform box off.
    roll.noteGestures.transformBoxShown = false;
    mouse.dragFromTo (xAt (6.5), yAt (70), xAt (7.5), yAt (68), RollMouseDriver::ctrl());
    EXPECT_TRUE (roll.selection.selectedNoteIds.empty());
    EXPECT_FALSE (roll.noteGestures.transformBoxShown);

    // The next press drops the marker.
    mouse.click (xAt (7.0), yAt (70));
    EXPECT_FALSE (roll.gestures.highlightSelecting);
}

TEST_F (PianoRollEditorBoxSelect, CtrlRightDragSelectsExactlyThePointsInsideAndCountsThem)
{
    // Points at beats 1, 2, 3 of a note on 60: at +0, +1 and 0 semitones.
    const int id = addNote (60, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) });
    const int far = addNote (66, 5.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    // Its point lies at beat 1.5 + 0.5 = 2 on row 61, exactly where the middle point of the first
    // note is. A box over that place must still count one point, so ghosted notes are passed over.
    const int ghost = addNote (61, 1.5, 1.0, { CurvePoint (0.5, 0.0) });
    store().setGhosted (ghost, true);
    // The ghosting went straight into the store, so the roll's own copy of the notes is brought up
    // to date before the first box.
    roll.syncNoteCache();
    roll.noteGestures.transformBoxShown = true;
    // Left over on purpose: the first box, without Shift, must drop this point, yet leave the note
    // selection below alone.
    roll.selection.selectedPoints.insert (far, 1);
    roll.selection.selectedNoteIds = { far };

    const struct
    {
        const char* what;
        float x0, y0, x1, y1;
        std::set<std::pair<int, int>> points;
        std::set<std::pair<int, int>> segments;
        const char* status;
    } cases[] = {
        { "three points", xAt (0.8), yAt (62), xAt (3.2), yAt (59), { { id, 0 }, { id, 1 }, { id, 2 } }, {}, "3 points selected" },
        { "one point", xAt (1.8), yAt (61.5), xAt (2.2), yAt (60.5), { { id, 1 } }, {}, "1 point selected" },
        { "two neighbours and their segment", xAt (0.8), yAt (61.5), xAt (2.2), yAt (59.5), { { id, 0 }, { id, 1 } },
          { { id, 0 } }, "2 points selected" },
        { "two points that are not neighbours", xAt (0.8), yAt (60.4), xAt (3.2), yAt (59.5), { { id, 0 }, { id, 2 } },
          {}, "2 points selected" },
    };

    // A segment, named by its left point, is selected only when the box holds exactly two
    // neighbouring points. All three points give none, and neither do points 0 and 2, where the
    // low box misses the middle one on row 61.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Emptied so that the text checked below can only come from this pass.
        roll.notices.statusMessage = {};

        mouse.press (c.x0, c.y0, RollMouseDriver::ctrl(), 1, juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE (roll.gestures.marqueeHighlight);
        EXPECT_FALSE (roll.noteGestures.transformBoxShown);
        mouse.drag (c.x1, c.y1);
        EXPECT_EQ (selectedPoints(), c.points) << "selected during the drag";
        mouse.release (c.x1, c.y1);

        EXPECT_EQ (selectedPoints(), c.points);
        EXPECT_EQ (roll.selection.selectedSegments, c.segments);
        EXPECT_EQ (roll.notices.statusMessage, c.status);
        EXPECT_EQ (statusMsLeft(), 4000u);
        EXPECT_FALSE (roll.gestures.marqueeActive);
    }

    // Points only: the notes' selection stays as it was.
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { far }));

    // Shift adds to the points; a box over nothing shows no count.
    mouse.press (xAt (4.8), yAt (67), ctrlShift(), 1, juce::ModifierKeys::rightButtonModifier);
    mouse.drag (xAt (5.2), yAt (65));
    mouse.release (xAt (5.2), yAt (65));
    // The last case left points 0 and 2 selected, and this box adds the one at beat 5, which makes
    // 3. The message counts the whole selection, not just what the box added.
    EXPECT_EQ (roll.selection.selectedPoints.size(), 3);
    EXPECT_EQ (roll.notices.statusMessage, "3 points selected");

    roll.notices.statusMessage = {};
    rightBox (xAt (6.5), yAt (70), xAt (7.5), yAt (68));
    EXPECT_TRUE (roll.selection.selectedPoints.empty());
    EXPECT_TRUE (roll.notices.statusMessage.isEmpty());
}

TEST_F (PianoRollEditorBoxSelect, AnEdgeScrollMovesTheViewUnderTheBoxAndTheReleasePutsItBack)
{
    const int note = addNote (60, 1.0, 1.0);
    const auto grid = roll.getGridArea();
    // 10 px inside the right edge, where a drag scrolls the view.
    const float edgeX = grid.getRight() - 10.0f;

    mouse.press (xAt (0.5), yAt (62), RollMouseDriver::ctrl());
    const double anchorBeat = roll.xToBeat (roll.gestures.marqueeStart.x);

    // Each drag event scrolls once more even though the mouse stays put, so five of them move the
    // view by about 5 x 0.24 = 1.2 beats.
    for (int i = 0; i < 5; ++i)
        mouse.drag (edgeX, yAt (59));

    EXPECT_GT (roll.view.scrollX, 1.0f) << "50 px into the zone scrolls about 0.24 beat per event";
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f);
    // The anchor stays on its beat as the grid moves under it.
    EXPECT_NEAR (roll.xToBeat (roll.gestures.marqueeStart.x), anchorBeat, 1e-4);
    // The anchor at beat 0.5 has gone left past the place where beat 0 was, so the box now starts
    // outside the visible grid. The note must be found all the same.
    EXPECT_LT (roll.gestures.marqueeStart.x, xAt (0.0));
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { note }));

    mouse.release (edgeX, yAt (59));
    // Only the scroll made by the gesture is undone; the selection it produced stays.
    EXPECT_FLOAT_EQ (roll.view.scrollX, 0.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f);
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { note }));

    // While the view follows playback it is not put back.
    roll.tools.followMode = 1;
    mouse.press (xAt (0.5), yAt (62), RollMouseDriver::ctrl());
    mouse.drag (edgeX, yAt (59));
    // Read before the release, since the point is that the release leaves it as it is.
    const float scrolled = roll.view.scrollX;
    mouse.release (edgeX, yAt (59));
    EXPECT_GT (scrolled, 0.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollX, scrolled);
}

TEST_F (PianoRollEditorBoxSelect, ABoxWhoseReleaseWasLostDoesNotTakeTheNextDrag)
{
    addNote (60, 1.0, 1.0);
    mouse.press (xAt (0.5), yAt (62), RollMouseDriver::ctrl());
    mouse.drag (xAt (1.5), yAt (59));

    // The release never comes; the next press draws a note, and its drag moves that note.
    mouse.press (xAt (4.0), yAt (64));
    // The new press has to end the forgotten box itself, before its own gesture begins.
    EXPECT_FALSE (roll.gestures.marqueeActive);
    mouse.drag (xAt (5.0), yAt (64));
    mouse.release (xAt (5.0), yAt (64));

    ASSERT_EQ (notes().size(), 2u);
    // Drawn at beat 4 and dragged by one beat. Had the old box taken the drag, the note would
    // still be at 4.
    EXPECT_DOUBLE_EQ (notes().back().startBeat, 5.0);
}

TEST_F (PianoRollEditorBoxSelect, ThePointToolsBoxOnEmptyGridSelectsThePointsInside)
{
    const int id = addNote (60, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) });
    const int other = addNote (66, 5.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    roll.tools.currentTool = RollToolState::pointTool;
    roll.selection.selectedPoints.insert (other, 1);
    roll.selection.selectedSegments.insert ({ other, 0 });

    mouse.press (xAt (0.5), yAt (63));
    EXPECT_TRUE (roll.gestures.marqueeActive);
    // Without Shift the press alone empties both points and segments, before any drag.
    EXPECT_TRUE (roll.selection.selectedPoints.empty());
    EXPECT_TRUE (roll.selection.selectedSegments.empty());
    mouse.drag (xAt (3.5), yAt (58));
    mouse.release (xAt (3.5), yAt (58));

    EXPECT_EQ (selectedPoints(), (std::set<std::pair<int, int>> { { id, 0 }, { id, 1 }, { id, 2 } }));
    // The press on empty grid starts a box and draws no note with this tool.
    EXPECT_EQ (notes().size(), 2u);

    // With Shift the box adds to the points there are.
    mouse.press (xAt (4.5), yAt (68), RollMouseDriver::shift());
    mouse.drag (xAt (5.5), yAt (64));
    mouse.release (xAt (5.5), yAt (64));
    // The three points from before plus the one at beat 5. The same note's other point, at beat 6,
    // lies outside the box and stays unselected.
    EXPECT_EQ (roll.selection.selectedPoints.size(), 4);
    EXPECT_TRUE (roll.selection.selectedPoints.contains (other, 0));
}
} // namespace nvtest
