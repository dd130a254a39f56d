/*
 * Checks the playhead's arithmetic as plain functions from numbers to a beat, with no editor,
 * clock or audio. One folds a running position into the loop that is playing, one holds back small
 * backward jumps, and one places a trigger voice within its section.
 */
#include "editor/EditorPlayhead.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (EditorPlayhead, ShownBeatFoldsIntoTheLoopsThatPlay)
{
    using Input = EditorPlayhead::Input;

    const auto song = [] (double position, double end, double wrapStart, double count)
    {
        Input in;
        in.position = position;
        in.songEnd = end;
        in.loopWrapStart = wrapStart;
        in.loopCount = count;
        return in;
    };

    const auto host = [] (double position, double loopStartBar, double beatsPerBar)
    {
        Input in;
        in.position = position;
        in.hostPlaying = true;
        in.loopStartBar = loopStartBar;
        in.beatsPerBar = beatsPerBar;
        // Far beyond the positions used, so the song's own end cannot fold them and the host's
        // loop start alone decides.
        in.songEnd = 999999.0;
        return in;
    };

    const auto range = [] (double position, double start, double end)
    {
        Input in;
        in.position = position;
        in.rangeLoopOn = true;
        in.rangeStart = start;
        in.rangeEnd = end;
        in.songEnd = 16.0;
        return in;
    };

    struct Case
    {
        const char* what;
        Input in;
        double expected;
    };

    auto trigger = song (30.0, 16.0, 4.0, 3.0);
    trigger.playbackMode = 1;

    // The wrap from 4 to 16 is 12 long, and three passes end at 4 + 3 x 12 = 40. So 30 becomes 4 +
    // (26 mod 12) = 6, while 41 is past the last pass and stays. Host bars count from 1: bar 3 in
    // 3/4 starts at beat 6, and 9 - 6 = 3.
    const Case cases[] = {
        { "third pass of a 3-pass wrap from 4", song (30.0, 16.0, 4.0, 3.0), 6.0 },
        { "past the last pass: not folded", song (41.0, 16.0, 4.0, 3.0), 41.0 },
        { "endless loop", song (100.0, 16.0, 4.0, 0.0), 4.0 + std::fmod (96.0, 12.0) },
        { "one pass only: not folded", song (20.0, 16.0, 4.0, 1.0), 20.0 },
        { "wrap start too late: from 0", song (20.0, 16.0, 15.5, 0.0), 4.0 },
        { "before the end: as it is", song (10.0, 16.0, 4.0, 3.0), 10.0 },
        { "no end", song (30.0, 0.0, 4.0, 3.0), 30.0 },
        { "host from bar 2 in 4/4", host (9.0, 2.0, 4.0), 5.0 },
        { "host from bar 3 in 3/4", host (9.0, 3.0, 3.0), 3.0 },
        { "range loop", range (13.0, 4.0, 8.0), 5.0 },
        { "inside the range", range (6.0, 4.0, 8.0), 6.0 },
        { "trigger mode: as it is", trigger, 30.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (EditorPlayhead::shownBeat (c.in), c.expected) << c.what;
}

TEST (EditorPlayhead, SmallBackwardStepsHoldWhilePlaying)
{
    // At 120 BPM the tolerance is 0.1 beats.
    EXPECT_DOUBLE_EQ (EditorPlayhead::smoothedBeat (8.0, 7.95, true, 120.0), 8.0);
    EXPECT_DOUBLE_EQ (EditorPlayhead::smoothedBeat (8.0, 7.85, true, 120.0), 7.85);
    EXPECT_DOUBLE_EQ (EditorPlayhead::smoothedBeat (8.0, 8.2, true, 120.0), 8.2);
    EXPECT_DOUBLE_EQ (EditorPlayhead::smoothedBeat (8.0, 7.95, false, 120.0), 7.95);
    // Slow tempos keep at least 0.02 beats; the tempo counts within 20..400.
    EXPECT_DOUBLE_EQ (EditorPlayhead::smoothedBeat (8.0, 7.985, true, 5.0), 8.0);
    // 0.1 beats at 120 BPM is 50 ms, which at the cap of 400 makes 0.33 beats: 0.2 back is held,
    // 0.4 back is shown. Without the cap 1000 BPM would allow 0.83 and hold both.
    EXPECT_DOUBLE_EQ (EditorPlayhead::smoothedBeat (8.0, 7.8, true, 1000.0), 8.0);
    EXPECT_DOUBLE_EQ (EditorPlayhead::smoothedBeat (8.0, 7.6, true, 1000.0), 7.6);
}

TEST (EditorPlayhead, TriggerVoiceLoopsFromItsLoopBackPoint)
{
    EXPECT_DOUBLE_EQ (EditorPlayhead::triggerVoiceBeat (16.0, 3.0, 4.0, 0.0), 19.0);
    EXPECT_DOUBLE_EQ (EditorPlayhead::triggerVoiceBeat (16.0, 9.0, 4.0, 0.0), 17.0);
    // After the first 4 beats the voice repeats beats 2 to 4 of its section: 5 gives 2 + (3 mod 2)
    // = 3, so 16 + 3 = 19.
    EXPECT_DOUBLE_EQ (EditorPlayhead::triggerVoiceBeat (16.0, 5.0, 4.0, 2.0), 19.0);
    EXPECT_DOUBLE_EQ (EditorPlayhead::triggerVoiceBeat (16.0, 6.0, 4.0, 2.0), 18.0);
    // A loop-back point at the section's end loops from its start; no section, no loop.
    EXPECT_DOUBLE_EQ (EditorPlayhead::triggerVoiceBeat (16.0, 5.0, 4.0, 4.0), 17.0);
    EXPECT_DOUBLE_EQ (EditorPlayhead::triggerVoiceBeat (16.0, 50.0, -1.0, 0.0), 66.0);
}
