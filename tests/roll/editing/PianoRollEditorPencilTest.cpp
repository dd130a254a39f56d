#include "roll/editing/RollEditingFixture.h"
#include "ui/foundation/KeyBindings.h"

// The Pencil's press on empty grid and the drawn note's drag and release.

namespace nvtest
{
class PianoRollEditorPencil : public RollEditingFixture {};

TEST_F (PianoRollEditorPencil, AltDrawsAThirtySecondOffTheGrid)
{
    // Alt reaches the Pencil only while the point-adding gesture is on another key; on Alt, its
    // default, an Alt click off the notes starts a curve before the Pencil sees it.
    auto& bindings = KeyBindings::get();
    const int pointAdding = bindings.getGesture (KeyBindings::addPitchPoints).modifier;
    bindings.setGestureModifier (KeyBindings::addPitchPoints, ModifierGesture::shift);
    mouse.click (xAt (2.13), yAt (60), RollMouseDriver::alt());
    bindings.setGestureModifier (KeyBindings::addPitchPoints, pointAdding);

    ASSERT_EQ (notes().size(), 1u);
    EXPECT_NEAR (notes().front().startBeat, 2.13, 1e-6);
    EXPECT_DOUBLE_EQ (notes().front().lengthBeats, 0.03125);

    // Without Alt the start lands on the quarter-beat grid and the Pencil's length is used.
    roll.tools.noteLength = 0.5;
    mouse.click (xAt (4.13), yAt (60));
    EXPECT_DOUBLE_EQ (notes().back().startBeat, 4.25);
    EXPECT_DOUBLE_EQ (notes().back().lengthBeats, 0.5);
}

TEST_F (PianoRollEditorPencil, WhereANoteSoundsNothingIsDrawnButFocusAndPointsDrop)
{
    // The curve lies 0.8 semitone above its row: too far to hit, yet the row still sounds.
    const int id = addNote (60, 2.0, 1.0, { CurvePoint (0.0, 0.8), CurvePoint (1.0, 0.8) });
    roll.selection.focusNoteId = id;
    roll.selection.selectedPoints.insert (id, 0);
    roll.selection.selectedSegments.insert ({ id, 0 });

    mouse.click (xAt (2.5), yAt (60));

    EXPECT_EQ (notes().size(), 1u);
    EXPECT_FALSE (store().canUndo());
    EXPECT_EQ (roll.selection.focusNoteId, -1);
    EXPECT_TRUE (roll.selection.selectedPoints.empty());
    EXPECT_TRUE (roll.selection.selectedSegments.empty());
    EXPECT_TRUE (preview.drain().empty());
}

TEST_F (PianoRollEditorPencil, APressBeforeTheTickFindsTheNoteAnUndoBroughtBack)
{
    // The roll's copy of the notes follows the sketch at the tick; an undo from the window's
    // toolbar lands between two ticks, and a press on the note it brings back selects it.
    const int id = addNote (60, 2.0, 1.0);
    store().pushUndo();
    store().removeNote (id);
    roll.syncNoteCache();
    store().undo();

    mouse.click (xAt (2.5), yAt (60));

    ASSERT_EQ (notes().size(), 1u);
    EXPECT_TRUE (roll.selection.selectedNoteIds.count (id) > 0);
}

TEST_F (PianoRollEditorPencil, ShiftDragBackPastTheStartLeavesAQuarterBeatAndTheReleaseKeepsIt)
{
    mouse.press (xAt (2.0), yAt (60));
    mouse.drag (xAt (1.5), yAt (60), RollMouseDriver::shift());

    ASSERT_EQ (notes().size(), 1u);
    EXPECT_DOUBLE_EQ (notes().front().startBeat, 2.0);
    EXPECT_DOUBLE_EQ (notes().front().lengthBeats, 0.25);

    mouse.release (xAt (1.5), yAt (60));
    EXPECT_DOUBLE_EQ (roll.tools.noteLength, 0.25);

    // A plain draw and drag does not touch the Pencil's length.
    mouse.dragFromTo (xAt (5.0), yAt (60), xAt (6.0), yAt (60));
    EXPECT_DOUBLE_EQ (roll.tools.noteLength, 0.25);
}

TEST_F (PianoRollEditorPencil, NineteenDivisionsPutThePitchOnTheirGrid)
{
    roll.scale.pitchDivisions = 19;
    const double step = 12.0 / 19.0;

    mouse.press (xAt (2.0), yAt (61));
    auto drawn = notes().front();
    EXPECT_EQ (drawn.noteNumber, 61);
    EXPECT_NEAR (drawn.getExactPitch(), 60.0 + 2.0 * step, 1e-9);

    // Following the pointer, the pitch stays on the grid, split into row and micro-pitch.
    mouse.drag (xAt (2.0), yAt (63.4));
    drawn = notes().front();
    EXPECT_NEAR (drawn.getExactPitch(), 60.0 + 5.0 * step, 1e-9);
    EXPECT_EQ (drawn.noteNumber, 63);
    mouse.release (xAt (2.0), yAt (63.4));

    // In twelve divisions the row is whole.
    roll.scale.pitchDivisions = 12;
    mouse.click (xAt (4.0), yAt (61));
    EXPECT_EQ (notes().back().noteNumber, 61);
    EXPECT_DOUBLE_EQ (notes().back().microPitch, 0.0);
}
} // namespace nvtest
