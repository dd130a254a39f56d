// The pointer over the EXPRESSION panel with the Pencil or the Camera: cursors and the hint
// line's texts for the header's tabs and buttons (the snap toolbar while the panel is closed),
// the panel's ruler, and the points, handles and segments of the shown lane. The tests use the
// rectangles and positions the press uses; nothing is edited.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "roll/editing/hover/RollHoverTexts.h"
#include "roll/editing/panel/ExpressionPointEdits.h"

#include <cmath>

using namespace ExpressionPointEdits;

namespace
{
using Texts = RollHoverTexts::Zone;
using RollHoverTexts::text;

// Strict reach on both sides of the header's top edge: with the edge at y = 600, moves between 595
// and 605 count, so a thin strip of the grid above the panel answers too.
constexpr float kResizeEdgePx = 5.0f;
constexpr float kHandleReachPx = 10.0f;
constexpr float kCcPointReachPx = 12.0f;
constexpr float kCcSegmentReachPx = 6.0f;
constexpr float kCurvePointReachPx = 10.0f;
// Compared with the vertical distance alone, unlike the CC segment reach, which is a distance to a
// line.
constexpr float kCurveSegmentReachPx = 12.0f;

// Counts the right and bottom edges as inside, which Rectangle::contains does not. The isEmpty
// test is needed because of that: a zero rectangle at the origin would otherwise match a pointer
// at (0, 0).
bool containsInclusive (juce::Rectangle<float> r, float x, float y) noexcept
{
    return ! r.isEmpty() && x >= r.getX() && x <= r.getRight() && y >= r.getY() && y <= r.getBottom();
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

        // A side whose offset is zero in both directions is skipped: its handle would sit on the
        // point itself and take the hover from the point.
        if ((hx != 0.0 || hy != 0.0) && (anchor + toScreen (hx, hy)).getDistanceFrom (pointer) < kHandleReachPx)
            return true;
    }

    return false;
}
} // namespace

// Returns true so that a zone test can claim the pointer and end the search in one return
// statement. The hint replaces whatever stood in the canvas slot, so an empty one blanks it. Each
// claim repaints the whole roll, even when cursor and hint stay the same.
bool PianoRollEditor::claimExpressionHover (const juce::MouseCursor& hoverCursor, const juce::String& hint)
{
    setMouseCursor (hoverCursor);
    hints.toolHoverHintText = hint;
    repaintRoll();
    return true;
}

// Returns true once a zone has claimed the pointer; on false, hoverToolCanvas goes on to
// hoverPencilCanvas, so a claim here hides the grid's own hover. The order matters where zones
// meet: the resize edge comes before the ruler, the ruler before the header and body.
bool PianoRollEditor::hoverExpressionPanel (const RollPress& move)
{
    const float headerTop = getGridArea().getBottom();
    const float headerBottom = headerTop + static_cast<float> (view.laneStripHeight);
    const auto& ex = expressionPanel;

    if (! view.expressionPanelOpen)
    {
        // With the panel closed only the header strip can answer; its top edge belongs to it, its
        // bottom edge does not.
        if (move.y < headerTop || move.y >= headerBottom)
            return false;

        // The snap toolbar lives in the closed header.
        for (const auto& [area, hint] : { std::pair { ex.timeSnapItemBounds, text (Texts::exprTimeSnap) },
                                          std::pair { ex.pitchSnapItemBounds, text (Texts::exprPitchSnap) },
                                          std::pair { ex.scaleLockItemBounds, text (Texts::exprScaleLock) } })
            if (area.contains (move.x, move.y))
                return claimExpressionHover (juce::MouseCursor::PointingHandCursor, hint);

        if (getExpressionHeaderLayout().toggleBounds.contains (move.x, move.y))
            return claimExpressionHover (juce::MouseCursor::PointingHandCursor, text (Texts::exprExpand));

        return false;
    }

    if (std::abs (move.y - headerTop) < kResizeEdgePx)
        return claimExpressionHover (juce::MouseCursor::UpDownResizeCursor, {});

    const auto ruler = getExpressionRulerArea();

    // The ruler answers only for lanes other than velocity (kind 0) and only with a focus note. It
    // is tested before the cutoff at headerTop below, so it would still answer for any part lying
    // above the header.
    if (view.expressionLaneKind != 0 && selection.focusNoteId >= 0 && move.x >= ruler.getX() && move.x <= ruler.getRight()
        && move.y >= ruler.getY() && move.y < ruler.getBottom())
        return claimExpressionHover (juce::MouseCursor::PointingHandCursor, text (Texts::exprRuler));

    if (move.y < headerTop)
        return false;

    // The header may leave the pointer unclaimed in its gaps; the body claims every move that
    // reaches it.
    return move.y < headerBottom ? hoverExpressionHeader (move) : hoverExpressionBody (move);
}

// The first match wins. A lane kind of 0 is velocity, 1 pressure, 2 slide, 3 pan, and 4 a CC lane
// chosen by expressionLaneIndex.
bool PianoRollEditor::hoverExpressionHeader (const RollPress& move)
{
    const auto layout = getExpressionHeaderLayout();
    const int kind = view.expressionLaneKind;
    const auto& ex = expressionPanel;
    const float x = move.x;
    const float y = move.y;

    for (size_t i = 0; i < layout.curveTabs.size(); ++i)
        if (containsInclusive (layout.curveTabs[i], x, y))
            return claimExpressionHover (juce::MouseCursor::PointingHandCursor, RollHoverTexts::expressionTab (static_cast<int> (i)));

    if (kind == 0 && containsInclusive (layout.strikeButton, x, y))
        return claimExpressionHover (juce::MouseCursor::PointingHandCursor, text (Texts::strikeTab));

    if (kind == 0 && containsInclusive (layout.releaseButton, x, y))
        return claimExpressionHover (juce::MouseCursor::PointingHandCursor, text (Texts::releaseTab));

    for (const auto& tab : layout.ccLaneTabs)
        if (tab.contains (x, y))
            return claimExpressionHover (juce::MouseCursor::PointingHandCursor, {});

    if (layout.addLaneButton.contains (x, y))
        return claimExpressionHover (juce::MouseCursor::PointingHandCursor, {});

    if (containsInclusive (layout.snapButton, x, y))
        return claimExpressionHover (juce::MouseCursor::PointingHandCursor, text (Texts::exprSnap));

    if (containsInclusive (layout.lockButton, x, y))
        return claimExpressionHover (juce::MouseCursor::PointingHandCursor,
                                     view.ccPointsFollowNotes ? text (Texts::ccLocked) : text (Texts::ccUnlocked));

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
                // Looked up with find, since operator[] would add an entry for the lane on a mere
                // hover. A lane with no entry counts as not armed.
                const auto entry = tools.armedLanes.find (view.expressionLaneIndex);
                armed = entry != tools.armedLanes.end() && entry->second;
                break;
            }
        }

        return claimExpressionHover (juce::MouseCursor::PointingHandCursor,
                                     armed ? text (Texts::armed) : kind == 0 ? text (Texts::armVelocity) : text (Texts::armLane));
    }

    if (containsInclusive (layout.simpButton, x, y))
        return claimExpressionHover (juce::MouseCursor::PointingHandCursor, text (Texts::exprSimplify));

    if (layout.toggleBounds.contains (x, y))
        return claimExpressionHover (juce::MouseCursor::PointingHandCursor, text (Texts::exprCollapse));

    return false;
}

// Tests from the most specific target to the least: handles of selected points, then points, then
// segments, then the lane's own text. A handle lying over a point therefore wins.
bool PianoRollEditor::hoverExpressionBody (const RollPress& move)
{
    const int kind = view.expressionLaneKind;
    const auto body = getExpressionPanelArea();
    const auto& ex = expressionPanel;
    const juce::Point<float> pointer { move.x, move.y };
    const float ppb = getPixelsPerBeat();

    // Runs before the lookup so that the lane pointer is taken after the sync. The pointer stays
    // null for other kinds, and the CC blocks below are then skipped.
    syncCcLanes();
    const auto* lane = kind == 4 ? findCachedCcLane (view.expressionLaneIndex) : nullptr;

    // The lane's own text, unless something under the pointer says more.
    juce::String hint;

    if (kind == 0)
        hint = text (Texts::velocityBody);
    else if (kind == 4)
        hint = RollHoverTexts::expressionLaneBody (lane != nullptr ? ExpressionHeaderLayout::ccLaneTabLabel (*lane) : RollHoverTexts::expressionLaneName (3),
                             true, ex.ccSelectedPointsLaneId == view.expressionLaneIndex
                                       ? static_cast<int> (ex.ccSelectedPoints.size()) : 0);
    else
        hint = RollHoverTexts::expressionLaneBody (RollHoverTexts::expressionLaneName (kind), selection.focusNoteId >= 0,
                             static_cast<int> (ex.exprSelectedPoints.size()));

    hints.toolHoverHintText = hint;

    // Handles show, and answer, only on selected points.
    if (lane != nullptr && ex.ccSelectedPointsLaneId == lane->id)
        for (const int index : ex.ccSelectedPoints)
        {
            // An index outside the lane's present points is skipped, not read.
            if (index < 0 || static_cast<size_t> (index) >= lane->points.size())
                continue;

            const auto& p = lane->points[static_cast<size_t> (index)];
            const juce::Point<float> anchor { beatToX (p.time), expressionValueToY (p.value, body) };
            // CC times are beats on the timeline, so a handle's x offset scales with the zoom: 0.5
            // beats at 40 px per beat is 20 px. The height is negated because screen y grows
            // downwards.
            const auto toScreen = [ppb, body] (double hx, double hy) {
                return juce::Point<float> (static_cast<float> (hx) * ppb, -expressionValueToHeight (hy, body));
            };

            if (anyHandleWithin (p, anchor, pointer, toScreen))
                return claimExpressionHover (juce::MouseCursor::PointingHandCursor, text (Texts::exprHandle));
        }

    const auto* focus = kind >= 1 && kind <= 3 ? findCachedNote (selection.focusNoteId) : nullptr;

    // The selected indices belong to one note's curve; used on another focus note they would pick
    // unrelated points.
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
                // Times in a note's curve are fractions of its length, so offsets scale with the
                // note's width, not with pixels per beat: in a note 80 px wide, 0.1 is 8 px.
                const auto toScreen = [w, body] (double hx, double hy) {
                    return juce::Point<float> (w * static_cast<float> (hx), -expressionValueToHeight (hy, body));
                };

                if (anyHandleWithin (p, anchor, pointer, toScreen))
                    return claimExpressionHover (juce::MouseCursor::PointingHandCursor, text (Texts::exprHandle));
            }
    }

    if (lane != nullptr)
    {
        const auto& points = lane->points;
        std::vector<juce::Point<float>> positions;

        for (const auto& p : points)
            positions.emplace_back (beatToX (p.time), expressionValueToY (p.value, body));

        // All points are tested before any segment, so near a point the point's hint wins over the
        // line that meets it.
        if (anyWithin (positions, pointer, kCcPointReachPx))
            return claimExpressionHover (cursors.pointCursor, text (Texts::exprPoint));

        // Written as i + 1 < size because size() - 1 would wrap around on an empty lane.
        for (size_t i = 0; i + 1 < positions.size(); ++i)
        {
            const auto d = positions[i + 1] - positions[i];

            // Neighbours less than 1 px apart are passed over: an offset of (0.6, 0.6) gives 0.72
            // and is skipped.
            if (d.x * d.x + d.y * d.y >= 1.0f && distanceToSegment (pointer, positions[i], positions[i + 1]) < kCcSegmentReachPx)
                return claimExpressionHover (cursors.pointCursor, text (Texts::ccSegment));
        }
    }

    if (kind >= 1 && kind <= 3)
    {
        // The focus note goes first, so where curves overlap even its segment wins over another
        // note's point. The loop below then leaves it out.
        if (focus != nullptr && hoverExpressionCurveOf (*focus, move))
            return true;

        for (const auto& note : noteCache)
            if (note.id != selection.focusNoteId && hoverExpressionCurveOf (note, move))
                return true;
    }

    // Nothing more specific was hit, so the lane's text stands. Claiming here keeps the grid's
    // hover tests from running for a pointer in the body.
    return claimExpressionHover (cursors.pencilCursor, hint);
}

// Tests one note's curve in the shown lane, points before the line, and claims the hover on a hit.
// Here ex is the note's right edge in pixels, not the panel state that has this name in the
// methods above.
bool PianoRollEditor::hoverExpressionCurveOf (const Note& note, const RollPress& move)
{
    const auto body = getExpressionPanelArea();
    const float sx = beatToX (note.startBeat);
    const float ex = beatToX (note.startBeat + note.lengthBeats);
    const auto* curve = shownCurve (note, view.expressionLaneKind);

    // Besides skipping notes too narrow to aim at, the width test keeps the division by ex - sx
    // below away from zero.
    if (ex - sx <= 1.0f || curve == nullptr || curve->empty())
        return false;

    const juce::Point<float> pointer { move.x, move.y };

    for (const auto& p : *curve)
        if (juce::Point<float> (sx + (ex - sx) * static_cast<float> (p.time), expressionValueToY (p.value, body))
                .getDistanceFrom (pointer)
            < kCurvePointReachPx)
            return claimExpressionHover (cursors.pointCursor, text (Texts::exprPoint));

    if (curve->size() >= 2 && move.x >= sx && move.x <= ex)
    {
        // The pointer's place as a fraction of the note: with edges at 200 and 280, x = 220 gives
        // 0.25.
        const double t = std::clamp (static_cast<double> ((move.x - sx) / (ex - sx)), 0.0, 1.0);

        // Compares heights at the pointer's own x, so the curve is followed as evaluated, not as
        // straight lines between points. On a steep stretch the reach sideways is therefore much
        // smaller than 12 px.
        if (std::abs (move.y - expressionValueToY (evalExpressionCurve (*curve, t), body)) <= kCurveSegmentReachPx)
            return claimExpressionHover (cursors.pointCursor, text (Texts::curveSegment));
    }

    return false;
}
