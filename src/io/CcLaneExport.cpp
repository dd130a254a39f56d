#include "io/CcLaneExport.h"

#include "io/MidiExportEvents.h"

#include <cmath>
#include <limits>

namespace
{
// Lanes numbered below this drive parameters of a hosted plug-in, which a file cannot carry.
constexpr int kLowestMidiLaneNumber = -999;

// The last point is reached even when the accumulated steps fall a hair short of it.
constexpr double kEndTolerance = 1.0e-9;

constexpr int kAllChannels = 0;

int scaledValue (const CcLane& lane, double value) noexcept
{
    if (lane.ccNumber == CcLane::kPitchBend)
        return MidiExportEvents::truncClamped (value * MidiExportEvents::kBendMax + 0.5, 0, MidiExportEvents::kBendMax);

    return MidiExportEvents::truncClamped (value * 127.0 + 0.5, 0, 127);
}

/** 1..16, or kAllChannels for a controller lane that is sent on every channel. */
int laneChannel (const CcLane& lane) noexcept
{
    const bool controller = lane.ccNumber != CcLane::kPitchBend && lane.ccNumber != CcLane::kChannelPressure;

    if (controller && lane.channel <= 0)
        return kAllChannels;

    return juce::jlimit (1, 16, lane.channel);
}

void appendValue (juce::MidiMessageSequence& seq, const CcLane& lane, int channel, int value, double time)
{
    if (lane.ccNumber == CcLane::kPitchBend)
    {
        MidiExportEvents::appendBend (seq, channel, value, time);
        return;
    }

    if (lane.ccNumber == CcLane::kChannelPressure)
    {
        seq.addEvent (juce::MidiMessage::channelPressureChange (channel, value), time);
        return;
    }

    const int controller = lane.ccNumber & 0x7F;

    if (channel != kAllChannels)
    {
        seq.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), time);
        return;
    }

    for (int ch = 1; ch <= 16; ++ch)
        seq.addEvent (juce::MidiMessage::controllerEvent (ch, controller, value), time);
}
} // namespace

void CcLaneExport::appendEvents (juce::MidiMessageSequence& seq, const std::vector<CcLane>& lanes)
{
    for (const auto& lane : lanes)
    {
        if (lane.ccNumber < kLowestMidiLaneNumber || lane.points.empty())
            continue;

        const double first = lane.points.front().time;
        const double last = lane.points.back().time;

        if (first > last)
            continue;

        const int channel = laneChannel (lane);
        int lastValue = -1;

        // Inclusive of the last point: up to and including last + kEndTolerance.
        const double end = std::nextafter (last + kEndTolerance, std::numeric_limits<double>::infinity());

        MidiExportEvents::forEachStep (first, end, kStepBeats, [&] (double t)
        {
            const int value = scaledValue (lane, lane.valueAt (t));

            if (value == lastValue)
                return;

            appendValue (seq, lane, channel, value, MidiExportEvents::streamTime (t));
            lastValue = value;
        });
    }
}
