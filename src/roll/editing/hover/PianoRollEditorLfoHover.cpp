// The pointer over the pitch LFOs on the notes and the selection's LFO and Chop buttons. The
// active LFO (the one whose handles are shown) answers first, then the speed badges and envelope
// lines of every shown LFO, the speed lane and the selection's buttons. Positions come from the
// LFO geometry the painter and the presses use.

#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "roll/editing/hover/RollHoverTexts.h"

using Texts = RollHoverTexts::Zone;

namespace
{
constexpr float kActivePointReachPx = 12.0f;
constexpr float kActiveHandleReachPx = 9.0f;
constexpr float kButtonGrowthPx = 3.0f;
constexpr float kSpeedLaneGrowthPx = 3.0f;
constexpr float kSpeedPointReachPx = 12.0f;
constexpr float kOuterPointReachPx = 11.0f;
constexpr float kOuterHandleReachPx = 8.0f;

const juce::MouseCursor& lfoPointingHand()
{
    static const juce::MouseCursor hand (juce::MouseCursor::PointingHandCursor);
    return hand;
}

bool grownContains (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return ! r.isEmpty() && r.expanded (kButtonGrowthPx).contains (p);
}
} // namespace

bool PianoRollEditor::hoverOnNoteLfos (const RollPress& move)
{
    const juce::Point<float> p { move.x, move.y };
    const bool onPitchPoint = findPitchPointAt (move.x, move.y).isHit();
    const auto claim = [this] (const juce::MouseCursor& hoverCursor, const juce::String& text)
    {
        setMouseCursor (hoverCursor);
        hints.hoverHintText = text;
        return true;
    };

    // The active LFO, found in the note copy; null when none is active or it is gone.
    const Note* activeNote = nullptr;
    const int activeIndex = lfoEdit.lfoEditIndex;

    if (lfoEdit.lfoEditNoteId >= 0)
        if (const auto* note = findCachedNote (lfoEdit.lfoEditNoteId);
            note != nullptr && activeIndex >= 0 && activeIndex < static_cast<int> (note->pitchLfos.size()))
            activeNote = note;

    // 1. The active LFO: pitch points, its depth points and inner handles, its buttons, bounds
    // and speed badge.
    if (lfoEdit.lfoEditNoteId >= 0)
    {
        if (onPitchPoint)
            return claim (cursors.pointCursor, {});

        if (activeNote != nullptr)
        {
            const auto in = makeLfoGeometryInputs();
            const auto& points = activeNote->pitchLfos[(size_t) activeIndex].depthPoints;
            const int last = static_cast<int> (points.size()) - 1;

            for (int i = 0; i <= last; ++i)
            {
                const auto position = getLfoPointPosition (*activeNote, activeIndex, i);

                if (! position)
                    continue;

                if (position->getDistanceFrom (p) < kActivePointReachPx)
                    return claim (cursors.pointCursor, {});

                if (! points[(size_t) i].hasHandles())
                    continue;

                if (const auto handles = RollLfoGeometry::pointHandles (in, *activeNote, activeIndex, i))
                    if ((i > 0 && handles->in.getDistanceFrom (p) < kActiveHandleReachPx)
                        || (i < last && handles->out.getDistanceFrom (p) < kActiveHandleReachPx))
                        return claim (cursors.pointCursor, {});
            }
        }

        if (grownContains (curveOverlays.lfoFlipButton, p))
            return claim (lfoPointingHand(), RollHoverTexts::text (Texts::lfoPhase));

        if (grownContains (curveOverlays.lfoShapeButton, p))
            return claim (lfoPointingHand(), RollHoverTexts::text (Texts::lfoShape));

        if (grownContains (curveOverlays.lfoRangeStartHandle, p) || grownContains (curveOverlays.lfoRangeEndHandle, p))
            return claim (juce::MouseCursor::LeftRightResizeCursor, RollHoverTexts::text (Texts::lfoBound));

        if (findLfoBadgeAt (move.x, move.y).isHit())
            return claim (juce::MouseCursor::LeftRightResizeCursor, RollHoverTexts::text (Texts::lfoSpeedActive));
    }

    // 2. Which badge or envelope line the painter lights.
    int badgeNote = -1, lineNote = -1;

    if (! onPitchPoint)
    {
        badgeNote = findLfoBadgeAt (move.x, move.y).noteId;

        if (badgeNote < 0)
            lineNote = findLfoEnvelopeLineAt (move.x, move.y).noteId;
    }

    setHoverValue (lfoEdit.lfoCyclesHoverNoteId, badgeNote);
    setHoverValue (lfoEdit.lfoRangeHoverNoteId, lineNote);

    const bool overNote = hitTestCachedNotes (move.x, move.y);

    // 3. A speed badge away from the notes, while no LFO is active: a tap opens it on its note.
    if (! onPitchPoint && ! overNote && badgeNote >= 0)
        return claim (juce::MouseCursor::LeftRightResizeCursor, RollHoverTexts::text (Texts::lfoSpeedTap));

    // 4. The open speed lane, 3 px taller above and below (not wider).
    const auto lane = lfoEdit.lfoSpeedEditorBounds;

    if (! lane.isEmpty() && ! onPitchPoint && lane.expanded (0.0f, kSpeedLaneGrowthPx).contains (p))
    {
        if (activeNote != nullptr)
            for (const auto& point : activeNote->pitchLfos[(size_t) activeIndex].speedPoints)
            {
                const juce::Point<float> at (lane.getX() + lane.getWidth() * static_cast<float> (point.time),
                                             lane.getBottom() - juce::jlimit (0.0f, 1.0f, static_cast<float> (point.value)) * lane.getHeight());

                if (at.getDistanceFrom (p) < kSpeedPointReachPx)
                    return claim (lfoPointingHand(), RollHoverTexts::text (Texts::lfoSpeedPoint));
            }

        return claim (lfoPointingHand(), RollHoverTexts::text (Texts::lfoSpeedLane));
    }

    // 5. An envelope line away from the notes, or the LFO being dragged.
    const bool dragging = lfoEdit.lfoDragNoteId >= 0;

    if (onPitchPoint || overNote)
    {
        if (dragging)
        {
            setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
            return true;
        }
    }
    else
    {
        const auto line = findLfoEnvelopeLineAt (move.x, move.y);

        if (line.isHit() || dragging)
        {
            const bool onActiveLine = line.noteId == lfoEdit.lfoEditNoteId && line.index == lfoEdit.lfoEditIndex;

            if (move.alt() && ! dragging && onActiveLine)
                return claim (lfoPointingHand(), RollHoverTexts::text (Texts::lfoEnvelopeAlt));

            return claim (juce::MouseCursor::UpDownResizeCursor, RollHoverTexts::text (Texts::lfoDepth));
        }
    }

    // 6. The selection's LFO and Chop buttons.
    const int button = ! curveOverlays.lfoSegmentButton.isEmpty() && curveOverlays.lfoSegmentButton.contains (p)       ? 0
                     : ! curveOverlays.chopSegmentButton.isEmpty() && curveOverlays.chopSegmentButton.contains (p) ? 1
                                                                                                                       : -1;
    setHoverValue (hover.hoveredSelectionButton, button);

    if (button >= 0)
        return claim (lfoPointingHand(), RollHoverTexts::text (button == 0 ? Texts::selectionLfo : Texts::selectionChop));

    // 7. The active LFO's outer handles (the inner ones ended the move in step 1).
    if (activeNote != nullptr)
    {
        const auto in = makeLfoGeometryInputs();
        const auto& lfo = activeNote->pitchLfos[(size_t) activeIndex];
        const float lfoWidth = static_cast<float> ((lfo.endT - lfo.startT) * activeNote->lengthBeats) * getPixelsPerBeat();

        for (int i = 0; i < static_cast<int> (lfo.depthPoints.size()); ++i)
        {
            const auto position = getLfoPointPosition (*activeNote, activeIndex, i);

            if (! position)
                continue;

            bool near = position->getDistanceFrom (p) < kOuterPointReachPx;

            if (! near && lfo.depthPoints[(size_t) i].hasHandles() && lfoWidth > 1.0f)
                if (const auto handles = RollLfoGeometry::pointHandles (in, *activeNote, activeIndex, i))
                    near = handles->in.getDistanceFrom (p) < kOuterHandleReachPx
                        || handles->out.getDistanceFrom (p) < kOuterHandleReachPx;

            if (near)
                return claim (lfoPointingHand(), RollHoverTexts::text (Texts::lfoOuterHandle));
        }
    }

    // 8. Anywhere else while an LFO is active, the way out of its editing; the order goes on.
    if (lfoEdit.lfoEditNoteId >= 0 && hints.hoverHintText.isEmpty())
        hints.hoverHintText = RollHoverTexts::text (Texts::lfoEnvelopeEdit);

    return false;
}
