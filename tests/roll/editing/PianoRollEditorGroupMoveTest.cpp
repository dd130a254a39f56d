#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

#include <algorithm>
#include <string>

// The selected notes moved together from a press on one of them: by whole grid steps and rows,
// copied first with Shift once the pointer has gone 5 px, with the locked CC lane's points
// under them, and a single note sounding on channel 16 as it goes.

namespace nvtest
{
class PianoRollEditorGroupMove : public RollEditingFixture
{
public:
    void select (std::set<int> ids)
    {
        roll.selection.selectedNoteIds = ids;
        roll.selection.focusNoteId = *ids.begin();
    }

    /** Start and note number of every stored note, in store order. */
    std::vector<std::pair<double, int>> placements() const
    {
        std::vector<std::pair<double, int>> found;

        for (const auto& n : notes())
            found.emplace_back (n.startBeat, n.noteNumber);

        return found;
    }
};

TEST_F (PianoRollEditorGroupMove, AShiftPressCopiesTheSelectionOnlyOnceThePointerIsFivePixelsAway)
{
    const int low = addNote (60, 0.0, 1.0);
    const int high = addNote (64, 1.0, 1.0);
    roll.tools.currentTool = RollToolState::selectTool;
    select ({ low, high });

    const float x = xAt (0.5), y = yAt (60);
    mouse.press (x, y, RollMouseDriver::shift());
    ASSERT_TRUE (roll.selectionEdit.groupMove);

    const auto atPress = placements();
    mouse.drag (x + 4.0f, y);
    EXPECT_EQ (placements(), atPress) << "4 px copies and moves nothing";

    mouse.drag (x + 3.0f, y + 4.0f);
    ASSERT_EQ (notes().size(), 4u) << "5 px copies";
    EXPECT_EQ (roll.selection.selectedNoteIds.count (low), 0u) << "the copies are selected";

    mouse.drag (xAt (2.5), yAt (62));
    mouse.release (xAt (2.5), yAt (62));

    const std::vector<std::pair<double, int>> expected { { 0.0, 60 }, { 1.0, 64 }, { 2.0, 62 }, { 3.0, 66 } };
    EXPECT_EQ (placements(), expected) << "the originals stay, the copies follow";
    EXPECT_EQ (roll.selection.selectedNoteIds.size(), 2u);
    EXPECT_FALSE (roll.selection.selectedNoteIds.count (low) || roll.selection.selectedNoteIds.count (high));

    // One undo takes the copies away again.
    store().undo();
    EXPECT_EQ (notes().size(), 2u);
}

TEST_F (PianoRollEditorGroupMove, EveryFrameMovesTheWholeSelectionFromThePressAndOneUndoTakesTheDragBack)
{
    const int low = addNote (60, 0.0, 1.0);
    const int unselected = addNote (62, 0.5, 1.0);
    const int high = addNote (64, 1.0, 1.0);
    roll.tools.currentTool = RollToolState::selectTool;
    select ({ low, high });
    const auto atPress = placements();

    mouse.press (xAt (0.5), yAt (60));
    mouse.drag (xAt (1.5), yAt (62));
    mouse.drag (xAt (2.5), yAt (59));

    const std::vector<std::pair<double, int>> moved { { 2.0, 59 }, { 0.5, 62 }, { 3.0, 63 } };
    EXPECT_EQ (placements(), moved) << "two beats on and a row down from the press, the others left alone";
    EXPECT_EQ (roll.noteCache.findById (high)->startBeat, 3.0) << "the roll's copy follows";

    mouse.release (xAt (2.5), yAt (59));
    store().undo();
    EXPECT_EQ (placements(), atPress);
    EXPECT_FALSE (store().canUndo()) << "the whole drag was one step";
    EXPECT_EQ (noteWithId (notes(), unselected).noteNumber, 62);
}

TEST_F (PianoRollEditorGroupMove, TheLockedLanesPointsUnderTheNotesMoveAlikeNeverBeforeBeatZero)
{
    const int first = addNote (60, 1.0, 1.0);
    const int second = addNote (62, 3.0, 1.0);
    const int lane = store().addCcLane (74, "CC 74");

    for (const double time : { 1.5, 3.5, 6.0 })
        store().insertCcLanePoint (lane, time, 0.5);

    roll.view.ccPointsFollowNotes = true;
    roll.view.expressionLaneKind = 4;
    roll.view.expressionLaneIndex = lane;
    roll.tools.currentTool = RollToolState::selectTool;
    select ({ first, second });

    const auto laneTimes = [this]
    {
        std::vector<double> times;
        const auto lanes = store().copyCcLanes();

        for (const auto& p : lanes.front().points)
            times.push_back (p.time);

        return times;
    };

    // Two beats right, then three to the left of the press: the notes stop at beat 0, and so
    // do the points with the earliest note.
    mouse.press (xAt (1.5), yAt (60));
    mouse.drag (xAt (3.5), yAt (60));
    EXPECT_EQ (laneTimes(), (std::vector<double> { 3.5, 5.5, 6.0 }));

    mouse.drag (xAt (-1.5), yAt (60));
    mouse.release (xAt (-1.5), yAt (60));
    EXPECT_EQ (laneTimes(), (std::vector<double> { 0.5, 2.5, 6.0 }));
    EXPECT_DOUBLE_EQ (noteWithId (notes(), first).startBeat, 0.0);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), second).startBeat, 0.0);
}

TEST_F (PianoRollEditorGroupMove, APencilMoveOfOneNoteSoundsItOnChannel16WithItsBend)
{
    const int id = addNote (60, 0.0, 2.0, { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) });
    select ({ id });
    roll.noteGestures.transformBoxShown = true;

    // The curve lies a row above the note's own.
    mouse.press (xAt (0.5), yAt (61));
    ASSERT_TRUE (roll.selectionEdit.groupMove);

    const auto pressed = preview.drain();
    ASSERT_GE (pressed.size(), 2u);
    EXPECT_EQ (pressed.front(), "wheel 16 " + std::to_string (roll.previewBendForPoint (roll.noteCache.front(), 0.25)));
    EXPECT_EQ (pressed.back(), "on 16 60 80");

    // Two rows up, the wheel follows the moved note's first point.
    mouse.drag (xAt (0.5), yAt (63));
    EXPECT_EQ (noteWithId (notes(), id).noteNumber, 62);
    const auto moved = preview.drain();
    ASSERT_FALSE (moved.empty());
    EXPECT_EQ (moved.back(), "wheel 16 " + std::to_string (8192 + static_cast<int> (std::round (3 * roll.getBendUnitsPerSemitone()))));

    mouse.release (xAt (0.5), yAt (63));
    const auto released = preview.drain();
    EXPECT_NE (std::find (released.begin(), released.end(), "off 16 60"), released.end()) << ::testing::PrintToString (released);
}
} // namespace nvtest
