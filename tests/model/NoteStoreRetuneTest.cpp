#include "model/NoteStore.h"
#include "transforms/lfo_groove_tuning/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** 1200 x log2 (442 / 440) cents, in semitones. */
const double kShift442 = 12.0 * std::log2 (442.0 / 440.0);

Tuning pitchClassTable (int pitchClass, double cents)
{
    Tuning t;
    t.rootDependent = false;
    t.numIntervals = 12;
    t.centOffsets.assign (12, 0.0);
    t.centOffsets[(size_t) pitchClass] = cents;
    return t;
}

Tuning equalDivision (int steps)
{
    Tuning t;
    t.rootDependent = false;
    t.numIntervals = steps;
    // Each step's offset from the semitone nearest it, as the equal divisions are built.
    for (int k = 0; k < steps; ++k)
    {
        const double c = k * 1200.0 / steps;
        t.centOffsets.push_back (c - std::round (c / 100.0) * 100.0);
    }

    return t;
}

/** Root-dependent: degree d lies 10 x d cents off the key it is played on. */
Tuning rootDegrees()
{
    Tuning t;
    t.rootDependent = true;
    t.numIntervals = 12;

    for (int d = 0; d < 12; ++d)
        t.centOffsets.push_back (10.0 * d);

    return t;
}

int noteWithPoints (NoteStore& store, int noteNumber, double start, double length, CurvePointList points)
{
    const int id = store.createNote (noteNumber, start, length);
    store.setPitchPoints (id, std::move (points));
    return id;
}

std::vector<double> pitchValues (NoteStore& store, int id)
{
    std::vector<double> values;

    for (const auto& p : store.findNote (id)->pitchPoints)
        values.push_back (p.value);

    return values;
}

void expectValues (const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-9) << "point " << i;
}
} // namespace

TEST (NoteStoreRetune, RootDependentTuningWithoutAChordChangesNothing)
{
    NoteStore store;
    const int id = noteWithPoints (store, 64, 0.0, 1.0, { CurvePoint (0.5, 0.3) });
    const int bare = store.createNote (67, 0.0, 1.0);
    const auto version = store.getVersion();

    const std::vector<Note> onlyItself { *store.findNote (id) };

    EXPECT_FALSE (store.applyTuningToNote (id, rootDegrees(), onlyItself, 440.0, -1));
    EXPECT_FALSE (store.applyTuningToNote (id, rootDegrees(), {}, 440.0, 3));
    EXPECT_FALSE (store.applyTuningToNote (bare, rootDegrees(), {}, 440.0, -1));
    EXPECT_FALSE (store.applyTuningToNote (999, pitchClassTable (0, 50.0), store.copyNotes(), 440.0, -1));
    EXPECT_EQ (store.getVersion(), version);
    expectValues (pitchValues (store, id), { 0.3 });
}

TEST (NoteStoreRetune, NoteWithoutPitchGetsAFlatCurveAtItsOffset)
{
    const struct { double cents; bool changes; } cases[] { { -13.7, true }, { 0.005, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cents);
        NoteStore store;
        const int id = store.createNote (62, 0.0, 1.0);

        EXPECT_EQ (store.applyTuningToNote (id, pitchClassTable (2, c.cents), store.copyNotes(), 440.0, -1), c.changes);

        const auto& points = store.findNote (id)->pitchPoints;

        if (! c.changes)
        {
            EXPECT_TRUE (points.empty());
            continue;
        }

        ASSERT_EQ (points.size(), 2u);
        EXPECT_DOUBLE_EQ (points[0].time, 0.0);
        EXPECT_DOUBLE_EQ (points[1].time, 1.0);
        EXPECT_NEAR (points[0].value, -0.137, 1e-12);
        EXPECT_NEAR (points[1].value, -0.137, 1e-12);
    }
}

TEST (NoteStoreRetune, EqualDivisionSnapsEachPointToTheNearestStep)
{
    NoteStore store;
    // absolute pitches 60.3, 60.5, 71.9 and 59.9 in 19 steps of 63.16 cents
    const int id = noteWithPoints (store, 60, 0.0, 1.0, { CurvePoint (0.1, 0.3), CurvePoint (0.4, 0.5),
                                                          CurvePoint (0.7, 11.9), CurvePoint (0.9, -0.1) });

    EXPECT_TRUE (store.applyTuningToNote (id, equalDivision (19), store.copyNotes(), 440.0, -1));

    expectValues (pitchValues (store, id), {
        0.0,                 // 30 cents into the octave: degree 0 (30 against 33.16 to degree 1)
        1200.0 / 19 / 100,   // 50 cents: degree 1
        12.0,                // 10 cents below the next octave: its degree 0, not this octave's
        0.0,
    });

    // A damaged tuning without steps tunes nothing.
    const auto version = store.getVersion();
    EXPECT_FALSE (store.applyTuningToNote (id, equalDivision (0), store.copyNotes(), 440.0, -1));
    EXPECT_EQ (store.getVersion(), version);
}

TEST (NoteStoreRetune, AScaleOfOtherThanTwelveDegreesSnapsToItsOwnDegreesNotToEqualSteps)
{
    NoteStore store;
    // Five degrees; degree 1 lies 10 cents above the semitone its equal step (240) is nearest:
    // 210 cents, where an equal division would put 240.
    auto scale = equalDivision (5);
    scale.centOffsets = { 0.0, 10.0, 0.0, 0.0, 0.0 };
    const int id = noteWithPoints (store, 60, 0.0, 1.0, { CurvePoint (0.0, 2.2), CurvePoint (1.0, 2.2) });

    EXPECT_TRUE (store.applyTuningToNote (id, scale, store.copyNotes(), 440.0, -1));
    expectValues (pitchValues (store, id), { 2.1, 2.1 });
}

TEST (NoteStoreRetune, ReferencePitchShiftsTableAndEqualDivisionButNotRootSnaps)
{
    const struct
    {
        const char* what;
        Tuning tuning;
        int root;
        double refHz;
        std::vector<double> expected;   // for points at 60.2 and 62.1 on note 60
    } cases[] {
        { "table",          pitchClassTable (0, -13.7), -1, 440.0,   { -0.137, 2.0 } },
        { "table 442",      pitchClassTable (0, -13.7), -1, 442.0,   { -0.137 + kShift442, 2.0 + kShift442 } },
        { "table 440.005",  pitchClassTable (0, -13.7), -1, 440.005, { -0.137, 2.0 } },
        { "19-EDO 442",     equalDivision (19),         -1, 442.0,   { kShift442, 1200.0 / 19 * 3 / 100 + kShift442 } },
        // the root (pitch class 0) snaps to its semitone whatever the reference; degree 2 is 20 cents off
        { "root snap 442",  rootDegrees(),               0, 442.0,   { 0.0, 2.2 + kShift442 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NoteStore store;
        const int id = noteWithPoints (store, 60, 0.0, 1.0, { CurvePoint (0.2, 0.2), CurvePoint (0.8, 2.1) });
        store.createNote (48, 0.0, 4.0);

        store.applyTuningToNote (id, c.tuning, store.copyNotes(), c.refHz, c.root);
        expectValues (pitchValues (store, id), c.expected);
    }
}

TEST (NoteStoreRetune, RootsComeFromTheGivenRootOrTheChordUnderEachPoint)
{
    const struct
    {
        const char* what;
        int root;
        double contextStart;   // a C3 note of 2 beats starting here
        std::vector<double> expected;
    } cases[] {
        // the given root 2 is the note's own pitch class: its points snap to whole semitones
        { "given root", 2, 20.0, { 0.0, 0.0, 2.0 + 0.2 } },
        // C sounds under the first point; the later points borrow its root
        { "chord under the first point", -1, 0.0, { 0.2, 0.2, 2.4 } },
        // nothing sounds under any point: every point is its own root and snaps
        { "no chord", -1, 20.0, { 0.0, 0.0, 2.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NoteStore store;
        // note 62 over beats 0..4, points at beats 0.5, 2.5 and 3.5
        const int id = noteWithPoints (store, 62, 0.0, 4.0, { CurvePoint (0.125, 0.3), CurvePoint (0.625, -0.2),
                                                              CurvePoint (0.875, 1.9) });
        store.createNote (48, c.contextStart, 2.0);

        EXPECT_TRUE (store.applyTuningToNote (id, rootDegrees(), store.copyNotes(), 440.0, c.root));
        expectValues (pitchValues (store, id), c.expected);
    }

    // Without points, the note's own root keeps it where it is.
    NoteStore store;
    const int bare = store.createNote (62, 0.0, 1.0);
    store.createNote (48, 0.0, 1.0);
    EXPECT_FALSE (store.applyTuningToNote (bare, rootDegrees(), store.copyNotes(), 440.0, 2));
    EXPECT_TRUE (store.findNote (bare)->pitchPoints.empty());
}

TEST (NoteStoreRetune, PointsAlreadyInTuneAreLeftAlone)
{
    NoteStore store;
    const int id = noteWithPoints (store, 60, 0.0, 1.0, { CurvePoint (0.5, -0.13705) });
    const auto version = store.getVersion();

    EXPECT_FALSE (store.applyTuningToNote (id, pitchClassTable (0, -13.7), store.copyNotes(), 440.0, -1));
    EXPECT_EQ (store.getVersion(), version);
    expectValues (pitchValues (store, id), { -0.13705 });
}
