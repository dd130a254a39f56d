#include "roll/view/notes/ChopPreview.h"

#include "model/ClampToInt.h"
#include "model/CurveEval.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr double kMinEdge = 0.001;            // a lead-in or tail shorter than this is not shown
constexpr double kMinSlice = 0.001;           // nor a slice whose sounding part is shorter
constexpr double kMinRange = 0.001;           // a chop range this short places every slice at its middle
constexpr int kMinCurveSamples = 16;
constexpr int kMaxCurveSamples = 1024;
constexpr double kSamplesPerLength = 128.0;
constexpr double kSamplesPerCycle = 16.0;
constexpr double kMinLfoSpan = 1e-6;

struct Slice
{
    double start = 0.0;
    double end = 0.0;
};

void slicesOf (const ChopSettings& chop, std::vector<Slice>& slices)
{
    const double rs = chop.rangeStart, range = chop.rangeEnd - chop.rangeStart;
    slices.clear();

    if (chop.mode >= 1 && ! chop.rhythmRanges.empty())
    {
        for (const auto& r : chop.rhythmRanges)
            slices.push_back ({ rs + r.start * range, rs + r.end * range });
    }
    else if (chop.slicePositions.size() >= 2)
    {
        for (size_t k = 0; k + 1 < chop.slicePositions.size(); ++k)
            slices.push_back ({ rs + chop.slicePositions[k] * range, rs + chop.slicePositions[k + 1] * range });
    }
}

/** Makes `part` a part of the chopped note: its look and pitch, no id, curves, LFOs or chop of
    its own. The part's pitch points and gradient stops keep the storage they had. */
void makePart (const Note& note, double startFraction, double lengthFraction, int velocity, Note& part)
{
    auto points = std::move (part.pitchPoints);
    auto stops = std::move (part.gradientStops);
    part = Note();
    points.clear();
    stops.assign (note.gradientStops.begin(), note.gradientStops.end());
    part.pitchPoints = std::move (points);
    part.gradientStops = std::move (stops);

    part.noteNumber = note.noteNumber;
    part.microPitch = note.microPitch;
    part.startBeat = note.startBeat + startFraction * note.lengthBeats;
    part.lengthBeats = lengthFraction * note.lengthBeats;
    part.velocity = velocity;
    part.ghosted = note.ghosted;
    part.opacity = note.opacity;
    part.hasCustomColours = note.hasCustomColours;
    part.colourA = note.colourA;
    part.colourB = note.colourB;
    part.hasPointColour = note.hasPointColour;
    part.pointColour = note.pointColour;
    part.lineWidth = note.lineWidth;
    part.exprColourMode = note.exprColourMode;
    part.exprGradient = note.exprGradient;
    part.exprCcLane = note.exprCcLane;
}

/** The entry's next part, reusing one cut before when there is one. */
Note& nextPart (ChopPreviewEntry& entry, size_t& count)
{
    if (count == entry.parts.size())
        entry.parts.emplace_back();

    return entry.parts[count++];
}

/** The part's pitch curve: the chopped note's curve, LFOs included, sampled at `samples` steps
    over from..from + span of the note. */
void samplePartCurve (const Note& note, Note& part, double from, double span, int samples)
{
    part.pitchPoints.reserve ((size_t) samples + 1);

    for (int i = 0; i <= samples; ++i)
    {
        const double f = (double) i / samples;
        part.pitchPoints.emplace_back (f, note.pitchOffsetAtNormalised (std::clamp (from + span * f, 0.0, 1.0)));
    }
}
} // namespace

int chopCurveSampleCount (const Note& note, double span) noexcept
{
    double fastest = 0.0;

    for (const auto& lfo : note.pitchLfos)
        if (! lfo.generatedPoints.empty())
            fastest = std::max (fastest, lfo.cycles / std::max (lfo.endT - lfo.startT, kMinLfoSpan));

    int count = std::max (kMinCurveSamples, clampToInt (span * kSamplesPerLength, 0, kMaxCurveSamples));

    if (fastest > 0.0)
        count = std::max (count, clampToInt (std::ceil (fastest * span * kSamplesPerCycle), 0, kMaxCurveSamples));

    return std::clamp (count, kMinCurveSamples, kMaxCurveSamples);
}

void buildChopPreviewEntry (const Note& note, ChopPreviewEntry& entry)
{
    entry.built = false;
    size_t count = 0;

    const auto& chop = note.chop;
    // Kept from note to note: a preview step cuts thousands.
    thread_local std::vector<Slice> slices;
    slicesOf (chop, slices);

    if (slices.empty())
    {
        entry.parts.clear();
        return;
    }

    const double rs = chop.rangeStart, re = chop.rangeEnd;
    const bool hasCurve = ! note.pitchPoints.empty() || ! note.pitchLfos.empty();

    if (rs > kMinEdge)
    {
        auto& part = nextPart (entry, count);
        makePart (note, 0.0, rs, note.velocity, part);

        if (hasCurve)
            samplePartCurve (note, part, 0.0, rs, chopCurveSampleCount (note, rs));
    }

    for (const auto& slice : slices)
    {
        const double position = re - rs > kMinRange ? ((slice.start + slice.end) / 2.0 - rs) / (re - rs) : 0.5;
        const double length = (1.0 - chop.gapAt (position)) * (slice.end - slice.start);

        if (length < kMinSlice)
            continue;

        int velocity = note.velocity;

        // A velocity curve at 0 still sounds the slice, at the quietest velocity.
        if (! chop.velocityPoints.empty())
        {
            const double factor = std::clamp (evaluatePitchPointCurve (chop.velocityPoints, position), 0.0, 1.0);
            velocity = std::clamp ((int) std::lround (note.velocity * factor), 1, 127);
        }

        auto& part = nextPart (entry, count);
        makePart (note, slice.start, length, velocity, part);

        if (hasCurve)
        {
            if (chop.followCurve)
            {
                samplePartCurve (note, part, slice.start, length, chopCurveSampleCount (note, length));
            }
            else
            {
                // A slice that does not follow the curve glides straight across it.
                part.pitchPoints.emplace_back (0.0, note.pitchOffsetAtNormalised (std::clamp (slice.start, 0.0, 1.0)));
                part.pitchPoints.emplace_back (1.0, note.pitchOffsetAtNormalised (std::clamp (slice.start + length, 0.0, 1.0)));
            }
        }
    }

    if (re < 1.0 - kMinEdge)
    {
        auto& part = nextPart (entry, count);
        makePart (note, re, 1.0 - re, note.velocity, part);

        if (hasCurve)
            samplePartCurve (note, part, re, 1.0 - re, chopCurveSampleCount (note, 1.0 - re));
    }

    entry.parts.erase (entry.parts.begin() + (std::ptrdiff_t) count, entry.parts.end());
    entry.built = true;
}
