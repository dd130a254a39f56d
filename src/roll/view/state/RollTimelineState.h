#pragma once

/** The sketch's time: its meter, loop and end marker, the range being played and the roll's own
    transport. The editor window copies these in from the processor and back. */
struct RollTimelineState
{
    /** A bar is numerator x 4 / denominator beats; only setTimeSignature changes them. */
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    /** A meter the user chose while something played, applied on the first tick on which
        nothing plays; 0/0 when none waits. */
    int pendingTimeSigNumerator = 0;
    int pendingTimeSigDenominator = 0;

    /** First bar of the loop, counted from 1. */
    double loopStartBar = 1.0;
    /** Explicit end of the sketch in beats, in force while hasManualLoopEnd and above 0. */
    double manualLoopEndBeat = -1.0;
    bool hasManualLoopEnd = false;
    /** The end marker is switched off (drawn faded) and the song has no end. */
    bool loopMarkerGhosted = true;
    /** Passes through the loop while following the host; 0 or less is endless. */
    double loopCount = 0.0;

    /** A beat range the playback loops over (not saved). */
    bool playRangeLoopOn = false;
    double playRangeStartBeat = 0.0;
    /** End of the range being played; the song end while recording. */
    double playRangeEndBeat = 0.0;

    /** 0 plays the sketch (AUTO), 1 plays trigger cues (TRIGGER). */
    int playbackMode = 0;
    /** The MIDI note that starts playback in TRIGGER mode; -1 any. */
    int triggerNote = -1;

    /** The roll's own transport runs, and the sketch beat it has reached. The editor's tick keeps
        them current. */
    bool isPlaying = false;
    double playheadBeat = 0.0;

    // Snap toolbar switches.
    bool timeSnapEnabled = true;
    bool pitchSnapEnabled = true;

    /** A time range selected in the ruler, in beats. */
    bool rulerRangeActive = false;
    double rulerRangeStart = 0.0;
    double rulerRangeEnd = 0.0;
};
