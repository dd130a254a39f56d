#pragma once

#include <optional>

/** The play heads' positions as plain functions: the host's position on the sketch's timeline and
    where a polyphonic trigger voice stands. PianoRollEditor::paintPlayhead draws them. */
namespace RollPlayheads
{
/** The host's position as a sketch beat: the sketch's beat 0 lies at the loop start bar of the
    host's timeline. */
double hostSketchBeat (double hostPositionBeats, double beatsPerBar, double loopStartBar) noexcept;

/** A looping voice sits at its loop end this long before it jumps back. */
constexpr double kLoopHoldBeats = 0.08;

/** One polyphonic trigger voice as the processor publishes it. */
struct Voice
{
    /** The roll's play-head beat when the voice started. */
    double startBeat = 0.0;
    double cueStartBeat = 0.0;
    /** 0 or less: the voice does not loop. */
    double loopLength = 0.0;
    /** Where a loop goes back to, in beats from the cue's start. */
    double loopBackOffset = 0.0;
};

/** The beat the voice has reached at the roll's play-head beat; none before it started, past its
    loop end unless loops run while held, or outside 0..timelineLength. A loop runs to its end,
    holds there kLoopHoldBeats, then runs on from the loop-back point plus that hold. */
std::optional<double> voicePosition (const Voice& voice, double playheadBeat, bool loopWhileHeld,
                                     double timelineLength) noexcept;

/** The thickness of the dashed marker lines for a play-head thickness. */
inline float dashedLineThickness (float playheadThickness) noexcept
{
    return playheadThickness * 0.75f > 1.0f ? playheadThickness * 0.75f : 1.0f;
}
} // namespace RollPlayheads
