#include "roll/editing/RollEditingFixture.h"

// The press dispatch: what every press records first, the modal dialog, and the reset of a
// gesture whose release never came.

namespace nvtest
{
class PianoRollEditorPressFrame : public RollEditingFixture {};

TEST_F (PianoRollEditorPressFrame, WithTheScanAudioDialogOpenNoPressReachesATool)
{
    const int id = addNote (60, 2.0, 1.0);
    roll.panels.scanAudioPanelOpen = true;

    mouse.dragFromTo (xAt (5.0), yAt (60), xAt (6.0), yAt (62));
    mouse.dragFromTo (xAt (2.5), yAt (60), xAt (3.5), yAt (62));

    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes().front().id, id);
    EXPECT_DOUBLE_EQ (notes().front().startBeat, 2.0);
    EXPECT_FALSE (store().canUndo());
    EXPECT_TRUE (preview.drain().empty());
}

TEST_F (PianoRollEditorPressFrame, ThePressedNoteIsRecordedOnlyInTheGrid)
{
    addNote (50, 0.0, 1.0);
    addNote (60, 2.0, 1.0);

    mouse.click (xAt (2.5), yAt (60), {}, 1);
    EXPECT_EQ (roll.noteGestures.pressNoteIndex, 1);

    // Row 75 lies above the grid's top, under the strips: never the pressed note, and the
    // Pencil draws nothing there.
    const auto y = static_cast<float> (roll.pitchToY (75)) + 10.0f;
    ASSERT_LT (y, static_cast<float> (roll.view.gridTop));
    const int above = addNote (75, 2.0, 1.0);
    ASSERT_EQ (roll.findNoteAt (xAt (2.5), y), above);

    const auto countBefore = notes().size();
    mouse.click (xAt (2.5), y);
    EXPECT_EQ (roll.noteGestures.pressNoteIndex, -1);
    EXPECT_EQ (notes().size(), countBefore);
}

TEST_F (PianoRollEditorPressFrame, AMoveWithoutReleaseIsClearedByTheNextPress)
{
    const int id = addNote (60, 2.0, 1.0);

    mouse.press (xAt (2.5), yAt (60));
    mouse.drag (xAt (3.5), yAt (60));
    ASSERT_TRUE (roll.noteGestures.noteMoveActive);
    ASSERT_DOUBLE_EQ (notes().front().startBeat, 3.0);

    // The release is lost (it happened outside the window); the next press comes with the
    // Select tool, whose grid press only draws a selection box here.
    roll.tools.currentTool = RollToolState::selectTool;
    mouse.press (xAt (6.0), yAt (55));

    EXPECT_FALSE (roll.noteGestures.noteMoveActive);
    EXPECT_EQ (roll.noteGestures.movingNoteId, -1);

    mouse.drag (xAt (7.0), yAt (58));
    mouse.release (xAt (7.0), yAt (58));

    EXPECT_EQ (storedNote (store(), id).noteNumber, 60);
    EXPECT_DOUBLE_EQ (storedNote (store(), id).startBeat, 3.0);
}
} // namespace nvtest
