#include "transforms/lfo_groove_tuning/ApplyGroove.h"

#include <gtest/gtest.h>

// Writing a groove into notes and taking it back out: starts, the accent's velocity and the tail.

namespace
{
GrooveSettings eighthSwing (float swing = 1.0f)
{
    GrooveSettings g;
    g.enabled = true;
    g.stepsPerBeat = 2;
    g.swing = swing;
    return g;
}

Note noteAt (double start, double length = 0.5, int velocity = 100)
{
    Note n;
    n.startBeat = start;
    n.lengthBeats = length;
    n.velocity = velocity;
    return n;
}
} // namespace

TEST (ApplyGroove, OffbeatsMoveTheTailDecidesTheEndAndRemovingUndoesIt)
{
    const struct { float tail; double length, expectedLength; } cases[] = {
        { 1.0f, 0.5, 0.5 },                               // the whole note slides
        { 0.0f, 0.5, 0.5 - 1.0 / 6.0 },                   // the end holds
        { -1.0f, 0.5, 0.5 - 2.0 / 6.0 },                  // the end is pulled back as well
    };

    for (const auto& c : cases)
    {
        auto g = eighthSwing();
        g.tail = c.tail;
        std::vector<Note> notes { noteAt (0.5, c.length), noteAt (1.0, c.length) };
        applyGroove (notes, g, false);
        EXPECT_NEAR (notes[0].startBeat, 2.0 / 3.0, 1e-9);
        EXPECT_NEAR (notes[0].lengthBeats, c.expectedLength, 1e-9) << "tail " << c.tail;
        EXPECT_DOUBLE_EQ (notes[1].startBeat, 1.0) << "downbeats never move";

        applyGroove (notes, g, true);
        EXPECT_NEAR (notes[0].startBeat, 0.5, 1e-6);
        EXPECT_NEAR (notes[0].lengthBeats, c.length, 1e-6);
    }

    // Too short to trim by the shift: the length stays.
    auto g = eighthSwing();
    g.tail = 0.0f;
    std::vector<Note> shortNote { noteAt (0.5, 0.05) };
    applyGroove (shortNote, g, false);
    EXPECT_DOUBLE_EQ (shortNote[0].lengthBeats, 0.05);
}

TEST (ApplyGroove, TheAccentHitsOffbeatsAndAnInactiveGrooveChangesNothing)
{
    auto g = eighthSwing (0.0f);
    g.accent = 1.0f;
    std::vector<Note> notes { noteAt (0.5, 0.5, 110), noteAt (1.0, 0.5, 100) };
    applyGroove (notes, g, false);
    EXPECT_EQ (notes[0].velocity, 127) << "clamped";
    EXPECT_EQ (notes[1].velocity, 100);
    applyGroove (notes, g, true);
    EXPECT_EQ (notes[0].velocity, 99);

    auto off = eighthSwing();
    off.enabled = false;
    std::vector<Note> untouched { noteAt (0.5) };
    applyGroove (untouched, off, false);
    EXPECT_DOUBLE_EQ (untouched[0].startBeat, 0.5);
}
