#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "roll/panels/stamps/StampPlacement.h"

// The single entry of every press on the roll. The roll paints all of its panels, overlays and
// strips itself, so a press is routed by testing their areas one after the other in a fixed
// order: the first area that takes the press handles it and the call ends. Modal things come
// first, then what is painted on top, then the tool of the grid.

void PianoRollEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto press = RollPress::fromEvent (e);

    noteGestures.pressX = press.x;
    noteGestures.pressY = press.y;
    noteGestures.pressMs = clocks.getMillisecondCounter();

    // 1. The Scan Audio dialog and the Export panel are modal for the roll: each takes every
    // press, outside it too (the Export panel closes on a press outside).
    if (panels.scanAudioPanelOpen)
        return finishPress (pressScanAudioDialog (press));

    if (panels.exportPanelOpen)
        return finishPress (pressExportStrip (press));

    // 2. The note under the press; nothing above the grid, where panels cover the notes. Edits
    // made outside the roll reach its copy of the notes at the tick: one may not have come yet.
    syncNoteCache();
    noteGestures.pressNoteIndex = -1;

    if (press.y >= static_cast<float> (view.gridTop))
    {
        const int id = findNoteAt (press.x, press.y, false, false);

        for (size_t i = 0; i < noteCache.size() && id >= 0; ++i)
            if (noteCache[i].id == id)
                noteGestures.pressNoteIndex = static_cast<int> (i);
    }

    // 3. Keys typed after a press belong to the roll, and gestures the tick drives need it running.
    if (! hasKeyboardFocus (false))
        grabKeyboardFocus();

    if (! isTickRunning())
        startTick();

    // 4, 5. Capture lanes and the record chip beat every overlay.
    for (auto step : { &PianoRollEditor::pressCaptureLanesPanel, &PianoRollEditor::pressRecordChip })
        if (const auto outcome = (this->*step) (press); outcome != PressOutcome::passed)
            return finishPress (outcome);

    // 6. Scratch of the previous press.
    selection.hoverSegmentNoteId = -1;
    selection.hoverSegmentIndex = -1;
    noteGestures.pointGroupPress = false;
    noteGestures.pointTimeOnly = false;
    noteGestures.pendingSegmentNoteId = -1;
    noteGestures.pendingSegmentIndex = -1;
    gestures.highlightSelecting = false;

    // 7. The time-rail grip beats the LFO handles, the panels and the tools.
    if (const auto outcome = pressTimeRailGrip (press); outcome != PressOutcome::passed)
        return finishPress (outcome);

    // 8. The curve segment under a left press that is not on a pitch point.
    recordPendingSegment (press);

    // 9, 10. The right-button highlight select, then the active pitch LFO's handles.
    for (auto step : { &PianoRollEditor::pressHighlightSelectRightButton, &PianoRollEditor::pressActivePitchLfo })
        if (const auto outcome = (this->*step) (press); outcome != PressOutcome::passed)
            return finishPress (outcome);

    // 11. A gesture whose release never came (focus lost mid-drag, a release outside the window)
    // must not leak into this press.
    if (isStaleGestureActive())
        resetStaleGesture();

    // Likewise a drag of the EXPRESSION panel: a velocity stroke must not paint under a note press.
    if (expressionPanel.isAnyDragActive())
        endExpressionPanelDrags();

    // 12 .. 20. Overlays and panels, topmost first.
    for (auto step : { &PianoRollEditor::pressSelectionActionBar, &PianoRollEditor::pressSaveAsPatternOverlay,
                       &PianoRollEditor::pressNavigatorDock, &PianoRollEditor::pressStampPatternChip,
                       &PianoRollEditor::pressHelpOverlay, &PianoRollEditor::pressSmallToolPanels,
                       &PianoRollEditor::pressRecordingSettingsPanel, &PianoRollEditor::pressPreferencesPanels,
                       &PianoRollEditor::pressLinkPanels })
        if (const auto outcome = (this->*step) (press); outcome != PressOutcome::passed)
            return finishPress (outcome);

    // 21. The Stamp tool remembers the length of the note last focused.
    stamp.stampDefaultLength = getStampClickLength (*this);

    // 21 .. 35. The export strip, the remaining panels and overlays, the strips, the EXPRESSION
    // panel, the ruler and the keyboard column.
    for (auto step : { &PianoRollEditor::pressExportStrip, &PianoRollEditor::pressDesignPanel,
                       &PianoRollEditor::pressShortcutOverlayButton, &PianoRollEditor::pressKeyboardChip,
                       &PianoRollEditor::pressScanImportChip, &PianoRollEditor::pressScanPanel,
                       &PianoRollEditor::pressImagePanel, &PianoRollEditor::pressNoteDesignPanel,
                       &PianoRollEditor::pressShortcutOverlay, &PianoRollEditor::pressHelpAndLinkButtons,
                       &PianoRollEditor::pressTopStrip, &PianoRollEditor::pressPlaybackModeBox,
                       &PianoRollEditor::pressExpressionResizeEdge, &PianoRollEditor::pressExpressionPanel,
                       &PianoRollEditor::pressLowerAreas })
        if (const auto outcome = (this->*step) (press); outcome != PressOutcome::passed)
            return finishPress (outcome);

    // 36. The tool of the grid.
    finishPress (pressTool (press));
}

void PianoRollEditor::finishPress (PressOutcome outcome)
{
    if (outcome != PressOutcome::handledQuietly)
        repaintRoll();
}

void PianoRollEditor::recordPendingSegment (const RollPress& press)
{
    if (! press.left() || press.right() || tools.toolSubState != kPitchLayer || lfoEdit.lfoEditNoteId >= 0
        || press.y <= static_cast<float> (view.gridTop) || press.x <= static_cast<float> (view.keyboardWidth))
        return;

    auto segment = findCurveSegmentAt (press.x, press.y);

    if (! segment.isHit())
        segment = findBaseSegmentUnderLfoAt (press.x, press.y);

    if (segment.isHit() && ! findPitchPointAt (press.x, press.y).isHit())
    {
        selection.hoverSegmentNoteId = segment.noteId;
        selection.hoverSegmentIndex = segment.index;
    }
}

//==================================================================================================
bool PianoRollEditor::isStaleGestureActive() const noexcept
{
    return gestures.pointDragActive || noteGestures.noteMoveActive || noteGestures.resizeActive
        || noteGestures.handleDragActive || gestures.segmentBendActive || gestures.markerDragActive
        || gestures.loopStartDragActive || gestures.loopEndDragActive || noteGestures.newNoteDragActive
        || gestures.marqueeActive || noteGestures.pendingExtensionNoteId >= 0 || noteGestures.holdArmed
        || camera.cameraHandleActive || camera.cameraPointIndex >= 0 || gestures.cutDragActive
        || selectionEdit.isAnyActive() || smallDrags.isAnyActive() || shortcuts.shortcutsThumbDragging
        || recordingPanel.simplifySliderDrag >= 0 || recordingPanel.recordingPanelMove
        || isPitchLfoGestureActive() || isLanePointDragActive() || aroundGrid.panningView || aroundGrid.ghostPaintActive
        || aroundGrid.selectingRulerRange || aroundGrid.draggingCueMarker || aroundGrid.rightEraseDrag
        || aroundGrid.isAnyEraseDrag();
}

void PianoRollEditor::resetStaleGesture()
{
    gestures.pointDragActive = false;
    gestures.dragPointIndex = -1;

    noteGestures.noteMoveActive = false;
    noteGestures.movingNoteId = -1;

    noteGestures.resizeActive = false;
    noteGestures.resizeStart = false;
    noteGestures.resizeNoteId = -1;

    noteGestures.handleDragActive = false;
    noteGestures.handleSideOpen = false;
    camera.cameraHandleActive = false;
    camera.cameraHandleWait = false;

    gestures.segmentBendActive = false;
    shortcuts.shortcutsThumbDragging = false;
    gestures.markerDragActive = false;
    gestures.loopStartDragActive = false;
    gestures.loopEndDragActive = false;

    // A drawn note would otherwise follow the next drag.
    noteGestures.newNoteDragActive = false;
    noteGestures.newNoteId = -1;
    noteGestures.newNoteLengthSet = false;

    // A box whose release was lost would otherwise take the next drags before the note tools.
    gestures.marqueeActive = false;
    gestures.marqueeHighlight = false;

    // The hold of a curved note body, the Shift copies and the end grip's press go with them.
    gestures.longPressActive = false;
    noteGestures.pendingExtensionNoteId = -1;
    resetCurvedBodyAndCopies();

    // A pitch LFO drag or an expression point drag would take the next drag before the tools.
    endPitchLfoGestures();
    endLanePointDrag();

    // The selection's gestures, the Cut line and the small drags of panels, LFO depth, keyboard
    // width and camera.
    selectionEdit = {};
    gestures.cutDragActive = false;
    smallDrags = {};
    camera.cameraPointIndex = -1;
    shortcuts.shortcutsThumbDragging = false;
    recordingPanel.simplifySliderDrag = -1;
    recordingPanel.recordingPanelMove = false;

    // A pan, a ghost-painting stroke, a ruler range or cue drag and the right button's erases
    // would otherwise take the next drag before every tool.
    aroundGrid.panningView = false;
    aroundGrid.ghostPaintActive = false;
    aroundGrid.ghostPaintedIds.clear();
    aroundGrid.selectingRulerRange = false;
    aroundGrid.draggingCueMarker = false;
    aroundGrid.rightEraseDrag = false;
    aroundGrid.slideEraseDrag = false;
    aroundGrid.panEraseDrag = false;
    aroundGrid.pressureEraseDrag = false;
}
