#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** The Stamp tool's chord preview as plain functions: the chord under a root, the order its
    arpeggio steps through, the channels a held chord sounds on and the arpeggio's step time. */
namespace RollStampChord
{
/** The channel of the first preview note; the others count down from it. */
constexpr int kFirstChannel = 15;
/** The lowest member channel: every further note shares it. */
constexpr int kLowestChannel = 2;
/** The held bass of an arpeggio, below its stepping notes. */
constexpr int kArpBassChannel = 14;

/** The note value of one arpeggio step in beats, by rate index 0..6: 4, 2, 1, 0.5, 0.25, 0.125,
    0.0625; an index below 0 gives 4 and one above 6 gives 0.0625. */
double arpRateBeats (int rateIndex) noexcept;

/** Milliseconds between two arpeggio steps at the host's tempo (below 20 BPM counts as 120):
    dotted (feel 1) × 1.5, triplet (feel 2) × 2/3, truncated to whole milliseconds. */
juce::int64 arpStepMs (int rateIndex, int feel, double tempoBpm) noexcept;

/** A chord on a root: its notes in the order of the intervals and, with a bass, the root itself
    (-1 for none) while the notes move up an octave. Pitches go through snapToScale. */
struct Chord
{
    std::vector<int> notes;
    int bass = -1;
};

Chord buildChord (int root, const std::vector<int>& intervals, bool addBass, const std::function<int (int)>& snapToScale);

/** What a held arpeggio steps through: the bass first when it takes part, then the notes in the
    order of the intervals; order 1 ("Dn") the same list backwards, order 2 up and back down
    without repeating the ends (60 64 67 72 67 64). */
std::vector<int> arpSequence (const Chord& chord, bool bassInArp, int order);

/** The channels of a held chord of `count` notes, 15 down to 2 (where every further note stays),
    and of its bass, one below the channel after the last note. */
struct ChordChannels
{
    std::vector<int> notes;
    int bass = kLowestChannel;
};

ChordChannels chordChannels (int count);
} // namespace RollStampChord
