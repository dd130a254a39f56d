#pragma once

#include <optional>

/** Where the written sketch and the song end, in beats from the loop start: the rules the roll
    draws and loops by, and the processor plays by. Plain functions, so that the processor derives
    the same end from a loaded document whether or not a window is open. */
namespace SongEnd
{
/** The value of the song end while the end marker is switched off: the song has no end. */
constexpr double kUnboundedSongEnd = 999999.0;

/** What decides where the written sketch and the song end. */
struct Inputs
{
    double beatsPerBar = 4.0;
    bool hasManualLoopEnd = false;
    double manualLoopEndBeat = -1.0;
    bool loopMarkerGhosted = true;
    /** The roll plays while a MIDI recording is armed or a Perform take records. */
    bool playingWhileRecording = false;
    double playRangeEndBeat = 0.0;
};

/** An explicit end when set, else 4 bars for an empty sketch, else the last note end (none for
    an empty sketch) rounded up to a whole bar. */
double sketchEndBeat (std::optional<double> latestNoteEnd, const Inputs& in) noexcept;

/** Unbounded while the end marker is off; else the explicit end, the play range's end while
    recording, or the sketch end. */
double songEndBeat (std::optional<double> latestNoteEnd, const Inputs& in) noexcept;
} // namespace SongEnd
