/*
 * Works out the notes, order, channels and timing of a previewed chord. buildChord makes the notes
 * that arpSequence arranges for stepping, while chordChannels needs only a note count; nothing
 * here sends MIDI or keeps state.
 */
#include "roll/view/overlays/RollStampChord.h"

#include <algorithm>

namespace RollStampChord
{
namespace
{
constexpr double kRateBeats[] = { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625 };
constexpr double kSlowestTempo = 20.0;
constexpr double kFallbackTempo = 120.0;
} // namespace

double arpRateBeats (int rateIndex) noexcept
{
    return kRateBeats[juce::jlimit (0, (int) std::size (kRateBeats) - 1, rateIndex)];
}

juce::int64 arpStepMs (int rateIndex, int feel, double tempoBpm) noexcept
{
    const double tempo = tempoBpm < kSlowestTempo ? kFallbackTempo : tempoBpm;
    double ms = arpRateBeats (rateIndex) * 60000.0 / tempo;

    // Half a beat at 120 BPM lasts 250 ms; as a triplet it becomes 166.
    if (feel == 1)
        ms *= 1.5;
    else if (feel == 2)
        ms *= 2.0 / 3.0;

    return static_cast<juce::int64> (ms);
}

Chord buildChord (int root, const std::vector<int>& intervals, bool addBass, const std::function<int (int)>& snapToScale)
{
    Chord chord;

    // A single interval gets no bass. With one, root 48 and intervals 0, 4, 7 give bass 48 and
    // notes 60, 64, 67 before snapping.
    if (addBass && intervals.size() > 1)
    {
        chord.bass = snapToScale (juce::jlimit (0, 127, root));
        root += 12;
    }

    for (const int interval : intervals)
        chord.notes.push_back (snapToScale (juce::jlimit (0, 127, root + interval)));

    return chord;
}

std::vector<int> arpSequence (const Chord& chord, bool bassInArp, int order)
{
    std::vector<int> sequence;

    if (chord.bass >= 0 && bassInArp)
        sequence.push_back (chord.bass);

    sequence.insert (sequence.end(), chord.notes.begin(), chord.notes.end());

    if (order == 1)
        std::reverse (sequence.begin(), sequence.end());
    else if (order == 2)
        for (int i = static_cast<int> (sequence.size()) - 2; i >= 1; --i)
        {
            const int note = sequence[(size_t) i];
            sequence.push_back (note);
        }

    return sequence;
}

ChordChannels chordChannels (int count)
{
    ChordChannels channels;
    int channel = kFirstChannel;

    for (int i = 0; i < count; ++i)
    {
        channels.notes.push_back (channel);
        channel = std::max (channel - 1, kLowestChannel);
    }

    // Three notes use 15, 14 and 13; channel is then 12, so the bass gets 11.
    channels.bass = std::max (channel - 1, kLowestChannel);
    return channels;
}
} // namespace RollStampChord
