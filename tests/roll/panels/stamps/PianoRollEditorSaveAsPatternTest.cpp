/*
 * Opens the Save-as-Pattern card on a selected phrase, works it through its name field, chips and
 * buttons, and checks what reaches the StampLibrary and the roll's Stamp state. The fixture gives
 * the shared library a temporary folder and catches the tag prompt, which a test then answers by
 * calling the callback it kept. Chip widths come from a fixed formula instead of a font, which
 * makes the layout predictable. A pattern under construction lives in the roll's pending fields
 * and enters the library with the save, which also closes the card.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/SaveAsPatternSummary.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "support/ComponentSnapshot.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/ScopedUiScale.h"

// The Save-as-Pattern card, opened on the selection at 100 % and 200 % (the card itself is laid
// out in plain pixels): its summary, the names it saves under, its tags and what a save changes
// with and without the Stamp tool.

namespace nvtest
{
namespace
{
/** Chosen chips, drawn in the semi-bold face, come out wider than the others. */
float widerWhenChosen (const juce::String& text, float points, bool chosen)
{
    // Half the point size per character, plus 8 px when chosen: "aa" at 10 points measures 10 px,
    // and 18 px once chosen.
    return static_cast<float> (text.length()) * points * 0.5f + (chosen ? 8.0f : 0.0f);
}

class SaveAsPattern : public RollEditingFixture, public ::testing::WithParamInterface<int>
{
public:
    SaveAsPattern() : scale (GetParam())
    {
        roll.setSize (1000, 800);
        roll.stampTextMeasure = widerWhenChosen;
        roll.textPromptPresenter = [this] (const PianoRollEditor::TextPrompt& prompt, std::function<void (bool, juce::String)> done) {
            prompts.push_back (prompt);
            // Kept for the test to call later, so the prompt's answer arrives after the click that
            // opened it has been dealt with.
            answerPrompt = std::move (done);
        };
        StampLibrary::getInstance().setUserFolder (home.home().getChildFile ("Stamps"));
        StampLibrary::getInstance().reload();
    }

    ~SaveAsPattern() override
    {
        // Done before the members go, so the process-wide library lets go of the folder while it
        // still exists.
        StampLibrary::getInstance().setUserFolder ({});
        StampLibrary::getInstance().reload();
    }

    static void fillLibrary (int count, const juce::StringArray& tags = {})
    {
        for (int i = 0; i < count; ++i)
        {
            PatternStamp pattern;
            pattern.name = "Old " + juce::String (i);
            pattern.tags = tags;
            pattern.notes = { StampNote() };
            ASSERT_TRUE (StampLibrary::getInstance().saveStamp (pattern));
        }
    }

    /** Six notes over four beats, seven semitones from lowest to highest, all selected. */
    void selectPhrase()
    {
        const int pitches[] { 60, 64, 67, 62, 65, 60 };
        // A test may open the card several times and earlier phrases stay in the roll; clearing
        // first keeps the selection at the six new notes.
        roll.selection.selectedNoteIds.clear();

        // Starts run from beat 10.0 to 12.5 and the last note lasts 1.5 beats, ending at 14.0,
        // hence four beats; at 0.5 it would end at 13.0 and make three.
        for (int i = 0; i < 6; ++i)
            roll.selection.selectedNoteIds.insert (addNote (pitches[i], 10.0 + 0.5 * i, i == 5 ? 1.5 : 0.5));
    }

    void open()
    {
        selectPhrase();
        roll.saveSelectionAsPattern();
        // These assertions leave open() alone, not the test that called it.
        ASSERT_TRUE (roll.panels.saveAsPatternOpen);
        ASSERT_NE (roll.patternNameEditor, nullptr);
    }

    juce::Rectangle<float> card() const { return roll.getSaveAsPatternCard(); }
    // The offset is measured from the card's corner and left unscaled, so it meets the Save button
    // at both scales.
    void clickSave() { mouse.click (card().getX() + 230.0f, card().getY() + 340.0f); }

    void typeName (const juce::String& text)
    {
        roll.patternNameEditor->setText (text, juce::dontSendNotification);
        roll.patternNameEditor->onTextChange();
    }

    // New patterns are appended, so the newest is at the back. The library must not be empty, and
    // the reference should be read before the library changes again.
    const PatternStamp& last() const { return StampLibrary::getInstance().getStamps().back(); }

    ScopedUiScale scale;
    TempUserFolder home;
    std::vector<PianoRollEditor::TextPrompt> prompts;
    std::function<void (bool, juce::String)> answerPrompt;
};
} // namespace

TEST_P (SaveAsPattern, OpensOnTheSelectionWithItsSummaryAndSavesUnderTheNameAsTyped)
{
    // Nothing is selected yet, so this has to be tried before open() makes a phrase.
    roll.saveSelectionAsPattern();
    EXPECT_FALSE (roll.panels.saveAsPatternOpen) << "no selection, no card";
    EXPECT_EQ (roll.patternNameEditor, nullptr);

    fillLibrary (7);
    roll.tools.currentTool = RollToolState::stampTool;
    open();
    EXPECT_EQ (roll.patternNameEditor->getName(), "stampName");
    EXPECT_EQ (describePatternForSaving (roll.stamp.pendingPattern), "6 notes | 4.0 beats | 7st span");
    saveComponentSnapshot (roll, "save-as-pattern-" + juce::String (GetParam()));

    // Empty names count on from the library's size, by the button and by Return alike.
    clickSave();
    EXPECT_FALSE (roll.panels.saveAsPatternOpen);
    EXPECT_EQ (roll.patternNameEditor, nullptr) << "the field leaves the roll at once";
    // Seven patterns are stored, so the default number is 7 + 1. The new pattern's index is 7, as
    // indices start at 0.
    EXPECT_EQ (last().name, "Pattern 8");
    EXPECT_EQ (roll.stamp.stampPatternIndex, 7) << "the Stamp tool places the new pattern";
    EXPECT_TRUE (roll.stamp.stampPatternsTab);

    open();
    roll.patternNameEditor->onReturnKey();
    EXPECT_EQ (last().name, "Pattern 9");
    EXPECT_EQ (last().notes.size(), 6u);

    // Spaces count as a name: neither text is trimmed, and the blank one does not fall back to a
    // numbered name.
    for (const auto* typed : { "   ", " My Riff " })
    {
        open();
        typeName (typed);
        roll.patternNameEditor->onReturnKey();
        EXPECT_EQ (last().name, typed) << "saved as typed";
    }
}

TEST_P (SaveAsPattern, WithAnotherToolOnlyTheLibraryChangesAndAPressOutsideSavesNothing)
{
    fillLibrary (2);
    // A known choice, so that a save which moved it to the new pattern at index 2 would show.
    roll.stamp.stampPatternIndex = 0;
    open();
    mouse.click (5.0f, 5.0f);
    EXPECT_FALSE (roll.panels.saveAsPatternOpen);
    EXPECT_EQ (StampLibrary::getInstance().size(), 2) << "a press outside saves nothing";

    open();
    clickSave();
    EXPECT_EQ (StampLibrary::getInstance().size(), 3);
    EXPECT_EQ (roll.stamp.stampPatternIndex, 0) << "the Pencil's roll keeps its Stamp choices";
    EXPECT_FALSE (roll.stamp.stampPatternsTab);
}

TEST_P (SaveAsPattern, TagsComeFromTheChipsAndFromAddAndAChosenChipAnswersOverItsWholeBox)
{
    fillLibrary (1, { "aa", "bb", "cc" });
    open();

    auto chips = roll.getSaveAsPatternChips();
    // Three tags in the library give three chips, and the "+ Add" chip comes last.
    ASSERT_EQ (chips.size(), 4u);
    mouse.click (chips[0].getCentreX(), chips[0].getCentreY());
    EXPECT_EQ (roll.stamp.pendingPatternTags, juce::StringArray ({ "aa" }));

    // Chosen, the first chip is drawn wider, and its neighbours move along with it.
    const auto wider = roll.getSaveAsPatternChips();
    ASSERT_GT (wider[0].getWidth(), chips[0].getWidth());
    EXPECT_GT (wider[1].getX(), chips[1].getX());
    // One pixel inside the widened right edge. Hit testing with the unchosen widths would put this
    // point beyond the first chip, so drawing and clicking must share one layout.
    mouse.click (wider[0].getRight() - 1.0f, wider[0].getCentreY());
    EXPECT_TRUE (roll.stamp.pendingPatternTags.isEmpty()) << "the edge of the chosen chip toggles it, not its neighbour";

    // A new tag through "+ Add": listed as chosen, no chip until the pattern is saved.
    const auto add = roll.getSaveAsPatternChips().back();
    mouse.click (add.getCentreX(), add.getCentreY());
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].title, "Add Tag");
    EXPECT_EQ (prompts[0].fieldName, "tag");
    // The spaces around a tag are trimmed, unlike those around a pattern's name.
    answerPrompt (true, " warm ");
    EXPECT_EQ (roll.stamp.pendingPatternTags, juce::StringArray ({ "warm" }));
    EXPECT_EQ (roll.getSaveAsPatternChips().size(), 4u);
    EXPECT_TRUE (roll.panels.saveAsPatternOpen);

    clickSave();
    EXPECT_EQ (last().tags, juce::StringArray ({ "warm" }));
    EXPECT_TRUE (StampLibrary::getInstance().getAllTags().contains ("warm"));
    // The chips are built from the library's tags, so the save adds "warm" to the three old ones,
    // and "+ Add" makes five.
    EXPECT_EQ (roll.getSaveAsPatternChips().size(), 5u);
}

INSTANTIATE_TEST_SUITE_P (Scales, SaveAsPattern, ::testing::Values (100, 200));
} // namespace nvtest
