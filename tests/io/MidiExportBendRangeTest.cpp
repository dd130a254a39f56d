#include "io/MidiExportTestSupport.h"
#include "io/MpeMidiExport.h"
#include "io/StandardMidiExport.h"

#include <gtest/gtest.h>

using namespace nvtest;

namespace
{
/** The value of the RPN data entry (06) on a channel, and the first bend of the note, which
    carries half a semitone of micro-pitch. */
struct RangeAndBend
{
    int dataEntry = -1;
    int bend = -1;
};

RangeAndBend rangeAndBendOn (const std::vector<SmfEvent>& track, int channel)
{
    RangeAndBend result;

    for (const auto& e : track)
    {
        if (e.bytes[0] >= 0xF0 || channelOf (e) != channel)
            continue;

        if ((e.bytes[0] & 0xF0) == 0xB0 && e.bytes[1] == 0x06 && result.dataEntry < 0)
            result.dataEntry = e.bytes[2];
        else if ((e.bytes[0] & 0xF0) == 0xE0 && bendValueOf (e) != 8192 && result.bend < 0)
            result.bend = bendValueOf (e);
    }

    return result;
}

Note halfSemitoneUp()
{
    auto note = plainNote (1, 60, 0.0, 1.0);
    note.microPitch = 0.5;
    return note;
}
} // namespace

TEST (MidiExportBendRange, ThePitchWheelRangeIsClampedTo1To96AndTheBendsUseTheRangeWritten)
{
    const struct { int range; int written; int bend; } cases[] = {
        { 0, 1, 8192 + 4096 },      // a range of 0 would divide by zero
        { -7, 1, 8192 + 4096 },
        { 12, 12, 8192 + 341 },
        { 96, 96, 8192 + 43 },      // 42.67 steps, rounded
        { 200, 96, 8192 + 43 },     // 200 would be written as 200 & 0x7F = 72
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.range);
        auto inputs = inputsWith ({ halfSemitoneUp() });
        inputs.midiOutputMode = 1;
        inputs.monoBendRange = c.range;

        const auto found = rangeAndBendOn (standardTrack (inputs), 1);
        EXPECT_EQ (found.dataEntry, c.written);
        EXPECT_EQ (found.bend, c.bend);
    }
}

TEST (MidiExportBendRange, TheMpeMemberRangeFallsBackTo48BelowOneAndIsClampedTo96)
{
    const struct { int range; int written; int bend; } cases[] = {
        { 0, 48, 8192 + 85 },
        { 2, 2, 8192 + 2048 },
        { 48, 48, 8192 + 85 },
        { 200, 96, 8192 + 43 },     // the document keeps 200; written as 72 it would play every bend wrong
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.range);
        auto inputs = inputsWith ({ halfSemitoneUp() });
        inputs.mpePitchBendRange = c.range;

        const auto track = mpeTrack (inputs);

        for (int channel = 2; channel <= 16; ++channel)
        {
            const auto found = rangeAndBendOn (track, channel);
            EXPECT_EQ (found.dataEntry, c.written) << "channel " << channel;

            if (channel == 2)
            {
                EXPECT_EQ (found.bend, c.bend);
            }
        }
    }
}
