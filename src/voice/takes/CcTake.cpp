#include "voice/CcTake.h"

#include "model/NoteStore.h"
#include "voice/CurveReduction.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The Raw mode keeps every point a take wrote. */
constexpr int kRawMode = 2;
/** Earlier points this close to the take's range count as inside it and go. */
constexpr double kRangeEpsilon = 1.0e-9;
/** A last written point this far before the cover end gets a copy there. */
constexpr double kCoverEndGap = 1.0e-6;
/** A take's lane is reduced over a unit span on a quarter-beat grid with a 0.75-beat span cap. */
constexpr double kReduceGridBeats = 0.25;
constexpr double kReduceSpanLimitBeats = 0.75;

juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}

/** Halves away from zero, as the percentage of the status line rounds. */
int roundHalfAway (double value)
{
    return (int) (value < 0.0 ? -std::floor (-value + 0.5) : std::floor (value + 0.5));
}
} // namespace

void CcTakeState::clearTake()
{
    touched.clear();
    before.clear();
    written.clear();
    cover.clear();
    lastKept.clear();
    coverEnd = -1.0;
}

double ccTakeToleranceScale (double strengthExpr) noexcept
{
    return 0.15 + 0.45 * juce::jlimit (0.0, 1.0, strengthExpr);
}

juce::String ccTake (CcTakeState& state, NoteStore& store, const CcTakeSettings& settings,
                     const std::function<void (const juce::String&)>& breadcrumb)
{
    const auto say = [&] (const juce::String& text) { if (breadcrumb) breadcrumb (text); };

    // Take the take over and leave the state empty, whatever follows.
    const auto touched = std::move (state.touched);
    const auto before = std::move (state.before);
    const auto written = std::move (state.written);
    const double coverEnd = state.coverEnd;
    state.clearTake();

    const auto lanesWithPoints = std::count_if (written.begin(), written.end(),
                                                [] (const auto& entry) { return ! entry.second.empty(); });
    say ("ccTake: lanes=" + juce::String ((int) touched.size()) + " written=" + juce::String ((int) lanesWithPoints)
         + " coverEnd=" + fixed (coverEnd, 3));

    if (touched.empty())
    {
        say ("ccTake: ABORT no lanes");
        return {};
    }

    if (settings.mode == kRawMode)
    {
        say ("ccTake: ABORT mode=Raw");
        return {};
    }

    const double strength = settings.strengthExpr;
    const double scale = ccTakeToleranceScale (strength);
    int totalBefore = 0, totalAfter = 0;
    juce::String reason;

    for (const int laneId : touched)
    {
        bool hasLfos = false;

        if (const auto* lane = store.findCcLane (laneId))
            hasLfos = ! lane->lfos.empty();
        else
            continue;  // deleted while the take ran

        const auto found = written.find (laneId);

        if (found == written.end() || found->second.size() < 2)
        {
            reason = "no written pts";
            say ("  skip: nothing written");
            continue;
        }

        // The take's points in time order; its value holds until the cover end.
        auto points = found->second;
        std::stable_sort (points.begin(), points.end(),
                          [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
        const double first = points.front().time;
        const double last = std::max (coverEnd, points.back().time);

        say ("ccTake: lane " + juce::String (laneId) + " written=" + juce::String ((int) found->second.size())
             + " cover " + fixed (first, 3) + ".." + fixed (last, 3) + " lfo=" + (hasLfos ? "1" : "0"));

        if (points.back().time < last - kCoverEndGap)
        {
            auto held = points.back();
            held.time = last;
            points.push_back (held);
        }

        // The lane's earlier points outside the take stay; inside it the take replaces them.
        CurvePointList keptBefore, keptAfter;

        if (const auto old = before.find (laneId); old != before.end())
            for (const auto& p : old->second)
            {
                if (p.time < first - kRangeEpsilon)
                    keptBefore.push_back (p);
                else if (p.time > last + kRangeEpsilon)
                    keptAfter.push_back (p);
            }

        say ("  kept before=" + juce::String ((int) keptBefore.size()) + " after=" + juce::String ((int) keptAfter.size()));

        const int n = (int) points.size();
        auto reduced = points;
        reduceCurvePoints (reduced, settings.mode, strength, 0.0, 1.0, kReduceGridBeats, hasLfos, false, scale,
                           kReduceSpanLimitBeats);

        // A reducer that leaves less than a line keeps the take as written, in time order: a lane
        // whose points are out of order would play them backwards.
        if (reduced.size() < 2)
            reduced = points;

        const int kept = (int) reduced.size();

        if (kept >= n)
        {
            reason = "reducer kept " + juce::String (kept) + "/" + juce::String (n) + " tol " + fixed (scale, 2)
                   + " str " + fixed (strength, 2);
            say ("  reducer no-op: " + reason);
        }

        CurvePointList lanePoints;
        lanePoints.reserve (keptBefore.size() + reduced.size() + keptAfter.size());
        lanePoints.insert (lanePoints.end(), keptBefore.begin(), keptBefore.end());
        lanePoints.insert (lanePoints.end(), reduced.begin(), reduced.end());
        lanePoints.insert (lanePoints.end(), keptAfter.begin(), keptAfter.end());

        say ("  REDUCED " + juce::String (n) + " -> " + juce::String (kept) + " (tol " + fixed (scale, 2) + ")");
        store.replaceCcLanePoints (laneId, lanePoints);

        totalBefore += n;
        totalAfter += kept;
    }

    if (totalBefore >= 1)
    {
        const int percent = roundHalfAway ((1.0 - (double) totalAfter / (double) totalBefore) * 100.0);
        return "CC take reduced: " + juce::String (totalBefore) + " -> " + juce::String (totalAfter) + " points (-"
             + juce::String (percent) + "%)";
    }

    return "CC take: no reduction (" + (reason.isNotEmpty() ? reason : "lanes " + juce::String ((int) touched.size()))
         + ")";
}
