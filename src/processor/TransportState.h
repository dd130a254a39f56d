#pragma once

#include "processor/TimeSignature.h"

#include <atomic>

/** The transport values the message thread and the audio thread share: the time signature, the
    own transport and its requests, the loop settings the editor mirrors from the roll, and what
    the audio block publishes about the host.

    Every field the two threads both touch is an atomic. The message thread starts and stops the
    own transport only through togglePlayback and stopPlayback, which write the start beat before
    the running flag so the audio thread never sees a start without its beat.
*/
struct TransportState
{
    //==============================================================================
    // Time signature

    /** The sketch's time signature, packed (packTimeSignature); 4/4 at first. */
    std::atomic<int> timeSignature { packTimeSignature (4, 4) };

    /** Document flag read by the piano roll (message thread only). */
    bool timeSigFollowHost = true;

    /** The host's time signature of the last block, packed; 0 when it gave none or an invalid one. */
    std::atomic<int> hostTimeSignature { 0 };

    /** The sketch's time signature; 4/4 if the stored value is not a valid one. */
    TimeSignature getTimeSignature() const noexcept;

    /** Quarter notes per bar of the sketch's time signature. */
    double getBeatsPerBar() const noexcept;

    /** Stores a valid time signature and returns true; refuses an invalid one and keeps the old. */
    bool setTimeSignature (int numerator, int denominator) noexcept;

    //==============================================================================
    // Own transport

    std::atomic<bool> transportPlaying { false };
    std::atomic<double> transportBeat { 0.0 };

    /** One-shot request: the next processed block sends the stop's note-offs. */
    std::atomic<bool> stopRequested { false };

    /** 1 when a trigger cue started the own transport, 0 when the user or "play_trigger" did. */
    std::atomic<int> startedByTrigger { 0 };

    /** Starts the own transport at fromBeat, or stops it when it runs. Message thread. */
    void togglePlayback (double fromBeat) noexcept;

    /** Stops the own transport when it runs. Message thread. */
    void stopPlayback() noexcept;

    //==============================================================================
    // Loop settings, mirrored from the roll by the editor

    /** Bar (1-based) at which sketch beat 0 lies. */
    std::atomic<double> loopStartBar { 1.0 };

    /** Passes through the loop while following the host; 0 or less is endless. */
    std::atomic<double> loopCount { 0.0 };

    /** End of the sketch in beats from the loop start (999999 means unbounded). */
    std::atomic<double> songEndBeat { 16.0 };

    /** Beat the loop wraps back to. */
    std::atomic<double> loopWrapStart { 0.0 };

    /** A playback range the roll loops over, in beats from the loop start. */
    std::atomic<bool> rangeLoopOn { false };
    std::atomic<double> rangeLoopStart { 0.0 };
    std::atomic<double> rangeLoopEnd { 0.0 };

    //==============================================================================
    // Published by the audio block

    /** Sketch beat at which playback last started; -1 when a trigger cue started it. */
    std::atomic<double> lastPlayStartBeat { 0.0 };

    /** The host's quarter-note position of the last block (0 when it gave none). */
    std::atomic<double> hostPpq { 0.0 };

    /** The last position the host gave, and whether it ever gave one. */
    std::atomic<double> lastHostPpq { 0.0 };
    std::atomic<bool> hostPpqValid { false };

    /** The host's tempo when it gives one; otherwise the last one kept. */
    std::atomic<double> tempoBpm { 120.0 };

    std::atomic<bool> hostPlaying { false };
};
