/*
 * Checks how controller lanes become MIDI events in an exported file. Each lane goes through
 * CcLaneExport into a message sequence that is written out and read back, so the tests compare the
 * ticks and bytes a reader gets. They cover value scaling, channel choice, the 24-tick sampling
 * and the dropping of repeated values.
 */
#include "io/CcLaneExport.h"
#include "io/MidiExportTestSupport.h"

#include <gtest/gtest.h>

using namespace nvtest;

namespace
{
CcLane lane (int ccNumber, int channel, CurvePointList points)
{
    CcLane l;
    l.ccNumber = ccNumber;
    l.channel = channel;
    l.points = std::move (points);
    return l;
}

/** (tick, bytes) of every channel event the lanes write, in file order. */
std::vector<std::pair<int, std::string>> laneEvents (const std::vector<CcLane>& lanes)
{
    juce::MidiMessageSequence seq;
    CcLaneExport::appendEvents (seq, lanes);

    const auto contents = writeAndRead (seq);
    std::vector<std::pair<int, std::string>> events;

    // Status bytes from 0xF0 up belong to no channel; the end-of-track meta event, 0xFF, would
    // otherwise upset the expected counts.
    for (const auto& e : contents.tracks.at (0))
        if (e.bytes[0] < 0xF0)
            events.emplace_back (e.tick, hexText (e.bytes));

    return events;
}
} // namespace

TEST (CcLaneExport, AControllerLaneOnChannelZeroWritesEveryChangeOnAllSixteenChannelsInOrder)
{
    // 0 -> 1 over 0.1 beat: samples at 0, 0.05 and 0.1 scale to 0, 64 and 127.
    const auto events = laneEvents ({ lane (7, 0, { { 0.0, 0.0 }, { 0.1, 1.0 } }) });
    ASSERT_EQ (events.size(), 48u);

    const int ticks[] = { 0, 24, 48 };
    const char* values[] = { "00", "40", "7F" };

    for (int step = 0; step < 3; ++step)
    {
        for (int channel = 1; channel <= 16; ++channel)
        {
            // Sixteen events share a tick: step 1 on channel 3 is index 16 + 3 - 1 = 18, expected
            // at tick 24 as B2 07 40.
            const auto& e = events[(size_t) (step * 16 + channel - 1)];
            EXPECT_EQ (e.first, ticks[step]);
            EXPECT_EQ (e.second, hexText ({ (std::uint8_t) (0xB0 + channel - 1) }) + " 07 " + values[step]);
        }
    }
}

TEST (CcLaneExport, EachKindOfLaneIsScaledAndRoutedToItsChannel)
{
    // A bend of 0.25 gives 4096, stored low seven bits first as 00 20. Controller 200 keeps 200 -
    // 128 = 72, or 0x48, and its second point repeats the value 25, so one event remains.
    const struct
    {
        const char* what;
        CcLane lane;
        std::vector<std::pair<int, std::string>> expected;
    } cases[] = {
        { "bend lane: v x 16383 + 0.5, channel 0 gives 1",
          lane (CcLane::kPitchBend, 0, { { 1.0, 0.25 }, { 1.05, 0.5 }, { 1.1, 1.0 } }),
          { { 480, "E0 00 20" }, { 504, "E0 00 40" }, { 528, "E0 7F 7F" } } },
        { "pressure lane, channel clamped to 16",
          lane (CcLane::kChannelPressure, 20, { { 0.0, 0.5 } }),
          { { 0, "DF 40" } } },
        { "controller lane on its own channel, number taken as 7 bits",
          lane (200, 3, { { 0.0, 0.2 }, { 0.05, 0.2 } }),
          { { 0, "B2 48 19" } } },
        { "parameter lane of a hosted plug-in",
          lane (CcLane::kParameterBase, 1, { { 0.0, 0.5 }, { 1.0, 1.0 } }),
          {} },
        { "lane without points", lane (7, 1, {}), {} },
        { "lane whose first point lies after its last", lane (7, 1, { { 2.0, 0.0 }, { 1.0, 1.0 } }), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (laneEvents ({ c.lane }), c.expected);
    }
}

TEST (CcLaneExport, ALaneIsSampledEvery24TicksThroughItsLastPointAndOnlyChangesAreWritten)
{
    // A ramp over two beats on CC 1: 41 samples, each within a value of the straight line.
    const auto events = laneEvents ({ lane (1, 1, { { 0.0, 0.0 }, { 2.0, 1.0 } }) });
    // Two beats are 960 ticks: 40 steps of 24 plus the first sample. A step adds about 3.2 of 127,
    // so no sample repeats its neighbour.
    ASSERT_EQ (events.size(), 41u);

    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ (events[i].first, (int) i * 24);

    EXPECT_EQ (events.back().second, "B0 01 7F");
}
