/*
 * Plays mouse strokes on the roll and reads the results back from the note store. The constructor
 * lays out four half-beat notes on beats 1 to 4 with gaps between them, so a stroke can begin or
 * pass either on a stick or in a gap. A wanted velocity becomes a y coordinate through the
 * editor's own mapping, and the outcome is compared with a snapshot taken before the stroke.
 */
#include "roll/editing/panel/ExpressionEditingFixture.h"

// The velocity lane of the EXPRESSION panel: a press sets the stick under it, a drag paints every
// stick it crosses, in one undo step.

namespace nvtest
{
class PianoRollEditorVelocityEdits : public ExpressionEditingFixture
{
public:
    PianoRollEditorVelocityEdits()
    {
        for (int i = 0; i < 4; ++i)
            ids.push_back (addNote (60 + i, 1.0 + i, 0.5));
    }

    float yOfVelocity (int velocity) const { return PianoRollEditor::velocityToY (velocity, body()); }

    std::vector<int> velocities() const
    {
        std::vector<int> values;

        for (const auto& n : notes())
            values.push_back (n.velocity);

        return values;
    }

    /** Press at the first point, drag through the others, release at the last. */
    void stroke (const std::vector<juce::Point<float>>& points)
    {
        mouse.press (points.front().x, points.front().y);

        for (size_t i = 1; i < points.size(); ++i)
            mouse.drag (points[i].x, points[i].y);

        mouse.release (points.back().x, points.back().y);
    }

    std::vector<int> ids;
};

TEST_F (PianoRollEditorVelocityEdits, APressInTheRulerOverABarSetsFullVelocity)
{
    mouse.click (xAt (2.0), ruler().getCentreY());
    EXPECT_EQ (noteOf (ids[1]).velocity, 127);
}

TEST_F (PianoRollEditorVelocityEdits, ADragPaintsEachBarItCrossesInOneUndoStep)
{
    const auto before = velocities();

    stroke ({ { xAt (1.0), yOfVelocity (40) }, { xAt (1.5), yOfVelocity (60) }, { xAt (2.0), yOfVelocity (80) },
              { xAt (3.0), yOfVelocity (100) } });

    // The point at beat 1.5 lies in the gap, so its 60 reaches no stick and the first keeps 40.
    // The stroke ends at beat 3, short of the fourth stick.
    EXPECT_EQ (velocities(), (std::vector<int> { 40, 80, 100, before[3] }));
    EXPECT_FALSE (roll.expressionPanel.velocityStickPressed);

    store().undo();
    EXPECT_EQ (velocities(), before);
    // Adding the notes leaves no undo step behind, so an empty history here proves that the whole
    // stroke was one step.
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorVelocityEdits, ReleaseModeSetsReleaseVelocities)
{
    roll.expressionPanel.velocityEditMode = 1;
    const auto before = velocities();

    mouse.click (xAt (3.0), yOfVelocity (20));

    EXPECT_EQ (noteOf (ids[2]).releaseVelocity, 20);
    EXPECT_EQ (velocities(), before);
}

TEST_F (PianoRollEditorVelocityEdits, WithASelectionOnlyTheSelectedAndFocusedNotesAnswer)
{
    roll.selection.selectedNoteIds = { ids[1] };
    roll.selection.focusNoteId = ids[3];
    const auto before = velocities();

    stroke ({ { xAt (1.0), yOfVelocity (30) }, { xAt (2.0), yOfVelocity (30) }, { xAt (3.0), yOfVelocity (30) },
              { xAt (4.0), yOfVelocity (30) } });

    EXPECT_EQ (velocities(), (std::vector<int> { before[0], 30, before[2], 30 }));
}

TEST_F (PianoRollEditorVelocityEdits, AStrokeBegunBetweenTheBarsUndoesInOneStepAndNoFurther)
{
    // An earlier edit, which the stroke's undo must leave alone.
    store().pushUndo();
    store().setVelocity (ids[3], 10);
    const auto before = velocities();

    // The press at beat 1.5 hits no stick; the undo step still has to cover the two sticks reached
    // later.
    stroke ({ { xAt (1.5), yOfVelocity (90) }, { xAt (2.0), yOfVelocity (50) }, { xAt (3.0), yOfVelocity (70) } });
    ASSERT_EQ (velocities(), (std::vector<int> { before[0], 50, 70, 10 }));

    store().undo();
    EXPECT_EQ (velocities(), before);
}
} // namespace nvtest
