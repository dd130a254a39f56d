#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

#include <iterator>

// Selecting notes or pitch points in a box.
//
// The box: a Pencil press on empty grid with the highlight-select modifier selects notes, the
// same modifier with the right button selects pitch points only (amber), and the Point tool's box
// selects points. The drag selects live and scrolls the view at the grid's edges; the release
// settles the selection and puts a scrolled view back where the press found it.

void PianoRollEditor::startBoxSelection (const RollPress& press, bool highlight)
{
    // The anchor is kept on the content: the view may scroll under the drag.
    gestures.marqueeActive = true;
    gestures.marqueeHighlight = highlight;
    gestures.marqueeAnchorBeat = xToBeat (press.x);
    gestures.marqueeAnchorRow = (press.y - static_cast<float> (view.gridTop)) / getRowHeight() + view.scrollY;
    gestures.marqueeStart = { press.x, press.y };
    gestures.marqueeEnd = { press.x, press.y };
    setEditGesture (12);
}

bool PianoRollEditor::pressBoxSelectOnEmptyGrid (const RollPress& press)
{
    // Shift adds to the notes there are; otherwise the box starts a new selection.
    if (! press.shift())
    {
        selection.selectedNoteIds.clear();
        selection.focusNoteId = -1;
    }

    startBoxSelection (press, false);
    return true;
}

bool PianoRollEditor::pressPointToolEmptyGrid (const RollPress& press)
{
    // The Point tool's box ("Drag: Highlight") selects points; with Shift it adds to them.
    if (! press.shift())
        selection.selectedPoints.clear();

    selection.selectedSegments.clear();
    startBoxSelection (press, false);
    return true;
}

//==================================================================================================
juce::Point<float> PianoRollEditor::getBoxAnchorOnScreen() const noexcept
{
    return { beatToX (gestures.marqueeAnchorBeat),
             static_cast<float> (view.gridTop) + (gestures.marqueeAnchorRow - view.scrollY) * getRowHeight() };
}

bool PianoRollEditor::boxSelectsPoints() const noexcept
{
    return gestures.marqueeHighlight || tools.currentTool == RollToolState::pointTool;
}

void PianoRollEditor::selectPointsInBox (juce::Point<float> corner1, juce::Point<float> corner2, bool add)
{
    if (! add)
    {
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    const auto g = getGeometry();
    const float rowHeight = g.getRowHeight();
    const float left = std::min (corner1.x, corner2.x);
    const float right = std::max (corner1.x, corner2.x);
    const float top = std::min (corner1.y, corner2.y);
    const float bottom = std::max (corner1.y, corner2.y);

    for (const auto& note : noteCache)
    {
        if (note.ghosted)
            continue;

        const float startX = g.beatToX (note.startBeat);
        const float pixelLength = static_cast<float> (note.lengthBeats) * g.getPixelsPerBeat();
        const float centreLine = g.pitchToYFractional (note.getExactPitch()) + rowHeight * 0.5f;

        for (int i = 0; i < static_cast<int> (note.pitchPoints.size()); ++i)
        {
            const auto& point = note.pitchPoints[(size_t) i];
            const float x = startX + static_cast<float> (point.time) * pixelLength;
            const float y = centreLine - static_cast<float> (point.value) * rowHeight;

            if (left <= x && x <= right && top <= y && y <= bottom)
                selection.selectedPoints.insert (note.id, i);
        }
    }
}

bool PianoRollEditor::dragBoxSelection (const RollPress& press)
{
    if (! gestures.marqueeActive)
        return false;

    gestures.marqueeStart = getBoxAnchorOnScreen();
    gestures.marqueeEnd = { press.x, press.y };

    if (boxSelectsPoints())
        selectPointsInBox (gestures.marqueeStart, gestures.marqueeEnd, press.shift());
    else
        selectNotesInBox (gestures.marqueeStart.x, gestures.marqueeStart.y, press.x, press.y, press.shift());

    // The box reaches past the visible part of the sketch by scrolling it; the anchor is then
    // drawn where its content went.
    autoScrollNearEdges (press.x, press.y, false);
    gestures.marqueeStart = getBoxAnchorOnScreen();
    repaintRoll();
    return true;
}

bool PianoRollEditor::releaseBoxSelection (const RollPress& press)
{
    if (! gestures.marqueeActive)
        return false;

    const auto anchor = getBoxAnchorOnScreen();
    const auto end = gestures.marqueeEnd;

    if (boxSelectsPoints())
    {
        selectPointsInBox (anchor, end, press.shift());
        const int count = selection.selectedPoints.size();

        if (gestures.marqueeHighlight && count > 0)
            showStatusMessage (juce::String (count) + (count == 1 ? " point selected" : " points selected"), 4000);

        // Two neighbouring points of one note are the segment between them.
        if (count == 2)
        {
            const auto first = *selection.selectedPoints.begin();
            const auto second = *std::next (selection.selectedPoints.begin());

            if (first.first == second.first && second.second == first.second + 1)
                selection.selectedSegments.insert (first);
        }
    }
    else
    {
        selectNotesInBox (anchor.x, anchor.y, end.x, end.y, press.shift());

        // The Pencil edits a boxed selection through its transform box.
        if (tools.currentTool == RollToolState::pencilTool && ! selection.selectedNoteIds.empty())
        {
            noteGestures.transformBoxShown = true;
            gestures.highlightSelecting = true;
        }
    }

    // The edge scroll only served the drag; the musician goes on where the box began.
    if (noteGestures.boxRestoreView
        && (view.scrollX != noteGestures.boxSavedScrollX || view.scrollY != noteGestures.boxSavedScrollY))
    {
        view.scrollX = noteGestures.boxSavedScrollX;
        view.scrollY = noteGestures.boxSavedScrollY;
    }

    noteGestures.boxRestoreView = false;
    gestures.marqueeActive = false;
    gestures.marqueeHighlight = false;
    clearEditGesture();
    setMouseCursor (getToolCursor());
    repaintRoll();
    return true;
}
