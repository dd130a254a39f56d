#include "model/NoteStore.h"

#include "model/NoteEditHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace
{
constexpr int kMaxPitchBendValue = 16383;
constexpr int kMaxControllerValue = 127;
constexpr double kParameterScale = 1000.0;

/** A lane value as the number its kind sends (the whole part of v x scale + 0.5). */
int quantiseLaneValue (int ccNumber, double v) noexcept
{
    // A default value read from a damaged sketch must not reach an undefined conversion.
    if (! std::isfinite (v))
        v = 0.0;

    if (ccNumber <= CcLane::kParameterBase)
    {
        constexpr double lo = (double) std::numeric_limits<int>::min();
        constexpr double hi = (double) std::numeric_limits<int>::max();
        return (int) std::trunc (std::clamp (v * kParameterScale + 0.5, lo, hi));
    }

    if (ccNumber == CcLane::kPitchBend)
        return (int) std::clamp (std::trunc (v * kMaxPitchBendValue + 0.5), 0.0, (double) kMaxPitchBendValue);

    return (int) std::clamp (std::trunc (v * kMaxControllerValue + 0.5), 0.0, (double) kMaxControllerValue);
}
} // namespace

//==================================================================================================
CcLane* NoteStore::findCcLaneLocked (int id)
{
    // Lanes are few and their ids need not rise in list order (a loaded sketch keeps its own).
    for (size_t i = 0; i < lanes.size(); ++i)
        if (lanes[i].id == id)
            return &lanes.edit (i);

    return nullptr;
}

void NoteStore::publishLanesWithNewVersion()
{
    publishCcLaneSnapshot (laneVersion.fetch_add (1) + 1);
}

void NoteStore::publishCcLaneSnapshot (std::uint64_t newVersion)
{
    auto snapshot = std::make_unique<CcLaneSnapshot>();
    snapshot->version = newVersion;
    snapshot->lanes = lanes;

    // Single-point drags leave the live points out of order on purpose (the roll keeps dragging
    // the same index); the audio thread's binary search needs them in order, so such a lane is
    // published as a sorted copy while the live record stays as it is.
    for (size_t i = 0; i < snapshot->lanes.size(); ++i)
        if (! snapshot->lanes[i].arePointsSorted())
            snapshot->lanes.edit (i).sortPoints();

    laneSnapshots.publish (std::move (snapshot));
    lanesDirty = false;
}

void NoteStore::freeRetiredCcLaneSnapshots()
{
    laneSnapshots.freeRetiredSnapshots();
}

//==================================================================================================
int NoteStore::addCcLane (int ccNumber, const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (mutex);

    CcLane lane;
    lane.id = nextLaneId++;
    lane.ccNumber = ccNumber;
    lane.name = name;
    lane.colour = kCcLanePalette[lanes.size() % kCcLanePalette.size()];

    const int id = lane.id;
    lanes.push_back (std::move (lane));

    publishLanesWithNewVersion();
    return id;
}

void NoteStore::replaceCcLanes (std::vector<CcLane> newLanes)
{
    const std::lock_guard<std::mutex> lock (mutex);

    lanes = CcLaneList (std::move (newLanes));

    for (const auto& lane : lanes)
        if (lane.id < std::numeric_limits<int>::max())
            nextLaneId = std::max (nextLaneId, lane.id + 1);

    publishLanesWithNewVersion();
}

std::vector<CcLane> NoteStore::copyCcLanes() const
{
    return shareCcLanes().toValues();
}

CcLaneList NoteStore::shareCcLanes() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return lanes;
}

CcLane* NoteStore::findCcLane (int id)
{
    const std::lock_guard<std::mutex> lock (mutex);

    auto* lane = findCcLaneLocked (id);

    if (lane != nullptr)
    {
        lanesDirty = true;
        laneVersion.fetch_add (1);
    }

    return lane;
}

void NoteStore::appendCcLanePoints (int id, const CurvePointList& newPoints)
{
    if (newPoints.empty())
        return;

    const std::lock_guard<std::mutex> lock (mutex);

    auto* lane = findCcLaneLocked (id);

    if (lane == nullptr)
        return;

    const auto oldCount = lane->points.size();

    // An anchor that names no point now must not start naming an appended one.
    for (auto& lfo : lane->lfos)
        for (auto* anchor : { &lfo.startAnchor, &lfo.endAnchor })
            if (*anchor < 0 || (size_t) *anchor >= oldCount)
                *anchor = -1;

    lane->points.insert (lane->points.end(), newPoints.begin(), newPoints.end());

    // A stable sort keeps old points before new ones at equal times; anchors follow their points
    // through the permutation, and only anchors that named an existing point are moved.
    auto oldToNew = lane->sortPointsByTime();

    if (! oldToNew.empty())
    {
        oldToNew.resize (oldCount);
        lane->remapLfoAnchors (oldToNew);
    }

    publishLanesWithNewVersion();
}

void NoteStore::replaceCcLanePoints (int id, const CurvePointList& newPoints)
{
    const std::lock_guard<std::mutex> lock (mutex);

    auto* lane = findCcLaneLocked (id);

    if (lane == nullptr)
        return;

    const auto anchorInNewPoints = [&] (int anchor)
    {
        if (newPoints.empty() || anchor < 0 || (size_t) anchor >= lane->points.size())
            return -1;

        return NoteEditHelpers::findPointAtTime (newPoints, lane->points[(size_t) anchor].time);
    };

    for (int i = (int) lane->lfos.size(); --i >= 0;)
    {
        auto& lfo = lane->lfos[(size_t) i];
        const int s = anchorInNewPoints (lfo.startAnchor);
        const int e = anchorInNewPoints (lfo.endAnchor);

        if (s >= 0 && e >= 0)
        {
            lfo.startAnchor = s;
            lfo.endAnchor = e;
        }
        else
        {
            lane->lfos.erase (lane->lfos.begin() + i);
        }
    }

    lane->points = newPoints;
    publishLanesWithNewVersion();
}

//==================================================================================================
int NoteStore::renderCcLanes (const double* controlBeats, const int* controlSampleOffsets, int numControlPoints,
                              CcLaneEvent* events, int* eventSampleOffsets) noexcept
{
    // audio thread: no allocation, no waiting
    const CcLaneSnapshot* const snapshot = laneSnapshots.acquire();
    int eventCount = 0;

    const bool canWrite = controlBeats != nullptr && controlSampleOffsets != nullptr && numControlPoints > 0
                       && events != nullptr && eventSampleOffsets != nullptr;

    if (canWrite && ! snapshot->lanes.empty())
    {
        const auto& snapshotLanes = snapshot->lanes;

        // Any lane change makes every lane send its value again once.
        if (snapshot->version != laneCacheVersion)
        {
            laneCacheVersion = snapshot->version;
            laneCacheCount = std::min<std::uint64_t> (snapshotLanes.size(), (std::uint64_t) kLaneCacheSize);

            for (size_t k = 0; k < laneCacheCount; ++k)
                laneValueCache[k] = { snapshotLanes[k].id, -1 };
        }

        const auto laneCount = (size_t) std::min<std::uint64_t> (laneCacheCount, snapshotLanes.size());

        for (int j = 0; j < numControlPoints; ++j)
        {
            for (size_t k = 0; k < laneCount; ++k)
            {
                const auto& lane = snapshotLanes[k];
                const int value = quantiseLaneValue (lane.ccNumber, lane.valueAt (controlBeats[j]));
                auto& entry = laneValueCache[k];

                if (value != entry.lastSentValue && eventCount < kMaxCcLaneEvents)
                {
                    entry.lastSentValue = value;
                    events[eventCount] = { lane.ccNumber, lane.channel, value };
                    eventSampleOffsets[eventCount] = controlSampleOffsets[j];
                    ++eventCount;
                }
            }
        }
    }

    laneSnapshots.release();
    return eventCount;
}

void NoteStore::resetCcLaneCache() noexcept
{
    // audio thread: no allocation, no waiting
    for (size_t k = 0; k < laneCacheCount && k < laneValueCache.size(); ++k)
        laneValueCache[k].lastSentValue = -1;
}
