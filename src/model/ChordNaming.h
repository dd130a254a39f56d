#pragma once

#include "model/Note.h"
#include "model/NoteListView.h"

#include <juce_core/juce_core.h>

#include <array>
#include <set>
#include <vector>

// Naming what the sketch sounds like: the chord at a beat and the keys the notes played so far
// suggest. Pure functions over constant tables, called from the roll on the message thread.

/** One row of the chord-naming table: the suffix written after the root's name, the intervals
    above the root that must all sound (14 is the ninth, matched as pitch class 2) and a priority
    (higher wins). */
struct ChordQuality
{
    const char* name;
    std::vector<int> intervals;
    int priority;
};

/** A key the readout may show. score is the percentage 0..100 of the weight inside its scale. */
struct KeyCandidate
{
    int root = 0;       // pitch class of the tonic, 0 = C
    int mode = 0;       // kMajor or kMinor
    float score = 0.0f;
    juce::String name;  // "C maj", "A# min"

    static constexpr int kMajor = 0;
    static constexpr int kMinor = 1;
};

/** Wraps any integer pitch into 0..11 (negative pitches wrap upward); 0 is C. */
int pitchClassOf (int pitch) noexcept;

/** "C", "C#", ... "B" for a pitch class (wrapped into 0..11 first). */
juce::String noteNameForPitchClass (int pitchClass);

/** The chord name of a set of pitch classes: the best-fitting root and quality ("Cmaj", "A#min7",
    "D5"), the bare note name for a single class, the note names joined by blanks when nothing
    fits, empty text for an empty set. Values outside 0..11 are wrapped first. */
juce::String chordNameForPitches (const std::set<int>& pitchClasses);

/** The three keys, best first, whose major or natural minor scale holds most of the weight;
    empty when the weights sum to 0. */
std::vector<KeyCandidate> rankKeysForPitchClasses (const std::array<int, 12>& weights);

/** The roll's one-line readout at a beat: "Chord: Cmaj  |  Key: C maj 85%  A min 70%".
    Ghosted notes take no part; keys scoring below 20 are left out; empty when nothing qualifies. */
juce::String chordAndKeyReadout (NoteListView notes, double beat);

/** The text step of chordAndKeyReadout: "Chord: " and the name when there is one, then the keys
    in order that score at least 20, after "  |  Key: " (or "Key: " alone) and two blanks apart,
    each as its name, its whole percent and "%". */
juce::String formatChordAndKeyReadout (const juce::String& chordName, const std::vector<KeyCandidate>& keys);
