#pragma once

#include "model/CurvePoint.h"
#include "model/Note.h"

#include <cstdint>
#include <vector>

// Reducing curves to fewer points while keeping their shape: a Ramer-Douglas-Peucker core and
// reductions to a requested point count. All functions are pure; they return new lists.

/** One point of a reduction, in the curve's own units (time or normalised position, value or
    semitones); distances are measured in these units as they stand. */
struct RdpSample
{
    double x = 0.0;
    double y = 0.0;
};

/** One kept flag per sample, 32 to a word. */
using RdpKeptFlags = std::vector<std::uint32_t>;

/** The indices of the samples kept for a tolerance, ascending; the first and last always. */
std::vector<int> rdpSimplify (const std::vector<RdpSample>& samples, double epsilon);

/** How many samples rdpSimplify would keep, without building the list. */
int rdpCountKept (const std::vector<RdpSample>& samples, double epsilon);

/** Sets the flags of the samples kept strictly between first and last: the farthest sample from
    the segment first..last is kept when it lies more than epsilon away, and both sides are
    reduced again. Of equally far samples the first is kept. */
void rdpMarkKept (const std::vector<RdpSample>& samples, int first, int last, double epsilon,
                  RdpKeptFlags& kept);

/** Some of the points themselves, normally as many as the target (at least 2), with their
    handles cleared; a copy when the target is at least the number of points. */
CurvePointList simplifyPointsToCount (const CurvePointList& points, int target);

/** A new pitch curve of about target points (at least 2) fitted to the note's sounding pitch
    (LFO waves included), with smooth Bezier handles; a copy of the pitch points when the target
    is at least their number. */
CurvePointList simplifyNotePitchToCount (const Note& note, int target);

/** The same fit over the part of the pitch curve from spanStart to spanStart + spanLength
    (normalised note time); returns the points of that span only. */
CurvePointList simplifyPitchSpanToCount (const Note& note, double spanStart, double spanLength, int target);
