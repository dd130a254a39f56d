/*
 * Each test fills a small store with notes, strums all of them in one call and reads the new
 * starts and lengths back by id. The expected numbers follow three steps: notes that start close
 * together are grouped into chords, each note of a chord gets an offset between 0 and the amount,
 * and that offset is added to the note's own start. A note without a chord partner keeps its
 * place.
 */
#include "model/NoteStore.h"
#include "roll/commands/StrumRule.h"

#include <gtest/gtest.h>

#include <map>

// The strum rule on a store: chords found by the selection's own spacing, offsets by pitch, by
// curve or at random, and what the ends do.

namespace
{
// A store together with the ids of the notes added to it. Those ids are the selection, so strum()
// acts on all notes added so far.
struct Strummed
{
    NoteStore store;
    std::vector<int> ids;

    int add (int pitch, double start, double length = 1.0)
    {
        ids.push_back (store.createNote (pitch, start, length));
        return ids.back();
    }

    // Direction 0 starts with the lowest pitch, 1 with the highest, and 2 draws random offsets
    // from the seed. The seed has a fixed default, so results repeat.
    void strum (double amount, int direction, bool keepEnd, const CurvePointList& curve = {}, std::int32_t seed = 42)
    {
        strumNotes (store, store.copyNotes(), std::set<int> (ids.begin(), ids.end()), amount, direction, keepEnd,
                    curve, seed);
    }

    // Read from the store afresh on each call, so a result taken before a strum does not follow
    // it.
    std::map<int, std::pair<double, double>> spans() const
    {
        std::map<int, std::pair<double, double>> out;
        for (const auto& n : store.copyNotes())
            out[n.id] = { n.startBeat, n.lengthBeats };
        return out;
    }

    double start (int id) const { return spans().at (id).first; }
    double end (int id) const { return spans().at (id).first + spans().at (id).second; }
};
} // namespace

TEST (StrumRule, AChordSpreadsByPitchOverTheAmount)
{
    Strummed up;
    // The middle pitch is added first, so an order by id would fail. Three notes over 0.125 get
    // the offsets 0, 0.0625 and 0.125.
    const int mid = up.add (64, 1.0), low = up.add (60, 1.0), high = up.add (67, 1.0);
    up.strum (0.125, 0, true);
    EXPECT_DOUBLE_EQ (up.start (low), 1.0);
    EXPECT_DOUBLE_EQ (up.start (mid), 1.0625);
    EXPECT_DOUBLE_EQ (up.start (high), 1.125);

    for (const int id : up.ids)
        EXPECT_DOUBLE_EQ (up.end (id), 2.0) << "keep end: the ends stay";

    Strummed down;
    const int dMid = down.add (64, 1.0), dLow = down.add (60, 1.0), dHigh = down.add (67, 1.0);
    down.strum (0.125, 1, false);
    EXPECT_DOUBLE_EQ (down.start (dHigh), 1.0);
    EXPECT_DOUBLE_EQ (down.start (dMid), 1.0625);
    EXPECT_DOUBLE_EQ (down.start (dLow), 1.125);
    EXPECT_DOUBLE_EQ (down.spans().at (dLow).second, 1.0) << "keep off: the lengths stay";

    Strummed shortNotes;
    shortNotes.add (60, 0.0, 0.05);
    // This note ends at 0.05 but its start moves to 0.125, past that end. Keeping the end would
    // make the length negative, so the minimum applies.
    const int last = shortNotes.add (67, 0.0, 0.05);
    shortNotes.strum (0.125, 0, true);
    EXPECT_DOUBLE_EQ (shortNotes.spans().at (last).second, 1.0 / 32.0) << "never below 1/32 beat";
}

TEST (StrumRule, ChordsFollowTheSelectionsSpacing)
{
    // Gaps 0.01, 0.99, 0.01: median 0.01, threshold 0.035: two chords of two.
    Strummed pairs;
    const int a = pairs.add (60, 0.0), b = pairs.add (64, 0.01), c = pairs.add (60, 1.0), d = pairs.add (64, 1.01);
    pairs.strum (0.1, 0, false);
    EXPECT_DOUBLE_EQ (pairs.start (a), 0.0);
    // The offset is added to the note's own start and the chord is not lined up first: 0.01 + 0.1
    // = 0.11.
    EXPECT_NEAR (pairs.start (b), 0.11, 1e-12);
    EXPECT_DOUBLE_EQ (pairs.start (c), 1.0);
    EXPECT_NEAR (pairs.start (d), 1.11, 1e-12);

    // A run 1/16 apart: median 0.0625 gives the cap 0.18, one chord of four.
    Strummed run;
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back (run.add (60 + i, i * 0.0625));
    run.strum (0.3, 0, false);
    // The amount 0.3 is shared over three steps, so note i moves by i * 0.1 on top of its place in
    // the run.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (run.start (ids[(size_t) i]), i * 0.0625 + i * 0.1, 1e-12) << i;

    // Alone or far apart: untouched.
    Strummed apart;
    // The only gap, 1.0, is its own median, so it is the cap of 0.18 that keeps these two from
    // forming a chord.
    const int x = apart.add (60, 0.0), y = apart.add (64, 1.0);
    apart.strum (0.125, 0, true);
    EXPECT_EQ (apart.start (x), 0.0);
    EXPECT_EQ (apart.start (y), 1.0);
    Strummed single;
    const int z = single.add (60, 2.0);
    single.strum (0.125, 0, true);
    EXPECT_EQ (single.start (z), 2.0);
}

TEST (StrumRule, RandomOffsetsRepeatWithTheSeedAndCurvesReshapeTheSpread)
{
    const auto randomStarts = [] (std::int32_t seed)
    {
        Strummed s;
        for (int p : { 60, 64, 67, 72 })
            s.add (p, 2.0);
        s.strum (0.5, 2, false, {}, seed);
        std::vector<double> starts;
        for (const int id : s.ids)
            starts.push_back (s.start (id));
        return starts;
    };

    const auto first = randomStarts (7);
    EXPECT_EQ (first, randomStarts (7));
    EXPECT_NE (first, randomStarts (8));

    for (const double start : first)
    {
        // Random offsets lie from 0 up to, but not including, the amount: 2.0 to 2.5 here.
        EXPECT_GE (start, 2.0);
        EXPECT_LT (start, 2.5);
    }

    // A level curve gives all three notes the same offset, so the result shows how a level maps to
    // the amount: -1 gives 0 and 0 gives the full 0.25. Levels of -3 and 2 are held at those two
    // ends.
    const auto curveStarts = [] (double level)
    {
        Strummed s;
        for (int p : { 60, 64, 67 })
            s.add (p, 0.0);
        s.strum (0.25, 0, false, { CurvePoint (0.0, level), CurvePoint (1.0, level) });
        std::vector<double> starts;
        for (const int id : s.ids)
            starts.push_back (s.start (id));
        return starts;
    };

    EXPECT_EQ (curveStarts (-1.0), (std::vector<double> { 0.0, 0.0, 0.0 }));
    EXPECT_EQ (curveStarts (-3.0), (std::vector<double> { 0.0, 0.0, 0.0 }));
    EXPECT_EQ (curveStarts (0.0), (std::vector<double> { 0.25, 0.25, 0.25 }));
    EXPECT_EQ (curveStarts (2.0), (std::vector<double> { 0.25, 0.25, 0.25 }));
}
