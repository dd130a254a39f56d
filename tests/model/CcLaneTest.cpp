/*
 * Checks how controller lanes behave in NoteStore, from lane defaults and point edits to the
 * events a lane renders into. Most tests edit a store, then read a snapshot through copyCcLanes or
 * call render, which plays the part of the audio block. Rendering has memory: the store keeps what
 * it last sent, so the order of render calls within a test matters. The store's own edit methods
 * tested here reach the next render at once, while writes through the findCcLane pointer wait for
 * collectGarbage.
 */
#include "model/CcLane.h"
#include "model/CurveEval.h"
#include "model/NoteStore.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace
{
/** Drives renderCcLanes with fixed arrays, as the audio block does. */
struct LaneRenderer
{
    // Upper limit for numPoints: render indexes beats and offsets without checking it, and the
    // longest calls here use exactly 16.
    static constexpr int kMaxControlPoints = 16;

    // Sized to the store's cap per call, so a full render fits. Only the first count entries
    // belong to the latest call.
    std::array<CcLaneEvent, NoteStore::kMaxCcLaneEvents> events {};
    std::array<int, NoteStore::kMaxCcLaneEvents> eventOffsets {};
    std::array<double, kMaxControlPoints> beats {};
    std::array<int, kMaxControlPoints> offsets {};
    int count = 0;

    /** numPoints control points at beat, beat + step, ... with sample offsets 0, 10, 20, ... */
    int render (NoteStore& store, double beat, int numPoints = 1, double step = 0.25)
    {
        for (int j = 0; j < numPoints; ++j)
        {
            beats[(size_t) j] = beat + j * step;
            offsets[(size_t) j] = j * 10;
        }

        count = store.renderCcLanes (beats.data(), offsets.data(), numPoints, events.data(), eventOffsets.data());
        return count;
    }
};
} // namespace

TEST (CcLane, DefaultsAndValueAt)
{
    CcLane lane;
    EXPECT_EQ (lane.ccNumber, 11);
    EXPECT_EQ (lane.channel, 1);
    // With neither points nor LFOs, the beat does not matter and the default value is returned.
    EXPECT_DOUBLE_EQ (lane.valueAt (3.0), 0.5);

    lane.defaultValue = 1.7;
    EXPECT_DOUBLE_EQ (lane.valueAt (3.0), 1.7) << "the default value is not clamped";

    lane.points = { CurvePoint (0.0, 0.0), CurvePoint (4.0, 1.0) };
    // Halfway along a straight segment from 0 to 1; past the last point its value is held.
    EXPECT_DOUBLE_EQ (lane.valueAt (2.0), 0.5);
    EXPECT_DOUBLE_EQ (lane.valueAt (9.0), 1.0);

    CurveLfo lfo;
    lfo.initForCcLane();
    // The LFO is flat at 0.9 over beats 1 to 3, where the points alone give 0.5 at beat 2. Reading
    // 0.9 shows that it replaces the curve rather than adding to it.
    lfo.startT = 1.0;
    lfo.endT = 3.0;
    lfo.generatedPoints = { CurvePoint (1.0, 0.9), CurvePoint (3.0, 0.9) };
    lane.lfos.push_back (lfo);
    EXPECT_DOUBLE_EQ (lane.valueAt (2.0), 0.9);
    EXPECT_DOUBLE_EQ (lane.valueAt (3.5), evalExpressionCurve (lane.points, 3.5));

    lane.points.clear();
    EXPECT_DOUBLE_EQ (lane.valueAt (3.5), 1.7) << "an LFO that does not cover the beat falls back to the default";
}

TEST (CcLane, NumberNames)
{
    // The last four numbers have no name of their own, so they fall back to "CC" plus the number,
    // even outside 0 to 127.
    const struct { int number; const char* name; } cases[] {
        { 0, "Bank Select" }, { 11, "Expression" }, { 64, "Sustain Pedal" }, { 65, "Portamento On/Off" },
        { 101, "RPN MSB" }, { 120, "All Sound Off" }, { 121, "Reset All Ctrl" },
        { 3, "CC3" }, { 126, "CC126" }, { 200, "CC200" }, { -1, "CC-1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ccNumberName (c.number), juce::String (c.name)) << c.number;

    // Counts the numbers with a name of their own, so adding or removing one is noticed even if no
    // case above looks it up.
    int named = 0;

    for (int n = 0; n < 128; ++n)
        if (ccNumberName (n) != "CC" + juce::String (n))
            ++named;

    EXPECT_EQ (named, 66);
}

TEST (CcLane, AddCcLaneTakesPaletteColoursInTurn)
{
    NoteStore store;
    const auto v = store.getCcLaneVersion();
    EXPECT_EQ (v, 1u);

    for (int i = 0; i < 9; ++i)
        store.addCcLane (1, "Lane " + juce::String (i));

    // One step per added lane, with no extra steps for picking an id or a colour.
    EXPECT_EQ (store.getCcLaneVersion(), v + 9);

    const int id = store.addCcLane (74, "Brightness");
    const auto lanes = store.copyCcLanes();
    ASSERT_EQ (lanes.size(), 10u);
    EXPECT_EQ (id, 10);
    EXPECT_EQ (lanes[0].colour, 0xFF22C55Eu);
    EXPECT_EQ (lanes.back().colour, 0xFFF59E0Bu) << "ten lanes: the tenth takes the second colour";
    EXPECT_EQ (lanes.back().ccNumber, 74);
    EXPECT_EQ (lanes.back().name, juce::String ("Brightness"));
    EXPECT_DOUBLE_EQ (lanes.back().defaultValue, 0.5);
}

TEST (CcLane, ReplaceCcLanesRaisesTheNextLaneId)
{
    NoteStore store;
    std::vector<CcLane> loaded (2);
    loaded[0].id = 4;
    loaded[1].id = 9;
    // The next id has to lie above the highest loaded one, here 9, or a new lane could share an id
    // with a loaded lane.
    store.replaceCcLanes (std::move (loaded));

    EXPECT_EQ (store.addCcLane (1, ""), 10);
    EXPECT_EQ (store.copyCcLanes().size(), 3u);
}

TEST (CcLane, AppendKeepsAnchorsOnTheirPoints)
{
    NoteStore store;
    const int id = store.addCcLane (1, "");
    // Beats 0, 2 and 4 leave gaps, so the later append has to insert between existing points.
    store.appendCcLanePoints (id, { CurvePoint (0.0, 0.1), CurvePoint (2.0, 0.3), CurvePoint (4.0, 0.5) });

    {
        auto* lane = store.findCcLane (id);
        CurveLfo a, b;
        a.startAnchor = 0;  a.endAnchor = 1;
        b.startAnchor = 1;  b.endAnchor = 2;
        lane->lfos = { a, b };
    }

    const auto v = store.getCcLaneVersion();
    // Merged by time, the points stand at beats 0 to 4, so old indexes 0, 1 and 2 become 0, 2 and
    // 4. Anchors 0-1 therefore turn into 0-2, and 1-2 into 2-4.
    store.appendCcLanePoints (id, { CurvePoint (3.0, 0.4), CurvePoint (1.0, 0.2) });
    EXPECT_GT (store.getCcLaneVersion(), v);

    const auto lane = store.copyCcLanes().front();
    ASSERT_EQ (lane.points.size(), 5u);

    for (size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ (lane.points[i].time, (double) i);

    EXPECT_EQ (lane.lfos[0].startAnchor, 0);
    EXPECT_EQ (lane.lfos[0].endAnchor, 2);
    EXPECT_EQ (lane.lfos[1].startAnchor, 2);
    EXPECT_EQ (lane.lfos[1].endAnchor, 4);

    // Equal times: old points stay before new ones.
    store.appendCcLanePoints (id, { CurvePoint (2.0, 0.9) });
    const auto after = store.copyCcLanes().front();
    // The old point at beat 2 keeps index 2 and the new one takes index 3, so the anchor on it
    // must not move.
    EXPECT_DOUBLE_EQ (after.points[2].value, 0.3);
    EXPECT_DOUBLE_EQ (after.points[3].value, 0.9);
    EXPECT_EQ (after.lfos[1].startAnchor, 2);

    // Appending nothing, or appending to an id that no lane has, is not an edit and must leave the
    // version alone.
    const auto unchanged = store.getCcLaneVersion();
    store.appendCcLanePoints (id, {});
    store.appendCcLanePoints (id + 1, { CurvePoint (1.0, 1.0) });
    EXPECT_EQ (store.getCcLaneVersion(), unchanged);
}

TEST (CcLane, AppendLeavesAnchorsThatNamedNoPointUnanchored)
{
    // Anchors past the end (or below -1) named no point: after an append they must not name one
    // of the new points, whether the appended points need a sort or not.
    for (const bool sorted : { true, false })
    {
        NoteStore store;
        const int id = store.addCcLane (1, "");
        store.appendCcLanePoints (id, { CurvePoint (0.0, 0.1), CurvePoint (2.0, 0.3) });

        {
            auto* lane = store.findCcLane (id);
            CurveLfo lfo;
            // With two points only anchors 0 and 1 name one. Anchors 3 and 2 would become valid
            // indexes once the list grows to four, so they have to turn into -1.
            lfo.startAnchor = 1;
            lfo.endAnchor = 3;
            CurveLfo other;
            other.startAnchor = -7;
            other.endAnchor = 2;
            lane->lfos = { lfo, other };
        }

        store.appendCcLanePoints (id, sorted ? CurvePointList { CurvePoint (3.0, 0.4), CurvePoint (4.0, 0.5) }
                                             : CurvePointList { CurvePoint (4.0, 0.5), CurvePoint (1.0, 0.2) });

        const auto lane = store.copyCcLanes().front();
        ASSERT_EQ (lane.points.size(), 4u);
        // Compared by time because the index differs: it stays 1 in the sorted case and becomes 2
        // when beat 1 is inserted before it.
        EXPECT_DOUBLE_EQ (lane.points[(size_t) lane.lfos[0].startAnchor].time, 2.0) << sorted;
        EXPECT_EQ (lane.lfos[0].endAnchor, -1) << sorted;
        EXPECT_EQ (lane.lfos[1].startAnchor, -1) << sorted;
        EXPECT_EQ (lane.lfos[1].endAnchor, -1) << sorted;
    }
}

TEST (CcLane, ReplacePointsDropsLfosThatLoseAnAnchor)
{
    NoteStore store;
    const int id = store.addCcLane (1, "");
    store.appendCcLanePoints (id, { CurvePoint (0.0, 0.1), CurvePoint (2.0, 0.3), CurvePoint (4.0, 0.5) });

    {
        auto* lane = store.findCcLane (id);
        // The cycles values only serve to tell which LFO survives. The third keeps its default
        // anchors and is dropped as well.
        CurveLfo kept, lost, unanchored;
        kept.startAnchor = 0;  kept.endAnchor = 2;  kept.cycles = 1.0;
        lost.startAnchor = 1;  lost.endAnchor = 2;  lost.cycles = 2.0;
        lane->lfos = { kept, lost, unanchored };
    }

    // Beat 2 is gone, which removes the LFO anchored there. Beat 4 has moved by 5e-7 and still
    // counts as the same point, so anchors are matched by time with a small tolerance.
    store.replaceCcLanePoints (id, { CurvePoint (0.0, 0.1), CurvePoint (3.0, 0.2), CurvePoint (4.0 + 5e-7, 0.5) });

    auto lane = store.copyCcLanes().front();
    ASSERT_EQ (lane.lfos.size(), 1u);
    EXPECT_DOUBLE_EQ (lane.lfos[0].cycles, 1.0);
    EXPECT_EQ (lane.lfos[0].startAnchor, 0);
    EXPECT_EQ (lane.lfos[0].endAnchor, 2);
    EXPECT_DOUBLE_EQ (lane.points[1].time, 3.0);

    store.replaceCcLanePoints (id, {});
    lane = store.copyCcLanes().front();
    EXPECT_TRUE (lane.points.empty());
    EXPECT_TRUE (lane.lfos.empty());
}

TEST (CcLane, RenderSendsOnlyChangedValues)
{
    NoteStore store;
    LaneRenderer r;

    EXPECT_EQ (r.render (store, 0.0), 0) << "no lanes, no events";

    const int id = store.addCcLane (11, "Expression");
    // The lane is constant, so four control points give one event: 0.5 * 127 = 63.5, rounded to
    // 64.
    ASSERT_EQ (r.render (store, 0.0, 4), 1);
    EXPECT_EQ (r.events[0].ccNumber, 11);
    EXPECT_EQ (r.events[0].channel, 1);
    EXPECT_EQ (r.events[0].value, 64);
    EXPECT_EQ (r.eventOffsets[0], 0);
    EXPECT_EQ (r.render (store, 1.0, 16), 0) << "an unchanged value is not sent again";

    store.resetCcLaneCache();
    ASSERT_EQ (r.render (store, 2.0), 1);
    EXPECT_EQ (r.events[0].value, 64);

    // Any lane edit makes every lane send again.
    store.setCcLaneString (id, "learned");
    EXPECT_EQ (r.render (store, 3.0), 1);

    // A ramp sends each new value at its control point's offset.
    store.appendCcLanePoints (id, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) });
    // Beats 0, 0.25, 0.5, 0.75 and 1 give 0, 32, 64, 95 and 127 after rounding. All five differ
    // from the value before, so each is sent.
    ASSERT_EQ (r.render (store, 0.0, 5, 0.25), 5);
    EXPECT_EQ (r.events[1].value, 32);
    EXPECT_EQ (r.eventOffsets[1], 10);
    EXPECT_EQ (r.events[4].value, 127);
    EXPECT_EQ (r.eventOffsets[4], 40);
}

TEST (CcLane, RenderQuantisesByKind)
{
    // Pitch bend scales by 16383 (0.5 gives 8191.5, rounded to 8192), parameter lanes by 1000, and
    // the other kinds here by 127.
    const struct { int ccNumber; double value; int expected; } cases[] {
        { CcLane::kPitchBend, 1.0, 16383 },
        { CcLane::kPitchBend, 0.0, 0 },
        { CcLane::kPitchBend, 0.5, 8192 },
        { CcLane::kParameterBase - 3, 0.25, 250 },
        { CcLane::kChannelPressure, 1.0, 127 },
        { 7, 0.0, 0 },
    };

    for (const auto& c : cases)
    {
        // A new store for each case starts with nothing sent, so exactly one event is due.
        NoteStore store;
        const int id = store.addCcLane (c.ccNumber, "");
        store.appendCcLanePoints (id, { CurvePoint (0.0, c.value) });

        LaneRenderer r;
        ASSERT_EQ (r.render (store, 1.0), 1) << c.ccNumber;
        EXPECT_EQ (r.events[0].ccNumber, c.ccNumber);
        EXPECT_EQ (r.events[0].value, c.expected) << c.ccNumber << " at " << c.value;
    }

    // A parameter lane's default value is not clamped; a damaged one never reaches a bad conversion.
    NoteStore store;
    std::vector<CcLane> lanes (2);
    lanes[0].ccNumber = CcLane::kParameterBase;
    lanes[0].defaultValue = 1.5;
    lanes[1].ccNumber = 11;
    lanes[1].defaultValue = std::numeric_limits<double>::quiet_NaN();
    store.replaceCcLanes (std::move (lanes));

    LaneRenderer r;
    // The parameter lane sends 1.5 * 1000 = 1500. The NaN lane still sends an event, with value 0.
    ASSERT_EQ (r.render (store, 0.0), 2);
    EXPECT_EQ (r.events[0].value, 1500);
    EXPECT_EQ (r.events[1].value, 0);
}

TEST (CcLane, RenderCapsEventsAndSendsTheRestLater)
{
    NoteStore store;
    std::vector<CcLane> lanes (200);

    for (int k = 0; k < 200; ++k)
    {
        lanes[(size_t) k].id = k + 1;
        // Lanes 128 to 199 reuse numbers 0 to 71 with the same value. They are still sent below,
        // so the memory of sent values belongs to the lane, not to the controller number.
        lanes[(size_t) k].ccNumber = k % 128;
    }

    store.replaceCcLanes (std::move (lanes));

    LaneRenderer r;
    ASSERT_EQ (r.render (store, 0.0, 3), NoteStore::kMaxCcLaneEvents);

    for (int e = 0; e < NoteStore::kMaxCcLaneEvents; ++e)
        EXPECT_EQ (r.eventOffsets[(size_t) e], 0) << "all fit at the first control point";

    // 200 - 128 = 72. A lane left out by the cap must not be marked as sent, or its value would be
    // lost.
    ASSERT_EQ (r.render (store, 0.0, 3), 72) << "the rest follow at the next control point";
    EXPECT_EQ (r.events[0].ccNumber, 128 % 128);
    EXPECT_EQ (r.render (store, 0.0, 3), 0);

    // The cap is per call: later control points of a full call send nothing more.
    store.resetCcLaneCache();
    ASSERT_EQ (r.render (store, 0.0, 2), 128);
    EXPECT_EQ (r.eventOffsets[127], 0);
    ASSERT_EQ (r.render (store, 0.0, 2), 72);
}

TEST (CcLane, PublishedLanesAreSortedForTheAudioThread)
{
    NoteStore store;
    const int id = store.addCcLane (11, "");
    store.appendCcLanePoints (id, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.5), CurvePoint (2.0, 1.0) });

    // Dragging the first point past the others leaves the live points unsorted on purpose.
    store.moveCcLanePoint (id, 0, 3.0, 0.0);
    // The moved point keeps index 0, so an index taken before the move still names it.
    EXPECT_DOUBLE_EQ (store.copyCcLanes().front().points[0].time, 3.0);

    // The audio thread reads the sorted copy: 0.5 at beat 1, 1.0 at beat 2, falling to 0 at beat 3.
    LaneRenderer r;
    ASSERT_EQ (r.render (store, 1.0), 1);
    EXPECT_EQ (r.events[0].value, 64);
    ASSERT_EQ (r.render (store, 2.0), 1);
    EXPECT_EQ (r.events[0].value, 127);
    ASSERT_EQ (r.render (store, 3.0), 1);
    EXPECT_EQ (r.events[0].value, 0);
}

TEST (CcLane, InPlaceEditsReachTheAudioThreadThroughCollectGarbage)
{
    NoteStore store;
    const int id = store.addCcLane (11, "");
    LaneRenderer r;
    // Sends the default value once, so that a later count of 0 means nothing new was seen.
    r.render (store, 0.0);

    const auto v = store.getCcLaneVersion();
    // The store cannot see a write through the pointer, so handing out the lane already counts as
    // an edit and raises the version.
    store.findCcLane (id)->defaultValue = 1.0;
    EXPECT_EQ (store.getCcLaneVersion(), v + 1);
    EXPECT_EQ (r.render (store, 0.0), 0) << "not published yet";

    // Publishes the edited lane, and 1.0 then renders as 127.
    store.collectGarbage();
    EXPECT_EQ (store.getCcLaneVersion(), v + 1) << "republished with the current version";
    ASSERT_EQ (r.render (store, 0.0), 1);
    EXPECT_EQ (r.events[0].value, 127);

    store.collectGarbage();
    EXPECT_EQ (r.render (store, 0.0), 0) << "clean lanes are not republished";
    // A failed lookup gives nothing to write through, so the version stays as it was.
    EXPECT_EQ (store.findCcLane (id + 5), nullptr);
    EXPECT_EQ (store.getCcLaneVersion(), v + 1);
}

TEST (CcLane, RenderAllocatesNothing)
{
    NoteStore store;

    // The handles bend the segments on both sides, so the count covers curved evaluation too.
    CurvePoint curved (0.5, 1.0);
    curved.handleInX = -0.1;
    curved.handleInY = 0.2;
    curved.handleOutX = 0.1;
    curved.handleOutY = -0.2;

    for (int k = 0; k < 16; ++k)
    {
        const int id = store.addCcLane (k, "");
        store.appendCcLanePoints (id, { CurvePoint (0.0, 0.0), curved, CurvePoint (64.0, 0.3) });
    }

    LaneRenderer r;
    // Runs before the counter exists, so anything a first call might allocate is not counted.
    r.render (store, 0.0, 16, 0.01);

    nvtest::AllocationCounter allocations;
    int events = 0;

    // Sixteen control points 0.01 apart span 0.16 beats, so the blocks follow each other without a
    // gap.
    for (int block = 0; block < 50; ++block)
        events += r.render (store, block * 0.16, 16, 0.01);

    // Makes all 16 lanes send again, so that a burst of events is also covered by the count.
    store.resetCcLaneCache();
    events += r.render (store, 9.0, 16, 0.01);

    EXPECT_EQ (allocations.count(), 0u);
    // Without this, a render that did nothing would pass the allocation check.
    EXPECT_GT (events, 0);
}
