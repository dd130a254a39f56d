#pragma once

#include "model/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The camera's maths as plain functions: the value of the hand-drawn camera path, the vertical
    view that follows a note, and the hand-held shake. PianoRollEditor::updateCamera applies them
    at the start of every paint pass. */
namespace RollCamera
{
/** The path's value in rows at a beat. Before the first key and after the last it holds their
    values; between two keys it runs straight, or, when either key has a handle, along a cubic in
    the value alone (the beat stays the curve's parameter), leaving a key by its handleIn and
    arriving at the next by that one's handleOut. 0 when the keys are not in time order. Needs at
    least two keys to mean anything; one key gives its value. */
double pathValue (const std::vector<CurvePoint>& keys, double beat) noexcept;

/** The next vertical scroll while following a pitch: the view centred on it within 0 .. 128 -
    rows, approached by 1 - 0.98 x smoothing of the remaining distance (0 jumps, 1 closes 2 % a
    frame). */
float followPitchScroll (float scrollY, double pitch, float visibleRows, float smoothing) noexcept;

/** The hand-held shake at a time in seconds for an amount 0..1: beats to add to the horizontal
    scroll and rows to add to the vertical one. Three slow incommensurate waves per axis, at most
    0.8 beat and 1.5 rows at amount 1. */
struct Shake
{
    double beats = 0.0;
    double rows = 0.0;
};

Shake shake (double seconds, double amount) noexcept;

/** A camera key's label: its beat to one decimal and "b" ("12.5b"). */
juce::String keyLabel (double beat);
} // namespace RollCamera
