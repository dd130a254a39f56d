#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <cmath>

// Drags that are not note edits: the key-binding list's scrollbar (with the sheet, in
// keys/PianoRollEditorShortcutSheet.cpp), the Recording settings panel's sliders and title bar, a
// new pitch LFO's depth, the keyboard column's width, the camera path's points and handles; and
// their releases. The camera path belongs to the view, so its edits take no undo step.

namespace
{
/** A camera point's handles come out once the pointer has left this circle around the press. */
constexpr float kCameraHandleWaitPx = 8.0f;

/** Two camera points this close in beats and rows are the same point. */
constexpr double kSameCameraPoint = 0.0001;
} // namespace

bool PianoRollEditor::dragPanelSliders (const RollPress& press)
{
    if (dragBindingScrollbar (press))
        return true;

    auto& card = recordingPanel;

    if (card.simplifySliderDrag >= 0)
    {
        const auto slider = card.simplifySliderDrag == 0 ? card.recordingPitchSimplifyRect : card.recordingExprSimplifyRect;

        // A slider that is not drawn has nothing to follow.
        if (slider.isEmpty())
            return true;

        const float value = RollInputMath::sliderFraction (press.x, slider);

        if (card.simplifySliderDrag == 0)
            Settings::get().setRecordSimplifyStrength (value, false);
        else
            Settings::get().setRecordSimplifyStrengthExpr (value, false);

        repaintRoll();
        return true;
    }

    if (card.recordingPanelMove)
    {
        card.recordingPanelPosition = juce::Point<float> (press.x, press.y) - card.recordingPanelGrab;
        repaintRoll();
        return true;
    }

    return dragCardControls (press);
}

bool PianoRollEditor::dragLfoDepthOrKeyboardWidth (const RollPress& press)
{
    auto& drags = smallDrags;

    if (drags.lfoDepthNoteId >= 0)
    {
        const int noteId = drags.lfoDepthNoteId;
        const auto* note = findCachedNote (noteId);

        if (note != nullptr && drags.lfoDepthIndex >= 0 && drags.lfoDepthIndex < static_cast<int> (note->pitchLfos.size()))
        {
            // Semitones of pull, either way; close to a whole number of semitones it is meant as one.
            const double rows = std::abs (press.y - drags.lfoDepthPressY) / getRowHeight();
            noteStore->setPitchLfoDepth (noteId, drags.lfoDepthIndex, std::max (0.001, RollInputMath::snapNearWholeNumber (rows)));
            reanchorNoteLfos (noteId);
            syncNoteCache();
            repaintRoll();
        }

        return true;
    }

    if (drags.keyboardWidthDragActive)
    {
        view.keyboardWidth = juce::jlimit (Settings::minPianoKeyWidthPx, Settings::maxPianoKeyWidthPx,
                                           static_cast<int> (press.x));
        repaintRoll();
        return true;
    }

    return false;
}

bool PianoRollEditor::dragCameraPoint (const RollPress& press)
{
    auto& path = camera.cameraPath;
    const int index = camera.cameraPointIndex;

    if (index < 0 || index >= static_cast<int> (path.size()))
        return false;

    const double time = snapTime (std::max (0.0, xToBeat (press.x)), press.alt());
    const double value = (getGridArea().getCentreY() - press.y) / getRowHeight();

    path[(size_t) index].time = time;
    path[(size_t) index].value = value;
    std::stable_sort (path.begin(), path.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });

    // Past a neighbour the point changes places with it, and stays the one being dragged.
    for (int i = 0; i < static_cast<int> (path.size()); ++i)
        if (std::abs (path[(size_t) i].time - time) <= kSameCameraPoint && std::abs (path[(size_t) i].value - value) <= kSameCameraPoint)
        {
            camera.cameraPointIndex = i;
            break;
        }

    repaintRoll();
    return true;
}

bool PianoRollEditor::dragCameraHandle (const RollPress& press)
{
    auto& path = camera.cameraPath;
    const int index = camera.cameraHandlePoint;

    if (! camera.cameraHandleActive || index < 0 || index >= static_cast<int> (path.size()))
        return false;

    if (camera.cameraHandleWait)
    {
        if (std::hypot (press.x - camera.cameraHandlePressX, press.y - camera.cameraHandlePressY) < kCameraHandleWaitPx)
            return true;

        camera.cameraHandleWait = false;
    }

    auto& point = path[(size_t) index];
    const float rowHeight = getRowHeight();
    float dx = press.x - beatToX (point.time);
    float dy = press.y - (getGridArea().getCentreY() - static_cast<float> (point.value) * rowHeight);

    // Shift keeps the handle on its longer axis; a tie keeps it level in time.
    if (press.shift())
    {
        if (std::abs (dx) <= std::abs (dy))
            dx = 0.0f;
        else
            dy = 0.0f;
    }

    const double h = dx / getPixelsPerBeat();
    const double v = -dy / rowHeight;

    if (point.handlesBroken)
    {
        if (camera.cameraHandleIsOut)
        {
            point.handleOutX = h;
            point.handleOutY = v;
        }
        else
        {
            point.handleInX = h;
            point.handleInY = v;
        }
    }
    else
    {
        point.handleInX = h;
        point.handleInY = v;
        point.handleOutX = -h;
        point.handleOutY = -v;
    }

    repaintRoll();
    return true;
}

//==================================================================================================
bool PianoRollEditor::releasePanelDrags (const RollPress&)
{
    auto& card = recordingPanel;
    auto& settings = Settings::get();

    if (card.simplifySliderDrag >= 0)
    {
        // The value was set while the button was held; the file is written once, now.
        if (card.simplifySliderDrag == 0)
            settings.setRecordSimplifyStrength (std::clamp (settings.getRecordSimplifyStrength(), 0.0f, 1.0f), true);
        else
            settings.setRecordSimplifyStrengthExpr (std::clamp (settings.getRecordSimplifyStrengthExpr(), 0.0f, 1.0f), true);

        card.simplifySliderDrag = -1;
        return true;
    }

    if (card.recordingPanelMove)
    {
        card.recordingPanelMove = false;
        return true;
    }

    if (smallDrags.lfoDepthNoteId >= 0)
        return releaseLfoDepth();

    if (smallDrags.keyboardWidthDragActive)
    {
        smallDrags.keyboardWidthDragActive = false;
        clearEditGesture();
        settings.setPianoKeyUserWidth (view.keyboardWidth);
        repaintRoll();
        return true;
    }

    return false;
}

void PianoRollEditor::releasePanelPressFlags (const RollPress&)      {}
void PianoRollEditor::releaseMidiDragOut()                           {}

void PianoRollEditor::releaseCameraPoint()
{
    if (camera.cameraPointIndex < 0)
        return;

    camera.cameraPointIndex = -1;
    repaintRoll();
}

void PianoRollEditor::releaseCameraHandle()
{
    if (! camera.cameraHandleActive)
        return;

    camera.cameraHandleActive = false;
    camera.cameraHandlePoint = -1;
    camera.cameraHandleWait = false;
    repaintRoll();
}
