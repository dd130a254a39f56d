/*
 * Checks what the piano keys beside the grid show: which pitches sound, which note roots the
 * tuning labels, and which fills, marker and label each key row gets. Note lists and play
 * positions become a set of sounding pitches; that set and the other highlights travel in an
 * Inputs value to planRow, which returns a description of one row that can be compared without
 * painting. The last test has a real roll build those Inputs, tying its live state to the same row
 * plan.
 */
#include "model/JustRatio.h"
#include "roll/view/frame/RollKeyboard.h"
#include "roll/view/RollTestRig.h"

#include <gtest/gtest.h>

namespace
{
Note noteAt (int id, int pitch, double start, double length, bool ghosted = false)
{
    Note note;
    note.id = id;
    note.noteNumber = pitch;
    note.startBeat = start;
    note.lengthBeats = length;
    note.ghosted = ghosted;
    return note;
}

/** The row index of a pitch (row 0 is pitch 127). */
int rowOf (int pitch) { return 127 - pitch; }

// Compares the whole colour including alpha, which is what tells apart highlights that share the
// accent colour.
int countFills (const RollKeyboard::Row& row, juce::Colour colour)
{
    return (int) std::count_if (row.fills.begin(), row.fills.end(), [colour] (const auto& f) { return f.colour == colour; });
}
} // namespace

TEST (RollKeyboard, ANoteSoundsFromItsStartUpToButNotAtItsEnd)
{
    const std::vector<Note> notes { noteAt (1, 60, 0.0, 2.0), noteAt (2, 64, 2.0, 1.0), noteAt (3, 67, 1.0, 4.0, true) };
    // The interval is half open. Note 1 ends at 0 + 2 = 2 and is silent at 2, while note 2 starts
    // there and sounds; note 3 spans 1 to 5 and is left out for being ghosted.
    const auto sounding = RollKeyboard::soundingPitches (notes, { 2.0 });

    EXPECT_FALSE (sounding.test (60)) << "ends at the play position";
    EXPECT_TRUE (sounding.test (64)) << "starts at the play position";
    EXPECT_FALSE (sounding.test (67)) << "ghosts never sound";
    // The count shows that no pitch outside the three notes was set.
    EXPECT_EQ (sounding.count(), 1u);
}

TEST (RollKeyboard, TriggerVoicesPlayTheirOwnPositionsAndLoopBack)
{
    using Voice = RollKeyboard::TriggerVoice;
    // With the flag false the voice is ignored, even though it is active and has already started.
    EXPECT_EQ (RollKeyboard::playPositions (7.5, false, { Voice { true, 1.0, 8.0, 4.0, 0.0 } }),
               std::vector<double> { 7.5 }) << "without polyphonic triggers the play head plays";

    const std::vector<Voice> voices {
        { true, 10.0, 16.0, 0.0, 0.0 },  // no loop: its offset plus the time since it started
        { true, 10.0, 32.0, 4.0, 1.0 },  // loops 33..36 after the first pass
        { true, 10.0, 48.0, 4.0, 6.0 },  // a loop-back past the end loops the whole section
        { true, 20.0, 64.0, 4.0, 0.0 },  // not started yet
        { false, 0.0, 80.0, 0.0, 0.0 },
    };

    // The play head is 7.5 beats past the voices' start at 10. Voice 0 gives 16 + 7.5 = 23.5.
    // Voice 1 has played its 4 beats and is 3.5 into a loop of 3, so 33 + 0.5 = 33.5. Voice 2 has
    // a loop-back of 6 in a section of 4, so it repeats all of it: 48 + 3.5 = 51.5. The fourth
    // starts at 20 and the fifth is inactive, so neither adds a position.
    const auto positions = RollKeyboard::playPositions (17.5, true, voices);
    ASSERT_EQ (positions.size(), 3u);
    EXPECT_DOUBLE_EQ (positions[0], 23.5);
    EXPECT_DOUBLE_EQ (positions[1], 32.0 + 1.0 + std::fmod (3.5, 3.0));
    EXPECT_DOUBLE_EQ (positions[2], 48.0 + std::fmod (3.5, 4.0));

    // A looping voice keeps lighting the notes of its loop as the play head runs on.
    const std::vector<Note> loopNote { noteAt (1, 62, 33.2, 0.5) };
    // The play head is at 35.4, which is 25.4 beats after the start. Less the first pass of 4 that
    // is 21.4, or seven loops of 3 and 0.4 more, so the voice is at 33.4, within the note's 33.2
    // to 33.7.
    EXPECT_TRUE (RollKeyboard::soundingPitches (loopNote, RollKeyboard::playPositions (10.0 + 4.0 + 3.0 * 7 + 0.4, true, { voices[1] })).test (62));
}

TEST (RollKeyboard, TuningRootFollowsTheFocusNoteElseTheLowestSelectedNote)
{
    const std::vector<Note> notes { noteAt (1, 64, 0, 1), noteAt (2, 55, 0, 1), noteAt (3, 50, 0, 1) };
    // The focus note wins over the selection: 64 mod 12 = 4.
    EXPECT_EQ (RollKeyboard::tuningRootPitchClass (notes, 1, { 2, 3 }), 4);
    // A focus id that matches no note gives 0 and does not fall back to the selection, whose
    // lowest note, 50, would give 2.
    EXPECT_EQ (RollKeyboard::tuningRootPitchClass (notes, 9, { 2, 3 }), 0) << "a focus note that is gone";
    // An id of -1 means no focus note. The lower of 64 and 55 is used, and 55 mod 12 = 7.
    EXPECT_EQ (RollKeyboard::tuningRootPitchClass (notes, -1, { 1, 2 }), 7);
    EXPECT_EQ (RollKeyboard::tuningRootPitchClass (notes, -1, {}), 0);

    Tuning just;
    just.numIntervals = 12;
    // Each entry is the deviation in cents from the equal-tempered step of the same index. Index 4
    // holds -14, so the third above the root is 400 - 14 = 386 cents, next to the 386.3 of a pure
    // 5/4.
    just.centOffsets = { 0, 12, 4, 16, -14, -2, -10, 2, 14, -16, 18, -12 };
    EXPECT_EQ (RollKeyboard::tuningRatioLabel (64, 0, just), justRatioLabel (400.0 - 14.0)) << "E above C";
    EXPECT_EQ (RollKeyboard::tuningRatioLabel (64, 0, just), "5/4");

    Tuning noSteps;
    noSteps.numIntervals = 0;
    noSteps.centOffsets = { 0.0 };
    EXPECT_TRUE (RollKeyboard::tuningRatioLabel (64, 0, noSteps).isEmpty()) << "no division by zero steps";
}

TEST (RollKeyboard, RealisticKeysAndTheirEdges)
{
    RollKeyboard::Inputs in; // 20 px rows, pitch 72 at the top, 46 px wide

    const auto white = RollKeyboard::planRow (in, rowOf (60), "C5", nullptr);
    ASSERT_TRUE (white.visible);
    // Pitch 60 lies 12 rows below 72, so its top edge is 100 + 12 x 20 = 340.
    EXPECT_EQ (white.fills[0].area, juce::Rectangle<float> (0.0f, 340.0f, 46.0f, 20.0f));
    EXPECT_EQ (white.fills[0].colour, juce::Colour (0xFFEDF0F4));

    const auto black = RollKeyboard::planRow (in, rowOf (61), "C#5", nullptr);
    // A black key needs two fills, as it is shorter than its row: the first lies beneath it, the
    // second is the key, 46 x 0.74 = 34 px wide after rounding.
    ASSERT_GE (black.fills.size(), 2u);
    EXPECT_EQ (black.fills[1].area, juce::Rectangle<float> (0.0f, 320.0f, 34.0f, 20.0f)) << "0.74 of the width";
    EXPECT_EQ (black.fills[1].colour, juce::Colour (0xFF1B2027));

    in.realisticKeys = false;
    in.backgroundDarkened = juce::Colour (0xFF101010);
    in.backgroundLightened = juce::Colour (0xFF606060);
    // Without realistic keys the first fill already carries the key's tone, darkened for 61 and
    // lightened for 60.
    EXPECT_EQ (RollKeyboard::planRow (in, rowOf (61), "C#5", nullptr).fills[0].colour, in.backgroundDarkened);
    EXPECT_EQ (RollKeyboard::planRow (in, rowOf (60), "C5", nullptr).fills[0].colour, in.backgroundLightened);
    EXPECT_EQ (RollKeyboard::planRow (in, rowOf (60), "C5", nullptr).label->colour, juce::Colour (0xFFB0BEC5))
        << "a dark key's label";
    // The label colour follows the brightness of the key beneath it, not whether the key is black
    // or white: the same pitch 60 changes from light to dark text here.
    in.backgroundLightened = juce::Colour (0xFFF0F0F0);
    EXPECT_EQ (RollKeyboard::planRow (in, rowOf (60), "C5", nullptr).label->colour, juce::Colour (0xFF555555))
        << "a light key's label";

    // Pitch 100 is row 27, above the 55 rows that are scrolled away.
    EXPECT_FALSE (RollKeyboard::planRow (in, rowOf (100), "E8", nullptr).visible) << "above the view";
}

TEST (RollKeyboard, SmallRowsLabelOnlyCAndTheUsersKeysAndLabelsKeepTwelvePixels)
{
    RollKeyboard::Inputs in;
    // 128 / zoomY is the number of rows in view. The default 5.12 shows 25 rows of 20 px, that is
    // 500 px; 40 rows in the same height are 12.5 px each.
    in.zoomY = 128.0f / 40.0f; // 12.5 px rows

    const CustomNoteSetting marked { "Kick", true, 0xFFFF0000 };
    EXPECT_TRUE (RollKeyboard::planRow (in, rowOf (60), "C5", nullptr).label.has_value());
    EXPECT_FALSE (RollKeyboard::planRow (in, rowOf (62), "D5", nullptr).label.has_value());

    // A key with a setting of its own keeps its label where plain D has just lost it, and it gains
    // a marker in the chosen colour.
    const auto custom = RollKeyboard::planRow (in, rowOf (62), "Kick", &marked);
    ASSERT_TRUE (custom.label.has_value());
    ASSERT_TRUE (custom.marker.has_value());
    EXPECT_EQ (custom.marker->colour, juce::Colour (0xFFFF0000));
    EXPECT_FLOAT_EQ (custom.label->fontSize, 11.5f) << "row height less one";

    in.zoomY = 5.12f;
    in.keyboardWidth = 10.0f;
    // The label is 4 px narrower than its key, but at least 12 px: a width of 10 would leave 6 on
    // the white key and about 3 on the black one.
    EXPECT_EQ (RollKeyboard::planRow (in, rowOf (60), "C5", nullptr).label->box.getWidth(), 12);
    EXPECT_EQ (RollKeyboard::planRow (in, rowOf (61), "C#5", nullptr).label->box.getWidth(), 12);
    in.keyboardWidth = 46.0f;
    // The black key is 34 px wide and its label 30; the white key's 46 px leave 42.
    EXPECT_EQ (RollKeyboard::planRow (in, rowOf (61), "C#5", nullptr).label->box.getWidth(), 30) << "over the black key";
    EXPECT_EQ (RollKeyboard::planRow (in, rowOf (60), "C5", nullptr).label->box.getWidth(), 42);
}

TEST (RollKeyboard, HighlightsStackInTheirOrderAndStrengths)
{
    RollKeyboard::Inputs in;
    in.scaleHighlight = true;
    in.accent = juce::Colour (0xFF22C55E);
    in.auditioned.set (60);
    in.sounding.set (60);
    in.stampPreview.set (60);
    in.midiInput.set (60);
    // Root 0 matches pitch 60, since 60 mod 12 = 0, so this one key takes every highlight at once.
    in.tuningRootMode = true;
    in.tuningRoot = 0;

    const auto row = RollKeyboard::planRow (in, rowOf (60), "C5", nullptr);
    // Counting back from the end finds the highlights without relying on how many fills the key
    // itself uses. A new highlight added after them would shift this index.
    const auto key = row.fills.size() - 11; // the scale fill and five pairs follow the key's fills
    // After the scale fill each pair is a wash followed by a stronger strip of the same colour.
    // The order matters because the fills are translucent and lie on top of each other.
    const std::vector<juce::Colour> expected {
        in.accent.brighter (0.35f).withAlpha (0.16f),
        in.accent.withAlpha (0.45f), in.accent.withAlpha (0.7f),
        in.accent.withAlpha ((juce::uint8) 0x59), in.accent.withAlpha ((juce::uint8) 0x99),
        in.accent.withAlpha ((juce::uint8) 0x66), in.accent.withAlpha ((juce::uint8) 0xA6),
        in.accent.withAlpha ((juce::uint8) 0x80), in.accent.withAlpha ((juce::uint8) 0xCC),
        juce::Colour (0x4CFBBF24), juce::Colour (0xA6FBBF24),
    };

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (row.fills[key + i].colour, expected[i]) << i;

    // The strip sits at the keyboard's right edge: 46 - 3 = 43.
    EXPECT_EQ (row.fills[key + 2].area, juce::Rectangle<float> (43.0f, 340.0f, 3.0f, 20.0f)) << "the 3 px strip";
    EXPECT_EQ (row.label->colour, juce::Colour (0xFFB45309)) << "the tuning root on a light key";
    EXPECT_FLOAT_EQ (row.label->fontSize, 12.0f) << "smaller in tuning mode";
}

TEST (RollKeyboard, TheRollLightsAStampPitchListedTwiceOnceAndItsPlayingNotes)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    // Pitch 60 is listed twice on purpose. Two translucent fills on one key would look darker than
    // one, so the list has to become a set before the rows are planned.
    roll.stamp.stampPreviewNotes = { 60, 64, 60 };
    roll.noteCache = NoteList (std::vector<Note> { noteAt (1, 67, 0.0, 1.0), noteAt (2, 69, 1.0, 1.0) });
    roll.timeline.isPlaying = true;
    // Beat 1 is the end of the first note and the start of the second, so 67 must be dark and 69
    // lit.
    roll.timeline.playheadBeat = 1.0;
    roll.selection.auditionPitchA = 72;
    roll.tools.computerKeyboardMidiOn = false;
    // The held pitch stays stored while the computer keyboard is off, so the inputs must check the
    // switch as well as this list.
    roll.selection.computerKeyboardHeldPitches = { 74 };

    const auto in = roll.makeKeyboardInputs();
    const auto stampRow = RollKeyboard::planRow (in, rowOf (60), "C5", nullptr);
    EXPECT_EQ (countFills (stampRow, in.accent.withAlpha ((juce::uint8) 0x66)), 1);

    EXPECT_FALSE (in.sounding.test (67));
    EXPECT_TRUE (in.sounding.test (69));
    EXPECT_TRUE (in.auditioned.test (72));
    EXPECT_FALSE (in.auditioned.test (74)) << "computer-keyboard notes count only while it plays";

    roll.tools.computerKeyboardMidiOn = true;
    // The inputs are a snapshot taken by value, so they are built again for the changed switch to
    // show.
    EXPECT_TRUE (roll.makeKeyboardInputs().auditioned.test (74));
}
