#include "model/ChordNaming.h"

#include <gtest/gtest.h>

namespace
{
Note noteAt (int noteNumber, double start, double length)
{
    Note n;
    n.noteNumber = noteNumber;
    n.startBeat = start;
    n.lengthBeats = length;
    return n;
}

KeyCandidate key (const char* name, float score)
{
    KeyCandidate k;
    k.name = name;
    k.score = score;
    return k;
}
} // namespace

TEST (ChordNaming, NamesPitchClassSets)
{
    struct Case
    {
        std::set<int> pitchClasses;
        const char* expected;
    };

    const Case cases[] = {
        { {}, "" },
        { { 1 }, "C#" },
        { { 0, 4, 7 }, "Cmaj" },
        { { 0, 4, 7, 11 }, "Cmaj7" },
        { { 0, 7 }, "C5" },
        { { 0, 2, 4, 7 }, "Cadd9" },
        // A as root matches min7 (priority 12); C as root only 6 (11)
        { { 0, 4, 7, 9 }, "Amin7" },
        // every root matches aug equally well: the lowest pitch class keeps its place
        { { 0, 4, 8 }, "Caug" },
        { { 0, 3, 6, 9 }, "Cdim7" },
        { { 0, 1 }, "C C#" },
        { { 0, 1, 2 }, "C C# D" },
        { { 2, 5, 9 }, "Dmin" },
        { { 2, 5, 7, 11 }, "G7" },
        { { 2, 5, 10 }, "A#maj" },
        { { 0, 2, 4, 7, 10 }, "C9" },
        { { 0, 2, 3, 7 }, "Cmadd9" },
        { { 0, 5, 7 }, "Csus4" },  // F as root would be Fsus2 at the same priority and fit
        // out-of-range classes wrap like pitches
        { { 12, 16, 19 }, "Cmaj" },
        { { -1, 2, 6 }, "Bmin" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chordNameForPitches (c.pitchClasses), juce::String (c.expected)) << c.expected;
}

TEST (ChordNaming, RanksKeysByScaleWeightThenTonicThenMode)
{
    std::array<int, 12> whiteKeys {};
    for (int pc : { 0, 2, 4, 5, 7, 9, 11 })
        whiteKeys[(size_t) pc] = 1;

    auto keys = rankKeysForPitchClasses (whiteKeys);
    ASSERT_EQ (keys.size(), 3u);
    EXPECT_EQ (keys[0].name, "C maj");
    EXPECT_EQ (keys[0].root, 0);
    EXPECT_EQ (keys[0].mode, KeyCandidate::kMajor);
    EXPECT_FLOAT_EQ (keys[0].score, 100.0f);
    EXPECT_EQ (keys[1].name, "A min");
    EXPECT_EQ (keys[1].mode, KeyCandidate::kMinor);
    EXPECT_FLOAT_EQ (keys[1].score, 100.0f);
    EXPECT_NEAR (keys[2].score, 600.0f / 7.0f, 1e-4f);

    // a heavier tonic wins the tie
    whiteKeys[9] = 2;
    keys = rankKeysForPitchClasses (whiteKeys);
    EXPECT_EQ (keys[0].name, "A min");
    EXPECT_EQ (keys[1].name, "C maj");

    // sharps name the roots
    std::array<int, 12> fSharpMajor {};
    for (int pc : { 6, 8, 10, 11, 1, 3, 5 })
        fSharpMajor[(size_t) pc] = 1;
    fSharpMajor[6] = 3;
    EXPECT_EQ (rankKeysForPitchClasses (fSharpMajor).front().name, "F# maj");

    EXPECT_TRUE (rankKeysForPitchClasses ({}).empty());
    std::array<int, 12> cancelling {};
    cancelling[0] = 1;
    cancelling[5] = -1;
    EXPECT_TRUE (rankKeysForPitchClasses (cancelling).empty());
}

TEST (ChordNaming, ReadoutTextSeparatorsAndThreshold)
{
    struct Case
    {
        juce::String chord;
        std::vector<KeyCandidate> keys;
        const char* expected;
    };

    const Case cases[] = {
        { "", {}, "" },
        { "Cmaj", {}, "Chord: Cmaj" },
        { "Cmaj", { key ("C maj", 85.9f), key ("A min", 60.0f), key ("G maj", 20.0f) },
          "Chord: Cmaj  |  Key: C maj 85%  A min 60%  G maj 20%" },
        { "", { key ("C maj", 100.0f) }, "Key: C maj 100%" },
        // below 20 is left out, wherever it stands
        { "D", { key ("D maj", 50.0f), key ("D min", 19.9f) }, "Chord: D  |  Key: D maj 50%" },
        { "D", { key ("D maj", 19.9f) }, "Chord: D" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatChordAndKeyReadout (c.chord, c.keys), juce::String (c.expected)) << c.expected;
}

TEST (ChordNaming, ReadoutOfNotesAtABeat)
{
    Note ghost = noteAt (64, 0.0, 4.0);
    ghost.ghosted = true;

    Note cutShort = noteAt (60, 0.0, 4.0);
    cutShort.playEndBeat = 1.0;

    Note bentUp = noteAt (60, 0.0, 1.0);
    bentUp.pitchPoints = { CurvePoint (0.0, 1.5), CurvePoint (1.0, 1.5) };

    struct Case
    {
        const char* what;
        std::vector<Note> notes;
        double beat;
        const char* expected;
    };

    const Case cases[] = {
        { "no notes", {}, 1.0, "" },
        { "only a ghost", { ghost }, 1.0, "" },
        { "octaves are one class; the ghost adds nothing",
          { noteAt (48, 0.0, 4.0), noteAt (60, 0.0, 4.0), ghost }, 2.0,
          "Chord: C  |  Key: C maj 100%  C min 100%  C# maj 100%" },
        { "C major triad over an earlier F#",
          { noteAt (60, 0.0, 4.0), noteAt (64, 0.0, 4.0), noteAt (67, 0.0, 4.0), noteAt (66, 0.0, 1.0) }, 2.0,
          "Chord: Cmaj  |  Key: G maj 100%  E min 100%  C maj 75%" },
        { "a note starting at the beat sounds but has not been heard yet",
          { noteAt (60, 2.0, 1.0) }, 2.0, "Chord: C" },
        { "a note cut short no longer sounds but still counts for the key",
          { cutShort }, 2.0, "Key: C maj 100%  C min 100%  C# maj 100%" },
        { "a bend of 1.5 semitones rounds up to D", { bentUp }, 0.5,
          "Chord: D  |  Key: D maj 100%  D min 100%  C maj 100%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chordAndKeyReadout (c.notes, c.beat), juce::String (c.expected)) << c.what;
}

TEST (ChordNaming, KeyWeightsCountEachPitchPointAlreadyPassed)
{
    // A glide from E up to B: at beat 3 its points at E, F# and G have been passed, the one at A
    // (time 0.75, beat 3 exactly) too, the last (B at beat 4) not yet.
    Note glide = noteAt (64, 0.0, 4.0);
    glide.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.25, 2.0), CurvePoint (0.5, 3.0),
                          CurvePoint (0.75, 5.0), CurvePoint (1.0, 7.0) };

    // Sounding at beat 3: 64 + 5 = A. Weights E, F#, G, A, one each: G maj, E min, D maj and B min
    // hold all four; the keys on heard tonics come first, then major before minor.
    EXPECT_EQ (chordAndKeyReadout (std::vector<Note> { glide }, 3.0), "Chord: A  |  Key: G maj 100%  E min 100%  D maj 100%");
}
