/*
 * Turns pointer heights and drag distances into pitches on the scrolled grid, and tests whether a
 * point lies off the pitch rows or on the key column's edge.
 */
#include "roll/view/PianoRollEditor.h"

#include "roll/view/RollScale.h"

#include <cmath>

// Conversions between the pointer and pitches that only the input needs; the painters' share is
// RollGeometry. Everything is recomputed from the current size and view on every call.

float PianoRollEditor::getVisibleBeats() const noexcept
{
    return getGeometry().getVisibleBeatSpan();
}

double PianoRollEditor::yToPitchFractional (float y) const noexcept
{
    const auto g = getGeometry();
    // Unscrolled, the grid's top edge reads 127.0 and one row lower 126.0.
    return 127.0 - (static_cast<double> (y - g.gridTop) / g.getRowHeight() + g.scrollY);
}

double PianoRollEditor::yToPitchCentred (float y) const noexcept
{
    // The middle of the top row reads 126.5 before the half is added, 127.0 after.
    return yToPitchFractional (y) + 0.5;
}

double PianoRollEditor::pixelsToPitchDelta (float dy) const noexcept
{
    // Screen y grows downwards, so 10 px up over 20 px rows gives +0.5.
    return -static_cast<double> (dy) / getRowHeight();
}

bool PianoRollEditor::isPitchDivisionActive() const noexcept
{
    return scale.pitchDivisions >= 2 && scale.pitchDivisions != 12;
}

double PianoRollEditor::getPitchStepSemitones() const noexcept
{
    // 24 divisions give 0.5; 12, or fewer than 2, fall back to whole semitones.
    return isPitchDivisionActive() ? 12.0 / scale.pitchDivisions : 1.0;
}

double PianoRollEditor::snapPitchDeltaToDivision (double base, double delta) const noexcept
{
    // The target is snapped, not the delta, so an off-grid base can still land on the grid.
    return snapPitchToDivision (base + delta) - base;
}

bool PianoRollEditor::isOutsidePitchRange (float y) const noexcept
{
    return y < pitchToY (127) || y >= pitchToY (0) + getRowHeight();
}

bool PianoRollEditor::isOnKeyboardEdge (float x, float y) const noexcept
{
    const auto edge = static_cast<float> (view.keyboardWidth);
    // The strip lies inside the key column: at width 60, x from 54 to just under 60.
    return y >= static_cast<float> (view.gridTop) && x >= edge - 6.0f && x < edge;
}

int PianoRollEditor::getExpressionPanelHeight() const noexcept
{
    return getGeometry().getEasedPanelHeight();
}
