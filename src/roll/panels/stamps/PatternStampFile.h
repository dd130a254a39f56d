#pragma once

#include "roll/panels/stamps/PatternStamp.h"

/** The stamp file (".nvkstamp"): one JSON object on one line, UTF-8 without a byte-order mark.

    Top-level keys, in order: "name", "version" (1), "totalBeats", "pitchSpan", "createdDate",
    "tags", "notes". A note: "beatOffset", "pitchOffset", "microPitch" (only when not 0),
    "lengthBeats", "velocity", then "pitchPoints", "pressure", "slide" and "pan" (each only when
    not empty). A pitch point: "t", "p", the four handles "hix", "hiy", "hox", "hoy" when one of
    them is further than 0.0001 from 0 (then "brk": true when they are broken), and "org": 1 for
    the automatic end point. An expression point: "t", "v" and the handles under the same rule. */

/** Writes the stamp to its file through a temporary file moved over it; false when the stamp
    has no file or the write failed (the file is then as it was). */
bool writePatternStampFile (const PatternStamp& stamp);

/** Reads one stamp file. The result always carries the file and the factory flag; it has no
    notes when the file cannot be read, is larger than kMaxStampFileBytes or is not JSON.

    Files come from outside, so every value is brought into range: a number that is not finite
    takes its default, lengths lie in 1/64..65536 beats, starts in 0..65536 beats, pitch offsets
    in 0..127, velocities in 1..127, point times and expression values in 0..1. Bounds are
    computed from the notes, never taken from the file. */
PatternStamp readPatternStampFile (const juce::File& file, bool isFactory);

/** A stamp file larger than this is no stamp this program wrote: it is not read. */
constexpr juce::int64 kMaxStampFileBytes = 16 * 1024 * 1024;
/** The most notes one stamp file gives, and the most curve points of all its notes together;
    the rest of a longer file is left unread. */
constexpr size_t kMaxStampNotes = 10000;
constexpr size_t kMaxStampPoints = 200000;

/** The pressure, slide or pan points as the file's array and back. */
juce::var expressionPointsToJson (const CurvePointList& points);
CurvePointList expressionPointsFromJson (const juce::var& json);
