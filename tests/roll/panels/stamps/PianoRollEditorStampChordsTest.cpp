#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/StampChordFamilies.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

// A chord turned over keeps its root at the chosen pitch and moves its other tones below it; the
// Stamp tool's family, chord and inversion follow one set of rules whether clicked or wheeled.

namespace nvtest
{
namespace
{
class PianoRollEditorStampChords : public RollEditingFixture
{
public:
    PianoRollEditorStampChords()
    {
        roll.tools.currentTool = RollToolState::stampTool;
        roll.customChords.clear();
        roll.rebuildCustomChordTable();
    }

    std::vector<int> shapeOf (int family, const juce::String& name) const
    {
        for (const auto& shape : roll.getChordFamilyList (family))
            if (shape.name == name)
                return shape.intervals;

        ADD_FAILURE() << "no chord " << name;
        return {};
    }

    TempUserFolder home;
};
} // namespace

TEST_F (PianoRollEditorStampChords, InversionsKeepTheRootAndMoveTheOtherTonesBelow)
{
    const struct
    {
        int family;
        const char* chord;
        int inversion;
        std::vector<int> offsets;
    } cases[] = {
        { 2, "Major", 0, { 0, 4, 7 } },
        { 2, "Major", 1, { -8, -5, 0 } },
        { 2, "Major", 2, { -5, 0, 4 } },
        { 2, "Major", 3, { -5, 0, 4 } },   // a triad has two inversions
        { 3, "Dom7", 3, { -2, 0, 4, 7 } },
        { 3, "Dom7", -1, { 0, 4, 7, 10 } },
        { 0, "Single", 0, { 0 } },
        { 0, "Single", 5, { 0 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (applyChordInversion (shapeOf (c.family, c.chord), c.inversion), c.offsets) << c.chord << " " << c.inversion;

    EXPECT_EQ (getChordFamilyName (6), "Custom");
    EXPECT_EQ (getChordFamilyName (7), "Single");
    EXPECT_EQ (roll.getChordFamilyList (-1).front().name, "Single");
    EXPECT_EQ (getInversionName (2), "2nd Inv");
    EXPECT_EQ (getInversionName (4), "Root");

    // Placement builds the chord as the audition does: an inverted "Major" at 60 sounds 52 55 60.
    roll.stamp.stampFamily = 2;
    roll.stamp.stampChordIndex = 0;
    roll.stamp.stampInversion = 1;
    EXPECT_EQ (roll.getStampChordPitches (60).notes, (std::vector<int> { 52, 55, 60 }));
    mouse.click (xAt (1.0), yAt (60.0));
    std::vector<int> placed;
    for (const auto& note : notes())
        placed.push_back (note.noteNumber);
    std::sort (placed.begin(), placed.end());
    EXPECT_EQ (placed, (std::vector<int> { 52, 55, 60 }));
}

TEST_F (PianoRollEditorStampChords, AnEmptyCustomFamilyStandsForTheSingleNote)
{
    auto& st = roll.stamp;
    st.stampFamily = 3;
    st.stampChordIndex = 4;
    st.stampInversion = 3;

    // By click: no chord to point at (-1), the current chord is the single note.
    roll.chooseStampFamily (ChordShape::kCustomFamilyIndex, false);
    EXPECT_EQ (st.stampChordIndex, -1);
    EXPECT_EQ (st.stampInversion, 0);
    EXPECT_EQ (roll.getCurrentStampChordName(), "Single");
    EXPECT_EQ (roll.getCurrentStampIntervals(), (std::vector<int> { 0 }));

    // Back to a family with chords: the index comes back inside it.
    roll.chooseStampFamily (2, false);
    EXPECT_EQ (st.stampChordIndex, 0);

    // By wheel the empty family is passed through: chord and inversion wait.
    st.stampChordIndex = 4;
    st.stampInversion = 2;
    roll.chooseStampFamily (ChordShape::kCustomFamilyIndex, true);
    EXPECT_EQ (st.stampFamily, ChordShape::kCustomFamilyIndex);
    EXPECT_EQ (st.stampChordIndex, 4);
    EXPECT_EQ (st.stampInversion, 2);

    // A new chord limits the inversion to its tones.
    roll.chooseStampFamily (1, false);   // "Intervals": "Power", "Octave"
    EXPECT_EQ (st.stampChordIndex, 1);
    EXPECT_EQ (st.stampInversion, 1);
}

TEST_F (PianoRollEditorStampChords, DeletingTheLastCustomChordLeavesIndexZeroAndTheSingleNote)
{
    roll.customChords = { { "Stack", "Custom", true, { 0, 3, 10 } }, { "Open", "Custom", true, { 0, 7, 16 } } };
    roll.rebuildCustomChordTable();
    roll.chooseStampFamily (ChordShape::kCustomFamilyIndex, false);
    roll.chooseStampChord (1);
    EXPECT_EQ (roll.getCurrentStampChordName(), "Open");

    roll.deleteCustomChord (1);
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
    EXPECT_EQ (roll.getCurrentStampChordName(), "Stack");

    roll.deleteCustomChord (5);   // outside: nothing
    ASSERT_EQ (roll.customChords.size(), 1u);

    roll.deleteCustomChord (0);
    EXPECT_TRUE (roll.customChords.empty());
    EXPECT_TRUE (roll.getChordFamilyList (ChordShape::kCustomFamilyIndex).empty());
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
    EXPECT_EQ (roll.getCurrentStampIntervals(), (std::vector<int> { 0 }));
    EXPECT_EQ (getAppDataFolder().getChildFile ("custom_chords.json").loadFileAsString(), juce::String ("[]")) << "saved after each deletion";
}
} // namespace nvtest
