/*
 * Drives the Select and Cut tools through press, drag and release, checking gesture state while
 * the button is down and the notes or selection afterwards. The tool has to be set before the
 * press, which decides what gesture begins. A slice turns one note into two, so the cut cases read
 * the notes back and then undo.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

// The Select tool's press (a note that is not selected starts a box, not a move) and the Cut
// tool's line: on the time grid unless Alt, on row centres with Shift, slicing on release in one
// undo step when longer than 5 px.

namespace nvtest
{
class PianoRollEditorSelectAndCut : public RollEditingFixture
{
};

TEST_F (PianoRollEditorSelectAndCut, ASelectPressOnANoteThatIsNotSelectedStartsABox)
{
    const int chosen = addNote (60, 0.0, 1.0);
    const int other = addNote (64, 2.0, 1.0);
    roll.tools.currentTool = RollToolState::selectTool;

    for (const bool shift : { false, true })
    {
        SCOPED_TRACE (shift ? "Shift adds" : "a new selection");
        // Set again for both passes, since the first one replaces the selection. The selected
        // point shows what the press does to points: a plain press clears them, a Shift press
        // keeps them.
        roll.selection.selectedNoteIds = { chosen };
        roll.selection.focusNoteId = chosen;
        roll.selection.selectedPoints.insert (chosen, 0);

        mouse.press (xAt (2.5), yAt (64), shift ? RollMouseDriver::shift() : juce::ModifierKeys());
        EXPECT_TRUE (roll.gestures.marqueeActive);
        EXPECT_EQ (roll.gestures.editGestureKind, 12);
        EXPECT_FALSE (roll.selectionEdit.groupMove);
        EXPECT_EQ (roll.selection.selectedPoints.empty(), ! shift);

        // The box spans beats 2.5 to 2.7, inside the second note and clear of the chosen one at 0
        // to 1, which therefore stays selected only through Shift.
        mouse.drag (xAt (2.7), yAt (63.5));
        mouse.release (xAt (2.7), yAt (63.5));
        const std::set<int> expected = shift ? std::set<int> { chosen, other } : std::set<int> { other };
        EXPECT_EQ (roll.selection.selectedNoteIds, expected);
        EXPECT_DOUBLE_EQ (noteWithId (notes(), other).startBeat, 2.0) << "nothing moved";
    }
}

TEST_F (PianoRollEditorSelectAndCut, TheCutLineSlicesOnTheGridUnlessAltAndNotAtAllWhenShort)
{
    roll.tools.currentTool = RollToolState::cutTool;

    // All cases share x 268, which is beat 2.22: the grid pulls it to 2.25 and Alt leaves it
    // alone. y1 sets the line's length, and cutAt is read only when two notes are expected.
    const struct
    {
        const char* what;
        float y1;
        juce::ModifierKeys keys;
        int notesAfter;
        double cutAt;
    } cases[] = {
        { "5 px is a click", yAt (60) + 5.0f, {}, 1, 0.0 },
        { "down the grid line", yAt (58), {}, 2, 2.25 },
        { "where the pointer was", yAt (58), RollMouseDriver::alt(), 2, 2.22 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store().clearNotes();
        addNote (60, 0.0, 4.0);

        mouse.press (268.0f, yAt (60), c.keys);
        EXPECT_TRUE (roll.gestures.cutDragActive);
        mouse.drag (268.0f, c.y1, c.keys);
        mouse.release (268.0f, c.y1);
        EXPECT_FALSE (roll.gestures.cutDragActive);

        const auto cut = notes();
        ASSERT_EQ (static_cast<int> (cut.size()), c.notesAfter);
        // Clearing and adding notes for the setup leaves nothing to undo, so canUndo is true only
        // when the line sliced.
        EXPECT_EQ (store().canUndo(), c.notesAfter == 2);

        if (c.notesAfter == 2)
        {
            // The halves are told apart by start beat, so their order in the list does not matter.
            // A cut at 2.25 leaves lengths of 2.25 and 4 - 2.25 = 1.75.
            const auto& left = cut[0].startBeat < cut[1].startBeat ? cut[0] : cut[1];
            const auto& right = cut[0].startBeat < cut[1].startBeat ? cut[1] : cut[0];
            EXPECT_NEAR (left.lengthBeats, c.cutAt, 1e-6);
            EXPECT_NEAR (right.startBeat, c.cutAt, 1e-6);
            EXPECT_NEAR (right.lengthBeats, 4.0 - c.cutAt, 1e-6);
            store().undo();
            EXPECT_EQ (notes().size(), 1u);
            EXPECT_FALSE (store().canUndo()) << "one step";
        }
    }
}

TEST_F (PianoRollEditorSelectAndCut, WithShiftTheCutLinesEndsSitOnRowCentres)
{
    roll.tools.currentTool = RollToolState::cutTool;

    // y 337 lies in row 61 (centre 330), y 355 in row 60 (centre 350).
    mouse.press (268.0f, 337.0f, RollMouseDriver::shift());
    EXPECT_EQ (roll.gestures.cutStart, juce::Point<float> (xAt (2.25), 330.0f));
    mouse.drag (400.0f, 355.0f);
    // Shift fixes the rows while time stays on the grid: x 400 is beat 3.54 and goes to 3.5, and y
    // 355 moves to its row's centre.
    EXPECT_EQ (roll.gestures.cutEnd, juce::Point<float> (xAt (3.5), 350.0f));
    mouse.release (400.0f, 355.0f);
}
} // namespace nvtest
