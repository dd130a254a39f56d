/*
 * Computes a note's pitch curve and span after a ramp is added, then writes them to the store. The
 * calculation works on the saved original alone and touches no store, so it can be repeated with
 * other settings without effects piling up. Point times are fractions of the note's length, so
 * lengthening a note means rescaling its old points. The result goes to writeRampedNote only if
 * one was returned.
 */
#include "roll/commands/RampRule.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "transforms/RampCurve.h"

#include <algorithm>

namespace
{
constexpr double kMinRampBeats = 0.001;
/** Saved points this close to the ramp's edge (in note time) would kink it: they give way. */
constexpr double kEdgeClearance = 0.005;
/** A curve starting or ending within this of the note's edge needs no added end point. */
constexpr double kEndSlack = 0.01;

CurvePoint plainPoint (double time, double value)
{
    return CurvePoint (time, value);
}

double valueAt (const CurvePointList& points, double t)
{
    return points.empty() ? 0.0 : evalPitchCurve (points, t);
}
} // namespace

std::optional<RampedNote> rampPitchPoints (const RampOriginal& original, const RampPlacement& placement,
                                           const CurvePointList& shape, double amp)
{
    const auto& P = original.pitchPoints;
    const double S = original.startBeat;
    const double L = original.lengthBeats;
    // The curve builder takes the full depth, twice amp: amp 1.5 passes 3.
    const double depth = amp * 2.0;
    double T = placement.timeBeats;
    bool extend = placement.extend;

    // The store keeps starts at 0 or later: a longer lead-in would push the note's body late.
    if (extend && ! placement.atEnd)
    {
        // A note at beat 0.1 asked for 0.25 gets a lead-in of 0.1 and then starts at beat 0.
        T = std::min (T, S);

        if (T < kMinRampBeats)
        {
            // At beat 0 there is no room, so the full requested time is restored and laid inside
            // the note.
            extend = false;
            T = placement.timeBeats;
        }
    }

    RampedNote out;
    auto& points = out.pitchPoints;

    if (extend)
    {
        const double N = L + T;

        // Written as a negation so that a NaN length is refused too.
        if (! (N > 0.0) || L < kMinRampBeats)
            return std::nullopt;

        // With L = 1 and T = 0.25, N is 1.25 and k is 0.8: an old point at 0.5 moves to 0.4, still
        // half a beat in.
        const double k = L / N;
        out.startBeat = placement.atEnd ? S : S - T;
        out.lengthBeats = N;

        if (placement.atEnd)
        {
            const double base = valueAt (P, 1.0);

            if (P.empty())
                points.push_back (plainPoint (0.0, 0.0));
            else if (P.front().time > kEndSlack)
                points.push_back (plainPoint (0.0, valueAt (P, 0.0)));

            for (auto p : P)
            {
                p.time *= k;
                // Handle x offsets are in note time as well; left unscaled, the old curve would
                // change shape.
                p.handleInX *= k;
                p.handleOutX *= k;
                points.push_back (p);
            }

            // Pins the old end's pitch where the ramp begins, so the old curve is not bent towards
            // the ramp.
            points.push_back (plainPoint (k, base));

            for (const auto& r : buildRampCurve (shape, depth, T, true, N, base))
                points.push_back (r);
        }
        else
        {
            const double base = valueAt (P, 0.0);
            const double w = T / N;
            points = buildRampCurve (shape, depth, T, false, N, base);

            for (auto p : P)
            {
                // With the same numbers w is 0.2, so 0.5 becomes 0.6, or 0.75 beats after a start
                // that is now 0.25 earlier.
                p.time = k * p.time + w;
                p.handleInX *= k;
                p.handleOutX *= k;
                points.push_back (p);
            }
        }
    }
    else
    {
        if (L < kMinRampBeats || std::min (L, T) < kMinRampBeats)
            return std::nullopt;

        // Capped at 1: a ramp longer than the note covers all of it.
        const double w = std::min (L, T) / L;
        out.startBeat = S;
        out.lengthBeats = L;

        if (placement.atEnd)
        {
            const double base = valueAt (P, 1.0 - w);

            for (const auto& p : P)
                if (p.time < 1.0 - w - kEdgeClearance)
                    points.push_back (p);

            // The start may have no point, or have lost it to the ramp; its original pitch is put
            // back.
            if (points.empty() || points.front().time > kEndSlack)
                points.insert (points.begin(), plainPoint (0.0, valueAt (P, 0.0)));

            for (const auto& r : buildRampCurve (shape, depth, T, true, L, base))
                points.push_back (r);
        }
        else
        {
            const double base = valueAt (P, w);
            points = buildRampCurve (shape, depth, T, false, L, base);

            for (const auto& p : P)
                if (p.time > w + kEdgeClearance)
                    points.push_back (p);

            if (points.empty() || points.back().time < 1.0 - kEndSlack)
                points.push_back (plainPoint (1.0, valueAt (P, 1.0)));
        }
    }

    // Stable, so points sharing a time keep the order they were added in, which matters at the
    // joint.
    std::stable_sort (points.begin(), points.end(),
                      [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
    return out;
}

void writeRampedNote (NoteStore& store, int id, const RampedNote& ramped, bool setSpan)
{
    // The span goes first because the new point times are fractions of the new length.
    if (setSpan)
        store.setNoteSpan (id, ramped.startBeat, ramped.lengthBeats);

    store.setPitchPoints (id, ramped.pitchPoints);
}
