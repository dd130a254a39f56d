#pragma once

#include "model/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

class NoteStore;

/** A CC take: controller events of armed lanes becoming points of those lanes while the take
    records, one undo step per take, and what ccTake needs to reduce them when it closes. */
struct CcTakeState
{
    bool active = false;
    /** The lane version the (controller, channel) map was built at. */
    std::uint64_t laneVersion = UINT64_MAX;
    std::map<std::pair<int, int>, int> laneOf;
    /** Per lane: the last point kept (beat, value), for thinning. */
    std::map<int, std::pair<double, double>> lastKept;
    /** Lanes the take wrote to, in ascending id order. */
    std::set<int> touched;
    /** Per lane: its points from before the take, saved when the take first touched it. */
    std::map<int, CurvePointList> before;
    /** Per lane: every point the take wrote, in arrival order (times in beats). */
    std::map<int, CurvePointList> written;
    /** Per lane: the lowest and highest beat the take wrote. */
    std::map<int, std::pair<double, double>> cover;
    /** The highest transport beat seen while recording; -1 when none. */
    double coverEnd = -1.0;
    /** Ticks without recording and without new points. */
    int idleTicks = 0;
    bool wasRecording = false;

    /** Forgets the take's points and ranges (the lane map stays valid). */
    void clearTake();
};

/** What ccTake reads of the recording preferences. */
struct CcTakeSettings
{
    /** 0 Musical, 1 Geometric, 2 Raw (no reduction). */
    int mode = 0;
    double strengthExpr = 0.5;
};

/** The tolerance scale a take's lanes are reduced with: 0.15 at strength 0, 0.60 at 1. */
double ccTakeToleranceScale (double strengthExpr) noexcept;

/** Closes a CC take: every touched lane keeps its earlier points outside the take's range and
    gets the take's points, thinned with the expression settings, in between; a lane whose take
    wrote fewer than two points, and a lane deleted meanwhile, are left alone. The state is
    consumed and cleared whatever happens. Each step is told to the breadcrumb.

    Returns the status line to show (empty for an empty take or the Raw mode, which show none). */
juce::String ccTake (CcTakeState& state, NoteStore& store, const CcTakeSettings& settings,
                     const std::function<void (const juce::String&)>& breadcrumb);
