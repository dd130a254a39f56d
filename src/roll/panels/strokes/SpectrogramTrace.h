#pragma once

#include "model/Note.h"
#include "voice/SpectralScan.h"

#include <functional>
#include <vector>

/** The steps that turn a trace over the spectrogram into one note, as plain functions: the
    segments found along the path merged into one, the merged curve thinned by the Trace
    Smoothing and its times pulled towards the grid by the Trace Quantize. */
namespace SpectrogramTrace
{
/** Lengths never fall under this; a quantized one that would becomes kFallbackBeats. */
constexpr double kShortestBeats = 0.01;
constexpr double kFallbackBeats = 0.25;
/** Smoothing and Quantize at or under this leave the note as traced. */
constexpr float kAmountFloor = 0.001f;

/** One segment from the first's note, start, velocity and confidence to the latest end; every
    point of every segment kept, in time order, relative to that note. Segments need not be
    sorted; there must be at least one. */
AudioScanSegment mergeSegments (std::vector<AudioScanSegment> segments);

/** Keeps the first and last points and every point further than 2 x smoothing semitones from the
    line between the last kept point and the point after it; smoothing at the floor keeps all. */
CurvePointList thinPoints (const CurvePointList& points, float smoothing);

/** The note's start and length moved a fraction quantize of the way to the snapped start and end
    (snap: the roll's snapping, which leaves a beat alone while snapping is off); a snapped end not
    after the snapped start lies a snapped quarter beat after it; a length under kShortestBeats
    becomes kFallbackBeats. */
void quantize (Note& note, float quantize, const std::function<double (double)>& snap);
} // namespace SpectrogramTrace
