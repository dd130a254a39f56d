#include "roll/view/PianoRollEditor.h"

#include "live/MidiTriggerDialog.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"

#include <cmath>
#include <vector>

// Presses in the ruler between the top strip and the grid: the loop end and the wrap start, the
// markers of the cue selected in the MIDI Triggers dialog, a time range of notes, or the playhead
// marker that local playback starts from. None of them is an edit of notes: no undo entry.

namespace
{
/** A marker is near when the pointer is closer than this, on screen. */
constexpr float kMarkerReachPx = 12.0f;
/** The wrap start at beat 0 sits on the grid's edge, so it is grabbed in a box mostly right of it. */
constexpr float kWrapBoxLeftPx = 4.0f;
constexpr float kWrapBoxRightPx = 16.0f;
constexpr double kWrapShownBeats = 0.001;
constexpr float kCueMarkerReachPx = 20.0f;
constexpr float kCueStartReachPx = 10.0f;
/** A cue's loop-back stays this far after its start. */
constexpr double kShortestLoopBackBeats = 0.25;
/** The loop holds at least a beat. */
constexpr double kShortestLoopBeats = 1.0;

constexpr int kRulerGesture = 1;
constexpr int kRangeGesture = 6;
constexpr int kLoopMarkerGesture = 11;

MidiTriggerDialog* openTriggerDialog (const PianoRollEditor& roll)
{
    if (roll.timeline.playbackMode != 1 || ! RollDialogs::isShowing (roll.dialogs.triggerWindow))
        return nullptr;

    return dynamic_cast<MidiTriggerDialog*> (roll.dialogs.triggerWindow.get());
}

void publishCues (PianoRollEditor& roll, MidiTriggerDialog& dialog)
{
    if (roll.processor != nullptr)
    {
        roll.processor->triggerCues = dialog.cues;
        roll.processor->commitTriggerChanges();
    }

    dialog.repaint();
}

double cueEnd (const PianoRollEditor& roll, const TriggerCue& cue)
{
    return cue.endBeat > 0.0 ? cue.endBeat : roll.getSketchEndBeat();
}
} // namespace

PianoRollEditor::PressOutcome PianoRollEditor::pressRuler (const RollPress& press)
{
    const bool ghosted = timeline.loopMarkerGhosted;
    // A ghosted end is grabbed where it would stand if it were on.
    const float endX = beatToX (ghosted ? getSketchEndBeat() : getSongEndBeat());
    const double wrap = tools.loopWrapStart;
    const float wrapX = beatToX (wrap);
    const bool wrapShown = wrap > kWrapShownBeats;
    const bool nearEnd = std::abs (press.x - endX) < kMarkerReachPx;

    // 1. The right button switches the loop on or off at either marker.
    if (press.right() && (nearEnd || (! ghosted && wrapShown && std::abs (press.x - wrapX) < kMarkerReachPx)))
    {
        timeline.loopMarkerGhosted = ! ghosted;
        return PressOutcome::handled;
    }

    // 2. The selected cue's markers.
    if (pressCueMarker (press))
        return PressOutcome::handled;

    // 3. A time range.
    const int tool = tools.currentTool;

    if (tool == RollToolState::selectTool
        || (press.right() && (tool == RollToolState::pencilTool || tool == RollToolState::pointTool)))
    {
        const double b = snapTimeNonNegative (xToBeat (press.x), press.alt());
        aroundGrid.selectingRulerRange = true;
        aroundGrid.rulerRangeAnchor = b;
        timeline.rulerRangeStart = b;
        timeline.rulerRangeEnd = b;
        timeline.rulerRangeActive = true;
        setEditGesture (kRangeGesture);
        return PressOutcome::handled;
    }

    // 4. The loop markers.
    if (! ghosted)
    {
        const double songEnd = getSongEndBeat();
        const bool wrapOnScreen = wrapX >= static_cast<float> (view.keyboardWidth) - 1.0f;
        const bool nearWrap = wrapShown ? std::abs (press.x - wrapX) < kMarkerReachPx
                                        : press.x >= wrapX - kWrapBoxLeftPx && press.x <= wrapX + kWrapBoxRightPx
                                              && press.y >= static_cast<float> (view.gridTop - view.rulerHeight);

        if (wrapOnScreen && nearWrap && wrap <= songEnd)
        {
            if (press.right())
            {
                timeline.loopMarkerGhosted = true;
                return PressOutcome::handled;
            }

            gestures.loopStartDragActive = true;
            setEditGesture (kLoopMarkerGesture);
            return PressOutcome::handled;
        }

        if (nearEnd)
        {
            gestures.loopEndDragActive = true;
            setEditGesture (kLoopMarkerGesture);
            return PressOutcome::handled;
        }
    }
    else if (nearEnd)
    {
        // A press on the ghosted end switches the loop back on and drags its end.
        timeline.loopMarkerGhosted = false;
        gestures.loopEndDragActive = true;
        setEditGesture (kLoopMarkerGesture);
        return PressOutcome::handled;
    }

    // 5. A press at a cue's start selects that cue.
    if (auto* dialog = openTriggerDialog (*this))
    {
        for (int i = 0; i < static_cast<int> (dialog->cues.size()); ++i)
            if (std::abs (press.x - beatToX (dialog->cues[(size_t) i].beat)) < kCueStartReachPx)
            {
                dialog->selectedCue = i;
                dialog->repaint();
                break;
            }

        if (dialog->getSelectedCue() != nullptr)
            return PressOutcome::handled;
    }

    // 7. The playhead marker.
    tools.markerBeat = snapTime (std::max (0.0, xToBeat (press.x)), press.alt());
    gestures.markerDragActive = true;
    setEditGesture (kRulerGesture);
    return PressOutcome::handled;
}

bool PianoRollEditor::pressCueMarker (const RollPress& press)
{
    auto* dialog = openTriggerDialog (*this);
    auto* cue = dialog != nullptr ? dialog->getSelectedCue() : nullptr;

    if (cue == nullptr)
        return false;

    // The nearest marker; the earlier in the order start, end, loop-back wins a tie.
    int kind = -1;
    float nearest = 0.0f;
    const double markers[] = { cue->beat, cueEnd (*this, *cue), cue->loopBack };

    for (int k = 0; k < 3; ++k)
    {
        if (k == 2 && cue->loopBack < 0.0)
            break;

        const float distance = std::abs (press.x - beatToX (markers[k]));

        if (kind < 0 || distance < nearest)
        {
            kind = k;
            nearest = distance;
        }
    }

    if (kind < 0 || nearest > kCueMarkerReachPx)
        return false;

    const double b = snapTime (xToBeat (press.x), press.alt());

    if (kind == 0)
    {
        cue->beat = std::max (0.0, b);
    }
    else if (kind == 1)
    {
        cue->endBeat = std::max (cue->beat + 1.0, b);
        cue->loopDur = cue->endBeat - cue->beat;
    }
    else
    {
        cue->loopBack = std::max (cue->beat + kShortestLoopBackBeats, b);
    }

    aroundGrid.cueMarkerKind = kind;
    aroundGrid.draggingCueMarker = true;
    publishCues (*this, *dialog);
    return true;
}

bool PianoRollEditor::dragRuler (const RollPress& press)
{
    const bool alt = press.alt();
    const double beat = xToBeat (press.x);

    if (gestures.markerDragActive)
    {
        tools.markerBeat = snapTime (std::max (0.0, beat), alt);
    }
    else if (aroundGrid.selectingRulerRange)
    {
        const double b = snapTimeNonNegative (beat, alt);
        timeline.rulerRangeStart = std::min (b, aroundGrid.rulerRangeAnchor);
        timeline.rulerRangeEnd = std::max (b, aroundGrid.rulerRangeAnchor);
    }
    else if (gestures.loopStartDragActive)
    {
        const double b = snapTime (std::max (0.0, beat), alt);
        tools.loopWrapStart = std::max (0.0, std::min (b, getSketchEndBeat() - kShortestLoopBeats));
        autoScrollNearEdges (press.x, press.y, true);
    }
    else if (gestures.loopEndDragActive)
    {
        const double rightEdge = xToBeat (static_cast<float> (getWidth()));
        const double b = snapTime (std::min (std::max (kShortestLoopBeats, beat), rightEdge), alt);
        // A coarse grid may snap below the first beat: the loop still holds a beat.
        timeline.manualLoopEndBeat = std::max ({ b, kShortestLoopBeats, tools.loopWrapStart + kShortestLoopBeats });
        timeline.hasManualLoopEnd = true;
        autoScrollNearEdges (press.x, press.y, true);
    }
    else if (aroundGrid.draggingCueMarker)
    {
        auto* dialog = openTriggerDialog (*this);
        auto* cue = dialog != nullptr ? dialog->getSelectedCue() : nullptr;

        if (cue != nullptr)
        {
            const double b = snapTime (beat, alt);

            if (aroundGrid.cueMarkerKind == 2)
            {
                cue->loopBack = std::min (std::max (cue->beat + kShortestLoopBackBeats, b), cueEnd (*this, *cue));
            }
            else if (aroundGrid.cueMarkerKind == 1)
            {
                cue->endBeat = std::max (cue->beat + 1.0, b);
                cue->loopDur = cue->endBeat - cue->beat;
            }
            else
            {
                cue->beat = std::max (0.0, b);

                if (cue->endBeat > 0.0)
                {
                    cue->endBeat = std::max (cue->beat + 1.0, cue->endBeat);
                    cue->loopDur = cue->endBeat - cue->beat;
                }
            }

            publishCues (*this, *dialog);
        }
    }
    else
    {
        return false;
    }

    repaintRoll();
    return true;
}

bool PianoRollEditor::releaseRulerAndErase (const RollPress&)
{
    if (gestures.markerDragActive)
    {
        gestures.markerDragActive = false;
        tools.markerBeat = std::max (0.0, tools.markerBeat);
    }
    else if (gestures.loopStartDragActive || gestures.loopEndDragActive || aroundGrid.draggingCueMarker)
    {
        gestures.loopStartDragActive = false;
        gestures.loopEndDragActive = false;
        aroundGrid.draggingCueMarker = false;
    }
    else if (aroundGrid.rightEraseDrag)
    {
        aroundGrid.rightEraseDrag = false;
        aroundGrid.rightEraseUndoPushed = false;
        setMouseCursor (getToolCursor());
    }
    else
    {
        return false;
    }

    clearEditGesture();
    repaintRoll();
    return true;
}

void PianoRollEditor::releaseRulerRange (const RollPress&)
{
    if (! aroundGrid.selectingRulerRange)
        return;

    aroundGrid.selectingRulerRange = false;
    const double start = timeline.rulerRangeStart;
    const double end = timeline.rulerRangeEnd;

    if (timeline.rulerRangeActive && start < end)
    {
        tools.markerBeat = start;
        selection.selectedNoteIds.clear();
        selection.focusNoteId = -1;

        std::vector<int> inRange;

        for (const auto& note : noteCache)
            if (note.startBeat < end && start < note.startBeat + note.lengthBeats)
            {
                inRange.push_back (note.id);

                if (selection.focusNoteId < 0)
                    selection.focusNoteId = note.id;
            }

        selection.selectedNoteIds.insert (inRange.begin(), inRange.end());
    }

    repaintRoll();
}
