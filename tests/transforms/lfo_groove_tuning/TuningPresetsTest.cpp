/*
 * Checks the built-in tuning table, the lookup of a note's offset in cents, the text that shows
 * it, and the retuning of stored notes. Expected numbers are worked out by hand from ratios and
 * equal steps. Most tests start from buildPresetTunings, whose order is fixed and whose first
 * entry, 5-Limit Major, serves as the sample scale. Offsets in a Tuning are cents, while pitch
 * points on a note are semitones, so -13.7 in the table becomes -0.137 on a note.
 */
#include "model/NoteStore.h"
#include "transforms/lfo_groove_tuning/ApplyTuning.h"
#include "transforms/lfo_groove_tuning/TuningLists.h"
#include "transforms/lfo_groove_tuning/TuningText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The cent sign, built from its code point so the source stays plain ASCII.
const juce::String kCent = juce::String::charToString (0x00A2);

// Returns a reference into the list, so the list must outlive the result; the tests keep theirs in
// a local variable.
const Tuning& named (const std::vector<Tuning>& list, const juce::String& name)
{
    for (const auto& t : list)
        if (t.name == name)
            return t;

    ADD_FAILURE() << "no tuning " << name;
    // Static so that the reference stays valid after the return. ADD_FAILURE marks the test as
    // failed but does not stop it.
    static const Tuning none;
    return none;
}
} // namespace

TEST (TuningPresets, TheTableInItsFixedOrder)
{
    const auto presets = buildPresetTunings();
    // Must stop the test on a mismatch, because the loop below indexes the 23 names by the size of
    // the preset list.
    ASSERT_EQ (presets.size(), 23u);

    const char* names[] = { "5-Limit Major", "5-Limit Minor", "7-Limit", "11-Limit", "13-Limit", "12-EDO", "17-EDO",
                            "19-EDO", "22-EDO", "24-EDO", "31-EDO", "53-EDO", "Pythagorean", "Meantone (1/4 comma)",
                            "Werckmeister III", "Kirnberger III", "Slendro (Gamelan)", "Pelog (Gamelan)", "Maqam Rast",
                            "7-EDO", "Harmonic Series", "Carlos Harmonic", "22 Shruti (Indian)" };

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& t = presets[i];
        EXPECT_EQ (t.name, names[i]);
        EXPECT_TRUE (t.builtIn);
        EXPECT_TRUE (t.sourcePath.isEmpty());
        EXPECT_EQ ((int) t.centOffsets.size(), t.numIntervals) << t.name;
        EXPECT_EQ (t.centOffsets.front(), 0.0) << t.name;
    }

    EXPECT_EQ (presets[0].category, "Just Intonation");
    EXPECT_EQ (presets[19].category, "EDO");
    EXPECT_EQ (presets[20].category, "Special");
    EXPECT_EQ (presets[22].category, "World");
    EXPECT_FALSE (presets[22].rootDependent);
    EXPECT_FALSE (presets[16].rootDependent);
    EXPECT_TRUE (presets[18].rootDependent);
    // Compared exactly because the row is stored as written. Rows computed from ratios are checked
    // to 0.001 cents instead.
    EXPECT_EQ (presets[0].centOffsets[10], 18.2) << "literal rows keep their one decimal";
}

TEST (TuningPresets, ComputedRowsAndEqualDivisions)
{
    const auto presets = buildPresetTunings();

    const auto edo24 = buildEdoTuning (24);
    EXPECT_EQ (edo24.name, "24-EDO");
    EXPECT_FALSE (edo24.rootDependent);

    // Offsets are measured from the nearest semitone. Degree 1 lies at 50 cents, halfway, and
    // counts as semitone 1: 50 - 100 = -50. Even degrees fall on a semitone.
    for (int i = 0; i < 24; ++i)
        EXPECT_NEAR (edo24.centOffsets[(size_t) i], i % 2 == 0 ? 0.0 : -50.0, 1e-3) << "degree " << i << ": 0.5 rounds up";

    for (const double c : buildEdoTuning (12).centOffsets)
        EXPECT_NEAR (c, 0.0, 1e-3);

    const auto& harmonic = named (presets, "Harmonic Series");
    // Degree k is harmonic k + 1. Degree 1 is 2/1, so 1200 - 100 = 1100; degree 11 is 12/1, so
    // 4301.955 - 1100 = 3201.955.
    EXPECT_NEAR (harmonic.centOffsets[1], 1100.0, 1e-3);
    EXPECT_NEAR (harmonic.centOffsets[11], 3201.955, 1e-3);

    const auto& carlos = named (presets, "Carlos Harmonic");
    // 3/2 gives 701.955 - 700 and 13/8 gives 840.528 - 800.
    EXPECT_NEAR (carlos.centOffsets[7], 1.955, 1e-3);
    EXPECT_NEAR (carlos.centOffsets[8], 40.528, 1e-3);

    const auto& shruti = named (presets, "22 Shruti (Indian)");
    // Steps of 1200/22 put degrees 1 and 2 at about 54.5 and 109.1, both nearest to semitone 1. So
    // 256/243 gives 90.225 - 100 and 16/15 gives 111.731 - 100.
    EXPECT_NEAR (shruti.centOffsets[1], -9.775, 1e-3);
    EXPECT_NEAR (shruti.centOffsets[2], 11.731, 1e-3);
}

TEST (TuningPresets, DegreeLookupWithRootAndReference)
{
    const auto presets = buildPresetTunings();

    // Slendro: pitch classes C..B land on degrees 0,0,1,1,2,2,3,3,3,4,4,0 (B on the C above), and
    // each key sounds its degree.
    const auto& slendro = named (presets, "Slendro (Gamelan)");
    const int degrees[] = { 0, 0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 0 };

    // With steps of 240 cents, B at 1100 / 240 = 4.58 rounds to step 5, which is degree 0 an
    // octave up, hence the extra 1200. The root of 5 passed here has no effect, since this scale
    // is not root dependent.
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_NEAR (6000 + pc * 100 + slendro.centsOffsetForNote (60 + pc, 5, 440.0),
                     6000 + slendro.degreeCents (degrees[pc]) + (pc == 11 ? 1200 : 0), 1e-9) << pc;

    const auto& shruti = named (presets, "22 Shruti (Indian)");
    // Note 63 is pitch class 3, and 300 / (1200 / 22) = 5.5.
    EXPECT_EQ (shruti.centsOffsetForNote (63, 0, 440.0), shruti.centOffsets[6]) << "5.5 rounds to degree 6";

    // Root 9 (A): note 57 is degree 0, note 56 degree 11.
    Tuning marked;
    // Each offset equals its own index, so the value returned names the degree that was looked up.
    for (int i = 0; i < 12; ++i)
        marked.centOffsets.push_back (i);
    EXPECT_EQ (marked.centsOffsetForNote (57, 9, 440.0), 0.0);
    EXPECT_EQ (marked.centsOffsetForNote (56, 9, 440.0), 11.0);

    const auto& major = presets.front();
    // Degree 0 has no offset of its own, leaving just the reference shift: 1200 * log2 (442 / 440)
    // = 7.851.
    EXPECT_NEAR (major.centsOffsetForNote (60, 0, 442.0), 7.851, 1e-3);
    EXPECT_NEAR (major.centsOffsetForNote (60, 0, 415.0), -101.271, 1e-3);
    // A shift of about 0.02 cents is dropped entirely, so the result is exactly zero.
    EXPECT_EQ (major.centsOffsetForNote (60, 0, 440.005), 0.0);

    Tuning shortTable;
    shortTable.centOffsets = { 0.0, 5.0 };
    // Note 64 is degree 4 and the table has two entries. The result is 0, not the 7.851 that 442
    // Hz would add.
    EXPECT_EQ (shortTable.centsOffsetForNote (64, 0, 442.0), 0.0) << "a degree past the table gets no reference shift either";
}

TEST (TuningText, PreviewLinesAndPitchesWithCents)
{
    Note note;
    note.noteNumber = 60;
    const auto major = buildPresetTunings().front();

    // Root 11 makes note 60 degree 1, which is 16/15, or 11.7 cents above a semitone. The -1
    // leaves the note's own number in use; the 64 further down replaces it.
    EXPECT_EQ (tuningPreviewText (note, major, 11, 440.0, -1), "C5   +11.7" + kCent + "  (sharper)");
    EXPECT_EQ (tuningPreviewText (note, major, 0, 440.0, -1), "C5   no change");
    EXPECT_EQ (tuningPreviewText (note, major, 0, 440.0, 64), "E5   -13.7" + kCent + "  (flatter)");

    // The offset is in semitones, and the text names the nearest key: 60 - 0.6 = 59.4 is B4 plus
    // 40 cents. The suffix goes away when the cents round to zero, as 0.4 does and 0.7 does not.
    struct Case { int note; double offset; juce::String text; };
    const Case cases[] = {
        { 64, 0.144, "E5 +14" + kCent },
        { 55, -0.32, "G4 -32" + kCent },
        { 60, -0.6, "B4 +40" + kCent },
        { 60, 0.004, "C5" },
        { 60, 0.007, "C5 +1" + kCent },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatPitchWithCents (c.note, c.offset), c.text) << c.note << " " << c.offset;
}

TEST (ApplyTuning, NotesAndPointsInOnePublication)
{
    NoteStore store;
    const int c = store.createNote (60, 0.0, 1.0);
    const int e = store.createNote (64, 0.0, 1.0);
    const int g = store.createNote (67, 2.0, 1.0);
    // Points are semitones relative to the note's 67, so these sound 67.3 and 67.62.
    store.setPitchPoints (g, { { 0.0, 0.3 }, { 1.0, 0.62 } });
    const auto major = buildPresetTunings().front();

    const auto before = store.getVersion();
    applyTuningToNotes (store, { c, e, g }, major, false, 0, 440.0);
    EXPECT_EQ (store.getVersion(), before + 1) << "one snapshot for the whole retune";

    EXPECT_TRUE (store.findNote (c)->pitchPoints.empty()) << "the root at 0 cents stays without points";
    // Plain auto copies the points, so these values survive the later retunes and can be compared
    // with the final state.
    const auto third = store.findNote (e)->pitchPoints;
    ASSERT_EQ (third.size(), 2u);
    EXPECT_EQ (third[0].time, 0.0);
    EXPECT_EQ (third[1].time, 1.0);
    EXPECT_NEAR (third[0].value, -0.137, 1e-9);
    EXPECT_NEAR (third[1].value, -0.137, 1e-9);

    // G sounds alone: each point is its own chord's lowest note, so its own root.
    const auto bent = store.findNote (g)->pitchPoints;
    EXPECT_NEAR (bent[0].value, 0.0, 1e-9) << "67.3 snaps to 67, the root";
    EXPECT_NEAR (bent[1].value, 1.0, 1e-9) << "67.62 snaps to 68, its own root";

    // A fixed root of C: 67 is a fifth (+2.0), 68 a minor sixth (+13.7).
    applyTuningToNotes (store, { g }, major, true, 0, 440.0);
    // The retune starts from the points left by the first one, 67 and 68. Degree 7 adds 2.0 cents
    // and degree 8 adds 13.7, giving 0.02 and 1.137 relative to 67.
    const auto fixed = store.findNote (g)->pitchPoints;
    EXPECT_NEAR (fixed[0].value, 0.02, 1e-9);
    EXPECT_NEAR (fixed[1].value, 1.137, 1e-9);

    // Offsets do not pile up because each pitch snaps to its nearest key first: 68.137 goes back
    // to 68 and gets the same 13.7 cents again.
    applyTuningToNotes (store, { c, e, g }, major, true, 0, 440.0);
    EXPECT_EQ (store.findNote (e)->pitchPoints[0].value, third[0].value) << "a second apply changes nothing";
    EXPECT_NEAR (store.findNote (g)->pitchPoints[1].value, 1.137, 1e-12);

    const auto untouched = store.getVersion();
    applyTuningToNotes (store, { 999 }, major, true, 0, 440.0);
    EXPECT_EQ (store.getVersion(), untouched) << "no matching note: nothing published";
}
