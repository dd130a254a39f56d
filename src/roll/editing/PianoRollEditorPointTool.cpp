#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "ui/foundation/KeyBindings.h"

// The Point tool's press: point by point editing of pitch curves. It grabs points and handles,
// bends segments, adds points with the "addPitchPoints" gesture and box-selects points; a press
// that finds only a note continues as the shared note press. First match wins.

void PianoRollEditor::pressPointTool (const RollPress& press)
{
    if (selection.selectedPoints.size() > 2 && pressPointBoxGrips (press))
        return;

    if (pressPointToolHandle (press) || pressCameraPath (press))
        return;

    const bool pitchLayer = tools.toolSubState == kPitchLayer;
    const auto point = pitchLayer ? findPitchPointAt (press.x, press.y) : NoteIndexHit {};

    // With Shift a press on a point drags only when it is one of several selected points.
    const bool pointTakesPress = point.isHit()
        && (! press.shift() || (selection.selectedPoints.size() > 1 && selection.selectedPoints.contains (point.noteId, point.index)));

    if (pointTakesPress)
    {
        if (press.alt() || press.middle())
            pressPointToolAltOnPoint (press, point);
        else
            startPointDrag (press, point, press.shift());

        return;
    }

    auto segment = findCurveSegmentAt (press.x, press.y);

    if (! segment.isHit())
        segment = findBaseSegmentUnderLfoAt (press.x, press.y);

    if (segment.isHit() && pitchLayer && ! (press.shift() && ! press.alt()))
    {
        pressPointToolSegment (press, segment);
        return;
    }

    if (pitchLayer && KeyBindings::get().isGestureModifierDown (KeyBindings::addPitchPoints, press.mods))
    {
        if (pressBrokenHandle (press))
            return;

        const int noteId = findNoteAt (press.x, press.y, false, false);

        if (noteId >= 0 && isNoteSelected (noteId))
        {
            insertPitchPointAtPointer (press, noteId);
            return;
        }
    }

    if ((selection.focusNoteId >= 0 || ! selection.selectedNoteIds.empty()) && pressEndGripForExtension (press))
        return;

    if (const int noteId = findNoteAt (press.x, press.y, false, false); noteId >= 0)
    {
        if (! press.shift())
        {
            selection.focusNoteId = noteId;

            if (const auto* note = findCachedNote (noteId))
                tools.noteLength = std::max (kShortestDrawnNote, note->lengthBeats);
        }

        pressNote (press);
        return;
    }

    pressPointToolEmptyGrid (press);
}

bool PianoRollEditor::pressCameraPath (const RollPress&) { return false; }
