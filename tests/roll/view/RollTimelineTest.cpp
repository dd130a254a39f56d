/*
 * Checks the roll's time arithmetic: bar lengths from the meter, where the sketch and the song
 * end, and how long the timeline is. The end and length rules are tried as pure functions on input
 * structs that each test changes step by step, so later expectations depend on the values set
 * before. The other tests go through a whole roll, the last of them to check that its timeline
 * remembers its greatest length.
 */
#include "roll/view/RollTestRig.h"
#include "roll/view/RollTimeline.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

namespace
{
Note noteAt (double start, double length)
{
    Note note;
    note.startBeat = start;
    note.lengthBeats = length;
    return note;
}

/** The timeline setting for one test's life. */
struct ScopedAutoExpandTimeline
{
    // `before` is read in the initialiser list, ahead of the body that overwrites the process-wide
    // setting; the destructor then puts that value back even when an assertion leaves the test
    // early.
    explicit ScopedAutoExpandTimeline (bool on) : before (Settings::get().autoExpandTimeline)
    {
        Settings::get().autoExpandTimeline = on;
    }

    ~ScopedAutoExpandTimeline() { Settings::get().autoExpandTimeline = before; }

    bool before;
};
} // namespace

TEST (RollTimeline, BeatsPerBarFollowTheMeter)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    // A unit is 4 / denominator beats and a bar is numerator units: 7/8 gives 0.5 and 7 * 0.5 =
    // 3.5.
    const struct
    {
        int numerator, denominator;
        double bar, unit;
    } cases[] = { { 4, 4, 4.0, 1.0 }, { 6, 8, 3.0, 0.5 }, { 7, 8, 3.5, 0.5 }, { 12, 8, 6.0, 0.5 }, { 3, 2, 6.0, 2.0 } };

    for (const auto& c : cases)
    {
        roll.timeline.timeSigNumerator = c.numerator;
        roll.timeline.timeSigDenominator = c.denominator;
        EXPECT_DOUBLE_EQ (roll.getBeatsPerBar(), c.bar) << c.numerator << "/" << c.denominator;
        EXPECT_DOUBLE_EQ (roll.getBeatsPerUnit(), c.unit);
    }

    // The meter is still 3/2 from the last case, six beats to a bar. Bars count from 1, so bar 3
    // starts at (3 - 1) * 6 = 12.
    roll.timeline.loopStartBar = 3.0;
    EXPECT_DOUBLE_EQ (roll.getLoopStartBeat(), 12.0);
}

TEST (RollTimeline, SketchAndSongEnds)
{
    RollTimeline::EndInputs in;
    const std::vector<Note> none;
    const std::vector<Note> notes { noteAt (0.0, 1.0), noteAt (13.0, 4.5) };

    EXPECT_EQ (RollTimeline::songEndBeat (none, in), 999999.0) << "the end marker is off at first";
    EXPECT_EQ (RollTimeline::sketchEndBeat (none, in), 16.0);

    in.loopMarkerGhosted = false;
    EXPECT_EQ (RollTimeline::songEndBeat (none, in), 16.0) << "an empty sketch ends after 4 bars";
    EXPECT_EQ (RollTimeline::songEndBeat (notes, in), 20.0) << "17.5 rounded up to a bar";

    // The notes end at 13 + 4.5 = 17.5, which is already a whole number of these bars, so rounding
    // up adds nothing.
    in.beatsPerBar = 3.5;
    EXPECT_EQ (RollTimeline::songEndBeat (notes, in), 17.5) << "five bars of 7/8";

    in.playingWhileRecording = true;
    in.playRangeEndBeat = 8.0;
    EXPECT_EQ (RollTimeline::songEndBeat (notes, in), 8.0) << "a take keeps to the range it plays";
    EXPECT_EQ (RollTimeline::sketchEndBeat (notes, in), 17.5);

    // The recording flag is still set here, so this also shows that a manual end takes precedence
    // over the played range.
    in.hasManualLoopEnd = true;
    in.manualLoopEndBeat = 9.5;
    EXPECT_EQ (RollTimeline::songEndBeat (notes, in), 9.5);
    EXPECT_EQ (RollTimeline::sketchEndBeat (notes, in), 9.5);

    in.manualLoopEndBeat = 0.0;
    EXPECT_EQ (RollTimeline::sketchEndBeat (notes, in), 17.5) << "an end of 0 is not in force";
}

TEST (RollTimeline, LengthIsContentPlusEightBarsOrTheViewPlusFourBeatsNeverBelow64)
{
    RollTimeline::LengthInputs in;
    EXPECT_EQ (RollTimeline::timelineLengthBeats (in), 64);

    in.contentEndBeat = 70.5;
    EXPECT_EQ (RollTimeline::timelineLengthBeats (in), 104) << "71 + 32, rounded up to a bar";

    in.contentEndBeat = 0.0;
    // 100 + 32 = 132 is already 33 bars of four, so no rounding shows.
    in.playPositionBeat = 100.0;
    EXPECT_EQ (RollTimeline::timelineLengthBeats (in), 132);

    in.playPositionBeat = -1.0;
    in.scrollX = 60.0f;
    EXPECT_EQ (RollTimeline::timelineLengthBeats (in), 96) << "view right edge 92, plus 4";

    // The floor of 64 is returned as it is, although it isn't a whole number of 3.5-beat bars.
    in.beatsPerBar = 3.5;
    in.scrollX = 0.0f;
    EXPECT_EQ (RollTimeline::timelineLengthBeats (in), 64);
}

TEST (RollTimeline, TheRollsTimelineOnlyGrowsUnlessItFollowsTheContent)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    ScopedAutoExpandTimeline fixed (false);

    EXPECT_EQ (roll.getTimelineLengthBeats(), 64);

    // The note ends at 101; adding 32 gives 133, rounded up to the bar at 136.
    rig.ownStore.createNote (60, 100.0, 1.0);
    roll.syncNoteCache();
    EXPECT_EQ (roll.getTimelineLengthBeats(), 136);

    rig.ownStore.clearNotes();
    roll.syncNoteCache();
    EXPECT_EQ (roll.getTimelineLengthBeats(), 136) << "deleting notes keeps the timeline";
    EXPECT_DOUBLE_EQ (roll.getSongEndBeat(), 999999.0);
    roll.timeline.loopMarkerGhosted = false;
    EXPECT_DOUBLE_EQ (roll.getSongEndBeat(), 16.0);

    // Declared after `fixed`, so it is destroyed first: it puts back false, and then `fixed`
    // restores the value from before the test.
    ScopedAutoExpandTimeline following (true);
    EXPECT_EQ (roll.getTimelineLengthBeats(), 64);
}
