/*
 * Presses, drags and releases a simulated mouse in the ruler band, then reads the roll's state to
 * see which handle was grabbed and where it landed. A handle is taken by its pixel distance from
 * the press; the drag that follows snaps to the grid unless Alt is held, and stops at limits set
 * by neighbouring positions. Beats become x positions through xAt. Gesture flags have to be
 * checked between press and release, because the release clears them.
 */
#include "live/MidiTriggerDialog.h"
#include "roll/editing/RollEditingFixture.h"

// The ruler between the top strip and the grid: the loop end and the wrap start, a time range of
// notes with the Select tool, the selected cue's markers and the playhead marker. None of them
// takes an undo step.

namespace nvtest
{
class PianoRollEditorRuler : public RollEditingFixture
{
public:
    // Starts each test with an unghosted manual loop end at beat 4, well clear of beat 0, so a
    // press meant for one handle does not land on the other. Tests that need another end overwrite
    // manualLoopEndBeat before they press.
    PianoRollEditorRuler()
    {
        roll.timeline.loopMarkerGhosted = false;
        roll.timeline.hasManualLoopEnd = true;
        roll.timeline.manualLoopEndBeat = 4.0;
    }

    /** The ruler's lower band, where the wrap start at beat 0 is grabbed too. */
    static constexpr float rulerY = 85.0f;

    void rightClick (float x, float y)
    {
        mouse.press (x, y, {}, 1, juce::ModifierKeys::rightButtonModifier);
        mouse.release (x, y);
    }
};

TEST_F (PianoRollEditorRuler, ARightPressNearTheLoopEndTogglesItsGhosting)
{
    // The reach is the same on both sides: 11 px to the right turns the ghosting on, 11 px to the
    // left turns it off again.
    rightClick (xAt (4.0) + 11.0f, rulerY);
    EXPECT_TRUE (roll.timeline.loopMarkerGhosted);

    rightClick (xAt (4.0) - 11.0f, rulerY);
    EXPECT_FALSE (roll.timeline.loopMarkerGhosted);

    // 12 px away the end is not near: the Pencil's right press chooses a range instead.
    rightClick (xAt (4.0) + 12.0f, rulerY);
    // The flag was already false before this press, so a toggle at 12 px would show up here as
    // true.
    EXPECT_FALSE (roll.timeline.loopMarkerGhosted);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorRuler, ALeftPressOnAGhostedEndSwitchesTheLoopOnAndDragsIt)
{
    roll.timeline.loopMarkerGhosted = true;

    mouse.press (xAt (4.0) + 5.0f, rulerY);
    // The press alone clears the ghosting, before the pointer has moved, and it already holds the
    // end for the drag.
    EXPECT_FALSE (roll.timeline.loopMarkerGhosted);
    EXPECT_TRUE (roll.gestures.loopEndDragActive);

    mouse.drag (xAt (6.3), rulerY);
    // Beat 6.3 goes to the nearest grid line, 6.25, and the song end read after the release is the
    // same value.
    EXPECT_DOUBLE_EQ (roll.timeline.manualLoopEndBeat, 6.25);
    mouse.release (xAt (6.3), rulerY);

    EXPECT_FALSE (roll.gestures.loopEndDragActive);
    EXPECT_EQ (roll.gestures.editGestureKind, 0);
    EXPECT_DOUBLE_EQ (roll.getSongEndBeat(), 6.25);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorRuler, TheLoopEndStaysABeatAfterTheWrapStartAndAfterBeatOne)
{
    struct Case
    {
        double wrap, dragToBeat, end;
    };

    // The floor is the later of the wrap start plus one beat and beat 1. With the wrap at 3, a
    // drag to 2 stops at 4; with it at 0, drags to 0 and 0.3 both stop at 1.
    for (const auto& c : { Case { 3.0, 2.0, 4.0 }, Case { 0.0, 0.0, 1.0 }, Case { 0.0, 0.3, 1.0 } })
    {
        roll.tools.loopWrapStart = c.wrap;
        // The previous case's drag left the end at its floor, so it goes back to 5, where the next
        // press expects it.
        roll.timeline.manualLoopEndBeat = 5.0;

        mouse.press (xAt (5.0), rulerY);
        ASSERT_TRUE (roll.gestures.loopEndDragActive) << c.wrap;
        mouse.drag (xAt (c.dragToBeat), rulerY);
        mouse.release (xAt (c.dragToBeat), rulerY);

        EXPECT_DOUBLE_EQ (roll.timeline.manualLoopEndBeat, c.end) << c.wrap << " " << c.dragToBeat;
    }
}

TEST_F (PianoRollEditorRuler, TheWrapStartStopsABeatBeforeTheSketchEnd)
{
    roll.timeline.manualLoopEndBeat = 6.0;
    roll.tools.loopWrapStart = 2.0;

    mouse.press (xAt (2.0) + 3.0f, rulerY);
    ASSERT_TRUE (roll.gestures.loopStartDragActive);
    mouse.drag (xAt (3.5), rulerY);
    EXPECT_DOUBLE_EQ (roll.tools.loopWrapStart, 3.5);
    // The limit is the loop end minus one beat, so 7.5 is held at 6 - 1 = 5, while 3.5 above
    // passed unchanged.
    mouse.drag (xAt (7.5), rulerY);
    EXPECT_DOUBLE_EQ (roll.tools.loopWrapStart, 5.0);
    mouse.release (xAt (7.5), rulerY);
    EXPECT_FALSE (roll.gestures.loopStartDragActive);
}

TEST_F (PianoRollEditorRuler, TheWrapStartAtBeatZeroIsGrabbedFrom4PixelsLeftTo16Right)
{
    // Half a beat of pre-roll puts beat 0 inside the grid, at x 96.
    roll.view.scrollX = -0.5f;
    const float zeroX = roll.beatToX (0.0);
    ASSERT_FLOAT_EQ (zeroX, 96.0f);

    // dx is the pixel offset from beat 0. Offsets -4 and 16 still grab; -5 and 17 miss and move
    // the playhead marker instead. At y 74 the press still grabs, and at 73 neither drag starts.
    struct Case
    {
        float dx, y;
        bool grabbed, playheadMoves;
    };

    // A row above the ruler is the navigator strip's, which takes the press for itself.
    for (const auto& c : { Case { -4.0f, rulerY, true, false }, Case { 16.0f, rulerY, true, false },
                           Case { 0.0f, 74.0f, true, false }, Case { -5.0f, rulerY, false, true },
                           Case { 17.0f, rulerY, false, true }, Case { 0.0f, 73.0f, false, false } })
    {
        mouse.press (zeroX + c.dx, c.y);
        EXPECT_EQ (roll.gestures.loopStartDragActive, c.grabbed) << c.dx << " " << c.y;
        EXPECT_EQ (roll.gestures.markerDragActive, c.playheadMoves) << c.dx << " " << c.y;
        // Releasing inside the loop ends the gesture, so a flag left over from one case cannot
        // satisfy the next.
        mouse.release (zeroX + c.dx, c.y);
    }
}

TEST_F (PianoRollEditorRuler, WithTheSelectToolARangeSelectsTheNotesItOverlaps)
{
    roll.tools.currentTool = RollToolState::selectTool;
    // Starts before the range 1 to 3 but reaches 1.5, so it counts: overlap decides, not
    // containment.
    const int across = addNote (60, 0.0, 1.5);
    const int inside = addNote (62, 2.0, 0.5);
    addNote (64, 3.0, 1.0); // starts where the range ends
    addNote (65, 0.0, 1.0); // ends where it starts

    mouse.press (xAt (1.0), rulerY);
    mouse.drag (xAt (3.0), rulerY);
    mouse.release (xAt (3.0), rulerY);

    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { across, inside }));
    EXPECT_EQ (roll.selection.focusNoteId, across);
    EXPECT_DOUBLE_EQ (roll.tools.markerBeat, 1.0);
    EXPECT_DOUBLE_EQ (roll.timeline.rulerRangeStart, 1.0);
    EXPECT_DOUBLE_EQ (roll.timeline.rulerRangeEnd, 3.0);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorRuler, AZeroLengthRangeChangesNothing)
{
    roll.tools.currentTool = RollToolState::selectTool;
    const int id = addNote (60, 0.0, 4.0);
    roll.selection.focusNoteId = id;
    roll.tools.markerBeat = 2.0;

    // Press and release on one beat give the range 1 to 1. If that counted, the note from 0 to 4
    // would be selected and the marker would move from 2 to 1.
    mouse.click (xAt (1.0), rulerY);

    EXPECT_EQ (roll.selection.focusNoteId, id);
    EXPECT_TRUE (roll.selection.selectedNoteIds.empty());
    EXPECT_DOUBLE_EQ (roll.tools.markerBeat, 2.0);
}

TEST_F (PianoRollEditorRuler, APressElsewherePlacesThePlayheadMarkerSnapped)
{
    mouse.press (xAt (2.3), rulerY);
    EXPECT_DOUBLE_EQ (roll.tools.markerBeat, 2.25);
    // Alt on the drag turns snapping off, so the marker follows the pointer to 3.1; the tolerance
    // covers the conversion to pixels and back.
    mouse.drag (xAt (3.1), rulerY, RollMouseDriver::alt());
    EXPECT_NEAR (roll.tools.markerBeat, 3.1, 1e-6);
    mouse.release (xAt (3.1), rulerY);
    EXPECT_FALSE (roll.gestures.markerDragActive);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorRuler, ACuesLoopBackStaysBetweenAQuarterBeatAfterItsStartAndItsEnd)
{
    roll.timeline.playbackMode = 1;
    auto dialog = std::make_unique<MidiTriggerDialog>();
    // Taken before the move below hands ownership to triggerWindow; the pointer is valid only
    // while the dialog lives there.
    auto* cues = dialog.get();
    TriggerCue cue;
    cue.beat = 1.0;
    cue.endBeat = 3.0;
    cue.loopBack = 2.0;
    cues->cues = { cue };
    cues->selectedCue = 0;
    cues->setVisible (true);
    roll.dialogs.triggerWindow = std::move (dialog);

    mouse.press (xAt (2.0) + 3.0f, rulerY);
    ASSERT_TRUE (roll.aroundGrid.draggingCueMarker);
    EXPECT_EQ (roll.aroundGrid.cueMarkerKind, 2);

    mouse.drag (xAt (0.5), rulerY);
    // The lower limit is the cue's beat plus a quarter, 1 + 0.25; the upper one is endBeat, so the
    // drag to 5 is held at 3.
    EXPECT_DOUBLE_EQ (cues->cues[0].loopBack, 1.25);
    mouse.drag (xAt (5.0), rulerY);
    EXPECT_DOUBLE_EQ (cues->cues[0].loopBack, 3.0);
    mouse.release (xAt (5.0), rulerY);

    // The test filled the dialog's cue list, not the processor's, so this entry shows that the
    // drag's result was passed on.
    ASSERT_EQ (processor.triggerCues.size(), 1u);
    EXPECT_DOUBLE_EQ (processor.triggerCues[0].loopBack, 3.0) << "published to the processor";
    EXPECT_FALSE (roll.aroundGrid.draggingCueMarker);
    EXPECT_FALSE (store().canUndo());
}
} // namespace nvtest
