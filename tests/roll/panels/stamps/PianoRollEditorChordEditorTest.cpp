/*
 * Drives the custom chord editor with simulated mouse clicks at fixed places in its dialog and
 * reads the result from the roll's stamp state and its chord list. A test opens the builder,
 * clicks keys, answers the name prompt through a stored callback and clicks Save. The prompt never
 * shows: the fixture's presenter records each request with its answer function, and the test
 * decides when and how to call it. The last test builds a roll of its own, because it has to
 * destroy it while a prompt is still open.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/StampChordEditor.h"
#include "support/ComponentSnapshot.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/Settings.h"

#include <memory>

// The custom chord editor: its keys toggle offsets around a fixed root, its name comes from the
// "Chord Name" prompt, Save needs a name and two offsets and keeps an edited chord in its place,
// the dialog stays in the roll, and a prompt answered after the roll closed does nothing.

namespace nvtest
{
namespace
{
// Semitones above the root for the white keys of two octaves and the top one. The position in the
// table is the key's column: offset 7 is at index 4, the fifth white key.
constexpr int kWhiteOffsets[] = { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24 };

class ChordEditor : public RollEditingFixture
{
public:
    ChordEditor()
    {
        roll.tools.currentTool = RollToolState::stampTool;
        // Must be set before the name field is clicked. Both vectors grow together, so the newest
        // prompt and its answer are at the back.
        roll.textPromptPresenter = [this] (const PianoRollEditor::TextPrompt& prompt, auto onDone) {
            prompts.push_back (prompt);
            answers.push_back (std::move (onDone));
        };
    }

    void openNew()
    {
        roll.stamp.openNewCustomChord();
        StampChordEditor::resetDragOffset (roll);
    }

    // Turns a place in the dialog into one in the roll. The area is read afresh on each call, so a
    // point taken before a drag is out of date after it.
    juce::Point<float> box (float x, float y) const
    {
        const auto area = StampChordEditor::getArea (roll);
        return { (float) area.getX() + x, (float) area.getY() + y };
    }

    void clickAt (juce::Point<float> p) { mouse.click (p.x, p.y); }

    /** A white key's lower half (below the black keys). */
    void clickWhite (int offset)
    {
        // Keys are 20 wide from x = 20, and the click lands 9 into the key: offset 7 gives 20 + 80
        // + 9 = 109. An offset that is not a white key clicks nothing.
        for (int k = 0; k < 15; ++k)
            if (kWhiteOffsets[k] == offset)
                clickAt (box (20.0f + 20.0f * (float) k + 9.0f, 160.0f));
    }

    // The place is counted in white key widths: 0.7 gives x = 20 + 14 + 10 = 44. At y = 130 a
    // black key lies over the white ones and must win the press.
    void clickBlack (float place) { clickAt (box (20.0f + 20.0f * place + 4.0f + 6.0f, 130.0f)); }

    // Clicks the name field, which makes the roll ask for a name, then answers that newest prompt
    // with OK.
    void name (const juce::String& text)
    {
        clickAt (box (100.0f, 70.0f));
        ASSERT_FALSE (answers.empty());
        answers.back() (true, text);
    }

    const std::vector<int>& intervals() const { return roll.stamp.customChordIntervals; }

    TempUserFolder home;
    std::vector<PianoRollEditor::TextPrompt> prompts;
    std::vector<std::function<void (bool, juce::String)>> answers;
};
} // namespace

TEST_F (ChordEditor, KeysToggleOffsetsAroundAFixedRoot)
{
    openNew();
    clickWhite (4);
    clickWhite (7);
    EXPECT_EQ (intervals(), (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (StampChordEditor::summaryText (intervals()), "Intervals: 0, 4, 7");

    clickWhite (4);
    EXPECT_EQ (intervals(), (std::vector<int> { 0, 7 }));

    clickWhite (0);
    EXPECT_EQ (intervals(), (std::vector<int> { 0, 7 })) << "the root never toggles";

    clickWhite (7);
    clickWhite (24);   // the top white key
    clickBlack (0.7f); // the first black key, 1, over the white keys
    // Clicked in the order 24, 1, but held in rising order.
    EXPECT_EQ (intervals(), (std::vector<int> { 0, 1, 24 }));
    EXPECT_TRUE (roll.stamp.customChordDraw);
    EXPECT_TRUE (notes().empty()) << "the editor's presses never reach the grid";
}

TEST_F (ChordEditor, SaveNeedsANameAndTwoOffsets)
{
    openNew();
    const auto save = box (275.0f, 242.0f);

    clickWhite (4);
    clickAt (save);
    EXPECT_TRUE (roll.stamp.customChordDraw) << "no name";
    EXPECT_TRUE (roll.customChords.empty());

    // A second click takes 4 out again and leaves only the root, so the next Save fails for its
    // single offset and not for its name.
    clickWhite (4);
    name ("Solo");
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].title, "Chord Name");
    EXPECT_EQ (prompts[0].message, "Enter a name for your custom chord:");
    EXPECT_EQ (prompts[0].fieldName, "name");
    clickAt (save);
    EXPECT_TRUE (roll.stamp.customChordDraw) << "one offset";

    // A cancelled prompt keeps the name; OK with an empty field empties it.
    clickAt (box (100.0f, 70.0f));
    answers.back() (false, "Other");
    EXPECT_EQ (roll.stamp.customChordName, "Solo");
    clickAt (box (100.0f, 70.0f));
    answers.back() (true, "");
    EXPECT_EQ (roll.stamp.customChordName, "");

    name ("Fifth");
    clickWhite (7);
    clickAt (save);
    EXPECT_FALSE (roll.stamp.customChordDraw);
    ASSERT_EQ (roll.customChords.size(), 1u);
    EXPECT_EQ (roll.customChords[0].name, "Fifth");
    EXPECT_EQ (roll.customChords[0].intervals, (std::vector<int> { 0, 7 }));
    // Saving also selects the new chord: family 6 holds the custom chords, and index 0 is its
    // place in the list.
    EXPECT_EQ (roll.stamp.stampFamily, 6);
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
    EXPECT_TRUE (getAppDataFolder().getChildFile ("custom_chords.json").loadFileAsString().contains ("Fifth"));
}

TEST_F (ChordEditor, EditingAChordKeepsItsPlace)
{
    // Chord i is the root and 3 + i, so C1 starts as 0, 4 and becomes 0, 4, 7 with one more key.
    for (int i = 0; i < 5; ++i)
        roll.customChords.push_back ({ "C" + juce::String (i), "Custom", true, { 0, 3 + i } });
    // The list was filled directly, so the table built from it has to be brought up to date by
    // hand.
    roll.rebuildCustomChordTable();
    roll.stamp.stampInversion = 2;

    roll.stamp.openCustomChordBuilder (roll.customChords[1], 1);
    StampChordEditor::resetDragOffset (roll);
    clickWhite (7);
    name ("Second");
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // Painted before Save is clicked, because saving closes the dialog.
        StampChordEditor::paint (roll, g);
    }
    saveImageSnapshot (image, "stamp-chord-editor");
    clickAt (box (275.0f, 242.0f));

    ASSERT_EQ (roll.customChords.size(), 5u);
    EXPECT_EQ (roll.customChords[1].name, "Second");
    EXPECT_EQ (roll.customChords[1].intervals, (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (roll.customChords[2].name, "C2");
    EXPECT_EQ (roll.stamp.stampFamily, 6);
    EXPECT_EQ (roll.stamp.stampChordIndex, 1);
    // The inversion of 2 set above was chosen for another chord, so saving puts it back to 0.
    EXPECT_EQ (roll.stamp.stampInversion, 0);
    EXPECT_EQ (roll.getCurrentStampChord().name, "Second");
}

TEST_F (ChordEditor, TheDialogStaysInTheRollAndMovesByItsTitle)
{
    openNew();
    const auto centred = StampChordEditor::getArea (roll);
    // Half the dialog's width is 170, so in a roll 846 wide its left edge starts at 253.
    EXPECT_EQ (centred.getX(), 846 / 2 - 170);

    const auto title = box (100.0f, 10.0f);
    mouse.press (title.x, title.y);
    mouse.drag (title.x + 30.0f, title.y + 20.0f);
    mouse.release (title.x + 30.0f, title.y + 20.0f);
    EXPECT_EQ (StampChordEditor::getArea (roll).getPosition(), centred.getPosition() + juce::Point<int> (30, 20));
    EXPECT_FALSE (roll.stamp.customChordDragging);

    // Taken again because the dialog has moved; the old title point is no longer at the same place
    // in it.
    const auto moved = box (100.0f, 10.0f);
    mouse.press (moved.x, moved.y);
    mouse.drag (moved.x + 5000.0f, moved.y);
    mouse.release (moved.x + 5000.0f, moved.y);
    EXPECT_EQ (StampChordEditor::getArea (roll).getRight(), roll.getWidth());

    roll.setSize (300, 600);
    EXPECT_EQ (StampChordEditor::getArea (roll).getX(), 0) << "a roll narrower than the dialog puts it at 0";

    // A click outside closes it without saving.
    roll.setSize (846, 600);
    // x = 100 is left of the dialog both at its centred 253 and pushed to the far right at 506.
    // The stamp tool is active, yet this click must not place a note.
    clickAt ({ 100.0f, 300.0f });
    EXPECT_FALSE (roll.stamp.customChordDraw);
    EXPECT_TRUE (roll.customChords.empty());
    EXPECT_TRUE (notes().empty());
}

TEST_F (ChordEditor, APromptAnsweredAfterTheRollClosedDoesNothing)
{
    // Declared outside the block so that the answer outlives the roll that asked for it.
    std::function<void (bool, juce::String)> late;
    {
        auto other = std::make_unique<PianoRollEditor> (processor.noteStore, clocks);
        other->setSize (846, 600);
        other->textPromptPresenter = [&late] (const PianoRollEditor::TextPrompt&, auto onDone) { late = std::move (onDone); };
        other->stamp.openNewCustomChord();
        StampChordEditor::resetDragOffset (*other);
        const auto area = StampChordEditor::getArea (*other);
        other->promptCustomChordName ((float) area.getX() + 100.0f, (float) area.getY() + 70.0f);
        ASSERT_TRUE (late != nullptr);
    }
    // The callback has to notice by itself that its roll is gone; if it used the destroyed roll,
    // the test could crash here instead of reaching the end.
    late (true, "Too late");   // the roll is gone: nothing is written anywhere
    SUCCEED();
}
} // namespace nvtest
