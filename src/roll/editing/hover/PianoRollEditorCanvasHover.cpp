// The pointer over the note grid: what a press of the current tool would grab there, told by the
// cursor and the canvas slot of the hint line (shown with the tool's picture), and the hover
// states the note painter shows: the hovered pitch point, the hovered end grip, the snap guide
// and the Perform tool's row. The hit tests are the presses' own.

#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPointHandleHit.h"
#include "roll/editing/RollPress.h"
#include "roll/editing/hover/RollHoverTexts.h"
#include "ui/foundation/KeyBindings.h"

#include <cmath>

using Texts = RollHoverTexts::Zone;

namespace
{
/** The first pitch point's tag sits this far right of the point. */
constexpr float kTagLeftPx = 8.0f;
constexpr float kTagRightPx = 28.0f;
constexpr float kTagRowReach = 0.7f;
/** Two edges closer than this are one shared edge: the side of its middle decides. */
constexpr float kSharedEdgePx = 3.0f;
// The cursor line's handle at the grid's top and the line below it.
constexpr float kCursorHandleHalfWidthPx = 7.0f;
constexpr float kCursorHandleAbovePx = 10.0f;
constexpr float kCursorHandleBelowPx = 4.0f;
constexpr float kCursorLineHalfWidthPx = 3.0f;
// The Perform tool's row band and the readout beside the pointer.
constexpr int kRowBandAbovePx = 2;
constexpr int kRowBandExtraPx = 5;
constexpr int kReadoutLeftPx = 8, kReadoutAbovePx = 20, kReadoutWidthPx = 220, kReadoutHeightPx = 42;

const juce::MouseCursor& pointingHand()
{
    static const juce::MouseCursor hand (juce::MouseCursor::PointingHandCursor);
    return hand;
}

juce::String pencilText (Texts zone)
{
    return RollHoverTexts::withKey (zone, KeyBindings::get().getKeyLetter (0));
}
} // namespace

bool PianoRollEditor::isOnCursorLine (float x, float y) const noexcept
{
    const float e = beatToX (tools.markerBeat);

    if (e < static_cast<float> (view.keyboardWidth) || e > static_cast<float> (getWidth()))
        return false;

    const float top = static_cast<float> (view.gridTop);
    const float dx = std::abs (x - e);

    return (dx <= kCursorHandleHalfWidthPx && y >= top - kCursorHandleAbovePx && y <= top + kCursorHandleBelowPx)
        || (dx <= kCursorLineHalfWidthPx && y > top);
}

void PianoRollEditor::hoverPointTool (const RollPress& move)
{
    const float rowHeight = getRowHeight();
    const float ppb = getPixelsPerBeat();

    setMouseCursor (cursors.pointCursor);

    // The first pitch point's tag.
    int tagNote = -1;

    for (const auto& note : noteCache)
    {
        if (note.pitchPoints.empty())
            continue;

        const auto& first = note.pitchPoints.front();
        const float tagX = beatToX (note.startBeat) + static_cast<float> (note.lengthBeats) * ppb * static_cast<float> (first.time);
        const float tagY = pitchToYFractional (note.getExactPitch()) + rowHeight / 2.0f + pitchDeltaToPixels (first.value);

        if (move.x >= tagX + kTagLeftPx && move.x <= tagX + kTagRightPx && std::abs (move.y - tagY) <= kTagRowReach * rowHeight)
        {
            tagNote = note.id;
            break;
        }
    }

    setHoverValue (hover.pointTagNote, tagNote);

    if (tagNote < 0)
    {
        bool onPoint = false;
        const auto geometry = getGeometry();

        for (const auto& note : noteCache)
        {
            bool isInHandle = false;

            if (! note.pitchPoints.empty() && hitTestPointHandles (geometry, note, move.x, move.y, isInHandle) >= 0)
            {
                onPoint = true;
                break;
            }
        }

        if (onPoint)
        {
            setMouseCursor (pointingHand());
            hints.toolHoverHintText = RollHoverTexts::text (Texts::bezierHandle);
        }
        else if (findNoteAt (move.x, move.y) >= 0)
        {
            setMouseCursor (cursors.pointCursor);
        }
    }

    // The snap guide, read from the keys held now: Ctrl puts it on the time grid, Alt on the
    // row's centre; with neither it goes without a repaint.
    const auto keys = getModifierKeys();
    float guideX = move.x;

    if (keys.isCtrlDown())
        guideX = beatToX (snapTime (xToBeat (move.x), false));

    if (keys.isAltDown())
        setHoverGuide (true, guideX, pitchToY (yToPitch (move.y)) + rowHeight / 2.0f, true);
    else if (keys.isCtrlDown())
        setHoverGuide (true, guideX, move.y, true);
    else
        gestures.guideLinesShown = false;
}

void PianoRollEditor::hoverToolCanvas (const RollPress& move)
{
    const auto keys = getModifierKeys();

    switch (tools.currentTool)
    {
        case RollToolState::selectTool:
        {
            const int id = findNoteAt (move.x, move.y);
            setMouseCursor (id >= 0 && isNoteSelected (id) ? cursors.pointCursor : cursors.selectCursor);
            return;
        }

        case RollToolState::cutTool:
        {
            setMouseCursor (cursors.cutCursor);
            const bool snapped = ! keys.isAltDown();
            const float guideX = snapped ? beatToX (snapTime (xToBeat (move.x), false)) : move.x;

            if (keys.isShiftDown())
                setHoverGuide (true, guideX, pitchToY (yToPitch (move.y)) + getRowHeight() / 2.0f, true);
            else if (snapped)
                setHoverGuide (true, guideX, move.y, true);

            return;
        }

        case RollToolState::brushTool:
            setMouseCursor (findNoteAt (move.x, move.y) >= 0 ? cursors.pointCursor : cursors.brushCursor);
            return;

        case RollToolState::stampTool:
            hoverStampTool (move);
            return;

        case RollToolState::performTool:
        {
            setMouseCursor (cursors.handCursor);

            const int row = yToPitch (move.y);
            const auto rowBand = [this] (int r)
            {
                return juce::Rectangle<int> (view.keyboardWidth, static_cast<int> (pitchToY (r)) - kRowBandAbovePx,
                                             getWidth() - view.keyboardWidth,
                                             static_cast<int> (getRowHeight()) + kRowBandExtraPx);
            };
            const auto readout = [] (juce::Point<int> p)
            {
                return juce::Rectangle<int> (p.x + kReadoutLeftPx, p.y - kReadoutAbovePx, kReadoutWidthPx, kReadoutHeightPx);
            };

            // Only the bands and readouts that change are drawn again.
            if (perform.performHoverRow != RollPerformState::kNoHover && perform.performHoverRow != row)
                repaintRoll (rowBand (perform.performHoverRow));

            repaintRoll (rowBand (row));

            const juce::Point<int> position ((int) move.x, (int) move.y);

            if (perform.performHoverPos.x != RollPerformState::kNoHover)
                repaintRoll (readout (perform.performHoverPos));

            repaintRoll (readout (position));
            perform.performHoverRow = row;
            perform.performHoverPos = position;
            return;
        }

        default:
            // The Pencil and the Camera look at the EXPRESSION panel before the grid.
            if (! hoverExpressionPanel (move))
                hoverPencilCanvas (move);

            return;
    }
}

void PianoRollEditor::hoverPencilCanvas (const RollPress& move)
{
    if (tools.currentTool == RollToolState::cameraTool)
        return setMouseCursor (juce::MouseCursor::CrosshairCursor);

    const float x = move.x, y = move.y;

    // The on-note curve the Pencil draws in the pan, pressure and slide layers.
    if (tools.toolSubState != kPitchLayer
        && findExpressionBandPointAt (onNoteCurveOfLayer (tools.toolSubState), x, y).isHit())
        return setMouseCursor (pointingHand());

    // The hovered pitch point and end grip; a point over a grip wins and the grip stays unlit.
    const auto point = findPitchPointAt (x, y);

    if (selection.hoverPointNoteId != point.noteId || selection.hoverPointIndex != point.index)
    {
        selection.hoverPointNoteId = point.noteId;
        selection.hoverPointIndex = point.index;
        repaintRoll();
    }

    int grip = findNoteEndGripAt (x, y);
    const int endEdge = grip < 0 ? findNoteEndAt (x, y) : -1;

    if (point.isHit())
        grip = -1;

    setHoverValue (gestures.endHandleHoverNoteId, grip);
    setHoverValue (gestures.endHandleHovered, grip >= 0);

    if (grip >= 0)
        return setMouseCursor (cursors.pointCursor);

    // Note edges: the end of one note, the start of another; touching, the middle decides.
    int startEdge = tools.toolSubState == kPitchLayer ? findNoteStartAt (x, y) : -1;

    if (endEdge >= 0)
    {
        bool startTaken = false;

        if (startEdge < 0)
        {
            hover.trimEndSide = true;
        }
        else if (const auto* ending = findCachedNote (endEdge), * starting = findCachedNote (startEdge);
                 ending != nullptr && starting != nullptr)
        {
            const float endX = beatToX (ending->startBeat + ending->lengthBeats);
            const float startX = beatToX (starting->startBeat);

            // Apart by more, the edge keeps the side it had.
            if (std::abs (endX - startX) < kSharedEdgePx)
            {
                hover.trimEndSide = x < (endX + startX) / 2.0f;
                startTaken = ! hover.trimEndSide;
            }
        }

        if (! startTaken)
        {
            setMouseCursor (cursors.resizeCursor);
            hints.toolHoverHintText = RollHoverTexts::text (hover.trimEndSide ? Texts::extendEnd : Texts::extend);
            return;
        }
    }
    else if (startEdge >= 0)
    {
        hover.trimEndSide = false;
    }

    if (! point.isHit() && selection.focusNoteId >= 0)
    {
        bool isInHandle = false;

        if (hitTestNotePoint (selection.focusNoteId, x, y, isInHandle) >= 0)
        {
            setMouseCursor (pointingHand());
            hints.toolHoverHintText = RollHoverTexts::text (Texts::bezierHandle);
            return;
        }
    }

    if (lfoEdit.lfoEditNoteId < 0 && tools.currentTool == RollToolState::pencilTool && findTimeRailHandleAt (x, y).isHit())
    {
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        hints.toolHoverHintText = RollHoverTexts::text (Texts::timeRail);
        return;
    }

    if (point.isHit())
    {
        setMouseCursor (cursors.pointCursor);
        hints.toolHoverHintText = pencilText (Texts::pencilPoint);
        return;
    }

    if (startEdge >= 0)
    {
        setMouseCursor (cursors.resizeCursor);
        hints.toolHoverHintText = RollHoverTexts::text (Texts::trimStart);
    }
    else if (isOnCursorLine (x, y))
    {
        setMouseCursor (cursors.pointCursor);
        hints.toolHoverHintText.clear();
    }
    else if (findCurveSegmentAt (x, y).isHit() || findBaseSegmentUnderLfoAt (x, y).isHit())
    {
        setMouseCursor (cursors.pointCursor);
        hints.toolHoverHintText = pencilText (Texts::pencilSegment);
    }
    else if (findNoteAt (x, y) >= 0)
    {
        setMouseCursor (cursors.pointCursor);
        hints.toolHoverHintText = pencilText (Texts::pencilNote);
    }
    else
    {
        setMouseCursor (cursors.pencilCursor);
        hints.toolHoverHintText = pencilText (Texts::pencilEmptyGrid);
    }
}
