/*
 * Builds a stack of detuned copies of one note. The offsets are worked out first, then each one
 * gets its own copy of the source, whose pitch curve is raised either flat or scaled by a depth
 * envelope, and whose pitch LFOs move by the offset. The source is only read, so a caller can
 * rebuild the stack from it after each change.
 */
#include "transforms/UnisonStack.h"

#include "model/CurveEval.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kMinDetune = 0.0001;
constexpr double kMinOffset = 0.0001;
/** Envelope points this close to the note's ends add nothing: the ends already carry a value. */
constexpr double kEdgeTolerance = 0.001;
/** An existing point this close in time already shapes the curve there. */
constexpr double kNearPoint = 0.005;

double clampUnit (double v) noexcept
{
    return std::clamp (v, 0.0, 1.0);
}

bool hasHandles (const CurvePoint& p) noexcept
{
    return p.handleInX != 0.0 || p.handleInY != 0.0 || p.handleOutX != 0.0 || p.handleOutY != 0.0;
}

/** An envelope point carried onto a voice's curve at the given value: its handles in time kept,
    in value scaled by the offset. */
CurvePoint envelopePointAt (const CurvePoint& e, double value, double offset)
{
    CurvePoint p (e.time, value);

    if (hasHandles (e))
    {
        p.handleInX = e.handleInX;
        p.handleInY = e.handleInY * offset;
        p.handleOutX = e.handleOutX;
        p.handleOutY = e.handleOutY * offset;
        p.handlesBroken = e.handlesBroken;
    }

    return p;
}

// A curve without points has nothing to raise, so it becomes a flat line at the offset from the
// note's start (0) to its end (1).
void detuneFlat (Note& voice, double offset)
{
    if (voice.pitchPoints.empty())
    {
        voice.pitchPoints = { CurvePoint (0.0, offset), CurvePoint (1.0, offset) };
        return;
    }

    for (auto& p : voice.pitchPoints)
        p.value += offset;
}

void detuneByEnvelope (Note& voice, const Note& source, double offset, const CurvePointList& envelope)
{
    auto& points = voice.pitchPoints;

    // With no curve of its own, the voice takes the envelope's shape: an envelope value of 0.5 at
    // offset -2 becomes a point at -1.
    if (points.empty())
    {
        for (const auto& e : envelope)
            points.push_back (envelopePointAt (e, clampUnit (e.value) * offset, offset));

        return;
    }

    for (auto& p : points)
        p.value += clampUnit (evalPitchCurve (envelope, p.time)) * offset;

    for (const auto& e : envelope)
    {
        if (e.time <= kEdgeTolerance || e.time >= 1.0 - kEdgeTolerance)
            continue;

        // The search runs over the growing list, so it also sees points added by earlier turns of
        // this loop.
        const bool crowded = std::any_of (points.begin(), points.end(),
                                          [&e] (const CurvePoint& p) { return std::abs (p.time - e.time) <= kNearPoint; });

        // The height is read from the source's curve, since the voice's points are already raised
        // and would count the offset twice.
        if (! crowded)
            points.push_back (envelopePointAt (e, evalPitchCurve (source.pitchPoints, e.time) + clampUnit (e.value) * offset,
                                               offset));
    }

    // New points were appended at the end, so the list has to be put back in time order.
    std::stable_sort (points.begin(), points.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
}
} // namespace

std::vector<double> makeUnisonDetuneOffsets (int voices, double width)
{
    std::vector<double> offsets;

    if (voices < 2)
        return offsets;

    offsets.reserve ((size_t) voices);

    if (voices % 2 == 1)
    {
        // Five voices at width 2 give c = 2 and the offsets -2, -1, 0, 1, 2.
        const int c = (voices - 1) / 2;

        for (int k = c; k >= 1; --k)
            offsets.push_back (-((double) k / c) * width);

        offsets.push_back (0.0);

        for (int k = 1; k <= c; ++k)
            offsets.push_back (((double) k / c) * width);
    }
    else
    {
        // Four voices at width 1 give half = 2 and the offsets -1, -1/3, 1/3, 1: equal steps of
        // 2/3 that pass over 0.
        const int half = voices / 2;

        for (int k = half; k >= 1; --k)
            offsets.push_back (-((2.0 * k - 1.0) / (voices - 1)) * width);

        for (int k = 1; k <= half; ++k)
            offsets.push_back (((2.0 * k - 1.0) / (voices - 1)) * width);
    }

    return offsets;
}

std::vector<Note> buildUnisonStack (const Note& source, int voices, double detuneSemitones, const CurvePointList& envelope)
{
    std::vector<Note> stack;

    if (voices < 2 || detuneSemitones < kMinDetune)
        return stack;

    for (const double offset : makeUnisonDetuneOffsets (voices, detuneSemitones))
    {
        Note voice = source;

        // The middle voice of an odd count has offset 0, which no envelope can change, so it takes
        // the flat path and gains no envelope points.
        if (envelope.empty() || std::abs (offset) < kMinOffset)
            detuneFlat (voice, offset);
        else
            detuneByEnvelope (voice, source, offset, envelope);

        // A pitch LFO rides on the curve: it moves with its voice.
        for (auto& lfo : voice.pitchLfos)
        {
            for (auto& p : lfo.generatedPoints)
                p.value += offset;

            lfo.startValue += offset;
            lfo.endValue += offset;
        }

        stack.push_back (std::move (voice));
    }

    return stack;
}
