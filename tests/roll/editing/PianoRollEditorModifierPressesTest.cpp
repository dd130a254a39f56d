/*
 * Plays scripted mouse presses against a piano roll and checks what lands in the note store, the
 * selection and the dialog requests. Each test seeds notes, aims with xAt and yAt, then reads the
 * result back through notes(). The roll works from a cache, so a test that edits the store
 * directly calls roll.syncNoteCache() before the next press. Distances follow from the fixture's
 * view: 100 px per beat and 20 px per row. Questions the roll asks are queued instead of shown,
 * and the test answers them when it chooses.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

#include <string>

// Presses with a modifier before the tools' own: the point-adding gesture off the notes (Alt by
// default), Alt on a Bezier handle, the selection's LFO and Chop buttons, the link badge of smart
// copies and Shift with the right button.

namespace nvtest
{
class PianoRollEditorModifierPresses : public RollEditingFixture
{
public:
    // Sets focus and selection together, as the roll keeps them apart. Selected points and
    // segments stay as they were, so a test that used them clears them itself.
    void focus (int id)
    {
        roll.selection.focusNoteId = id;
        roll.selection.selectedNoteIds = { id };
    }

    /** The question the roll asked, and its answer to give. */
    struct Question
    {
        juce::MessageBoxOptions options;
        // Takes true for the first button and false for the second, "Unlink" and "Cancel" in the
        // badge test.
        std::function<void (bool)> answer;
    };

    std::vector<Question> questions;

    PianoRollEditorModifierPresses()
    {
        // Keeps the callback without calling it, so the click returns with the question still open
        // and a test can change the store before it answers.
        roll.askOkCancel = [this] (const juce::MessageBoxOptions& options, std::function<void (bool)> answer)
        {
            questions.push_back ({ options, std::move (answer) });
        };
    }
};

//==================================================================================================
TEST_F (PianoRollEditorModifierPresses, AnAddPointClickOffTheNotesStartsATinyNoteWithOnePoint)
{
    // Nothing focused: a 1/32-beat note on the grid under the click, its curve begun at 0.
    mouse.click (xAt (1.1), yAt (65), RollMouseDriver::alt());

    ASSERT_EQ (notes().size(), 1u);
    const auto started = notes().front();
    EXPECT_EQ (started.noteNumber, 65);
    // Beat 1.1 snaps to the grid line at 1.0.
    EXPECT_DOUBLE_EQ (started.startBeat, 1.0);
    EXPECT_DOUBLE_EQ (started.lengthBeats, 0.03125);
    expectPitchPoints (started, { { 0.0, 0.0 } });
    EXPECT_EQ (roll.selection.focusNoteId, started.id);
}

TEST_F (PianoRollEditorModifierPresses, AnAddPointClickPastTheFocusedNotesEndDrawsItOutToThePoint)
{
    const int id = addNote (60, 0.0, 1.0);
    focus (id);

    mouse.click (xAt (2.0), yAt (62), RollMouseDriver::alt());

    const auto drawn = noteWithId (notes(), id);
    // The note grows from 1 beat to 2, which puts the click at time 2.0 / 2.0 = 1.0; row 62 over
    // note 60 gives the value 2.
    EXPECT_DOUBLE_EQ (drawn.lengthBeats, 2.0);
    expectPitchPoints (drawn, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    EXPECT_TRUE (roll.selection.selectedPoints.contains (id, 1));

    // addNote leaves no undo step of its own, so an empty history after one undo means that the
    // new length and the new point share a step.
    store().undo();
    EXPECT_FALSE (store().canUndo()) << "one step";
}

TEST_F (PianoRollEditorModifierPresses, DraggingOnFromAnAddedPointPullsHandlesFromEightPixels)
{
    // 7 px leaves a plain point, 8 px gives it handles; the point itself stays in both passes.
    for (const float distance : { 7.0f, 8.0f })
    {
        SCOPED_TRACE (distance);
        store().clearNotes();
        const int id = addNote (60, 0.0, 2.0);
        focus (id);

        mouse.press (xAt (1.0), yAt (61), RollMouseDriver::alt());
        mouse.drag (xAt (1.0) + distance, yAt (61), RollMouseDriver::alt());
        mouse.release (xAt (1.0) + distance, yAt (61));

        const auto edited = noteWithId (notes(), id);
        // Beat 1 of a 2-beat note is time 0.5, and row 61 is one semitone up. The empty curve also
        // gets a start at 0 and an end that holds the new point's value.
        expectPitchPoints (edited, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 1.0 } });
        EXPECT_EQ (edited.pitchPoints[1].hasHandles(), distance >= 8.0f);
    }
}

TEST_F (PianoRollEditorModifierPresses, AltOnAHandleBreaksItFromItsPartner)
{
    CurvePoint point (0.5, 1.0);
    point.handleInX = -0.1;
    point.handleOutX = 0.1;
    const int id = addNote (60, 0.0, 2.0, { CurvePoint (0.0, 0.0), point, CurvePoint (1.0, 0.0) });

    // The out-handle: 0.1 of 200 px right of the point at beat 1, on row 61.
    const float x = xAt (1.0) + 20.0f, y = yAt (61);
    bool isIn = true;
    // Confirms that the spot belongs to point 1, so a later failure speaks of the Alt press and
    // not of the aim.
    ASSERT_EQ (roll.hitTestNotePoint (id, x, y, isIn), 1);

    mouse.press (x, y, RollMouseDriver::alt());
    // The break happens on the press, before any movement, and the same press goes on as a drag of
    // the out-handle.
    EXPECT_TRUE (noteWithId (notes(), id).pitchPoints[1].handlesBroken);
    EXPECT_TRUE (roll.noteGestures.handleDragActive);
    EXPECT_FALSE (roll.noteGestures.handleIsIn);
    EXPECT_EQ (roll.gestures.editGestureKind, 5);
    mouse.release (x, y);
}

TEST_F (PianoRollEditorModifierPresses, TheSelectionButtonsOpenTheirDialogsOverThePointsRange)
{
    // Set by hand to give the presses known targets, to the right of both notes: x 600 is past
    // beat 5, and the later note ends at beat 3.
    roll.curveOverlays.lfoSegmentButton = { 600.0f, 150.0f, 20.0f, 12.0f };
    roll.curveOverlays.chopSegmentButton = { 630.0f, 150.0f, 20.0f, 12.0f };
    const int onePoint = addNote (60, 0.0, 1.0, { CurvePoint (0.0, 0.0) });
    const int three = addNote (62, 2.0, 1.0, nvtest::flatThreePointCurve());

    const auto press = [this] (const juce::Rectangle<float>& button)
    {
        mouse.click (button.getCentreX(), button.getCentreY());
    };

    focus (onePoint);
    press (roll.curveOverlays.chopSegmentButton);
    EXPECT_EQ (roll.lastChopDialogOpening.firstPoint, -1) << "the whole note";
    EXPECT_EQ (roll.lastChopDialogOpening.lastPoint, -1);
    EXPECT_EQ (roll.lastChopDialogOpening.count, 1);

    focus (three);
    press (roll.curveOverlays.chopSegmentButton);
    EXPECT_EQ (roll.lastChopDialogOpening.firstPoint, 0);
    EXPECT_EQ (roll.lastChopDialogOpening.lastPoint, 2);

    // A selected segment narrows the range: segment 1 runs from point 1 to point 2.
    roll.selection.selectedSegments = { { three, 1 } };
    press (roll.curveOverlays.chopSegmentButton);
    EXPECT_EQ (roll.lastChopDialogOpening.firstPoint, 1);
    EXPECT_EQ (roll.lastChopDialogOpening.lastPoint, 2);
    press (roll.curveOverlays.lfoSegmentButton);
    EXPECT_TRUE (roll.lfoDialogRequest.open);
    EXPECT_EQ (roll.lfoDialogRequest.noteId, three);
    EXPECT_EQ (roll.lfoDialogRequest.firstPoint, 1);
    EXPECT_EQ (roll.lfoDialogRequest.lastPoint, 2);

    // No segment: the focused note's curve gets its ends first.
    roll.selection.selectedSegments.clear();
    focus (onePoint);
    // Clears the request of the earlier press, whose open flag would otherwise satisfy the next
    // check.
    roll.lfoDialogRequest = {};
    press (roll.curveOverlays.lfoSegmentButton);
    EXPECT_TRUE (roll.lfoDialogRequest.open);
    EXPECT_EQ (roll.lfoDialogRequest.noteId, onePoint);
    // The curve began with point 0 alone, so a last point of 1 shows that an end was added before
    // the range was taken.
    EXPECT_EQ (roll.lfoDialogRequest.firstPoint, 0);
    EXPECT_EQ (roll.lfoDialogRequest.lastPoint, 1);
    EXPECT_GE (noteWithId (notes(), onePoint).pitchPoints.size(), 2u) << "its ends, then the live preview's wave";
    EXPECT_EQ (notes().size(), 2u) << "the buttons draw nothing";
}

TEST_F (PianoRollEditorModifierPresses, TheLinkBadgeAsksBeforeSettingSmartCopiesFree)
{
    const int source = addNote (60, 1.0, 1.0);
    const int group = store().ensureLinkGroup (source);
    // Taken after ensureLinkGroup, so that the copy carries the group number; the order matters.
    Note copy = *store().findNote (source);
    copy.startBeat = 3.0;
    const int linked = store().addNoteWithData (copy);
    roll.syncNoteCache();
    ASSERT_EQ (noteWithId (notes(), linked).linkGroup, group);

    // The badge sits 4 to 24 px left of the note's start.
    const float badgeX = xAt (1.0) - 14.0f, badgeY = yAt (60);

    // Cancel changes nothing.
    mouse.click (badgeX, badgeY);
    ASSERT_EQ (questions.size(), 1u);
    // A reference into the vector: the next question may move its elements, so it is read only
    // before the second click.
    const auto& asked = questions.front().options;
    EXPECT_EQ (asked.getTitle(), "Unlink Smart Copies");
    EXPECT_EQ (asked.getMessage(), "1 note will break free and become independent.");
    EXPECT_EQ (asked.getButtonText (0), "Unlink");
    EXPECT_EQ (asked.getButtonText (1), "Cancel");
    EXPECT_EQ (asked.getIconType(), juce::MessageBoxIconType::QuestionIcon);
    questions.front().answer (false);
    EXPECT_EQ (noteWithId (notes(), source).linkGroup, group);
    EXPECT_FALSE (store().canUndo());

    // With both selected the badge speaks for both; "Unlink" frees the pair in one step.
    roll.selection.selectedNoteIds = { source, linked };
    roll.selection.focusNoteId = source;
    mouse.click (badgeX, badgeY);
    ASSERT_EQ (questions.size(), 2u);
    EXPECT_EQ (questions[1].options.getMessage(), "2 notes will break free and become independent.");
    questions[1].answer (true);
    // Group 0 marks a note without a link.
    EXPECT_EQ (noteWithId (notes(), source).linkGroup, 0);
    EXPECT_EQ (noteWithId (notes(), linked).linkGroup, 0);
    store().undo();
    EXPECT_EQ (noteWithId (notes(), linked).linkGroup, group);

    // Notes gone before the answer are skipped, and nothing is left to undo for them.
    roll.syncNoteCache();
    // With no selection the badge speaks for the source alone, and that is the note removed while
    // the question is open.
    roll.selection.selectedNoteIds.clear();
    mouse.click (badgeX, badgeY);
    ASSERT_EQ (questions.size(), 3u);
    store().removeNote (source);
    questions[2].answer (true);
    EXPECT_FALSE (store().canUndo());
    EXPECT_EQ (noteWithId (notes(), linked).linkGroup, group);
}

TEST_F (PianoRollEditorModifierPresses, ShiftAndTheRightButtonDragASmartCopyInANewGroup)
{
    const int source = addNote (60, 1.0, 1.0);
    roll.tools.currentTool = RollToolState::selectTool;

    // The copy exists as soon as the button goes down, before any drag, and takes over focus and
    // selection.
    mouse.press (xAt (1.5), yAt (60), RollMouseDriver::shift(), 1, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (notes().size(), 2u);
    // Relies on the newest note being last in the list.
    const int copy = notes().back().id;
    EXPECT_EQ (roll.selection.focusNoteId, copy);
    EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { copy });

    mouse.drag (xAt (3.5), yAt (60));
    mouse.release (xAt (3.5), yAt (60));

    const auto moved = noteWithId (notes(), copy);
    const auto original = noteWithId (notes(), source);
    // Two beats of travel, from 1.5 to 3.5, put the copy at 1.0 + 2.0 = 3.0.
    EXPECT_DOUBLE_EQ (moved.startBeat, 3.0);
    EXPECT_DOUBLE_EQ (original.startBeat, 1.0);
    EXPECT_GT (original.linkGroup, 0);
    EXPECT_EQ (moved.linkGroup, original.linkGroup);

    // Making the copy, linking the pair and dragging all go back together.
    store().undo();
    EXPECT_EQ (notes().size(), 1u);
    EXPECT_FALSE (store().canUndo()) << "one step";
}
} // namespace nvtest
