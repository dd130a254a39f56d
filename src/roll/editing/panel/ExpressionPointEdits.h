#pragma once

#include "model/CurvePoint.h"
#include "model/Note.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

/** The decisions the EXPRESSION panel's point editing shares between the CC lane and the notes'
    pressure, slide and pan curves: value steps, neighbour limits, hits by distance and the
    handles a pull gives. Plain functions of their arguments; times are beats on a CC lane and
    note fractions on a curve. */
namespace ExpressionPointEdits
{
/** A moved point keeps this far from a neighbour it may not pass (beats or note fractions). */
constexpr double kNeighbourGap = 0.001;

/** The note's curve a lane shows: 1 pressure, 2 slide, 3 pan; null for any other lane. */
const CurvePointList* shownCurve (const Note& note, int laneKind) noexcept;

/** The value step Snap rounds to: finer as the body grows (0.05 from 300 px, 0.1 from 180 px,
    else 0.25). */
double valueSnapStep (float bodyHeight) noexcept;

/** The value on the nearest step of the body's height, kept within 0..1. */
double snapValue (double value, float bodyHeight) noexcept;

/** The time kept between the neighbours: gap after the previous point and gap before the next,
    where they exist; unchanged when the neighbours leave no room. */
double limitBetweenNeighbours (double time, std::optional<double> previousTime, std::optional<double> nextTime) noexcept;

/** The time shift of a group of selected points, limited so that none comes within the gap of
    an unselected neighbour's press time; no limit when those limits leave no room. */
double limitGroupShift (double shift, const std::vector<double>& pressTimes, const std::set<int>& selected) noexcept;

/** The index of the position nearest to the point and strictly closer than radius (the earlier
    index wins a tie); -1 when none. */
int nearestWithin (const std::vector<juce::Point<float>>& positions, juce::Point<float> p, float radius) noexcept;

/** Whether any position lies within radius (Euclidean, strictly closer). */
bool anyWithin (const std::vector<juce::Point<float>>& positions, juce::Point<float> p, float radius) noexcept;

/** The pull from a point to the pointer in pixels; with Shift only the larger axis is kept. */
juce::Point<float> handlePull (juce::Point<float> point, juce::Point<float> pointer, bool largerAxisOnly) noexcept;

/** Writes a handle pulled to (hx, hy) onto the point: the dragged side only while the pair is
    broken, else the other side mirrored. */
void setPulledHandle (CurvePoint& point, bool isIn, double hx, double hy) noexcept;

/** Resets the point's handles to none, joined. */
void clearHandles (CurvePoint& point) noexcept;

/** Distance from p to the segment a..b (the projection kept on the segment). */
float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept;

/** The indices of the positions inside the lasso's box, its edges included. */
std::set<int> indicesInside (const std::vector<juce::Point<float>>& positions, juce::Rectangle<float> box);

/** "Delete 3 points", "Copy value (64)" and the like: a count with "point" or "points". */
juce::String pointCount (int count);

/** A handle pulled from a point without handles waits until the pointer is this far away. */
constexpr float kPullStartPx = 8.0f;

/** Follows the pointer for a handle drag (a CC lane's or a curve's): a handle drawn out of a bare
    point waits for a clear pull, then takes the side the pointer is on, flipping as it crosses
    the press. False while it still waits. */
template <typename HandleDrag>
bool followHandlePull (HandleDrag& handle, juce::Point<float> pointer) noexcept
{
    if (handle.create && ! handle.pulledClear)
    {
        if (pointer.getDistanceFrom (handle.press) < kPullStartPx)
            return false;

        handle.pulledClear = true;
    }

    if (handle.create)
        handle.isIn = handle.press.x > pointer.x;

    return true;
}
} // namespace ExpressionPointEdits
