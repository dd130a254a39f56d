#pragma once

/** Where the play head is shown, as plain functions the editor's tick applies and tests call. */
struct EditorPlayhead
{
    struct Input
    {
        /** The transport's position in beats: the host's while it plays, else the own one. */
        double position = 0.0;
        bool hostPlaying = false;
        /** 1: trigger cues play; their position is not the sketch's and is shown as it is. */
        int playbackMode = 0;
        double loopStartBar = 1.0;
        double beatsPerBar = 4.0;
        /** The roll's own loop over a range. */
        bool rangeLoopOn = false;
        double rangeStart = 0.0, rangeEnd = 0.0;
        /** The sketch's end; playback wraps there. */
        double songEnd = 0.0;
        double loopWrapStart = 0.0;
        /** Passes through the song; 0 or less is endless. */
        double loopCount = 0.0;
    };

    /** The sketch beat to show for a transport position: the host's position counted from the
        loop's first bar, folded into the range loop, or into the song's wrap range for as many
        passes as the loop count allows. */
    static double shownBeat (const Input& in) noexcept;

    /** While playing, a step backwards shorter than max(0.02, 0.05 s of beats) is jitter of the
        host's position, not a jump: the previous beat stays. */
    static double smoothedBeat (double previous, double next, bool playing, double tempoBpm) noexcept;

    /** A trigger voice's sketch beat: its cue's start plus the beats since it started, folded into
        its section (from its loop-back point when that lies before the section's end). */
    static double triggerVoiceBeat (double cueBeat, double elapsedBeats, double sectionLength, double loopBack) noexcept;
};
