/*
 * Feeds update() a stick, a visible beat and pitch range, a movement multiplier and a time in
 * milliseconds, so appearing, moving and idling are checked without a real clock.
 */
#include "roll/view/overlays/GamepadCursor.h"

#include <gtest/gtest.h>

TEST (GamepadCursor, AppearsMidViewMovesWithTheSquareOfTheStickAndHidesAfterFiveIdleSeconds)
{
    GamepadCursor cursor;
    GamepadStick stick { 0.5f, -1.0f, true };

    cursor.update (stick, 8.0, 40.0, 72, 48, 2.0f, 1000);

    EXPECT_TRUE (cursor.active);
    // Appears at beat (8 + 40) / 2 = 24 and moves in that same call: 0.5 squared is 0.25, giving
    // 24.025; full stick up adds 0.16 to pitch 60.
    EXPECT_DOUBLE_EQ (cursor.beat, 24.0 + 0.25 * 0.05 * 2.0);
    EXPECT_DOUBLE_EQ (cursor.pitch, 60.0 + 0.08 * 2.0);
    EXPECT_EQ (cursor.pitchRow, 60);
    EXPECT_FLOAT_EQ (cursor.phase, 0.02f);

    const GamepadStick still { 0.0f, 0.0f, true };
    cursor.update (still, 8.0, 40.0, 72, 48, 2.0f, 6000);
    EXPECT_TRUE (cursor.active) << "5000 ms idle is not yet more than 5000";

    cursor.update (still, 8.0, 40.0, 72, 48, 2.0f, 6001);
    EXPECT_FALSE (cursor.active);

    const double keptBeat = cursor.beat;
    cursor.update (still, 0.0, 100.0, 127, 0, 2.0f, 7000);
    EXPECT_EQ (cursor.beat, keptBeat) << "an idle cursor keeps its place";
}

TEST (GamepadCursor, StaysWithinBeatZeroAndThePitchRange)
{
    GamepadCursor cursor;
    cursor.update ({ -1.0f, -1.0f, true }, 0.0, 0.0, 127, 127, 100.0f, 0);

    EXPECT_EQ (cursor.beat, 0.0);
    EXPECT_EQ (cursor.pitch, 127.0);
    EXPECT_EQ (cursor.pitchRow, 127);
}
