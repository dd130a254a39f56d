/*
 * Exercises saving, loading and the right-click menu of the user's chords against a real
 * custom_chords.json. Tests either save the roll's list and read the file back, or write a text of
 * their own and load it, then look at the list, the family table and the notice banner. Loading
 * has three outcomes: a list is taken over element by element, an unreadable file leaves the
 * chords alone and is copied aside with a notice, and an absent file changes nothing. The menu
 * test stores each menu with its answer function and picks items by calling it.
 */
#include "roll/editing/RollEditingFixture.h"
#include "support/TempUserFolder.h"
#include "roll/panels/stamps/PythonJsonReader.h"
#include "ui/foundation/Settings.h"

// The user's chords are read back from the per-user folder as they were written; an element with
// keys missing gets their defaults, a hostile file cannot make a chord of a million notes, and a
// file that cannot be read is kept in a copy before any save writes over it.

namespace nvtest
{
namespace
{
class PianoRollEditorCustomChords : public RollEditingFixture
{
public:
    juce::File chordsFile() const { return getAppDataFolder().getChildFile ("custom_chords.json"); }

    void writeChords (const juce::String& text)
    {
        // The folder may not exist yet when nothing has been saved, and the text could not be
        // written without it.
        chordsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (chordsFile().replaceWithText (text));
    }

    TempUserFolder home;
};
} // namespace

TEST_F (PianoRollEditorCustomChords, WhatIsSavedIsReadBack)
{
    // The second chord starts below its root with -12, which must survive without being shifted or
    // sorted away.
    roll.customChords = { { "Wide", "Custom", false, { 0, 7, 16 } }, { "Low", "Custom", true, { -12, 0, 3 } } };
    ASSERT_TRUE (roll.saveCustomChords());
    // Emptied so that whatever the list holds after the load must come from the file.
    roll.customChords.clear();
    roll.rebuildCustomChordTable();

    roll.loadCustomChords();
    ASSERT_EQ (roll.customChords.size(), 2u);
    EXPECT_EQ (roll.customChords[0].name, "Wide");
    EXPECT_FALSE (roll.customChords[0].allowInversions);
    EXPECT_EQ (roll.customChords[0].intervals, (std::vector<int> { 0, 7, 16 }));
    EXPECT_EQ (roll.customChords[1].name, "Low");
    EXPECT_EQ (roll.customChords[1].family, "Custom");
    EXPECT_EQ (roll.customChords[1].intervals, (std::vector<int> { -12, 0, 3 }));

    // The Custom family lists them, in file order.
    const auto family = roll.getChordFamilyList (ChordShape::kCustomFamilyIndex);
    ASSERT_EQ (family.size(), 2u);
    EXPECT_EQ (family[1].name, "Low");
}

TEST_F (PianoRollEditorCustomChords, MissingKeysTakeTheirDefaults)
{
    // Every element yields a chord, even the bare 5, so positions in the list match positions in
    // the file.
    writeChords (R"([{"name": "Stack", "intervals": []}, {"family": "Custom", "intervals": [0, 4, 4]}, 5])");
    roll.loadCustomChords();

    ASSERT_EQ (roll.customChords.size(), 3u);
    EXPECT_EQ (roll.customChords[0].name, "Stack");
    EXPECT_TRUE (roll.customChords[0].allowInversions);
    EXPECT_EQ (roll.customChords[0].family, "Custom");
    EXPECT_EQ (roll.customChords[0].intervals, (std::vector<int> { 0 })) << "no intervals: the root alone";
    EXPECT_EQ (roll.customChords[1].name, "Custom");
    EXPECT_EQ (roll.customChords[1].intervals, (std::vector<int> { 0, 4, 4 })) << "as stored, duplicates kept";
    EXPECT_EQ (roll.customChords[2].name, "Custom") << "not an object";
    EXPECT_EQ (roll.customChords[2].intervals, (std::vector<int> { 0 }));
    // Missing keys are no read error; the banner is kept for a file that gives no list at all.
    EXPECT_FALSE (roll.notices.bannerActive);
    EXPECT_EQ (roll.getChordFamilyList (ChordShape::kCustomFamilyIndex).size(), 3u) << "the family list follows the file";
}

TEST_F (PianoRollEditorCustomChords, AHostileFileCannotMakeAHugeOrWildChord)
{
    juce::String many ("[");
    for (int i = 0; i < 1000; ++i)
        many << (i == 0 ? "" : ",") << i;
    many << "]";

    // Numbers are held within -127 to 127 and cut to whole ones: 500 becomes 127 and 4.9 becomes
    // 4. 1e400 is too large for a double and ends as 0, while the string "3" and true are read as
    // 3 and 1.
    writeChords (R"([{"name":"Wild","family":7,"intervals":[1e300,-1e300,1e400,500,-500,"3",4.9,true]},{"name":"Many","intervals":)" + many + "}]");
    roll.loadCustomChords();

    ASSERT_EQ (roll.customChords.size(), 2u);
    EXPECT_EQ (roll.customChords[0].family, "7") << "kept as read";
    EXPECT_EQ (roll.customChords[0].intervals, (std::vector<int> { 127, -127, 0, 127, -127, 3, 4, 1 }));
    // Of the 1000 intervals only the first 128 are kept. These are 0 to 127, which the limit on
    // values leaves as they are, so the size shows the cut.
    ASSERT_EQ (roll.customChords[1].intervals.size(), 128u);
    EXPECT_EQ (roll.customChords[1].intervals.back(), 127);

    // A file larger than any chord file is not read: the list stays, the file is kept.
    roll.customChords = { { "Kept", "Custom", true, { 0, 5 } } };
    // Valid JSON of about 18 MiB, with over six million empty objects. Only its size can turn it
    // down; if it were read, each object would become a default chord.
    writeChords ("[" + juce::String::repeatedString ("{},", 6 * 1024 * 1024) + "{}]");
    roll.loadCustomChords();
    ASSERT_EQ (roll.customChords.size(), 1u);
    EXPECT_EQ (roll.customChords[0].name, "Kept");
}

TEST_F (PianoRollEditorCustomChords, TheFileIsOneLineWithItsKeysInOrder)
{
    roll.customChords = { { "Stack", "Custom", true, { 0, 3, 10 } }, { "Open", "Custom", false, { 0, 7, 16 } } };
    ASSERT_TRUE (roll.saveCustomChords());

    const auto text = chordsFile().loadFileAsString();
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "one line";

    // Python's json keeps the keys in file order, so joining them shows the order they were
    // written in. Reading with a second parser also shows that the file is plain JSON and not just
    // something the roll itself accepts.
    const auto read = readWithPython (R"(
chords = json.load(open(sys.argv[1], encoding="utf-8"))
for c in chords:
    print(",".join(c.keys()), c["name"], c["family"], c["allowInversions"], c["intervals"])
)",
                                      chordsFile());
    // The check for a single line has already run by now, so a machine without Python skips only
    // the comparison below.
    if (! read.has_value())
        GTEST_SKIP() << "no python3";

    EXPECT_EQ (*read, "name,family,allowInversions,intervals Stack Custom True [0, 3, 10]\n"
                      "name,family,allowInversions,intervals Open Custom False [0, 7, 16]");
}

TEST_F (PianoRollEditorCustomChords, AChordFileThatCannotBeWrittenShowsTheBanner)
{
    // A folder where the file would go: nothing can be written there, whoever runs the test.
    ASSERT_TRUE (chordsFile().createDirectory());
    roll.customChords = { { "Stack", "Custom", true, { 0, 3, 10 } } };

    // The failure is reported twice: to the caller by the return value and to the user by the
    // banner, which names the path.
    EXPECT_FALSE (roll.saveCustomChords());
    EXPECT_TRUE (roll.notices.bannerActive);
    EXPECT_EQ (roll.notices.bannerLine1, "Failed to save custom chords to:");
    EXPECT_EQ (roll.notices.bannerLine2, chordsFile().getFullPathName());
    EXPECT_EQ (roll.customChords.size(), 1u) << "the chords stay as edited";
}

TEST_F (PianoRollEditorCustomChords, AFileThatCannotBeReadIsKeptInACopyAndTheListLeftAsItWas)
{
    // One text does not parse; the other parses but is an object where a list is needed. Both must
    // be treated alike.
    const struct
    {
        const char* text;
    } cases[] = {
        { "[{\"name\": \"Half" },             // cut short
        { "{\"name\": \"Object\"}" },        // no list
    };

    for (const auto& c : cases)
    {
        writeChords (c.text);
        // On the second pass the copy from the first is still there, so the expectation below also
        // requires that a newer copy replaces it.
        const auto backup = chordsFile().getSiblingFile ("custom_chords.json.bak");
        roll.customChords = { { "Kept", "Custom", true, { 0, 5 } } };
        // The roll is shared by all passes, so a banner left from the one before would hide a
        // missing notice.
        roll.notices.bannerActive = false;

        roll.loadCustomChords();
        ASSERT_EQ (roll.customChords.size(), 1u) << c.text;
        EXPECT_EQ (roll.customChords[0].name, "Kept");

        // The next save writes over the file: the user's text lies beside it, as it was.
        EXPECT_EQ (backup.loadFileAsString(), juce::String (c.text));
        EXPECT_TRUE (roll.notices.bannerActive);
        EXPECT_EQ (roll.notices.bannerLine1, "Custom chords could not be read");
        EXPECT_TRUE (roll.notices.bannerLine2.contains (backup.getFullPathName())) << roll.notices.bannerLine2;

        // Saving replaces the unreadable file with the kept chord; the copy must not be touched by
        // that.
        ASSERT_TRUE (roll.saveCustomChords());
        EXPECT_EQ (backup.loadFileAsString(), juce::String (c.text));
    }

    // No file at all: nothing said, nothing changed.
    chordsFile().deleteFile();
    roll.notices.bannerActive = false;
    roll.loadCustomChords();
    EXPECT_EQ (roll.customChords.size(), 1u);
    EXPECT_FALSE (roll.notices.bannerActive);
}

TEST_F (PianoRollEditorCustomChords, TheChordMenuEditsOrDeletesTheChordPressed)
{
    std::vector<std::pair<juce::PopupMenu, std::function<void (int)>>> menus;
    // Stores the menu instead of showing it. Calling the stored function with an item's id then
    // stands for the user's choice: 1 edits, 2 deletes.
    roll.menuPresenter = [&menus] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> answer)
    {
        menus.emplace_back (std::move (menu), std::move (answer));
    };

    // Large enough to hold the whole stamp panel set below, which reaches x = 820 and y = 820.
    roll.setSize (1800, 1600);
    roll.view.scrollY = 0.0f;
    roll.tools.currentTool = RollToolState::stampTool;
    // A fixed width for each character, half the point size, keeps the panel's layout the same
    // whatever fonts are installed: four letters at 10 points are 20 wide.
    roll.stampTextMeasure = [] (const juce::String& text, float points, bool) { return (float) text.length() * points * 0.5f; };
    roll.stamp.stampPanelRect = { 420.0f, 120.0f, 400.0f, 700.0f };
    roll.stamp.stampFamily = ChordShape::kCustomFamilyIndex;
    roll.customChords = { { "Wide", "Custom", false, { 0, 7, 16 } }, { "Low", "Custom", true, { -12, 0, 3 } } };
    roll.rebuildCustomChordTable();
    // The chosen chord is 1 while the presses go to 0, so a menu that acted on the chosen chord
    // instead of the pressed one would fail.
    roll.stamp.stampChordIndex = 1;

    // Looks the chord up in the current layout on each call, since its place can change when the
    // list does. It returns straight after the press, so the loop does not go on over a layout the
    // press may have changed.
    const auto rightPressOnChord = [&] (int index)
    {
        for (const auto& item : roll.getStampChordsLayout().items)
            if (item.kind == StampPanelLayout::Kind::chord && item.value == index)
            {
                const auto at = item.area.getCentre();
                mouse.press (at.x, at.y, {}, 1, juce::ModifierKeys::rightButtonModifier);
                mouse.release (at.x, at.y);
                return;
            }

        ADD_FAILURE() << "no chord " << index << " in the panel";
    };

    rightPressOnChord (0);
    ASSERT_EQ (menus.size(), 1u);
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menus[0].first); it.next();)
        texts.add (it.getItem().text);

    EXPECT_EQ (texts, juce::StringArray ({ "Edit \"Wide\"", "Delete \"Wide\"" }));

    // Edit: the builder takes the chord as it is, its inversions switch included.
    menus[0].second (1);
    // A reference, so the expectations read the roll's live state after the menu's answer.
    const auto& stamp = roll.stamp;
    EXPECT_TRUE (stamp.customChordDraw);
    EXPECT_EQ (stamp.customChordName, "Wide");
    EXPECT_EQ (stamp.customChordIntervals, (std::vector<int> { 0, 7, 16 }));
    EXPECT_FALSE (stamp.customChordAllowInversions);
    EXPECT_EQ (stamp.customChordFamily, ChordShape::kCustomFamilyIndex);
    EXPECT_EQ (stamp.customChordEditIndex, 0);

    // Delete: the later chord moves up, the list is saved and the chosen index stays inside it.
    roll.stamp.customChordDraw = false;
    // Emptied so that menus[0] is the menu of the next press and not the one already answered.
    menus.clear();
    rightPressOnChord (0);
    ASSERT_EQ (menus.size(), 1u);
    menus[0].second (2);
    ASSERT_EQ (roll.customChords.size(), 1u);
    EXPECT_EQ (roll.customChords[0].name, "Low");
    // The chosen index was 1, which is past the end once a single chord is left, so it has to drop
    // to 0.
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
    EXPECT_TRUE (chordsFile().loadFileAsString().contains ("\"Low\""));
}
} // namespace nvtest
