/*
 * Edits the points of one controller lane: single points by index, or a whole time selection that
 * is found or duplicated first and then dragged. The editing methods hold the mutex from lookup to
 * publish, change the live lane and publish a new snapshot version for the audio thread. LFO
 * anchors are indices into the lane's points, so whatever inserts, erases or sorts points must
 * also correct the anchors before publishing.
 */
#include "model/NoteStore.h"

#include "model/NoteEditHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A hundred times kSelectionTimeTolerance, so a search for one copy cannot match its neighbour.
constexpr double kDuplicateTimeStep = 1e-7;
constexpr double kSelectionTimeTolerance = 1e-9;
constexpr double kMinDragDelta = 1e-12;

/** Lane values live in 0..1; a NaN becomes 0 rather than travelling on to the audio thread. */
double clampLaneValue (double v) noexcept
{
    // NaN fails the first comparison and so falls through to 0.0; std::clamp would hand it back
    // unchanged.
    return v >= 0.0 ? (v <= 1.0 ? v : 1.0) : 0.0;
}

using NoteEditHelpers::isValidIndex;
} // namespace

void NoteStore::removeCcLane (int laneId)
{
    const std::lock_guard<std::mutex> lock (mutex);

    // An unknown id publishes nothing, since a new version makes renderCcLanes send its lane
    // values again.
    if (lanes.removeIf ([laneId] (const CcLane& l) { return l.id == laneId; }) > 0)
        publishLanesWithNewVersion();
}

void NoteStore::insertCcLanePoint (int laneId, double time, double value)
{
    const std::lock_guard<std::mutex> lock (mutex);

    auto* lane = findCcLaneLocked (laneId);

    if (lane == nullptr)
        return;

    auto& points = lane->points;
    // A linear scan, because a single-point drag may have left the live points unsorted, which
    // rules out a binary search. At an equal time the new point goes in front of the existing one.
    const auto at = std::find_if (points.begin(), points.end(), [time] (const CurvePoint& p) { return ! (p.time < time); });
    // Taken before the insert, which invalidates the iterator. Inserting at time 1 into points at
    // 0, 1 and 2 gives index 1, so anchors 1 and 2 become 2 and 3 below.
    const int index = (int) (at - points.begin());
    points.insert (at, CurvePoint (time, clampLaneValue (value)));

    for (auto& lfo : lane->lfos)
    {
        if (lfo.startAnchor >= index) ++lfo.startAnchor;
        if (lfo.endAnchor >= index)   ++lfo.endAnchor;
    }

    publishLanesWithNewVersion();
}

void NoteStore::deleteCcLanePoint (int laneId, int index)
{
    const std::lock_guard<std::mutex> lock (mutex);

    auto* lane = findCcLaneLocked (laneId);

    if (lane == nullptr || ! isValidIndex (index, lane->points))
        return;

    lane->points.erase (lane->points.begin() + index);

    auto& lfos = lane->lfos;
    // An LFO that loses either end goes too. This must come before the shift: after deleting point
    // 2, an anchor on 3 becomes 2 and would then look like the deleted one.
    lfos.erase (std::remove_if (lfos.begin(), lfos.end(),
                                [index] (const CurveLfo& l) { return l.startAnchor == index || l.endAnchor == index; }),
                lfos.end());

    for (auto& lfo : lfos)
    {
        if (lfo.startAnchor > index) --lfo.startAnchor;
        if (lfo.endAnchor > index)   --lfo.endAnchor;
    }

    publishLanesWithNewVersion();
}

void NoteStore::moveCcLanePoint (int laneId, int index, double time, double value)
{
    const std::lock_guard<std::mutex> lock (mutex);

    auto* lane = findCcLaneLocked (laneId);

    if (lane == nullptr || ! isValidIndex (index, lane->points))
        return;

    // The live points stay unsorted so that the roll keeps dragging the same index; the
    // published copy is sorted.
    auto& p = lane->points[(size_t) index];
    p.time = time;
    p.value = clampLaneValue (value);

    publishLanesWithNewVersion();
}

// Both bounds are inclusive. The recorded times are the base from which moveCcLanePoints measures
// its deltas. The lanes are walked here because findCcLaneLocked is not const.
std::vector<CcLanePointSelection> NoteStore::findCcLanePointsInRange (int laneId, double t0, double t1) const
{
    const std::lock_guard<std::mutex> lock (mutex);

    std::vector<CcLanePointSelection> selection;

    for (const auto& lane : lanes)
    {
        if (lane.id != laneId)
            continue;

        for (size_t i = 0; i < lane.points.size(); ++i)
            if (t0 <= lane.points[i].time && lane.points[i].time <= t1)
                selection.push_back ({ (int) i, lane.points[i].time });

        break;
    }

    return selection;
}

std::vector<CcLanePointSelection> NoteStore::duplicateCcLanePointsInRange (int laneId, double t0, double t1)
{
    const std::lock_guard<std::mutex> lock (mutex);

    std::vector<CcLanePointSelection> copies;
    auto* lane = findCcLaneLocked (laneId);

    if (lane == nullptr)
        return copies;

    auto& points = lane->points;
    // Fixed before the loop, which appends to the same list; otherwise copies inside the range
    // would be copied again.
    const auto originalCount = points.size();

    for (size_t i = 0; i < originalCount; ++i)
    {
        if (! (t0 <= points[i].time && points[i].time <= t1))
            continue;

        // Each copy sits a hair after its source and after earlier copies, so a later
        // time-based search tells them apart.
        auto copy = points[i];
        // Two sources both at 1.0 give copies at 1.0000001 and 1.0000002.
        copy.time += (double) (copies.size() + 1) * kDuplicateTimeStep;
        // Appending keeps existing indices and LFO anchors valid; the live list stays unsorted
        // until a later sort.
        points.push_back (copy);
        copies.push_back ({ (int) points.size() - 1, copy.time });
    }

    if (! copies.empty())
        publishLanesWithNewVersion();

    return copies;
}

// Both deltas count from the recorded time, not from the last step. A record at 4.0 with deltas
// 0.5 and 0.75 is looked for at 4.5 and put at 4.75. Points are matched by time, as the sort below
// can change their indices.
void NoteStore::moveCcLanePoints (int laneId, const std::vector<CcLanePointSelection>& selection,
                                  double previousDelta, double newDelta)
{
    const std::lock_guard<std::mutex> lock (mutex);

    auto* lane = findCcLaneLocked (laneId);

    if (lane == nullptr)
        return;

    auto& points = lane->points;
    std::vector<bool> moved (points.size(), false);

    for (const auto& record : selection)
    {
        const double wanted = record.time + previousDelta;

        // A point already moved in this step is not found again: with points one drag step apart,
        // the second record would otherwise pick up the first record's point and swap values.
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (! moved[i] && std::abs (points[i].time - wanted) <= kSelectionTimeTolerance)
            {
                points[i].time = std::max (record.time + newDelta, 0.0);
                moved[i] = true;
                break;
            }
        }
    }

    // Sorting through a permutation keeps every LFO anchor on the point it names.
    if (const auto oldToNew = lane->sortPointsByTime(); ! oldToNew.empty())
    {
        lane->remapLfoAnchors (oldToNew);

        // The flags still follow the old order while the anchors now use the new one. With
        // oldToNew {1, 0}, flags {true, false} become {false, true}.
        std::vector<bool> movedAfterSort (moved.size(), false);

        for (size_t i = 0; i < moved.size(); ++i)
            movedAfterSort[(size_t) oldToNew[i]] = moved[i];

        moved = std::move (movedAfterSort);
    }

    // LFO times already carry the earlier steps, so they take just the difference, 0.25 in the
    // example above.
    const double delta = newDelta - previousDelta;

    if (std::abs (delta) > kMinDragDelta)
    {
        // An anchor can be -1, which appendCcLanePoints sets when it names no point.
        const auto isMovedAnchor = [&] (int anchor) { return isValidIndex (anchor, points) && moved[(size_t) anchor]; };

        for (auto& lfo : lane->lfos)
        {
            const bool startMoves = isMovedAnchor (lfo.startAnchor);
            const bool endMoves = isMovedAnchor (lfo.endAnchor);

            if (! startMoves && ! endMoves)
                continue;

            if (startMoves) lfo.startT = std::max (lfo.startT + delta, 0.0);
            if (endMoves)   lfo.endT = std::max (lfo.endT + delta, 0.0);

            for (auto& p : lfo.generatedPoints)
                p.time = std::max (p.time + delta, 0.0);
        }
    }

    publishLanesWithNewVersion();
}

void NoteStore::setCcLaneString (int laneId, const juce::String& label)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (auto* lane = findCcLaneLocked (laneId))
    {
        lane->label = label;
        publishLanesWithNewVersion();
    }
}
