#pragma once

#include "model/CurvePoint.h"

#include <vector>

/** The chop of one note: how playback cuts the note's range into a rhythm of shorter notes. */
struct ChopSettings
{
    /** One slice given as an explicit range, 0..1 of the chop range. */
    struct RhythmRange
    {
        double start = 0.0;
        double end = 0.0;
    };

    int mode = 0;
    int sliceCount = 4;
    double gap = 0.1;
    bool followCurve = true;
    CurvePointList shapePoints;
    CurvePointList velocityPoints;
    CurvePointList gapPoints;
    std::vector<double> slicePositions;
    std::vector<RhythmRange> rhythmRanges;
    double rhythmLength = 4.0;
    double rhythmRate = 1.0;
    double rangeStart = 0.0;
    double rangeEnd = 1.0;
    int rangeStartAnchor = -1;
    int rangeEndAnchor = -1;

    ChopSettings() = default;
    ChopSettings (const ChopSettings&) = default;
    ChopSettings& operator= (const ChopSettings&) = default;
    ChopSettings (ChopSettings&& other) noexcept;
    ChopSettings& operator= (ChopSettings&& other) noexcept;

    /** The silent fraction at the end of a slice at this position (0..1 of the chop range):
        `gap` scaled by the gap curve read as straight segments. */
    double gapAt (double position) const noexcept;

    /** The velocity of a slice at this position (0..1 of the chop range): the source velocity
        scaled by the velocity curve read as straight segments (a segment of 1e-4 or less gives its
        first value, a position no segment holds gives 1), rounded and kept in 1..127 so that a
        slice is never silenced. Without velocity points, the source velocity. */
    int sliceVelocityAt (int sourceVelocity, double position) const noexcept;

    /** Calls fn (start, end) for every slice playback cuts, as fractions 0..1 of the chop range:
        the rhythm's ranges in a rhythm mode that has any, else the spans between consecutive
        slice positions (none with fewer than two). */
    template <typename Fn>
    void forEachSlice (Fn&& fn) const
    {
        if (mode >= 1 && ! rhythmRanges.empty())
        {
            for (const auto& range : rhythmRanges)
                fn (range.start, range.end);

            return;
        }

        for (size_t k = 0; k + 1 < slicePositions.size(); ++k)
            fn (slicePositions[k], slicePositions[k + 1]);
    }

    /** Maps the chop range through a change of the note's span (new time = (time - offset) x scale,
        clamped to 0..1) when neither end is pinned to a pitch point; a pinned range follows its
        points through Note::refitLfosToAnchors instead. The caller checks that the note is chopped. */
    void rescaleRange (double offset, double scale) noexcept;
};
