#pragma once

#include "processor/NorvalentoPlayHead.h"
#include "processor/TimeSignature.h"
#include "processor/TransportState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** Answers, once per audio block, which beats of the sketch the block covers and whether the
    sketch plays: from the host's position while the host plays, from the own transport while it
    is stopped, or from the own transport alone in trigger mode. Positions wrap at a playback
    range, at the song end (for a number of passes while following the host) and back to the
    wrap start. After playback stops the own play head keeps reporting "playing" for a release
    tail so that hosted instruments can finish their sound.

    The object holds what only the audio thread keeps between blocks; everything shared with the
    message thread lives in the TransportState it is given.
*/
class BlockTransport
{
public:
    /** What the host's play head said this block, in plain values. */
    struct HostPosition
    {
        /** The host supplied a play head and it returned a position. */
        bool hasPosition = false;
        std::optional<double> ppq;
        std::optional<double> bpm;
        bool playing = false;
        std::optional<TimeSignature> timeSignature;
    };

    /** The start, end and loop-back beat of the mono trigger cue that plays. */
    struct MonoCueRange
    {
        double cueStart = 0.0;
        double cueEnd = 0.0;
        double loopBack = -1.0;
    };

    /** The block's input besides the shared transport values. */
    struct BlockInput
    {
        int numSamples = 0;
        double sampleRate = 44100.0;
        HostPosition host;

        /** playbackMode 1: the sketch is performed by trigger cues on the own transport. */
        bool triggerMode = false;

        /** triggerPolyMode 1: cues play in trigger voices of their own. */
        bool polyCues = false;

        bool triggerLoopWhileHeld = true;

        /** The mono cue range when one is known (trigger mode, mono cues). */
        std::optional<MonoCueRange> monoCue;

        /** The largest start + length among the snapshot's notes; empty when it holds none. Read
            only in trigger mode for a mono cue that does not loop. */
        std::optional<double> lastNoteEnd;
    };

    /** The block's answer. */
    struct BlockResult
    {
        double startBeat = 0.0;
        double blockBeats = 0.0;
        bool effectivePlaying = false;

        /** Tempo of the block: the host's when given, else the last one kept. */
        double bpm = 120.0;

        /** Quarter notes per bar of the sketch's time signature. */
        double barLength = 4.0;

        /** The beat the song-end loop wraps back to (see wrapStartFor). */
        double wrapStart = 0.0;

        /** Beats the own transport wrapped by in the previous block in trigger mode: subtract
            from the trigger voices' anchor and start beats now. 0 when nothing to shift. */
        double slotShift = 0.0;

        /** A non-looping mono cue ran half a beat past the last note: the own transport stopped;
            clear the trigger-active flag. */
        bool triggerPlaybackEnded = false;

        /** The beat to stamp into a host-fed voice recorder. */
        double recorderBeat = 0.0;

        /** What the own play head reports as its playing flag. */
        bool ownPlayHeadPlaying = false;
    };

    /** Reads the host's play head; an absent play head or position gives hasPosition false. */
    static HostPosition readHostPlayHead (const juce::AudioPlayHead* hostPlayHead);

    /** The loop wrap start when songEndBeat > 0 and it lies at least one beat before the song
        end (raised to at least 0); otherwise 0. */
    static double wrapStartFor (double songEndBeat, double loopWrapStart) noexcept;

    /** The "play_trigger" parameter's value this block: a rising edge through 0.5 starts the own
        transport from beat 0, a falling edge stops it. */
    // audio thread: no allocation, no waiting
    void applyPlayTrigger (TransportState& shared, float value) noexcept;

    /** Publishes the host's values, computes the block's position and play state, advances the
        own transport, runs the release tail, writes the own play head and records where
        playback started. */
    // audio thread: no allocation, no waiting
    BlockResult process (TransportState& shared, const BlockInput& input, NorvalentoPlayHead& ownPlayHead) noexcept;

    /** Seconds of release tail after playback stops, at a sample rate of at least kMinTailRate. */
    static constexpr int kReleaseTailSeconds = 4;
    static constexpr double kMinTailRate = 8000.0;

    /** How far past the last note's end a non-looping mono cue plays before it stops. */
    static constexpr double kCueEndOverhangBeats = 0.5;

    int getReleaseTailSamples() const noexcept { return releaseTailSamples; }

    /** Forgets that anything played: no release tail runs after this. An offline render borrows
        the instruments and re-prepares them; the tail of what played before has nothing left to
        ring out. Called with the processor lock held. */
    void forgetPlayback() noexcept
    {
        wasEffectivePlaying = false;
        releaseTailSamples = 0;
    }
    double getPendingSlotShift() const noexcept { return pendingSlotShift; }

private:
    double pendingSlotShift = 0.0;
    int releaseTailSamples = 0;
    bool wasEffectivePlaying = false;
    bool wasPlaying = false;
    float lastPlayTriggerValue = 0.0f;
};
