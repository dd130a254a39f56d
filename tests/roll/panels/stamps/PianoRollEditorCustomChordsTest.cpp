#include "roll/editing/RollEditingFixture.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/Settings.h"

// The user's chords are read back from the preferences folder as they were written; an element
// with keys missing gets their defaults, and a file that cannot be read is set aside, never lost.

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
        chordsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (chordsFile().replaceWithText (text));
    }

    TempUserFolder home;
};
} // namespace

TEST_F (PianoRollEditorCustomChords, WhatIsSavedIsReadBack)
{
    roll.customChords = { { "Wide", ChordShape::kCustomFamilyIndex, false, { 0, 7, 16 } },
                          { "Low", ChordShape::kCustomFamilyIndex, true, { -12, 0, 3 } } };
    roll.saveCustomChords();
    roll.customChords.clear();

    roll.loadCustomChords();
    ASSERT_EQ (roll.customChords.size(), 2u);
    EXPECT_EQ (roll.customChords[0].name, "Wide");
    EXPECT_FALSE (roll.customChords[0].allowInversions);
    EXPECT_EQ (roll.customChords[0].intervals, (std::vector<int> { 0, 7, 16 }));
    EXPECT_EQ (roll.customChords[1].name, "Low");
    EXPECT_EQ (roll.customChords[1].family, ChordShape::kCustomFamilyIndex);
    EXPECT_EQ (roll.customChords[1].intervals, (std::vector<int> { -12, 0, 3 }));

    // The Custom family lists them, in file order.
    const auto family = roll.getChordFamilyList (ChordShape::kCustomFamilyIndex);
    ASSERT_EQ (family.size(), 2u);
    EXPECT_EQ (family[1].name, "Low");
}

TEST_F (PianoRollEditorCustomChords, MissingKeysTakeTheirDefaults)
{
    writeChords (R"([{"name": "Stack", "intervals": []}, {"family": "Custom", "intervals": [0, 4, 4]}, 5])");
    roll.loadCustomChords();

    ASSERT_EQ (roll.customChords.size(), 3u);
    EXPECT_EQ (roll.customChords[0].name, "Stack");
    EXPECT_TRUE (roll.customChords[0].allowInversions);
    EXPECT_EQ (roll.customChords[0].family, ChordShape::kCustomFamilyIndex);
    EXPECT_EQ (roll.customChords[0].intervals, (std::vector<int> { 0 })) << "no intervals: the root alone";
    EXPECT_EQ (roll.customChords[1].name, "Custom");
    EXPECT_EQ (roll.customChords[1].intervals, (std::vector<int> { 0, 4, 4 })) << "as stored, duplicates kept";
    EXPECT_EQ (roll.customChords[2].name, "Custom") << "not an object";
    EXPECT_EQ (roll.customChords[2].intervals, (std::vector<int> { 0 }));
    EXPECT_TRUE (roll.notices.statusMessage.isEmpty());
}

TEST_F (PianoRollEditorCustomChords, AnUnreadableFileIsSetAsideWithAMessageAndTheListKept)
{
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
        roll.customChords = { { "Kept", ChordShape::kCustomFamilyIndex, true, { 0, 5 } } };
        roll.notices.statusMessage = {};

        roll.loadCustomChords();
        ASSERT_EQ (roll.customChords.size(), 1u) << c.text;
        EXPECT_EQ (roll.customChords[0].name, "Kept");
        EXPECT_TRUE (roll.notices.statusMessage.startsWith ("Custom chords could not be read")) << c.text;

        // The next save cannot write over the user's file: it lies beside, as it was.
        EXPECT_FALSE (chordsFile().exists());
        const auto aside = chordsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                            "custom_chords.unreadable*.json");
        ASSERT_FALSE (aside.isEmpty());
        EXPECT_TRUE (roll.notices.statusMessage.contains ("custom_chords.unreadable")) << roll.notices.statusMessage;

        bool found = false;
        for (const auto& file : aside)
            found = found || file.loadFileAsString() == juce::String (c.text);
        EXPECT_TRUE (found) << c.text;
    }

    // No file at all: nothing said, nothing changed.
    roll.notices.statusMessage = {};
    roll.loadCustomChords();
    EXPECT_EQ (roll.customChords.size(), 1u);
    EXPECT_TRUE (roll.notices.statusMessage.isEmpty());
}

TEST_F (PianoRollEditorCustomChords, TheChordMenuEditsOrDeletesTheChordPressed)
{
    std::vector<std::pair<juce::PopupMenu, std::function<void (int)>>> menus;
    roll.menuPresenter = [&menus] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> answer)
    {
        menus.emplace_back (std::move (menu), std::move (answer));
    };

    roll.setSize (1800, 1600);
    roll.view.scrollY = 0.0f;
    roll.tools.currentTool = RollToolState::stampTool;
    roll.stampTextMeasure = [] (const juce::String& text, float points, bool) { return (float) text.length() * points * 0.5f; };
    roll.stamp.stampPanelRect = { 420.0f, 120.0f, 400.0f, 700.0f };
    roll.stamp.stampChordType = ChordShape::kCustomFamilyIndex;
    roll.customChords = { { "Wide", ChordShape::kCustomFamilyIndex, false, { 0, 7, 16 } },
                          { "Low", ChordShape::kCustomFamilyIndex, true, { -12, 0, 3 } } };
    roll.stamp.stampChordIndex = 1;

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
    const auto& stamp = roll.stamp;
    EXPECT_TRUE (stamp.customChordDraw);
    EXPECT_EQ (stamp.customChordName, "Wide");
    EXPECT_EQ (stamp.customChordIntervals, (std::vector<int> { 0, 7, 16 }));
    EXPECT_FALSE (stamp.customChordAllowInversions);
    EXPECT_EQ (stamp.customChordFamily, ChordShape::kCustomFamilyIndex);
    EXPECT_EQ (stamp.customChordEditIndex, 0);

    // Delete: the later chord moves up, the list is saved and the chosen index stays inside it.
    roll.stamp.customChordDraw = false;
    menus.clear();
    rightPressOnChord (0);
    ASSERT_EQ (menus.size(), 1u);
    menus[0].second (2);
    ASSERT_EQ (roll.customChords.size(), 1u);
    EXPECT_EQ (roll.customChords[0].name, "Low");
    EXPECT_EQ (roll.stamp.stampChordIndex, 0);
    EXPECT_TRUE (chordsFile().loadFileAsString().contains ("\"Low\""));
}
} // namespace nvtest
