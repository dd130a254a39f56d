/*
 * The tests write pattern files into a temporary folder, have the shared StampLibrary reload them
 * and then press cells, chips and buttons at positions taken from the roll's own layout. Menus and
 * prompts do not open: the presenters keep the request and its callback, and the test calls the
 * callback when it wants. That gap lets a test rescan the library, delete a file or destroy a roll
 * between question and answer. Results are read from the library, the files and the roll's stamp
 * state. A file written to the folder counts only after reload().
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/PatternStampFile.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "support/TempUserFolder.h"

using namespace nvtest;

namespace
{
// Stands in for real font metrics, so the layout does not depend on installed fonts. Each
// character is half the point size wide: "lead" at 12 points gives 4 * 12 * 0.5 = 24 px.
float halfPointWidth (const juce::String& text, float points, bool)
{
    return static_cast<float> (text.length()) * points * 0.5f;
}

/** The pattern browser and the Save-as-Pattern card over a library in a temporary folder; menus
    and text prompts are answered by the test. */
class Patterns : public RollEditingFixture
{
public:
    Patterns()
    {
        roll.tools.currentTool = RollToolState::stampTool;
        roll.stampTextMeasure = halfPointWidth;
        roll.view.scrollY = 0.0f;
        roll.setSize (1200, 1000);
        roll.stamp.stampPatternsTab = true;
        // The panel gets a fixed rectangle, so the cells and chips can be laid out without relying
        // on one stored by a paint.
        roll.stamp.stampPanelRect = { 400.0f, 110.0f, 400.0f, 800.0f };

        folder = home.home().getChildFile ("Stamps");
        // The library is a singleton, so it must be pointed at the temporary folder and reloaded
        // before a test reads it; otherwise it would still hold what was loaded earlier.
        StampLibrary::getInstance().setUserFolder (folder);
        StampLibrary::getInstance().reload();

        // The callback is kept, not called, so the menu counts as open until the test runs
        // answerMenu with an item's number: 1 renames, 2 edits the tags, 3 deletes.
        roll.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> done) {
            shownMenu = std::move (menu);
            answerMenu = std::move (done);
        };
        roll.textPromptPresenter = [this] (const PianoRollEditor::TextPrompt& prompt, std::function<void (bool, juce::String)> done) {
            prompts.push_back (prompt);
            answerPrompt = std::move (done);
        };
    }

    // The library outlives the fixture. This body runs before the member home is destroyed, so the
    // library lets go of the folder first and later tests do not see these patterns.
    ~Patterns() override
    {
        StampLibrary::getInstance().setUserFolder ({});
        StampLibrary::getInstance().reload();
    }

    // Writes a pattern of one note and leaves the library as it is; call reload() afterwards. The
    // name and tagsJson go into the JSON unescaped, so a name must hold no quotes or backslashes
    // and tagsJson must be a complete array such as ["pad"].
    void writeStamp (const juce::File& dir, const juce::String& fileName, const juce::String& name,
                     const juce::String& tagsJson = "[]")
    {
        dir.createDirectory();
        dir.getChildFile (fileName + ".nvkstamp")
            .replaceWithText ("{\"name\": \"" + name + "\", \"tags\": " + tagsJson
                              + ", \"notes\": [{\"nn\": 0, \"start\": 0, \"len\": 1, \"vel\": 100}]}");
    }

    /** Right-presses the cell of the pattern at a place in the grid. */
    void rightPressCell (int place)
    {
        // The layout is asked for anew on each call, as a reload or a filter moves the cells. A -1
        // from placeOf() becomes a huge index here, and at() throws instead of reading outside the
        // list.
        const auto cell = roll.getStampPatternsLayout().cells.at ((size_t) place);
        mouse.press (cell.getCentreX(), cell.getCentreY(), {}, 1, juce::ModifierKeys::rightButtonModifier);
        mouse.release (cell.getCentreX(), cell.getCentreY());
    }

    /** The library index, which is also the grid place while nothing filters, of the pattern of
        that name; -1 when there is none. The folder's listing order is the system's. */
    static int placeOf (const juce::String& name)
    {
        const auto& stamps = StampLibrary::getInstance().getStamps();
        for (size_t i = 0; i < stamps.size(); ++i)
            if (stamps[i].name == name)
                return static_cast<int> (i);
        return -1;
    }

    // Leaves separators out, so the positions in the result are those of the real items in the
    // menu shown last.
    std::vector<bool> menuEnabled()
    {
        std::vector<bool> enabled;
        for (juce::PopupMenu::MenuItemIterator it (shownMenu); it.next();)
            if (! it.getItem().isSeparator)
                enabled.push_back (it.getItem().isEnabled);
        return enabled;
    }

    TempUserFolder home;
    juce::File folder;
    juce::PopupMenu shownMenu;
    std::function<void (int)> answerMenu;
    std::vector<PianoRollEditor::TextPrompt> prompts;
    std::function<void (bool, juce::String)> answerPrompt;
};
} // namespace

TEST_F (Patterns, AFactoryPatternsMenuItemsAreDisabled)
{
    writeStamp (folder, "mine", "Mine");
    // Lying in the Factory subfolder is what makes this pattern a factory one; the file itself is
    // like the other.
    writeStamp (folder.getChildFile ("Factory"), "shipped", "Shipped");
    StampLibrary::getInstance().reload();

    // The user's own pattern comes before the factory one, so place 1 is "Shipped" and place 0 is
    // "Mine".
    rightPressCell (1);
    ASSERT_TRUE (answerMenu != nullptr);
    EXPECT_EQ (menuEnabled(), (std::vector<bool> { false, false, false }));

    rightPressCell (0);
    EXPECT_EQ (menuEnabled(), (std::vector<bool> { true, true, true }));
}

TEST_F (Patterns, TagsAreTrimmedAndEmptyPiecesDropped)
{
    writeStamp (folder, "a", "Alpha");
    StampLibrary::getInstance().reload();

    rightPressCell (0);
    answerMenu (2);
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].title, "Edit Tags");
    // Splitting at the commas gives "a", a blank, "b" and an empty end; the blank is empty once
    // trimmed, so two tags remain.
    answerPrompt (true, "a, ,b,");

    const auto& pattern = StampLibrary::getInstance().getStamps().at (0);
    EXPECT_EQ (pattern.tags, juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (StampLibrary::getInstance().getAllTags(), juce::StringArray ({ "a", "b" }));
    EXPECT_TRUE (readPatternStampFile (pattern.file, false).tags.contains ("b")) << "the file is rewritten";
}

TEST_F (Patterns, AnEmptyRenameKeepsTheName)
{
    writeStamp (folder, "a", "Alpha");
    StampLibrary::getInstance().reload();

    rightPressCell (0);
    answerMenu (1);
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].initialText, "Alpha");
    answerPrompt (true, "");
    EXPECT_EQ (StampLibrary::getInstance().getStamps().at (0).name, "Alpha");

    rightPressCell (0);
    answerMenu (1);
    // The same path with a real name does rename, so the check above did not pass merely because
    // renaming had no effect.
    answerPrompt (true, "Beta");
    EXPECT_EQ (StampLibrary::getInstance().getStamps().at (0).name, "Beta");
}

TEST_F (Patterns, DeleteAfterARescanDeletesTheChosenFileOrNothing)
{
    writeStamp (folder, "b", "Bravo");
    writeStamp (folder, "c", "Charlie");
    StampLibrary::getInstance().reload();

    rightPressCell (placeOf ("Bravo"));
    // Another roll rescans meanwhile: the places of the patterns may all change.
    writeStamp (folder, "a", "Alpha");
    StampLibrary::getInstance().reload();
    // The answer has to reach the file chosen when the menu opened. An index kept from then could
    // now point at Alpha or Charlie.
    answerMenu (3);

    EXPECT_FALSE (folder.getChildFile ("b.nvkstamp").exists());
    EXPECT_TRUE (folder.getChildFile ("a.nvkstamp").exists());
    EXPECT_TRUE (folder.getChildFile ("c.nvkstamp").exists());
    ASSERT_EQ (StampLibrary::getInstance().size(), 2);
    EXPECT_LT (placeOf ("Bravo"), 0);
    // No pattern is left selected after the deletion.
    EXPECT_EQ (roll.stamp.stampPatternIndex, -1);

    // Chosen, then gone before the answer: nothing is deleted.
    rightPressCell (placeOf ("Charlie"));
    folder.getChildFile ("c.nvkstamp").deleteFile();
    // The library now holds Alpha alone, at place 0, which is the pattern a stale index could hit.
    StampLibrary::getInstance().reload();
    answerMenu (3);
    EXPECT_EQ (StampLibrary::getInstance().size(), 1);
    EXPECT_TRUE (folder.getChildFile ("a.nvkstamp").exists());
}

TEST_F (Patterns, ATagChipFiltersAndAPressOnACellSelectsIt)
{
    writeStamp (folder, "a", "Alpha", "[\"pad\"]");
    writeStamp (folder, "b", "Bravo", "[\"lead\"]");
    StampLibrary::getInstance().reload();
    // A scroll other than 0 makes the reset by the chip visible.
    roll.stamp.stampBrowserScroll = 40.0f;

    const auto layout = roll.getStampPatternsLayout();
    ASSERT_EQ (layout.tagChips.size(), 2u);
    ASSERT_EQ (layout.tagChips[0].text, "lead") << "the tags in character order";
    const auto lead = layout.tagChips[0].area;
    mouse.click (lead.getCentreX(), lead.getCentreY());
    EXPECT_EQ (roll.stamp.stampTagFilter, "lead");
    EXPECT_FLOAT_EQ (roll.stamp.stampBrowserScroll, 0.0f);

    // Laid out again because the filter leaves Bravo alone in the grid, at place 0. The selection
    // must hold its library index, which can differ from that place.
    const auto cell = roll.getStampPatternsLayout().cells.at (0);
    mouse.click (cell.getCentreX(), cell.getCentreY());
    EXPECT_EQ (roll.stamp.stampPatternIndex, placeOf ("Bravo")) << "the library index of Bravo";
}

TEST_F (Patterns, APromptThatOutlivesItsRollOnlyCloses)
{
    writeStamp (folder, "a", "Alpha", "[\"pad\"]");
    StampLibrary::getInstance().reload();
    const auto before = folder.getChildFile ("a.nvkstamp").loadFileAsString();

    // Rename and tag editing both ask through a prompt, so both callbacks have to survive the end
    // of their roll.
    for (const int item : { 1, 2 })
    {
        std::function<void (bool, juce::String)> answer;
        // A second roll that the test can destroy, with a presenter that stores the callback in a
        // local variable, so the callback outlives the roll.
        auto closed = std::make_unique<PianoRollEditor> (processor.noteStore, clocks);
        closed->textPromptPresenter = [&answer] (const PianoRollEditor::TextPrompt&, std::function<void (bool, juce::String)> done) {
            answer = std::move (done);
        };

        closed->onPatternMenuResult (item, 0);
        ASSERT_TRUE (answer != nullptr) << item;
        closed.reset();
        // The roll is gone by now: the callback must neither touch it nor change the library or
        // the file.
        answer (true, "Changed");

        EXPECT_EQ (StampLibrary::getInstance().getStamps().at (0).name, "Alpha") << item;
        EXPECT_EQ (StampLibrary::getInstance().getStamps().at (0).tags, juce::StringArray ({ "pad" })) << item;
        EXPECT_EQ (folder.getChildFile ("a.nvkstamp").loadFileAsString(), before) << item;
    }
}

TEST_F (Patterns, APatternThatCannotBeSavedShowsTheBannerAndStaysUntilTheNextReload)
{
    // A folder where the file would go: nothing can be written there, whoever runs the test.
    folder.getChildFile ("Blocked.nvkstamp").createDirectory();

    roll.panels.saveAsPatternOpen = true;
    // The card is opened by its flag, not through saveSelectionAsPattern(), so the test makes the
    // name field itself.
    roll.patternNameEditor = std::make_unique<juce::TextEditor> ("stampName");
    roll.patternNameEditor->setText ("Blocked");
    roll.stamp.pendingPattern.notes = { StampNote() };
    const auto card = roll.getSaveAsPatternCard();
    mouse.click (card.getX() + 20.0f + 150.0f, card.getY() + 330.0f);

    EXPECT_TRUE (roll.notices.bannerActive);
    EXPECT_EQ (roll.notices.bannerLine1, "Failed to save pattern to:");
    EXPECT_EQ (roll.notices.bannerLine2, folder.getChildFile ("Blocked.nvkstamp").getFullPathName());
    // The pattern is kept in memory and selected although it has no file, so the work is not lost
    // at once.
    ASSERT_EQ (StampLibrary::getInstance().size(), 1);
    EXPECT_EQ (roll.stamp.stampPatternIndex, 0);

    // A reload goes by what is on disk, and a folder bearing the pattern's file name does not
    // count as a pattern.
    StampLibrary::getInstance().reload();
    EXPECT_EQ (StampLibrary::getInstance().size(), 0);
}

//==================================================================================================
TEST_F (Patterns, SavingWithoutANameNumbersThePattern)
{
    for (auto name : { "a", "b", "c", "d" })
        writeStamp (folder, name, name);
    StampLibrary::getInstance().reload();
    ASSERT_EQ (StampLibrary::getInstance().size(), 4);

    roll.panels.saveAsPatternOpen = true;
    roll.stamp.pendingPattern.notes = { StampNote() };
    const auto card = roll.getSaveAsPatternCard();
    // This point lies on the card's save button. No name field was made, which counts as an empty
    // name.
    mouse.click (card.getX() + 20.0f + 150.0f, card.getY() + 330.0f);

    EXPECT_FALSE (roll.panels.saveAsPatternOpen);
    ASSERT_EQ (StampLibrary::getInstance().size(), 5);
    // The number is the count before saving plus one, 4 + 1 = 5. The new pattern goes to the end,
    // so its index is 4.
    EXPECT_EQ (StampLibrary::getInstance().getStamps().back().name, "Pattern 5");
    EXPECT_TRUE (StampLibrary::getInstance().getStamps().back().file.existsAsFile());
    EXPECT_EQ (roll.stamp.stampPatternIndex, 4);
}

TEST_F (Patterns, AddedTagsSkipBlanksButKeepRepeats)
{
    roll.panels.saveAsPatternOpen = true;
    const auto chips = roll.getSaveAsPatternChips();
    ASSERT_EQ (chips.size(), 1u) << "only \"+ Add\" without library tags";

    const auto add = chips.back();
    // The blank text adds nothing, while the second "pad" is kept beside the first: repeats are
    // not merged.
    for (auto text : { "  ", "pad", "pad" })
    {
        mouse.click (add.getCentreX(), add.getCentreY());
        ASSERT_TRUE (answerPrompt != nullptr);
        answerPrompt (true, text);
    }

    EXPECT_EQ (roll.stamp.pendingPatternTags, juce::StringArray ({ "pad", "pad" }));
    EXPECT_TRUE (roll.panels.saveAsPatternOpen);

    mouse.click (5.0f, 5.0f);
    EXPECT_FALSE (roll.panels.saveAsPatternOpen) << "a press outside the card closes it";
}

TEST_F (Patterns, SaveAsPatternOpensOnTheSelectionInStoreOrder)
{
    // The later note is stored first, so store order and time order differ and the result shows
    // which one is used.
    const int late = addNote (64, 6.0, 1.0);
    const int early = addNote (60, 4.0, 2.0);
    // If this note counted, the lowest pitch would be 30 and the start beat 0, and the first
    // offsets below would be 34 and 6 instead of 4 and 2.
    addNote (30, 0.0, 1.0);   // not selected
    roll.stamp.pendingPatternTags = { "old" };

    roll.selection.selectedNoteIds.clear();
    roll.saveSelectionAsPattern();
    EXPECT_TRUE (roll.stamp.pendingPattern.notes.empty()) << "nothing selected: nothing made";

    roll.selection.selectedNoteIds = { late, early };
    roll.saveSelectionAsPattern();

    const auto& pattern = roll.stamp.pendingPattern;
    ASSERT_EQ (pattern.notes.size(), 2u);
    EXPECT_EQ (pattern.notes[0].pitchOffset, 4) << "the store's order, pitches above the lowest";
    EXPECT_DOUBLE_EQ (pattern.notes[0].beatOffset, 2.0);
    EXPECT_EQ (pattern.notes[1].pitchOffset, 0);
    EXPECT_DOUBLE_EQ (pattern.notes[1].beatOffset, 0.0);
    // Offsets count from the earliest start, beat 4, and the lowest pitch, 60. The last note ends
    // at 6 + 1 = 7, so the length is 7 - 4 = 3 beats; the span is 64 - 60 = 4.
    EXPECT_DOUBLE_EQ (pattern.totalBeats, 3.0);
    EXPECT_EQ (pattern.pitchSpan, 4);
    EXPECT_TRUE (pattern.name.isEmpty());
    EXPECT_TRUE (roll.stamp.pendingPatternTags.isEmpty()) << "a new card starts without tags";

    EXPECT_TRUE (roll.panels.saveAsPatternOpen);
    ASSERT_NE (roll.patternNameEditor, nullptr);
    EXPECT_TRUE (roll.patternNameEditor->getText().isEmpty());
}
