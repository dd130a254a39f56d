#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// The first tests of a press that reached the tool of the grid, and the Camera tool's press. A
// press where no note can live only says why; with the Pencil, the grips of the selection boxes
// scale the selection, and a press on the selected notes moves them as a group unless it lands
// on a note's end, which resizes that note instead.

namespace
{
constexpr int kNoticeMs = 4000;

/** A camera point this close to a press is taken; further away the press adds a point. */
constexpr float kCameraPointReachPx = 12.0f;

/** The end zone of a plain note: 15 % of its drawn length, between 3 and 6 px. */
float endZoneOf (float pixelLength) noexcept
{
    return juce::jlimit (3.0f, 6.0f, 0.15f * pixelLength);
}

/** Right of a curve's last point by this share of the note, the press resizes the note, unless
    that point lies at its very end already. */
constexpr double kPastLastPoint = 0.02;
constexpr double kLastPointNearEnd = 0.95;
} // namespace

PianoRollEditor::PressOutcome PianoRollEditor::pressToolEntry (const RollPress& press)
{
    if (pressOutsidePlayableArea (press))
        return PressOutcome::handled;

    if (tools.currentTool != RollToolState::pencilTool || press.right())
        return PressOutcome::passed;

    if (noteGestures.transformBoxShown)
        if (const int grip = hitTestNoteSelectionBox (press.x, press.y); grip != noGrip)
        {
            startSelectionBoxTransform (press, grip);
            return PressOutcome::handled;
        }

    if (selection.selectedPoints.size() > 2)
        if (const int grip = hitTestPointSelectionBox (press.x, press.y); grip != noGrip)
        {
            startPointBoxTransform (press, grip);
            return PressOutcome::handled;
        }

    return pressTransformBoxNotes (press) ? PressOutcome::handled : PressOutcome::passed;
}

bool PianoRollEditor::pressOutsidePlayableArea (const RollPress& press)
{
    if (press.x < static_cast<float> (view.keyboardWidth) || press.y < static_cast<float> (view.gridTop))
        return false;

    const bool beforeBarOne = xToBeat (press.x) < 0.0;

    if (! beforeBarOne && ! isOutsidePitchRange (press.y))
        return false;

    showStatusMessage (beforeBarOne ? "Before bar 1 - the song starts at the bright line"
                                    : "Past the end of the keyboard - no notes out here",
                       kNoticeMs);
    return true;
}

bool PianoRollEditor::pressTransformBoxNotes (const RollPress& press)
{
    if (! noteGestures.transformBoxShown)
        return false;

    const int pressedId = findNoteAt (press.x, press.y, false, false);

    // Off the selection the box goes and the press is an ordinary one.
    if (pressedId < 0 || ! isNoteSelected (pressedId))
    {
        noteGestures.transformBoxShown = false;
        return false;
    }

    for (const auto& note : noteCache)
        if (isNoteSelected (note.id) && isNoteEndClaimingPress (note, press))
            return false;

    startGroupMove (press, pressedId, press.shift());
    return true;
}

bool PianoRollEditor::isNoteEndClaimingPress (const Note& note, const RollPress& press) const
{
    const auto g = getGeometry();
    const float startX = g.beatToX (note.startBeat);
    const float pixelLength = static_cast<float> (note.lengthBeats) * g.getPixelsPerBeat();

    if (note.pitchPoints.empty())
    {
        const float rowTop = g.pitchToYFractional (note.getExactPitch());
        const float endX = startX + pixelLength;
        return std::abs (press.x - endX) <= endZoneOf (pixelLength) && press.y >= rowTop
            && press.y < rowTop + g.getRowHeight();
    }

    juce::Rectangle<float> box, hit;

    if (getNoteEndGripRects (note, box, hit) && hit.contains (press.x, press.y))
        return true;

    // Right of the curve's last point, within the note.
    const double lastTime = note.pitchPoints.back().time;
    const double fraction = pixelLength > 0.0f ? (press.x - startX) / pixelLength : 0.0;
    return lastTime < kLastPointNearEnd && fraction > lastTime + kPastLastPoint && fraction <= 1.0;
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressCameraTool (const RollPress& press)
{
    if (! press.left())
        return PressOutcome::handled;

    auto& path = camera.cameraPath;
    const float centreY = getGridArea().getCentreY();
    const float rowHeight = getRowHeight();

    int nearest = -1;
    float nearestDistance = kCameraPointReachPx;

    for (int i = 0; i < static_cast<int> (path.size()); ++i)
    {
        const auto& p = path[(size_t) i];
        const float d = std::hypot (press.x - beatToX (p.time), press.y - (centreY - static_cast<float> (p.value) * rowHeight));

        if (d < nearestDistance)
        {
            nearest = i;
            nearestDistance = d;
        }
    }

    if (nearest < 0)
    {
        const CurvePoint added (snapTime (std::max (0.0, xToBeat (press.x)), press.alt()),
                                (centreY - press.y) / rowHeight);
        const auto at = std::upper_bound (path.begin(), path.end(), added.time,
                                          [] (double time, const CurvePoint& p) { return time < p.time; });
        const auto inserted = path.insert (at, added);
        nearest = static_cast<int> (std::distance (path.begin(), inserted));
    }

    camera.cameraPointIndex = nearest;
    return PressOutcome::handled;
}
