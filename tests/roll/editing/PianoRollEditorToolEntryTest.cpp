#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

// The tool region's first tests: a press where no note can live only says why; with the Pencil
// and the transform box shown, a press on the selected notes moves them together unless it lands
// on a note's end.

namespace nvtest
{
class PianoRollEditorToolEntry : public RollEditingFixture
{
};

TEST_F (PianoRollEditorToolEntry, APressOutsideThePlayableAreaOnlySaysWhy)
{
    const int id = addNote (60, 1.0, 1.0);
    roll.selection.focusNoteId = id;
    roll.selection.selectedNoteIds = { id };

    // The view starts two beats before bar 1 and three rows above the keyboard's top: beat -1 lies
    // at x 146, and y 120 is above row 127.
    roll.view.scrollX = -2.0f;
    roll.view.scrollY = -3.0f;
    const float aboveTheKeys = 120.0f;

    const struct
    {
        const char* what;
        int tool;
        float x, y;
        const char* notice;
    } cases[] = {
        { "before bar 1", RollToolState::pencilTool, 146.0f, 400.0f, "Before bar 1 - the song starts at the bright line" },
        { "before bar 1 above the keys", RollToolState::selectTool, 146.0f, aboveTheKeys,
          "Before bar 1 - the song starts at the bright line" },
        { "above the keys", RollToolState::pencilTool, 346.0f, aboveTheKeys, "Past the end of the keyboard - no notes out here" },
        { "above the keys, Cut", RollToolState::cutTool, 346.0f, aboveTheKeys, "Past the end of the keyboard - no notes out here" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        roll.tools.currentTool = c.tool;
        roll.notices.statusMessage = {};

        mouse.press (c.x, c.y);
        EXPECT_EQ (roll.notices.statusMessage, c.notice);
        EXPECT_EQ (roll.notices.statusMessageUntilMs - clocks.counterMs, 4000u);
        EXPECT_FALSE (roll.isGestureActive());
        EXPECT_FALSE (roll.gestures.cutDragActive);
        mouse.drag (c.x + 50.0f, c.y + 30.0f);
        mouse.release (c.x + 50.0f, c.y + 30.0f);

        EXPECT_EQ (notes().size(), 1u);
        EXPECT_FALSE (store().canUndo());
        EXPECT_EQ (roll.selection.focusNoteId, id);
        EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { id });
    }
}

TEST_F (PianoRollEditorToolEntry, WithTheTransformBoxAPressOnTheSelectionMovesItUnlessItIsAtANotesEnd)
{
    const int low = addNote (60, 0.0, 1.0);
    const int high = addNote (64, 1.0, 1.0);
    const int other = addNote (67, 3.0, 1.0);

    const auto boxed = [&]
    {
        roll.selection.selectedNoteIds = { low, high };
        roll.selection.focusNoteId = low;
        roll.noteGestures.transformBoxShown = true;
    };

    // The body of a selected note: both notes move by whole grid steps.
    boxed();
    mouse.press (xAt (0.5), yAt (60));
    EXPECT_TRUE (roll.selectionEdit.groupMove);
    EXPECT_FALSE (roll.noteGestures.noteMoveActive);
    mouse.drag (xAt (1.5), yAt (61));
    mouse.release (xAt (1.5), yAt (61));
    EXPECT_EQ (noteWithId (notes(), low).startBeat, 1.0);
    EXPECT_EQ (noteWithId (notes(), low).noteNumber, 61);
    EXPECT_EQ (noteWithId (notes(), high).startBeat, 2.0);
    EXPECT_EQ (noteWithId (notes(), high).noteNumber, 65);
    EXPECT_FALSE (roll.selectionEdit.groupMove);
    store().undo();
    roll.syncNoteCache();

    // The end of a selected plain note resizes it instead.
    boxed();
    mouse.press (xAt (1.0) - 2.0f, yAt (60));
    EXPECT_FALSE (roll.selectionEdit.groupMove);
    EXPECT_TRUE (roll.noteGestures.resizeActive);
    mouse.release (xAt (1.0) - 2.0f, yAt (60));

    // A note outside the selection drops the box and is pressed as usual.
    boxed();
    mouse.press (xAt (3.5), yAt (67));
    EXPECT_FALSE (roll.noteGestures.transformBoxShown);
    EXPECT_FALSE (roll.selectionEdit.groupMove);
    EXPECT_TRUE (roll.noteGestures.noteMoveActive);
    EXPECT_EQ (roll.selection.focusNoteId, other);
    mouse.release (xAt (3.5), yAt (67));
}
} // namespace nvtest
