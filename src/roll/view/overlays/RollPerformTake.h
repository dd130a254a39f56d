#pragma once

#include <optional>

/** The Perform tool's take as plain functions: the pitch under the mouse, where a take ends at
    the play position's wrap and the values it sends live on channel 16. */
namespace RollPerformTake
{
/** The fractional pitch under y: a row's own pitch exactly at its centre, rising continuously
    upwards; above the top row and below the bottom one the outermost rows continue. */
double pitchUnderY (float y, float gridTop, float rowHeight, float scrollY) noexcept;

/** Where a take that wrapped after its last sample at lastBeat is extended to: a finite song end,
    else the end of the range being played when above 0; none when neither lies after lastBeat. A
    take is never stretched towards an unbounded song end. */
std::optional<double> takeEndBeat (double songEndBeat, double playRangeEndBeat, double lastBeat) noexcept;

/** The 14-bit bend 0..16383 of a pitch over the sounding preview note (8192: none). */
int bendValue (double pitch, int noteNumber, double bendUnitsPerSemitone) noexcept;

/** An expression value 0..1 as a 7-bit controller value, truncated. */
int expressionValue (double value) noexcept;
} // namespace RollPerformTake
