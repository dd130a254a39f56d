/*
 * Checks edits to a note's pitch curve made by point index, and that the pitch LFOs and the chop
 * range, which also name points by index, stay on the points they named. The helpers build a
 * curve, pin an LFO to it and put a note in a store; the tests then edit through the store and
 * read the note back with findNote. Inserting, re-sorting or deleting points shifts indices, so
 * anchors have to be renumbered in the same edit, along with the times and values copied from the
 * points. The version counter shows whether an edit published anything: refused edits must leave
 * it as it was.
 */
#include "model/NoteStore.h"
#include "support/CurvePoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
using nvtest::curve;

// The time is fixed at 1.0, the end of the note, where an origin point belongs. Pass the value of
// the last ordinary point, since that is what the store makes it repeat.
CurvePoint originPoint (double value)
{
    CurvePoint p (1.0, value);
    p.isOrigin = true;
    return p;
}

/** A pitch LFO pinned to two points of the curve, sitting on them. */
CurveLfo pinnedLfo (const CurvePointList& points, int startAnchor, int endAnchor)
{
    CurveLfo lfo;
    lfo.startAnchor = startAnchor;
    lfo.endAnchor = endAnchor;
    // Position and value are copied from the points, so the LFO holds each end twice, as an index
    // and as coordinates. Both anchors must be valid indices, as nothing here checks them.
    lfo.startT = points[(size_t) startAnchor].time;
    lfo.endT = points[(size_t) endAnchor].time;
    lfo.startValue = points[(size_t) startAnchor].value;
    lfo.endValue = points[(size_t) endAnchor].value;
    return lfo;
}

// Returns the id the store gave the note, which the edits take. The curve goes in as a whole, so
// origin flags and odd spacings set up by a test reach the store with it.
int addNote (NoteStore& store, const CurvePointList& pitch, double start = 0.0, double length = 1.0)
{
    Note n;
    n.startBeat = start;
    n.lengthBeats = length;
    n.pitchPoints = pitch;
    return store.addNoteWithData (n);
}

void expectTimes (const CurvePointList& points, const std::vector<double>& expected)
{
    // The assertion leaves only this helper, so the calling test goes on after a mismatch. It
    // still has to come first, because it keeps expected[i] within range in the loop.
    ASSERT_EQ (points.size(), expected.size());

    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR (points[i].time, expected[i], 1e-12) << "point " << i;
}
} // namespace

TEST (NoteStorePitchPointEdits, InsertGoesBeforeAnEqualTimeAndMovesAnchorsUp)
{
    NoteStore store;
    const auto pitch = curve ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    const int id = addNote (store, pitch);

    {
        // The LFO and the chop are added to a copy of the stored note, so everything else the
        // store holds for it is written back unchanged.
        Note n = *store.findNote (id);
        n.pitchLfos.push_back (pinnedLfo (pitch, 0, 1));
        n.hasChop = true;
        n.chop.rangeStartAnchor = 1;
        n.chop.rangeEndAnchor = 2;
        store.replaceNote (id, n);
    }

    // Point 1 already sits at 0.5, so the new point takes index 1 and the old one becomes 2.
    // Anchors of 1 and above rise by one: the LFO goes from 0..1 to 0..2 and the chop from 1..2 to
    // 2..3.
    EXPECT_EQ (store.insertPitchPoint (id, 0.5, 7.0), 1);

    const Note& n = *store.findNote (id);
    ASSERT_EQ (n.pitchPoints.size(), 4u);
    EXPECT_EQ (n.pitchPoints[1].value, 7.0);
    EXPECT_EQ (n.pitchPoints[2].value, 1.0);
    EXPECT_EQ (n.pitchLfos[0].startAnchor, 0) << "below the new point";
    EXPECT_EQ (n.pitchLfos[0].endAnchor, 2) << "still the point at 0.5 with value 1";
    EXPECT_EQ (n.chop.rangeStartAnchor, 2);
    EXPECT_EQ (n.chop.rangeEndAnchor, 3);

    const auto before = store.getVersion();
    // The store holds one note, so id + 1 is unknown. A NaN time has no place in a sorted curve,
    // since ordering comparisons with it are false. Both return -1 and publish nothing.
    EXPECT_EQ (store.insertPitchPoint (id + 1, 0.5, 1.0), -1);
    EXPECT_EQ (store.insertPitchPoint (id, std::numeric_limits<double>::quiet_NaN(), 1.0), -1);
    EXPECT_EQ (store.getVersion(), before);
}

TEST (NoteStorePitchPointEdits, MoveReSortsOnlyWhenANeighbourIsPassedAndAnchorsFollow)
{
    struct Case
    {
        const char* name;
        int index;
        double time;
        int expectedIndex;
        std::vector<double> expectedTimes;
        // Where the LFO's end, anchored at 2 before the move, is expected afterwards. It becomes 1
        // when point 2 itself moves in front of the middle point.
        int expectedEndAnchor;
    };

    // the LFO is pinned to points 0 and 2
    const Case cases[] {
        { "a time equal to the neighbour's does not pass it", 1, 1.2, 1, { 0.0, 1.0, 1.0 }, 2 },
        { "the last point moved before the middle one", 2, 0.25, 1, { 0.0, 0.25, 0.5 }, 1 },
        { "the first point moved past both", 0, 0.75, 1, { 0.5, 0.75, 1.0 }, 2 },
        { "a plain move within its neighbours", 1, 0.6, 1, { 0.0, 0.6, 1.0 }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteStore store;
        const auto pitch = curve ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 2.0 } });
        const int id = addNote (store, pitch);
        Note source = *store.findNote (id);
        source.pitchLfos.push_back (pinnedLfo (pitch, 0, 2));
        store.replaceNote (id, source);

        // The result is the index after sorting. In the first case 1.2 is limited to 1.0, which
        // ties with point 2, so the point stays at 1. In the third, point 0 goes to 0.75, passes
        // the one at 0.5 but not the one at 1.0, and also ends at 1.
        EXPECT_EQ (store.movePitchPoint (id, c.index, c.time, 5.0), c.expectedIndex);

        const Note& n = *store.findNote (id);
        expectTimes (n.pitchPoints, c.expectedTimes);
        // No original point has the value 5.0, so this shows that the returned index is that of
        // the moved point.
        EXPECT_EQ (n.pitchPoints[(size_t) c.expectedIndex].value, 5.0);

        const auto& lfo = n.pitchLfos.at (0);
        EXPECT_EQ (lfo.endAnchor, c.expectedEndAnchor);
        // The start anchor has no expected number in the table. It is checked through its time,
        // which must match the point it now names.
        EXPECT_EQ (lfo.startT, n.pitchPoints[(size_t) lfo.startAnchor].time) << "the span sits on its anchors";
        EXPECT_EQ (lfo.endT, n.pitchPoints[(size_t) lfo.endAnchor].time);
        EXPECT_EQ (lfo.endValue, n.pitchPoints[(size_t) lfo.endAnchor].value);
    }

    NoteStore store;
    const int id = addNote (store, curve ({ { 0.0, 0.0 } }));
    const auto before = store.getVersion();
    // Index 1 equals the size of this one-point curve, the first index out of range. Below, an
    // infinite value refuses the whole move although the time is valid.
    EXPECT_EQ (store.movePitchPoint (id, 1, 0.5, 0.0), -1) << "index out of range";
    EXPECT_EQ (store.movePitchPoint (id, 0, 0.5, std::numeric_limits<double>::infinity()), -1);
    EXPECT_EQ (store.getVersion(), before);
}

TEST (NoteStorePitchPointEdits, AnOriginPointReturnsToTheEndWithTheLastValue)
{
    NoteStore store;
    CurvePointList pitch = curve ({ { 0.0, 0.0 }, { 0.5, 3.0 } });
    pitch.push_back (originPoint (3.0));
    const int id = addNote (store, pitch);

    // Point 2 is the origin point, so neither 0.8 nor 9.0 sticks: it goes back to time 1.0 and to
    // 3.0, the value of point 1. The call still returns index 2 and not -1.
    EXPECT_EQ (store.movePitchPoint (id, 2, 0.8, 9.0), 2);

    const auto& p = store.findNote (id)->pitchPoints[2];
    EXPECT_EQ (p.time, 1.0);
    EXPECT_EQ (p.value, 3.0);
    EXPECT_TRUE (p.isOrigin);

    // moving the last ordinary point carries the origin value along
    store.movePitchPoint (id, 1, 0.6, -2.0);
    EXPECT_EQ (store.findNote (id)->pitchPoints[2].value, -2.0);
}

TEST (NoteStorePitchPointEdits, BoundedMovesStopShortOfTheirNeighbours)
{
    struct Case
    {
        const char* name;
        CurvePointList pitch;
        int index;
        double time;
        double expectedTime;
    };

    // An inner point keeps 0.001 away from its neighbours: 0.9999 below a point at 1.0 becomes
    // 0.999, and -3.0 above a point at 0.0 becomes 0.001. The first and last points can reach 0
    // and 1 exactly. In the crowded case the limits cross, 0.5 + 0.001 = 0.501 against 0.5005 -
    // 0.001 = 0.4995, and the point ends on the lower neighbour's time, 0.5.
    const Case cases[] {
        { "up to the next point", curve ({ { 0.0, 0 }, { 0.5, 0 }, { 1.0, 0 } }), 1, 0.9999, 0.999 },
        { "down to the previous point", curve ({ { 0.0, 0 }, { 0.5, 0 }, { 1.0, 0 } }), 1, -3.0, 0.001 },
        { "free between them", curve ({ { 0.0, 0 }, { 0.5, 0 }, { 1.0, 0 } }), 1, 0.7, 0.7 },
        { "the last point up to 1", curve ({ { 0.0, 0 }, { 0.5, 0 }, { 1.0, 0 } }), 2, 2.0, 1.0 },
        { "the first point down to 0", curve ({ { 0.2, 0 }, { 0.5, 0 } }), 0, -1.0, 0.0 },
        // neighbours closer than twice the gap: the point stays between them
        { "crowded neighbours", curve ({ { 0.5, 0 }, { 0.5002, 0 }, { 0.5005, 0 } }), 1, 0.9, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteStore store;
        const int id = addNote (store, c.pitch);

        store.movePitchPointBounded (id, c.index, c.time, 4.0);

        const auto& points = store.findNote (id)->pitchPoints;
        EXPECT_NEAR (points[(size_t) c.index].time, c.expectedTime, 1e-12);
        EXPECT_EQ (points[(size_t) c.index].value, 4.0) << "values are not clamped";

        // Equal times pass, as in the crowded case, where points 0 and 1 both end at 0.5. Only a
        // reversed pair fails.
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_LE (points[i - 1].time, points[i].time);
    }
}

TEST (NoteStorePitchPointEdits, MovingSeveralPointsIgnoresEachOtherAndTheOriginPoint)
{
    {
        NoteStore store;
        CurvePointList pitch = curve ({ { 0.0, 0.0 }, { 0.5, 1.0 } });
        pitch.push_back (originPoint (1.0));
        const int id = addNote (store, pitch);

        // A move is written as value, time, index: point 1 is asked to go to time 1.4 with the
        // value 6.0.
        store.movePitchPoints (id, { { 6.0, 1.4, 1 } });

        const auto& points = store.findNote (id)->pitchPoints;
        EXPECT_EQ (points[1].time, 1.0) << "the bound is 1 when no ordinary unmoved point lies above";
        EXPECT_EQ (points[1].value, 6.0);
        EXPECT_EQ (points[2].value, 6.0) << "the origin point repeats the moved point";
    }

    NoteStore store;
    const auto pitch = curve ({ { 0.0, 0.0 }, { 0.2, 1.0 }, { 0.4, 2.0 }, { 1.0, 3.0 } });
    const int id = addNote (store, pitch);
    Note source = *store.findNote (id);
    source.pitchLfos.push_back (pinnedLfo (pitch, 1, 3));
    store.replaceNote (id, source);

    // points 1 and 2 swap places; an invalid move is ignored
    store.movePitchPoints (id, { { 1.0, 0.45, 1 }, { 2.0, 0.3, 2 }, { 9.0, 0.5, 7 } });

    const Note& n = *store.findNote (id);
    // The indices in the moves name the points as they stood before the call. Point 1 goes to 0.45
    // and point 2 to 0.3. Sorting after the first move alone would put point 1 at index 2, and the
    // second move would then pick the wrong point.
    expectTimes (n.pitchPoints, { 0.0, 0.3, 0.45, 1.0 });
    EXPECT_EQ (n.pitchPoints[1].value, 2.0);
    EXPECT_EQ (n.pitchLfos[0].startAnchor, 2) << "the LFO follows the point it is pinned to";
    EXPECT_EQ (n.pitchLfos[0].startT, 0.45);

    const auto before = store.getVersion();
    store.movePitchPoints (id, { { 0.0, 0.5, 9 } });
    EXPECT_EQ (store.getVersion(), before) << "no valid move, no publication";
}

TEST (NoteStorePitchPointEdits, DeletingTheFirstOrLastPointTrimsTheNote)
{
    struct Case
    {
        const char* name;
        CurvePointList pitch;
        double start, length;
        int index;
        double expectedStart, expectedLength;
        std::vector<double> expectedTimes;
    };

    // Removing an end point cuts the note to the span of the points left and stretches them over 0
    // to 1 again. Without the last point the curve ends at 0.5, so 2 beats become 1. Without the
    // first it starts at 0.25 of 4 beats, so the start goes from 4 to 5 and the length from 4 to
    // 3. A middle point, a new last point already at 1.0 or an emptied curve leaves the note's
    // span alone.
    const Case cases[] {
        { "last point", curve ({ { 0.0, 0 }, { 0.5, 1 }, { 1.0, 0 } }), 0.0, 2.0, 2, 0.0, 1.0, { 0.0, 1.0 } },
        { "first point", curve ({ { 0.0, 0 }, { 0.25, 1 }, { 1.0, 0 } }), 4.0, 4.0, 0, 5.0, 3.0, { 0.0, 1.0 } },
        { "a middle point", curve ({ { 0.0, 0 }, { 0.25, 1 }, { 1.0, 0 } }), 4.0, 4.0, 1, 4.0, 4.0, { 0.0, 1.0 } },
        { "last point, the new last at the end", curve ({ { 0.0, 0 }, { 1.0, 1 }, { 1.0, 0 } }), 0.0, 2.0, 2, 0.0, 2.0, { 0.0, 1.0 } },
        { "the only point", curve ({ { 0.3, 0 } }), 1.0, 2.0, 0, 1.0, 2.0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteStore store;
        const int id = addNote (store, c.pitch, c.start, c.length);

        Note source = *store.findNote (id);
        source.slidePoints = curve ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
        store.replaceNote (id, source);

        store.deletePitchPoint (id, c.index);

        const Note& n = *store.findNote (id);
        EXPECT_NEAR (n.startBeat, c.expectedStart, 1e-12);
        EXPECT_NEAR (n.lengthBeats, c.expectedLength, 1e-12);
        expectTimes (n.pitchPoints, c.expectedTimes);

        // the slide point at the middle of the old note keeps its beat where it is still inside
        const double slideBeat = c.start + 0.5 * c.length;
        // Slide times are also fractions of the note, so a trim has to rescale them. In the
        // first-point case the slide point sits at beat 4 + 0.5 * 4 = 6, which is (6 - 5) / 3, a
        // third of the shorter note.
        const double expectedSlide = std::clamp ((slideBeat - n.startBeat) / n.lengthBeats, 0.0, 1.0);
        EXPECT_NEAR (n.slidePoints[1].time, expectedSlide, 1e-12);
    }
}

TEST (NoteStorePitchPointEdits, DeletingAnAnchorPointDeletesItsLfoAndMovesTheChopToTheNextPoint)
{
    NoteStore store;
    const auto pitch = curve ({ { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 2.0 }, { 0.75, 3.0 }, { 1.0, 4.0 } });
    const int id = addNote (store, pitch);

    Note source = *store.findNote (id);
    source.pitchLfos.push_back (pinnedLfo (pitch, 0, 1));
    source.pitchLfos.push_back (pinnedLfo (pitch, 3, 4));
    source.hasChop = true;
    source.chop.rangeStartAnchor = 2;
    source.chop.rangeStart = 0.5;
    source.chop.rangeEndAnchor = 4;
    source.chop.rangeEnd = 1.0;
    store.replaceNote (id, source);

    // Point 1 is the end of the first LFO, so that LFO goes with it. The anchors above drop by
    // one: the second LFO from 3..4 to 2..3, the chop from 2..4 to 1..3.
    store.deletePitchPoint (id, 1);
    {
        const Note& n = *store.findNote (id);
        ASSERT_EQ (n.pitchLfos.size(), 1u);
        EXPECT_EQ (n.pitchLfos[0].startAnchor, 2);
        EXPECT_EQ (n.pitchLfos[0].endAnchor, 3);
        EXPECT_EQ (n.chop.rangeStartAnchor, 1);
        EXPECT_EQ (n.chop.rangeEndAnchor, 3);
    }

    // The chop start's point goes: the start names the following point and moves onto it now.
    store.deletePitchPoint (id, 1);
    const Note& n = *store.findNote (id);
    EXPECT_TRUE (n.hasChop);
    // The number is the same as before this delete, but index 1 now names the point at 0.75. That
    // is why rangeStart has to change even though the anchor does not.
    EXPECT_EQ (n.chop.rangeStartAnchor, 1);
    EXPECT_EQ (n.chop.rangeStart, 0.75);
}

TEST (NoteStorePitchPointEdits, HandleAndFlagEditsPublishAsTheyShould)
{
    NoteStore store;
    CurvePointList pitch = curve ({ { 0.0, 0.0 }, { 0.5, 1.0 } });
    pitch.push_back (originPoint (1.0));
    const int id = addNote (store, pitch);

    auto before = store.getVersion();
    store.setPitchPointBroken (id, 1, true);
    EXPECT_EQ (store.getVersion(), before) << "how handles are edited does not change what plays";
    EXPECT_TRUE (store.findNote (id)->pitchPoints[1].handlesBroken);

    store.setPitchPointHandles (id, 1, -0.1, 0.2, 0.3, -0.4);
    // The false selects the outgoing handle. The incoming pair keeps -0.1 and 0.2 from the call
    // above, and 9.0 is stored without a limit.
    store.setPitchPointHandle (id, 1, false, 0.05, 9.0);
    {
        const auto& p = store.findNote (id)->pitchPoints[1];
        EXPECT_EQ (p.handleInX, -0.1);
        EXPECT_EQ (p.handleInY, 0.2);
        EXPECT_EQ (p.handleOutX, 0.05);
        EXPECT_EQ (p.handleOutY, 9.0);
    }

    before = store.getVersion();
    // The handles and the broken flag go together, in a single publication.
    store.clearPitchPointHandles (id, 1);
    EXPECT_EQ (store.getVersion(), before + 1);
    EXPECT_FALSE (store.findNote (id)->pitchPoints[1].hasHandles());
    EXPECT_FALSE (store.findNote (id)->pitchPoints[1].handlesBroken);

    before = store.getVersion();
    store.clearPitchPointOrigin (id, 1);
    EXPECT_EQ (store.getVersion(), before) << "it was not an origin point";
    store.clearPitchPointOrigin (id, 2);
    EXPECT_EQ (store.getVersion(), before + 1);
    EXPECT_FALSE (store.findNote (id)->pitchPoints[2].isOrigin);
}

TEST (NoteStorePitchPointEdits, SettingAValueClearsTheOriginFlagAndCarriesPinnedLfos)
{
    NoteStore store;
    CurvePointList pitch = curve ({ { 0.0, 0.0 }, { 0.5, 1.0 } });
    pitch.push_back (originPoint (1.0));
    const int id = addNote (store, pitch);

    Note source = *store.findNote (id);
    source.pitchLfos.push_back (pinnedLfo (source.pitchPoints, 0, 1));
    // The wave is held in the curve's own times and values, so its first and last points lie on
    // the two pinned points.
    source.pitchLfos[0].generatedPoints = curve ({ { 0.0, 0.0 }, { 0.25, 3.0 }, { 0.5, 1.0 } });
    store.replaceNote (id, source);

    store.setPitchPointValue (id, 1, 2.0);
    {
        const Note& n = *store.findNote (id);
        EXPECT_EQ (n.pitchPoints[2].value, 2.0) << "the origin point repeats the new value";
        EXPECT_EQ (n.pitchLfos[0].endValue, 2.0);
        EXPECT_EQ (n.pitchLfos[0].generatedPoints[2].value, 2.0) << "the wave's end follows its pinned point";
        // The pinned end rose by 1.0 and the start by nothing, and the points between take a share
        // by time: at 0.25 of a span of 0.5 that is half, so 3.0 becomes 3.5.
        EXPECT_EQ (n.pitchLfos[0].generatedPoints[1].value, 3.5);
    }

    // Setting the origin point's own value makes it an ordinary point, so it keeps 5.0 and no
    // longer repeats point 1.
    store.setPitchPointValue (id, 2, 5.0);
    EXPECT_FALSE (store.findNote (id)->pitchPoints[2].isOrigin);
    EXPECT_EQ (store.findNote (id)->pitchPoints[2].value, 5.0);
}

TEST (NoteStorePitchPointEdits, EnsureEndpointsAddsAStartAndAnOriginEnd)
{
    struct Case
    {
        const char* name;
        CurvePointList pitch;
        std::vector<double> expectedTimes;
        std::vector<double> expectedValues;
        bool publishes;
    };

    CurvePointList complete = curve ({ { 0.0, 0.0 }, { 0.5, 2.0 } });
    complete.push_back (originPoint (2.0));

    CurvePointList stacked = curve ({ { 0.0, 0.0 }, { 0.5, 2.0 } });
    stacked.push_back (originPoint (2.0));
    // Only 0.00005 after the point at 0.5, which counts as standing on it. The stacked point is
    // dropped and a new end goes in at 1.0.
    stacked.back().time = 0.50005;

    // An added start has the value 0.0 even if the first point differs, while an added end repeats
    // the last value: the single point at 0.2 gets 0.0 before it and 3.0 after it. An ordinary
    // last point at 0.995 is near enough to the end that none is added.
    const Case cases[] {
        { "empty curve", {}, { 0.0, 1.0 }, { 0.0, 0.0 }, true },
        { "one late point", curve ({ { 0.2, 3.0 } }), { 0.0, 0.2, 1.0 }, { 0.0, 3.0, 3.0 }, true },
        { "already complete", complete, { 0.0, 0.5, 1.0 }, { 0.0, 2.0, 2.0 }, false },
        { "ends with an ordinary point", curve ({ { 0.0, 1.0 }, { 0.995, 1.0 } }), { 0.0, 0.995 }, { 1.0, 1.0 }, false },
        { "an origin point stacked on the last one", stacked, { 0.0, 0.5, 1.0 }, { 0.0, 2.0, 2.0 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteStore store;
        const int id = addNote (store, c.pitch);
        // Read after the note went in, so that only the call under test is counted.
        const auto before = store.getVersion();

        store.ensurePitchEndpoints (id);

        const auto& points = store.findNote (id)->pitchPoints;
        expectTimes (points, c.expectedTimes);
        ASSERT_EQ (points.size(), c.expectedValues.size());

        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ (points[i].value, c.expectedValues[i]) << i;

        // Adding both ends, as for the empty curve, is still one publication, and a complete curve
        // causes none.
        EXPECT_EQ (store.getVersion(), before + (c.publishes ? 1 : 0));
    }
}

TEST (NoteStorePitchPointEdits, EnsureEndpointsKeepsAnchorsOnTheirPoints)
{
    {
        NoteStore store;
        const auto pitch = curve ({ { 0.2, 3.0 }, { 0.6, 1.0 } });
        const int id = addNote (store, pitch);
        Note source = *store.findNote (id);
        source.pitchLfos.push_back (pinnedLfo (pitch, 0, 1));
        source.hasChop = true;
        source.chop.rangeStartAnchor = 0;
        // An anchor of -1 names no point and must be left out of the shift: raised to 0, it would
        // name the new start point.
        source.chop.rangeEndAnchor = -1;
        store.replaceNote (id, source);

        store.ensurePitchEndpoints (id);

        const Note& n = *store.findNote (id);
        EXPECT_EQ (n.pitchLfos[0].startAnchor, 1) << "every anchor rises by one";
        EXPECT_EQ (n.pitchLfos[0].endAnchor, 2);
        EXPECT_EQ (n.chop.rangeStartAnchor, 1);
        EXPECT_EQ (n.chop.rangeEndAnchor, -1);
    }

    // An LFO pinned to a stacked origin point that goes moves to the point it stood on.
    NoteStore store;
    CurvePointList pitch = curve ({ { 0.0, 0.0 }, { 0.5, 2.0 } });
    pitch.push_back (originPoint (2.0));
    pitch.back().time = 0.50005;
    const int id = addNote (store, pitch);
    Note source = *store.findNote (id);
    // Anchor 2 is the stacked origin point at 0.50005. Once that is dropped, index 2 is the new
    // end at 1.0, so an anchor left at 2 would stretch the LFO to the end of the note.
    source.pitchLfos.push_back (pinnedLfo (pitch, 0, 2));
    store.replaceNote (id, source);

    store.ensurePitchEndpoints (id);

    const Note& n = *store.findNote (id);
    ASSERT_EQ (n.pitchLfos.size(), 1u);
    EXPECT_EQ (n.pitchLfos[0].endAnchor, 1);
    EXPECT_EQ (n.pitchLfos[0].endT, 0.5);
}

TEST (NoteStorePitchPointEdits, APitchCurveStateIsWrittenAsGivenInOnePublication)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 2.0);
    store.setPitchPoints (id, curve ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } }));
    // A copy rather than a reference into the store, since it is compared with the note after the
    // edit.
    const auto before = store.copyNotes().front();

    // Deliberately out of order and off its anchors: the state is written, not re-fitted.
    PitchCurveState state;
    state.points = curve ({ { 0.7, 2.0 }, { 0.2, -1.0 } });
    // Pinned to a different curve, so its times and values match neither point of the state.
    // Reading back 0.1 and 5.0 later shows that the LFO was not snapped to its anchors.
    state.lfos.push_back (pinnedLfo (curve ({ { 0.1, 5.0 }, { 0.9, 6.0 } }), 0, 1));
    state.chopRangeStart = 0.25;
    state.chopRangeEnd = 0.75;
    // The start anchor lies above the end anchor, and the pair must come back in that order.
    state.chopRangeStartAnchor = 1;
    state.chopRangeEndAnchor = 0;

    const auto version = store.getVersion();
    store.setPitchCurveState (id, state);
    EXPECT_EQ (store.getVersion(), version + 1);

    const auto after = store.copyNotes().front();
    EXPECT_EQ (after.pitchPoints[0].time, 0.7);
    EXPECT_EQ (after.pitchPoints[1].time, 0.2);
    ASSERT_EQ (after.pitchLfos.size(), 1u);
    EXPECT_EQ (after.pitchLfos[0].startT, 0.1);
    EXPECT_EQ (after.pitchLfos[0].startValue, 5.0);
    EXPECT_EQ (after.chop.rangeStart, 0.25);
    EXPECT_EQ (after.chop.rangeStartAnchor, 1);
    EXPECT_EQ (after.chop.rangeEndAnchor, 0);
    EXPECT_EQ (after.hasChop, before.hasChop);   // the chop itself is not the curve's to switch
    EXPECT_EQ (after.noteNumber, before.noteNumber);
    // PitchCurveState::of takes the state out of a note, the reverse of setPitchCurveState.
    EXPECT_EQ (PitchCurveState::of (after).points.size(), 2u);

    store.setPitchCurveState (id + 1, state);
    EXPECT_EQ (store.getVersion(), version + 1);   // an unknown id publishes nothing
}
