/*
 * Follows user themes from saving to applying, with real files in a temporary user folder. Saving
 * turns the current skin of the shared ThemeStore into a list entry and a small JSON file,
 * reload() rebuilds the list from the folder, and applying copies an entry into the store's custom
 * skin. Because the store outlives each test, the fixture resets it before and after, and a test
 * that wants another skin selects it before saving. Hand-written files supply the damaged and
 * unusual input.
 */
#include "ui/foundation/UserThemes.h"

#include "support/TempUserFolder.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
juce::Colour themeColour (juce::uint32 value) { return juce::Colour (value); }

// Saving and applying go through the process-wide ThemeStore; every test leaves it as created.
void resetThemeStore()
{
    auto& store = ThemeStore::get();
    // A newly made custom skin supplies the defaults, so colours and names that a test puts into
    // the store's custom skin do not reach the next test.
    const auto custom = ThemeSkin::createCustomSkin();

    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        store.setCustomColour (role, custom.getRole (role));

    store.setCustomSkinName (custom.name);
    store.setSkinIndex (0);
}

// GoogleTest builds a new fixture for each test, so the list starts empty every time. home is
// declared before themes, so it is set up first and torn down last.
class UserThemesTest : public ::testing::Test
{
protected:
    void SetUp() override     { resetThemeStore(); }
    void TearDown() override  { resetThemeStore(); }

    juce::File themesFolder() const { return home.configFolder().getChildFile ("Norvalento/Themes"); }

    // fileName may include a subfolder, as in Nested/Deep.nvktheme, so the file's own parent is
    // created first. The checks are EXPECT because ASSERT works only in functions that return
    // void. The null line ending leaves the text's line breaks as given.
    juce::File writeThemeFile (const juce::String& fileName, const juce::String& text) const
    {
        const auto file = themesFolder().getChildFile (fileName);
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
        return file;
    }

    nvtest::TempUserFolder home;
    UserThemes themes;
};

// Compares colours only, not the name or the grid opacity. A UserThemeEntry can be passed as well,
// since it is accepted as a ThemeSkin.
void expectSameColours (const ThemeSkin& a, const ThemeSkin& b)
{
    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        EXPECT_EQ (a.getRole (role), b.getRole (role)) << "role " << role;
}
} // namespace

//==============================================================================
TEST_F (UserThemesTest, ThemesFolderIsInThePerUserFolder)
{
    EXPECT_EQ (getThemesFolder(), themesFolder());
    // Two calls must give the same object, so all callers share one list.
    EXPECT_EQ (&getUserThemeList(), &getUserThemeList());

    themes.reload();
    EXPECT_TRUE (themesFolder().isDirectory());
    EXPECT_TRUE (themes.isEmpty());
}

TEST_F (UserThemesTest, SavingGivesUniqueSanitisedFileNames)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (themes.saveTheme ("My Theme").wasOk());

    // New entries go to the end, so indices follow the order of saving. Numbering starts at _2
    // because the first file has no suffix.
    ASSERT_EQ (themes.size(), 3);
    EXPECT_EQ (juce::File (themes[0].filePath), themesFolder().getChildFile ("My_Theme.nvktheme"));
    EXPECT_EQ (juce::File (themes[1].filePath), themesFolder().getChildFile ("My_Theme_2.nvktheme"));
    EXPECT_EQ (juce::File (themes[2].filePath), themesFolder().getChildFile ("My_Theme_3.nvktheme"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (juce::File (themes[i].filePath).existsAsFile()) << i;

    // A folder already at the name is passed over rather than failing the write.
    ASSERT_TRUE (themesFolder().getChildFile ("Dusk.nvktheme").createDirectory());
    ASSERT_TRUE (themes.saveTheme ("Dusk").wasOk());
    EXPECT_EQ (juce::File (themes[3].filePath).getFileName(), "Dusk_2.nvktheme");

    // A blank name saves as the default name.
    ASSERT_TRUE (themes.saveTheme ("   ").wasOk());
    // Three My_Theme files exist already, so the default name ends up with _4.
    EXPECT_EQ (themes[4].name, "My Theme");
    EXPECT_EQ (juce::File (themes[4].filePath).getFileName(), "My_Theme_4.nvktheme");
}

TEST (UserThemesFileStem, KeepsOnlyPortableCharacters)
{
    const std::pair<juce::String, juce::String> cases[] = {
        { "My Theme", "My_Theme" },
        { juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xc3\xa8\xc3\xa0")), "theme" },   // accented letters only
        { "???", "___" },
        { "Night/Day", "Night_Day" },
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Noir")), "Caf_Noir" },
        { "a\\b:c*d\"e<f>g|h", "a_b_c_d_e_f_g_h" },
        { "keep-these_9", "keep-these_9" },
        { "", "theme" },
        { "(!)", "theme" },
    };

    for (const auto& [name, stem] : cases)
        EXPECT_EQ (UserThemes::makeFileStem (name), stem) << name;
}

TEST_F (UserThemesTest, FileIsOneJsonLineInKeyOrder)
{
    auto& store = ThemeStore::get();
    store.setSkinIndex (store.getCustomSkinIndex());
    // Role 1 is the header background, so this value turns up as headerBg in the file.
    store.setCustomColour (1, themeColour (0x0a0b0c0d));   // no leading zeros in the text

    ASSERT_TRUE (themes.saveTheme ("Night \"One\"").wasOk());
    const auto& entry = themes[0];
    EXPECT_TRUE (entry.createdDate.containsOnly ("0123456789"));
    // The date is text holding milliseconds since 1970, and the tolerance of 60000 is one minute.
    EXPECT_NEAR (entry.createdDate.getLargeIntValue(), juce::Time::currentTimeMillis(), 60000);

    const auto text = juce::File (entry.filePath).loadFileAsString();
    // The whole text is compared, so adding, dropping or reordering a key fails here. The date is
    // taken from the entry because it changes with every run.
    const juce::String expected = "{\"name\": \"Night \\\"One\\\"\", \"version\": 1, \"background\": \"ff0f172a\", "
                                  "\"headerBg\": \"a0b0c0d\", \"accent\": \"ff22c55e\", \"accent2\": \"ff3b82f6\", "
                                  "\"noteDefault\": \"ff52ba63\", \"gridLine\": \"ff1e293b\", \"playheadColor\": \"fffbbf24\", "
                                  "\"playColor\": \"ff22c55e\", \"createdDate\": \"" + entry.createdDate + "\"}";
    EXPECT_EQ (text, expected);
}

TEST_F (UserThemesTest, SavedThemeReadsBackWithFileGridOpacity)
{
    ThemeStore::get().setSkinIndex (1);   // Verdant: grid opacity 0.3
    ASSERT_TRUE (themes.saveTheme ("Garden").wasOk());
    EXPECT_FLOAT_EQ (themes[0].gridOpacity, 0.3f);

    const auto read = readUserThemeFile (juce::File (themes[0].filePath));
    EXPECT_EQ (read.name, "Garden");
    EXPECT_EQ (read.createdDate, themes[0].createdDate);
    EXPECT_EQ (read.filePath, themes[0].filePath);
    EXPECT_FLOAT_EQ (read.gridOpacity, 0.65f);   // the file does not hold it
    expectSameColours (read, ThemeStore::get().getSkin (1));

    // A second list has nothing in memory, so finding the theme shows that it came from the file.
    UserThemes reloaded;
    reloaded.reload();
    ASSERT_EQ (reloaded.size(), 1);
    EXPECT_EQ (reloaded[0].name, "Garden");
}

TEST_F (UserThemesTest, ColoursAreReadInEveryAcceptedForm)
{
    const auto fallback = themeColour (0xff123456);
    // Text is read as hex digits, skipping other characters and keeping the low 32 bits, so zz,
    // with no digit at all, gives 0 rather than the fallback. Whole numbers also keep their low 32
    // bits: 4294967296 - 14498466 = 4280468830, which is 0xff22c55e.
    const std::pair<const char*, juce::uint32> cases[] = {
        { R"("#FF22C55E")",   0xff22c55e },
        { R"("0xff22c55e")",  0xff22c55e },
        { R"("ff22c55e")",    0xff22c55e },
        { R"("FF-22-C5-5E")", 0xff22c55e },
        { R"("22c55e")",      0x0022c55e },   // six digits: fully transparent
        { R"("1ff22c55e")",   0xff22c55e },   // the low 32 bits
        { R"("zz")",          0x00000000 },
        { "4280468830",       0xff22c55e },
        { "-14498466",        0xff22c55e },
        { "4278190335",       0xff0000ff },
        { "1.5",              0xff123456 },   // floating point: fallback
        { "true",             0xff123456 },
        { "[1]",              0xff123456 },
        { R"({"a": 1})",      0xff123456 },
    };

    for (const auto& [value, expected] : cases)
    {
        // The value is pasted in as raw JSON, which is why the text cases carry their own quotes.
        const auto json = juce::JSON::parse (juce::String ("{\"accent\": ") + value + "}");
        ASSERT_TRUE (json.isObject()) << value;
        EXPECT_EQ (readThemeColour (json, "accent", fallback), themeColour (expected)) << value;
    }

    EXPECT_EQ (readThemeColour (juce::JSON::parse ("{}"), "accent", fallback), fallback);

    // And from a file, with the fallbacks for what it lacks.
    const auto file = writeThemeFile ("Hex.nvktheme", R"({"name": "Hex", "accent": "0xff22c55e", "background": 4278190335})");
    const auto entry = readUserThemeFile (file);
    EXPECT_EQ (entry.accent, themeColour (0xff22c55e));
    EXPECT_EQ (entry.background, themeColour (0xff0000ff));
    EXPECT_EQ (entry.headerBg, themeColour (0xff0a0f1a));
    EXPECT_EQ (entry.playColor, themeColour (0xff22c55e));
    // A missing date stays empty and is not filled in from the file or the clock.
    EXPECT_TRUE (entry.createdDate.isEmpty());
}

TEST_F (UserThemesTest, ScanListsThemesAndSkipsWhatIsNotOne)
{
    // Ten files are written and four are listed. A missing name falls back to the file's name, but
    // an empty name drops the file. Malformed JSON, an empty file, another extension and a
    // subfolder are passed over too. The date here is a number, although saving writes it as a
    // string.
    writeThemeFile ("Good.nvktheme", R"({"name": "Sunset", "createdDate": 1700000000123})");
    writeThemeFile ("Nameless.nvktheme", R"({"accent": "ff00ff00"})");
    writeThemeFile ("List.nvktheme", "[1, 2, 3]");
    writeThemeFile ("Number.nvktheme", "42");
    writeThemeFile ("EmptyName.nvktheme", R"({"name": ""})");
    writeThemeFile ("Broken.nvktheme", R"({"name": "Broken")");
    writeThemeFile ("Empty.nvktheme", "");
    writeThemeFile ("Trailing.nvktheme", "42 43");
    writeThemeFile ("Other.json", R"({"name": "Other"})");
    writeThemeFile ("Nested/Deep.nvktheme", R"({"name": "Deep"})");

    themes.reload();

    // Looking entries up by name keeps the checks independent of the order in which the folder is
    // scanned.
    std::map<juce::String, UserThemeEntry> byName;
    for (const auto& entry : themes.getEntries())
        byName[entry.name] = entry;

    EXPECT_EQ (byName.size(), 4u);
    // The count is asserted first because operator[] would add a blank entry for a missing name.
    ASSERT_EQ (byName.count ("Sunset"), 1u);
    EXPECT_EQ (byName["Sunset"].createdDate, "1700000000123");

    ASSERT_EQ (byName.count ("Nameless"), 1u);   // named after the file
    EXPECT_EQ (byName["Nameless"].accent, themeColour (0xff00ff00));

    for (const char* name : { "List", "Number" })
    {
        ASSERT_EQ (byName.count (name), 1u) << name;   // not an object: the file's name, fallback colours
        expectSameColours (byName[name], ThemeSkin::createCustomSkin());
    }
}

TEST_F (UserThemesTest, FailedWriteIsReportedAndNotListed)
{
    // A file where the Themes folder should be: neither the folder nor the theme can be made.
    ASSERT_TRUE (themesFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (themesFolder().replaceWithText ("not a folder"));

    const auto result = themes.saveTheme ("Lost");
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (themesFolder().getFullPathName()));
    EXPECT_TRUE (themes.isEmpty());

    // The lower-level write reports the same obstacle as a plain false, without a message.
    UserThemeEntry entry;
    entry.name = "Nowhere";
    entry.filePath = themesFolder().getChildFile ("Nowhere.nvktheme").getFullPathName();
    EXPECT_FALSE (writeUserThemeFile (entry));
}

TEST_F (UserThemesTest, DeleteRemovesTheFileAndTheEntry)
{
    for (const char* name : { "One", "Two", "Three" })
        ASSERT_TRUE (themes.saveTheme (name).wasOk());

    const juce::File two (themes[1].filePath);
    // With three entries the valid indices are 0 to 2, so both calls must be ignored.
    themes.deleteTheme (3);
    themes.deleteTheme (-1);
    EXPECT_EQ (themes.size(), 3);

    themes.deleteTheme (1);
    ASSERT_EQ (themes.size(), 2);
    EXPECT_FALSE (two.exists());
    // Three has moved from index 2 to 1, so an index kept from before a deletion may name a
    // different theme.
    EXPECT_EQ (themes[1].name, "Three");

    // A file already gone, or a folder at the path, still lets the entry go; the folder stays.
    ASSERT_TRUE (juce::File (themes[0].filePath).deleteFile());
    themes.deleteTheme (0);
    EXPECT_EQ (themes.size(), 1);

    const juce::File three (themes[0].filePath);
    ASSERT_TRUE (three.deleteFile());
    ASSERT_TRUE (three.createDirectory());
    themes.deleteTheme (0);
    EXPECT_TRUE (themes.isEmpty());
    EXPECT_TRUE (three.isDirectory());
}

TEST_F (UserThemesTest, ApplyCopiesColoursAndNameIntoCustomAndSelectsIt)
{
    writeThemeFile ("Sunset.nvktheme", R"({"name": "Sunset", "background": "ffff8800", "accent": "ff00ff00",
                                           "playColor": "ff0000ff"})");
    themes.reload();
    ASSERT_EQ (themes.size(), 1);

    auto& store = ThemeStore::get();
    // The reset selects skin 0, so still finding 3 below shows that the two invalid indices
    // changed nothing.
    store.setSkinIndex (3);
    themes.applyTheme (1);
    themes.applyTheme (-1);
    EXPECT_EQ (store.getSkinIndex(), 3);
    EXPECT_EQ (store.getCustomSkin().name, "Custom");

    themes.applyTheme (0);
    // Applying fills the one custom skin and selects that, so the custom colours and name held
    // before are overwritten.
    EXPECT_EQ (store.getSkinIndex(), store.getCustomSkinIndex());
    EXPECT_EQ (store.getCurrentSkin().name, "Sunset");
    expectSameColours (store.getCurrentSkin(), themes[0]);
    EXPECT_EQ (store.getBackground(), themeColour (0xffff8800));
    EXPECT_FLOAT_EQ (store.getCurrentSkin().gridOpacity, 0.65f);
}
