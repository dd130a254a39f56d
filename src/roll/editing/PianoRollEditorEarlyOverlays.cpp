// The small hot areas the press tests before the tools because they float over the grid or must
// win over it: the capture-lanes panel and the record chip, the
// time-rail grip of a pitch point, the IMAGE panel and the EXPRESSION panel's top edge; with the
// drags that are theirs.

#include "roll/view/PianoRollEditor.h"

#include "roll/commands/RollImagePanel.h"

#include "model/CcLane.h"
#include "model/NoteStore.h"
#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/RollCardLayouts.h"
#include "roll/panels/settings/CaptureLanes.h"

#include <algorithm>
#include <array>

namespace
{
// The IMAGE panel's ranges.

// The EXPRESSION panel's height while its edge is dragged, and how near the edge a press grabs it.
constexpr int kMinPanelHeight = 60, kMaxPanelHeight = 400;
// The distance is compared strictly, so a press 4.9 px from the edge grabs it and one exactly 5 px
// away does not.
constexpr float kEdgeGrabPx = 5.0f;
} // namespace

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressCaptureLanesPanel (const RollPress& press)
{
    const auto& panel = capturePanel;
    const juce::Point<float> at (press.x, press.y);

    // The open flag is tested as well as the rectangle, so a rectangle left over from when the
    // panel was open catches nothing once it is closed.
    if (! panels.capturePanelOpen || ! panel.capturePanelRect.contains (at))
        return PressOutcome::passed;

    if (panel.captureCloseRect.contains (at))
    {
        panels.capturePanelOpen = false;
        return PressOutcome::handled;
    }

    const auto item = std::find_if (panel.captureItems.begin(), panel.captureItems.end(),
                                    [at] (const RollCapturePanelState::Item& i) { return i.area.contains (at); });

    // A press between the items is still handled, so it does not go on to the notes under the
    // panel.
    if (item == panel.captureItems.end())
        return PressOutcome::handled;

    if (item->kind == CaptureLanes::expression && processor != nullptr)
    {
        auto& recorder = processor->midiTakeRecorder;
        // The order here gives an expression item's value its meaning: 0 pitch, 1 pressure, 2
        // slide, 3 pan. Whoever fills the panel's items must number them the same way.
        std::atomic<bool>* captureFlags[] = { &recorder.recordPitch, &recorder.recordPressure, &recorder.recordSlide,
                                       &recorder.recordPan };

        // Values outside 0 to 3 switch nothing, which keeps the index inside the array; the press
        // is consumed all the same.
        if (juce::isPositiveAndBelow (item->value, 4))
            captureFlags[item->value]->store (! captureFlags[item->value]->load());
    }
    else if (item->kind == CaptureLanes::notes && processor != nullptr)
    {
        auto& notes = processor->midiTakeRecorder.recordingCommitEnabled;
        notes.store (! notes.load());
    }
    else if (item->kind == CaptureLanes::lane && item->value >= 0)
    {
        auto& armed = tools.armedLanes[item->value];
        armed = ! armed;
    }
    else if (item->kind == CaptureLanes::suggestion)
    {
        const int controller = item->value;
        // The id the store returns is used three times below: it arms the lane, and it selects the
        // lane in the expression panel, whose lane index therefore holds a lane id rather than a
        // position in a list.
        const int laneId = noteStore->addCcLane (controller, CaptureLanes::laneName (controller));
        recopyCcLanes();
        tools.armedLanes[laneId] = true;
        view.expressionLaneKind = 4;
        view.expressionLaneIndex = laneId;

        // The animation belongs to the opening only; a panel that is already open just switches to
        // the new lane.
        if (! view.expressionPanelOpen)
        {
            view.expressionPanelOpen = true;
            startPanelAnimation();
        }
    }

    return PressOutcome::handled;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressRecordChip (const RollPress& press)
{
    if (! tick.recArmedBadgeBounds.contains (press.x, press.y))
        return PressOutcome::passed;

    // The chip consumes a right press even when the recording card is not drawn and no settings
    // appear, so it never acts as a press on the grid below.
    if (press.right())
    {
        if (RollCardLayouts::isDrawn (RollCardLayouts::Card::recording))
            showRecordingSettings();
    }
    else
        panels.capturePanelOpen = ! panels.capturePanelOpen;

    return PressOutcome::handled;
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressTimeRailGrip (const RollPress& press)
{
    // The grip answers only a plain left press in the pitch layer, with the pencil or the point
    // tool, and while no LFO is being edited; otherwise the press passes on to the next test.
    if (! press.left() || press.right() || tools.toolSubState != kPitchLayer || lfoEdit.lfoEditNoteId >= 0
        || (tools.currentTool != RollToolState::pencilTool && tools.currentTool != RollToolState::pointTool))
        return PressOutcome::passed;

    const auto grip = findTimeRailHandleAt (press.x, press.y);
    const auto* note = grip.isHit() ? findCachedNote (grip.noteId) : nullptr;

    // The index is checked against the cached note because it is used directly to reach the point
    // below.
    if (note == nullptr || grip.index < 0 || grip.index >= static_cast<int> (note->pitchPoints.size()))
        return PressOutcome::passed;

    const auto& point = note->pitchPoints[(size_t) grip.index];
    // The undo state is taken at the press, before any drag event moves the point, so the whole
    // drag goes back in one step.
    noteStore->pushUndo();
    selection.focusNoteId = grip.noteId;

    // A drag of the point's time only: its value stays.
    gestures.pointDragActive = true;
    gestures.dragPointIndex = grip.index;
    noteGestures.pointTimeOnly = true;
    // Kind 2 is among the kinds followLinkedCopies reacts to, so linked copies of the focused note
    // trail this drag. That is why the focus is set to the grip's note above.
    setEditGesture (2);
    // The pointer position and the point's own time and value at the press are the baseline for
    // the drag. They are copied here because the point is a reference into a cached note, which a
    // later cache sync may replace.
    noteGestures.pointPressX = press.x;
    noteGestures.pointPressY = press.y;
    noteGestures.pointPressTime = point.time;
    noteGestures.pointPressValue = point.value;
    // A group remembered from an earlier press must not take part in this drag, which moves a
    // single point.
    noteGestures.groupPressPoints.clear();
    noteGestures.groupPressNotes.clear();
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    return PressOutcome::handled;
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressImagePanel (const RollPress& press)
{
    // The rectangles the IMAGE panel stored when it was last painted: empty while it is not drawn.
    const juce::Point<float> at (press.x, press.y);

    if (! image.hasBackgroundImage || ! image.panelRect.contains (at))
        return PressOutcome::passed;

    for (size_t k = 0; k < image.sliderRects.size(); ++k)
    {
        if (image.sliderRects[k].contains (at))
        {
            // The slider index has to be set before the call, since dragEarlyOverlays looks at it
            // to know what to move. Running one drag step at once makes a plain click set the
            // value under the pointer.
            cards.imageSliderDrag = static_cast<int> (k);
            dragEarlyOverlays (press);
            return PressOutcome::handled;
        }
    }

    if (image.lockRect.contains (at))
    {
        image.imageLocked = ! image.imageLocked;

        // Locking makes the height scale follow the width: with 1.5 wide and 0.8 high, both become
        // 1.5. Unlocking leaves both scales as they are.
        if (image.imageLocked)
            image.imageScaleH = image.imageScaleW;

        repaintRoll();
        return PressOutcome::handled;
    }

    if (image.clearRect.contains (at))
    {
        clearImageOverlay();
        repaintRoll();
        return PressOutcome::handled;
    }

    // The panel's background consumes the press: it never falls through to the notes under it.
    return PressOutcome::handledQuietly;
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressExpressionResizeEdge (const RollPress& press)
{
    if (! view.expressionPanelOpen || std::abs (press.y - getGridArea().getBottom()) >= kEdgeGrabPx)
        return PressOutcome::passed;

    cards.expressionPanelResize = true;
    // The drag measures from these two press values, not from the previous event, so rounding does
    // not add up and the edge returns to its place when the pointer does.
    cards.resizePressY = press.y;
    cards.resizePressHeight = view.expressionPanelHeight;
    setEditGesture (15);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    return PressOutcome::handledQuietly;
}

// Returns true while one of the two gestures is armed, even when the event changes nothing, so
// that no other drag takes the event over. An image slider goes before the resize.
bool PianoRollEditor::dragEarlyOverlays (const RollPress& press)
{
    if (cards.imageSliderDrag >= 0)
    {
        const int k = std::clamp (cards.imageSliderDrag, 0, 4);
        const auto slider = image.sliderRects[(size_t) k];

        // An empty rectangle has no width to take a fraction of, so the value stays put while the
        // gesture keeps the event.
        if (slider.isEmpty())
            return true;

        RollImagePanel::applyFraction (image, k, RollInputMath::sliderFraction (press.x, slider), getTimelineLengthBeats());
        repaintRoll();
        return true;
    }

    if (cards.expressionPanelResize)
    {
        // Moving up makes the panel taller. Pressed at y 600 with a height of 150, a pointer at
        // 540 gives 60 + 150 = 210, while one at 800 gives -50, which is raised to 60.
        const int height = std::clamp (static_cast<int> (cards.resizePressY - press.y) + cards.resizePressHeight,
                                       kMinPanelHeight, kMaxPanelHeight);

        // A new layout is made only when the whole-pixel height changes, not for sideways moves or
        // for a pointer beyond the limits.
        if (height != view.expressionPanelHeight)
        {
            view.expressionPanelHeight = height;
            resized();
            repaintRoll();
        }

        return true;
    }

    return false;
}
