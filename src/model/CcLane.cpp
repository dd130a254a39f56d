/*
 * Evaluates a controller lane at a beat and keeps its points in time order. LFOs refer to points
 * by index, so reordering the points is only complete once the index map from the sort has been
 * applied to the LFO anchors; sortPoints does both, while sortPointsByTime leaves the second step
 * to its caller. The display names of controller numbers come from a fixed table at the end.
 */
#include "model/CcLane.h"

#include "model/CurveEval.h"
#include "model/CurvePointOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

// The first LFO in the list that covers the beat wins, both its ends included, so on a shared
// boundary the earlier entry is heard. An LFO with no generated points is passed over and the
// lane's own points show through.
double CcLane::valueAt (double beat) const noexcept
{
    // audio thread: no allocation, no waiting
    for (const auto& lfo : lfos)
        if (lfo.startT <= beat && beat <= lfo.endT && ! lfo.generatedPoints.empty())
            return evalExpressionCurve (lfo.generatedPoints, beat);

    if (! points.empty())
        return evalExpressionCurve (points, beat);

    return defaultValue;
}

bool CcLane::arePointsSorted() const noexcept
{
    return std::is_sorted (points.begin(), points.end(), pointTimeBefore);
}

std::vector<int> CcLane::sortPointsByTime()
{
    if (arePointsSorted())
        return {};

    return sortStablyByTime (points);
}

void CcLane::sortPoints()
{
    // The map must be applied exactly once: anchors hold indices in the old order, and a second
    // pass would shift them again.
    const auto oldToNew = sortPointsByTime();

    if (! oldToNew.empty())
        remapLfoAnchors (oldToNew);
}

void CcLane::remapLfoAnchors (const std::vector<int>& oldToNew) noexcept
{
    const auto remap = [&oldToNew] (int& anchor)
    {
        // Points at times 2, 0, 1 give the map {2, 0, 1}, so anchor 0 becomes 2. An anchor outside
        // the map, such as a negative one, stays as it is.
        if (anchor >= 0 && (size_t) anchor < oldToNew.size())
            anchor = oldToNew[(size_t) anchor];
    };

    for (auto& lfo : lfos)
    {
        remap (lfo.startAnchor);
        remap (lfo.endAnchor);
    }
}

juce::String ccNumberName (int number)
{
    struct NamedController
    {
        int number;
        const char* name;
    };

    static constexpr NamedController names[] {
        { 0, "Bank Select" },        { 1, "Modulation Wheel" },   { 2, "Breath Controller" },
        { 4, "Foot Pedal" },         { 5, "Portamento Time" },    { 6, "Data Entry" },
        { 7, "Volume" },             { 8, "Balance" },            { 10, "Pan Position" },
        { 11, "Expression" },        { 12, "Effect Control 1" },  { 13, "Effect Control 2" },
        { 16, "Gen Purpose 1" },     { 17, "Gen Purpose 2" },     { 18, "Gen Purpose 3" },
        { 19, "Gen Purpose 4" },     { 32, "Bank Select LSB" },   { 33, "Mod Wheel LSB" },
        { 34, "Breath LSB" },        { 36, "Foot Pedal LSB" },    { 37, "Portamento LSB" },
        { 38, "Data Entry LSB" },    { 39, "Volume LSB" },        { 40, "Balance LSB" },
        { 42, "Pan LSB" },           { 43, "Expression LSB" },    { 44, "Effect 1 LSB" },
        { 45, "Effect 2 LSB" },      { 48, "GP 1 LSB" },          { 49, "GP 2 LSB" },
        { 50, "GP 3 LSB" },          { 51, "GP 4 LSB" },          { 64, "Sustain Pedal" },
        { 65, "Portamento On/Off" }, { 66, "Sostenuto" },         { 67, "Soft Pedal" },
        { 68, "Legato Footswitch" }, { 69, "Hold 2" },            { 70, "Sound Variation" },
        { 71, "Resonance" },         { 72, "Release Time" },      { 73, "Attack Time" },
        { 74, "Brightness" },        { 75, "Decay Time" },        { 76, "Vibrato Rate" },
        { 77, "Vibrato Depth" },     { 78, "Vibrato Delay" },     { 79, "Sound Ctrl 10" },
        { 80, "GP 5" },              { 81, "GP 6" },              { 82, "GP 7" },
        { 83, "GP 8" },              { 84, "Portamento Ctrl" },   { 91, "Reverb Depth" },
        { 92, "Tremolo Depth" },     { 93, "Chorus Depth" },      { 94, "Detune Depth" },
        { 95, "Phaser Depth" },      { 96, "Data Increment" },    { 97, "Data Decrement" },
        { 98, "NRPN LSB" },          { 99, "NRPN MSB" },          { 100, "RPN LSB" },
        { 101, "RPN MSB" },          { 120, "All Sound Off" },    { 121, "Reset All Ctrl" },
    };

    // Numbers without an entry fall through, so 3 gives "CC3"; a negative lane code keeps its
    // sign, -1 giving "CC-1".
    for (const auto& entry : names)
        if (entry.number == number)
            return entry.name;

    return "CC" + juce::String (number);
}
