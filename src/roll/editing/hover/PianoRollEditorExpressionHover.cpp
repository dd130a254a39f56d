// The pointer over the EXPRESSION panel with the Pencil or the Camera: cursors and the hint
// line's texts for the header's tabs and buttons (the snap toolbar while the panel is closed),
// the panel's ruler, and the points, handles and segments of the shown lane. The tests use the
// rectangles and positions the press uses; nothing is edited.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "roll/editing/panel/ExpressionPointEdits.h"

#include <cmath>

using namespace ExpressionPointEdits;

namespace
{
const char* const kTabHints[] = {
    "Velocity  |  Note strike intensity (MIDI velocity 0-127)",
    "Pressure / MPE Z  |  Aftertouch per note (channel pressure or MPE Z-axis)",
    "Slide / MPE Y  |  Timbre control per note (CC74 or MPE Y-axis)",
    "Pan / MPE X  |  Left-right stereo position (CC10 or MPE X-axis)",
};
const char* const kLaneNames[] = { "Pressure / Z (Aftertouch)", "Slide / Y (CC74)", "Pan / X (CC10)" };

const juce::String kStrikeHint = "Strike  |  Edit note-on velocity (how hard the note is hit)";
const juce::String kReleaseHint = "Release  |  Edit note-off velocity (how fast the key is released)";
const juce::String kSnapHint = "Snap expression points to beat grid";
const juce::String kLockedHint = "Locked: CC points move with notes  |  Click to unlock";
const juce::String kUnlockedHint = "Lock CC points to move with notes when dragged";
const juce::String kArmedHint = "Recording armed  |  Press Record on transport + Play to capture  |  Click to disarm";
const juce::String kArmLaneHint = "Arm recording for this lane  |  Also enable Record on transport bar to capture";
const juce::String kArmVelocityHint = "Arm velocity recording  |  Also enable Record on transport bar to capture";
const juce::String kSimplifyHint = "Simplify  |  Reduce automation points while preserving shape  |  Ctrl+Q";
const juce::String kTimeSnapHint = "Time Snap  |  Click to toggle snapping options";
const juce::String kPitchSnapHint = "Pitch Snap  |  Click to toggle snapping options";
const juce::String kScaleLockHint = "Scale Lock  |  Click: key & scale settings";
const juce::String kCollapseHint = "Expression  |  Click to collapse the panel";
const juce::String kExpandHint = "Expression  |  Click to expand the panel";
const juce::String kRulerHint = "Ruler  |  LClick: Set paste cursor  |  RDrag: Select range  |  Ctrl+C: Copy selection";
const juce::String kVelocityBodyHint = "Velocity  |  Click/Drag: Set velocity  |  Ctrl+A: Select all";
const juce::String kNoNoteSuffix = "  |  Select a note to edit expression";
const juce::String kAddPointSuffix =
    "  |  Click: Add point  |  Drag point: Move  |  Ctrl+Click: Select multi  |  RClick: Add LFO (2+ pts)  |  Ruler: Time select";
const juce::String kSelectedSuffix = " pts selected  |  RClick: Add LFO  |  Del: Delete  |  Ctrl+C: Copy  |  Drag: Move";
const juce::String kHandleHint = "Drag: mirrored handle  |  Alt+Drag: independent handle";
const juce::String kPointHint = "Drag to move  |  Alt+Click: bezier handles  |  RClick: menu";
const juce::String kCcSegmentHint = "Alt+Drag: Bend segment  |  RClick: Add LFO  |  Click: Add point";
const juce::String kCurveSegmentHint = "Segment  |  Alt+Drag: Bend curve  |  Click: Add point";

constexpr float kResizeEdgePx = 5.0f;
constexpr float kHandleReachPx = 10.0f;
constexpr float kCcPointReachPx = 12.0f;
constexpr float kCcSegmentReachPx = 6.0f;
constexpr float kCurvePointReachPx = 10.0f;
constexpr float kCurveSegmentReachPx = 12.0f;

bool containsInclusive (juce::Rectangle<float> r, float x, float y) noexcept
{
    return ! r.isEmpty() && x >= r.getX() && x <= r.getRight() && y >= r.getY() && y <= r.getBottom();
}

juce::MouseCursor pointingHand() { return juce::MouseCursor::PointingHandCursor; }

/** The body's text: the lane, then what a click does or how many points are selected. */
juce::String laneBodyHint (const juce::String& laneName, bool noteFocused, int selectedPoints)
{
    if (! noteFocused)
        return laneName + kNoNoteSuffix;

    if (selectedPoints < 2)
        return laneName + kAddPointSuffix;

    return laneName + "  |  " + juce::String (selectedPoints) + kSelectedSuffix;
}

/** Whether a handle the point has (a side with a non-zero offset) lies within reach of the
    pointer; toScreen turns an offset into pixels from the point. */
template <typename OffsetToScreen>
bool anyHandleWithin (const CurvePoint& p, juce::Point<float> anchor, juce::Point<float> pointer, OffsetToScreen toScreen)
{
    for (const bool isIn : { true, false })
    {
        const double hx = isIn ? p.handleInX : p.handleOutX;
        const double hy = isIn ? p.handleInY : p.handleOutY;

        if ((hx != 0.0 || hy != 0.0) && (anchor + toScreen (hx, hy)).getDistanceFrom (pointer) < kHandleReachPx)
            return true;
    }

    return false;
}
} // namespace

bool PianoRollEditor::claimExpressionHover (const juce::MouseCursor& hoverCursor, const juce::String& hint)
{
    setMouseCursor (hoverCursor);
    hints.toolHoverHintText = hint;
    repaintRoll();
    return true;
}

bool PianoRollEditor::hoverExpressionPanel (const RollPress& move)
{
    const float headerTop = getGridArea().getBottom();
    const float headerBottom = headerTop + static_cast<float> (view.laneStripHeight);
    const auto& ex = expressionPanel;

    if (! view.expressionPanelOpen)
    {
        if (move.y < headerTop || move.y >= headerBottom)
            return false;

        // The snap toolbar lives in the closed header.
        for (const auto& [area, hint] : { std::pair { ex.timeSnapItemBounds, kTimeSnapHint },
                                          std::pair { ex.pitchSnapItemBounds, kPitchSnapHint },
                                          std::pair { ex.scaleLockItemBounds, kScaleLockHint } })
            if (area.contains (move.x, move.y))
                return claimExpressionHover (pointingHand(), hint);

        if (getExpressionHeaderLayout().toggleBounds.contains (move.x, move.y))
            return claimExpressionHover (pointingHand(), kExpandHint);

        return false;
    }

    if (std::abs (move.y - headerTop) < kResizeEdgePx)
        return claimExpressionHover (juce::MouseCursor::UpDownResizeCursor, {});

    const auto ruler = getExpressionRulerArea();

    if (view.expressionLaneKind != 0 && selection.focusNoteId >= 0 && move.x >= ruler.getX() && move.x <= ruler.getRight()
        && move.y >= ruler.getY() && move.y < ruler.getBottom())
        return claimExpressionHover (pointingHand(), kRulerHint);

    if (move.y < headerTop)
        return false;

    return move.y < headerBottom ? hoverExpressionHeader (move) : hoverExpressionBody (move);
}

bool PianoRollEditor::hoverExpressionHeader (const RollPress& move)
{
    const auto layout = getExpressionHeaderLayout();
    const int kind = view.expressionLaneKind;
    const auto& ex = expressionPanel;
    const float x = move.x;
    const float y = move.y;

    for (size_t i = 0; i < layout.curveTabs.size(); ++i)
        if (containsInclusive (layout.curveTabs[i], x, y))
            return claimExpressionHover (pointingHand(), kTabHints[i]);

    if (kind == 0 && containsInclusive (layout.strikeButton, x, y))
        return claimExpressionHover (pointingHand(), kStrikeHint);

    if (kind == 0 && containsInclusive (layout.releaseButton, x, y))
        return claimExpressionHover (pointingHand(), kReleaseHint);

    for (const auto& tab : layout.ccLaneTabs)
        if (tab.contains (x, y))
            return claimExpressionHover (pointingHand(), {});

    if (layout.addLaneButton.contains (x, y))
        return claimExpressionHover (pointingHand(), {});

    if (containsInclusive (layout.snapButton, x, y))
        return claimExpressionHover (pointingHand(), kSnapHint);

    if (containsInclusive (layout.lockButton, x, y))
        return claimExpressionHover (pointingHand(), view.ccPointsFollowNotes ? kLockedHint : kUnlockedHint);

    if (containsInclusive (layout.recButton, x, y))
    {
        bool armed = false;

        switch (kind)
        {
            case 0: armed = ex.velocityRecArm; break;
            case 1: armed = ex.pressureRecArm; break;
            case 2: armed = ex.slideRecArm; break;
            case 3: armed = ex.panRecArm; break;
            default:
            {
                const auto entry = tools.armedLanes.find (view.expressionLaneIndex);
                armed = entry != tools.armedLanes.end() && entry->second;
                break;
            }
        }

        return claimExpressionHover (pointingHand(), armed ? kArmedHint : kind == 0 ? kArmVelocityHint : kArmLaneHint);
    }

    if (containsInclusive (layout.simpButton, x, y))
        return claimExpressionHover (pointingHand(), kSimplifyHint);

    if (layout.toggleBounds.contains (x, y))
        return claimExpressionHover (pointingHand(), kCollapseHint);

    return false;
}

bool PianoRollEditor::hoverExpressionBody (const RollPress& move)
{
    const int kind = view.expressionLaneKind;
    const auto body = getExpressionPanelArea();
    const auto& ex = expressionPanel;
    const juce::Point<float> pointer { move.x, move.y };
    const float ppb = getPixelsPerBeat();

    syncCcLanes();
    const auto* lane = kind == 4 ? findCachedCcLane (view.expressionLaneIndex) : nullptr;

    // The lane's own text, unless something under the pointer says more.
    juce::String hint;

    if (kind == 0)
        hint = kVelocityBodyHint;
    else if (kind == 4)
        hint = laneBodyHint (lane != nullptr ? ExpressionHeaderLayout::ccLaneTabLabel (*lane) : juce::String (kLaneNames[2]),
                             true, ex.ccSelectedPointsLaneId == view.expressionLaneIndex
                                       ? static_cast<int> (ex.ccSelectedPoints.size()) : 0);
    else
        hint = laneBodyHint (kLaneNames[std::clamp (kind - 1, 0, 2)], selection.focusNoteId >= 0,
                             static_cast<int> (ex.exprSelectedPoints.size()));

    hints.toolHoverHintText = hint;

    // Handles show, and answer, only on selected points.
    if (lane != nullptr && ex.ccSelectedPointsLaneId == lane->id)
        for (const int index : ex.ccSelectedPoints)
        {
            if (index < 0 || static_cast<size_t> (index) >= lane->points.size())
                continue;

            const auto& p = lane->points[static_cast<size_t> (index)];
            const juce::Point<float> anchor { beatToX (p.time), expressionValueToY (p.value, body) };
            const auto toScreen = [ppb, body] (double hx, double hy) {
                return juce::Point<float> (static_cast<float> (hx) * ppb, -expressionValueToHeight (hy, body));
            };

            if (anyHandleWithin (p, anchor, pointer, toScreen))
                return claimExpressionHover (pointingHand(), kHandleHint);
        }

    const auto* focus = kind >= 1 && kind <= 3 ? findCachedNote (selection.focusNoteId) : nullptr;

    if (focus != nullptr && ex.exprSelectedPointsNoteId == focus->id)
    {
        const float sx = beatToX (focus->startBeat);
        const float w = beatToX (focus->startBeat + focus->lengthBeats) - sx;
        const auto& curve = *shownCurve (*focus, kind);

        if (w > 1.0f)
            for (const int index : ex.exprSelectedPoints)
            {
                if (index < 0 || static_cast<size_t> (index) >= curve.size())
                    continue;

                const auto& p = curve[static_cast<size_t> (index)];
                const juce::Point<float> anchor { sx + w * static_cast<float> (p.time), expressionValueToY (p.value, body) };
                const auto toScreen = [w, body] (double hx, double hy) {
                    return juce::Point<float> (w * static_cast<float> (hx), -expressionValueToHeight (hy, body));
                };

                if (anyHandleWithin (p, anchor, pointer, toScreen))
                    return claimExpressionHover (pointingHand(), kHandleHint);
            }
    }

    if (lane != nullptr)
    {
        const auto& points = lane->points;
        std::vector<juce::Point<float>> positions;

        for (const auto& p : points)
            positions.emplace_back (beatToX (p.time), expressionValueToY (p.value, body));

        if (anyWithin (positions, pointer, kCcPointReachPx))
            return claimExpressionHover (cursors.pointCursor, kPointHint);

        for (size_t i = 0; i + 1 < positions.size(); ++i)
        {
            const auto d = positions[i + 1] - positions[i];

            if (d.x * d.x + d.y * d.y >= 1.0f && distanceToSegment (pointer, positions[i], positions[i + 1]) < kCcSegmentReachPx)
                return claimExpressionHover (cursors.pointCursor, kCcSegmentHint);
        }
    }

    if (kind >= 1 && kind <= 3)
    {
        if (focus != nullptr && hoverExpressionCurveOf (*focus, move))
            return true;

        for (const auto& note : noteCache)
            if (note.id != selection.focusNoteId && hoverExpressionCurveOf (note, move))
                return true;
    }

    return claimExpressionHover (cursors.pencilCursor, hint);
}

bool PianoRollEditor::hoverExpressionCurveOf (const Note& note, const RollPress& move)
{
    const auto body = getExpressionPanelArea();
    const float sx = beatToX (note.startBeat);
    const float ex = beatToX (note.startBeat + note.lengthBeats);
    const auto* curve = shownCurve (note, view.expressionLaneKind);

    if (ex - sx <= 1.0f || curve == nullptr || curve->empty())
        return false;

    const juce::Point<float> pointer { move.x, move.y };

    for (const auto& p : *curve)
        if (juce::Point<float> (sx + (ex - sx) * static_cast<float> (p.time), expressionValueToY (p.value, body))
                .getDistanceFrom (pointer)
            < kCurvePointReachPx)
            return claimExpressionHover (cursors.pointCursor, kPointHint);

    if (curve->size() >= 2 && move.x >= sx && move.x <= ex)
    {
        const double t = std::clamp (static_cast<double> ((move.x - sx) / (ex - sx)), 0.0, 1.0);

        if (std::abs (move.y - expressionValueToY (evalExpressionCurve (*curve, t), body)) <= kCurveSegmentReachPx)
            return claimExpressionHover (cursors.pointCursor, kCurveSegmentHint);
    }

    return false;
}
