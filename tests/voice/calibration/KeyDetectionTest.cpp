#include "voice/calibration/KeyDetection.h"

#include <gtest/gtest.h>

#include <vector>

// Naming the key of a sung phrase from the pitch classes the live voice held.

namespace
{
using keydetection::KeyTally;

/** The tally of a phrase: each note held for ticksPerNote ticks, with a tick of silence after it. */
KeyTally singPhrase (const std::vector<int>& notes, int ticksPerNote = 5)
{
    KeyTally tally;
    int lastHeld = -1, stable = 0;

    for (int note : notes)
    {
        for (int t = 0; t < ticksPerNote; ++t)
            keydetection::addVote (tally, keydetection::voteForTick (note, (float) note + 0.3f, lastHeld, stable));

        keydetection::addVote (tally, keydetection::voteForTick (-1, -1.0f, lastHeld, stable));
    }

    return tally;
}
} // namespace

TEST (KeyDetection, AHeldNoteCountsFromItsThirdTickWeightedByHowLongItIsHeld)
{
    using namespace keydetection;

    struct Tick
    {
        int held;
        float pitch;
        int pitchClass;
        bool newNote;
    };

    // One run through the held-note watch: a new note settles for two ticks, an unvoiced or
    // untracked tick counts nothing, a changed note starts over.
    const Tick ticks[] = {
        { 60, 60.2f, -1, false }, { 60, 60.1f, -1, false }, { 60, 59.6f, 0, true }, { 60, 60.4f, 0, false },
        { 60, 11.0f, -1, false }, { 60, -1.0f, -1, false }, { 60, 61.0f, 1, false },
        { -1, 62.0f, -1, false }, { -1, 62.0f, -1, false }, { -1, 62.0f, -1, false },
        { 71, 71.0f, -1, false }, { 71, 71.0f, -1, false }, { 71, 70.6f, 11, true },
    };

    int lastHeld = -1, stable = 0;
    int index = 0;

    for (const auto& t : ticks)
    {
        SCOPED_TRACE (index++);
        const auto vote = voteForTick (t.held, t.pitch, lastHeld, stable);
        EXPECT_EQ (vote.pitchClass, t.pitchClass);
        EXPECT_EQ (vote.newNote, t.newNote);
    }

    // Three ticks on D, one note; the tally keeps the first and the latest class and asks for a
    // repaint every eighth counted tick.
    const auto tally = singPhrase ({ 62, 64, 60 }, 5);
    EXPECT_EQ (tally.notesHeard, 3);
    EXPECT_EQ (tally.ticksCounted, 9);
    EXPECT_DOUBLE_EQ (tally.histogram[2], 3.0);
    EXPECT_DOUBLE_EQ (tally.histogram[4], 3.0);
    EXPECT_EQ (tally.firstPitchClass, 2);
    EXPECT_EQ (tally.lastPitchClass, 0);

    KeyTally counting;
    std::vector<int> repaintsAt;

    for (int i = 1; i <= 17; ++i)
        if (addVote (counting, { 5, false }))
            repaintsAt.push_back (i);

    EXPECT_EQ (repaintsAt, (std::vector<int> { 8, 16 }));
    EXPECT_FALSE (addVote (counting, {}));
    EXPECT_EQ (counting.ticksCounted, 17);
}

TEST (KeyDetection, RanksKeysByTheirProfilesWithTiesInAStableOrder)
{
    using namespace keydetection;

    struct Expected
    {
        int root, mode;
    };

    struct Case
    {
        const char* name;
        Histogram histogram;
        int first, last;
        std::array<Expected, 3> top;
    };

    Histogram oneClass {};
    oneClass[4] = 10.0;
    Histogram cMajorScale {};

    for (int pc : { 0, 2, 4, 5, 7, 9, 11 })
        cMajorScale[(size_t) pc] = 3.0;

    Histogram flat {};
    flat.fill (2.0);

    const Case cases[] = {
        // One class: its major, then its minor (the two profiles' tonics are nearly equal).
        { "one class", oneClass, -1, -1, { { { 4, kMajor }, { 4, kMinor }, { 1, kMinor } } } },
        { "the C major scale", cMajorScale, -1, -1, { { { 0, kMajor }, { 9, kMinor }, { 7, kMajor } } } },
        // A flat histogram correlates with nothing: every key scores 0 and keeps its list order.
        { "ties", flat, -1, -1, { { { 0, kMajor }, { 1, kMajor }, { 2, kMajor } } } },
        // Then only the bonuses count, in both modes: the last class ahead of the first.
        { "first and last bonuses", flat, 5, 9, { { { 9, kMajor }, { 9, kMinor }, { 5, kMajor } } } },
        { "both on one class", flat, 7, 7, { { { 7, kMajor }, { 7, kMinor }, { 0, kMajor } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto ranking = detectKeyFromNotes (c.histogram, c.first, c.last);
        ASSERT_EQ (ranking.count, 3);

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (ranking.top[i].root, c.top[i].root) << "row " << i;
            EXPECT_EQ (ranking.top[i].mode, c.top[i].mode) << "row " << i;
        }

        for (size_t i = 1; i < 3; ++i)
            EXPECT_GE (ranking.top[i - 1].score, ranking.top[i].score);
    }

    // The bonuses are added to the tonic's candidates in both modes, whatever the counts.
    for (int mode : { kMajor, kMinor })
    {
        const double plain = keyScore (cMajorScale, 7, mode, -1, -1);
        EXPECT_NEAR (keyScore (cMajorScale, 7, mode, 7, -1) - plain, kFirstClassBonus, 1e-12);
        EXPECT_NEAR (keyScore (cMajorScale, 7, mode, -1, 7) - plain, kLastClassBonus, 1e-12);
        EXPECT_NEAR (keyScore (cMajorScale, 7, mode, 7, 7) - plain, kFirstClassBonus + kLastClassBonus, 1e-12);
        EXPECT_DOUBLE_EQ (keyScore (cMajorScale, 7, mode, 6, 8), plain);
    }

    // Nothing counted: no result at all.
    EXPECT_EQ (detectKeyFromNotes ({}, -1, -1).count, 0);
    Histogram tiny {};
    tiny[3] = 0.5;
    EXPECT_EQ (detectKeyFromNotes (tiny, 3, 3).count, 0);
}

TEST (KeyDetection, NamesAKeyBySharps)
{
    using namespace keydetection;

    EXPECT_EQ (formatKey (9, kMinor), "A minor");
    EXPECT_EQ (formatKey (0, kMajor), "C major");
    EXPECT_EQ (formatKey (6, kMajor), "F# major");
    EXPECT_EQ (formatKey (10, kMinor), "A# minor");
    EXPECT_EQ (formatKey (-1, kMajor), "");
    EXPECT_EQ (formatKey (12, kMajor), "");
}
