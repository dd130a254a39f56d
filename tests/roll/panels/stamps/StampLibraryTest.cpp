/*
 * Drives the one shared stamp library against a temporary user folder and checks both its list in
 * memory and the files on disk. The fixture puts the library back on its default folder and
 * reloads around each test, because the instance outlives them. Files written by hand enter the
 * list at a reload, while saves, renames, tag changes and removals show in it at once. The order
 * inside the user or factory group is not relied on after a reload, so those tests compare sets or
 * look a stamp up by its file.
 */
#include "roll/panels/stamps/PatternStampFile.h"
#include "roll/panels/stamps/StampLibrary.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <unistd.h>

// The library keeps every stamp the user saved under a file of its own, lists the user's stamps
// before the factory ones, finds them by name and tag, and never touches a factory file.

namespace nvtest
{
namespace
{
// The reset in the constructor keeps stamps of an earlier test out of this one; without it, sizes
// and fixed indices below would depend on the order in which tests run.
class StampLibraryTest : public ::testing::Test
{
public:
    StampLibraryTest()
    {
        // An empty File means no folder of its own is set, and the library then uses one below the
        // temporary home, as the first test checks. The reload has to follow, since the list still
        // holds what was read before.
        library().setUserFolder ({});
        library().reload();
    }

    ~StampLibraryTest() override
    {
        // This body runs before the member home is destroyed, so the reload still happens while
        // the temporary folder is in place.
        library().setUserFolder ({});
        library().reload();
    }

    static StampLibrary& library() { return StampLibrary::getInstance(); }
    juce::File userFolder() const { return library().getUserFolder(); }
    juce::File factoryFolder() const { return userFolder().getChildFile ("Factory"); }

    // Gives the stamp one default note, because a stamp file without notes is skipped on reading
    // and would vanish at the next reload.
    static PatternStamp stampNamed (const juce::String& name, juce::StringArray tags = {})
    {
        PatternStamp stamp;
        stamp.name = name;
        stamp.tags = std::move (tags);
        stamp.notes = { StampNote() };
        return stamp;
    }

    // Writes past the library, so the stamp is not listed until a reload. The name goes into the
    // JSON unescaped and must hold no quotes or backslashes; tags must be the text of a whole JSON
    // array. A failed ASSERT_TRUE leaves only this helper, not the calling test.
    static void writeFile (const juce::File& file, const juce::String& name, const juce::String& tags = "[]")
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (R"({"name":")" + name + R"(","tags":)" + tags + R"(,"notes":[{"lengthBeats":2}]})"));
    }

    // Takes the half-open range from..to of the list as a set, so order does not count. Equal
    // names would collapse into one entry, and an index past the end throws through at().
    static std::set<juce::String> namesOf (int from, int to)
    {
        std::set<juce::String> names;
        for (int i = from; i < to; ++i)
            names.insert (library().getStamps().at ((size_t) i).name);
        return names;
    }

    // As a member it is constructed before the constructor body runs, so the first reload already
    // looks in the temporary folder.
    TempUserFolder home;
};
} // namespace

TEST_F (StampLibraryTest, AStampIsSavedUnderAFileNameMadeFromItsName)
{
    EXPECT_TRUE (userFolder().isAChildOf (home.home())) << "under the per-user folder";

    // Spaces and characters such as / : * ? become underscores, while #, the dot, & and the
    // umlauts are dropped. A name with nothing left falls back to "stamp". The cases share one
    // folder, so their order matters: the umlaut name takes stamp.nvkstamp and the empty name
    // after it gets stamp_2.
    const struct
    {
        juce::String name;
        const char* fileName;
    } cases[] = {
        { "My Riff #1", "My_Riff_1.nvkstamp" },
        { "a/b:c", "a_b_c.nvkstamp" },
        { juce::String (juce::CharPointer_UTF8 ("\xc3\x84\xc3\x96\xc3\x9c")), "stamp.nvkstamp" },
        { "", "stamp_2.nvkstamp" },
        { "x*y?z\"<>|\\.&", "x_y_z_____.nvkstamp" },
    };

    for (const auto& c : cases)
    {
        // A copy that can be changed: saveStamp fills in the file and the creation date on the
        // stamp it is given.
        auto stamp = stampNamed (c.name);
        ASSERT_TRUE (library().saveStamp (stamp)) << c.fileName;
        EXPECT_EQ (stamp.file, userFolder().getChildFile (c.fileName));
        EXPECT_TRUE (stamp.file.existsAsFile()) << c.fileName;
        EXPECT_FALSE (stamp.createdDate.isEmpty());
        EXPECT_EQ (readPatternStampFile (stamp.file, false).name, c.name) << "the name itself is kept";
    }
}

TEST_F (StampLibraryTest, RepeatedNamesNumberTheirFilesAndAFreedNumberIsUsedAgain)
{
    juce::StringArray files;

    for (int i = 0; i < 3; ++i)
    {
        auto stamp = stampNamed ("name");
        library().saveStamp (stamp);
        files.add (stamp.file.getFileName());
    }

    EXPECT_EQ (files, juce::StringArray ({ "name.nvkstamp", "name_2.nvkstamp", "name_3.nvkstamp" }));

    // The index is looked up by file just before use, since a removal shifts the stamps behind it.
    // Removing also deletes the file, which frees the number 2.
    library().removeStamp (library().indexOfFile (userFolder().getChildFile ("name_2.nvkstamp")));
    EXPECT_FALSE (userFolder().getChildFile ("name_2.nvkstamp").exists());
    EXPECT_EQ (library().size(), 2);

    auto again = stampNamed ("name");
    library().saveStamp (again);
    // The lowest free number is taken, not one past the highest: name and name_3 still exist, so
    // the new file fills the gap at 2.
    EXPECT_EQ (again.file.getFileName(), "name_2.nvkstamp");

    // Two names that make the same file name never write over each other.
    auto spaced = stampNamed ("a b");
    auto underscored = stampNamed ("a_b");
    library().saveStamp (spaced);
    library().saveStamp (underscored);
    EXPECT_NE (spaced.file, underscored.file);
    EXPECT_EQ (readPatternStampFile (spaced.file, false).name, "a b");
    EXPECT_EQ (readPatternStampFile (underscored.file, false).name, "a_b");
}

TEST_F (StampLibraryTest, UserStampsComeFirstThenFactoryStampsThenNewOnesAndBadFilesAreSkipped)
{
    writeFile (userFolder().getChildFile ("one.nvkstamp"), "One");
    writeFile (userFolder().getChildFile ("two.nvkstamp"), "Two");
    writeFile (factoryFolder().getChildFile ("f1.nvkstamp"), "Factory One");
    writeFile (factoryFolder().getChildFile ("f2.nvkstamp"), "Factory Two");

    // Beside the good ones: files that are no stamps, and a hostile one that reads clamped.
    userFolder().getChildFile ("empty.nvkstamp").replaceWithText ("");
    userFolder().getChildFile ("cut.nvkstamp").replaceWithText (R"({"name":"Cut","notes":[{)");
    userFolder().getChildFile ("none.nvkstamp").replaceWithText (R"({"name":"None","notes":[]})");
    userFolder().getChildFile ("other.txt").replaceWithText (R"({"name":"Text","notes":[{}]})");
    userFolder().getChildFile ("hostile.nvkstamp")
        .replaceWithText (R"({"name":"Hostile","totalBeats":1e300,"notes":[{"beatOffset":1e12,"lengthBeats":-5,"pitchOffset":-40,"velocity":1e9}]})");

    // Of the nine files in the user folder and its factory folder, five are listed: One, Two,
    // Hostile and the two factory stamps. The empty, cut-off and note-less files and the one with
    // a .txt ending are left out.
    library().reload();
    ASSERT_EQ (library().size(), 5);
    EXPECT_EQ (namesOf (0, 3), (std::set<juce::String> { "One", "Two", "Hostile" }));
    EXPECT_EQ (namesOf (3, 5), (std::set<juce::String> { "Factory One", "Factory Two" }));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (library().getStamps()[(size_t) i].isFactory, i >= 3) << i;

    const auto& hostile = library().getStamps()[(size_t) library().indexOfFile (userFolder().getChildFile ("hostile.nvkstamp"))];
    // Beat 1e12 is held at 65536, the negative length is raised to 1/64 beat, and the velocity
    // stops at 127. The total of 1e300 gives way to the end of the only note, 65536 + 1/64.
    EXPECT_DOUBLE_EQ (hostile.notes[0].beatOffset, 65536.0);
    EXPECT_DOUBLE_EQ (hostile.notes[0].lengthBeats, 1.0 / 64.0);
    EXPECT_EQ (hostile.notes[0].pitchOffset, 0);
    EXPECT_EQ (hostile.notes[0].velocity, 127);
    EXPECT_DOUBLE_EQ (hostile.totalBeats, 65536.0 + 1.0 / 64.0);

    auto added = stampNamed ("Added");
    library().saveStamp (added);
    EXPECT_EQ (library().getStamps().back().name, "Added") << "after the factory stamps until the next reload";
    EXPECT_FALSE (library().getStamps().back().isFactory);

    // Reading again puts the added stamp among the user stamps, so the first four entries are now
    // the user's.
    library().reload();
    EXPECT_EQ (namesOf (0, 4), (std::set<juce::String> { "One", "Two", "Hostile", "Added" }));
}

TEST_F (StampLibraryTest, TagsAreTrimmedLowerCasedAndListedOnceEach)
{
    auto first = stampNamed ("First", { "Pad" });
    auto second = stampNamed ("Second");
    library().saveStamp (first);
    library().saveStamp (second);

    const int index = library().indexOfFile (second.file);
    // The text is split at commas, trimmed and lower-cased, and the blank piece is dropped. "LEAD"
    // and "lead" both stay on the stamp as "lead"; only the list of all tags merges them.
    ASSERT_TRUE (library().setStampTags (index, " Bass, , LEAD ,lead"));

    EXPECT_EQ (library().getStamps()[(size_t) index].tags, juce::StringArray ({ "bass", "lead", "lead" }));
    // The list is sorted: "pad" belongs to the stamp saved first, yet comes last.
    EXPECT_EQ (library().getAllTags(), juce::StringArray ({ "bass", "lead", "pad" }));
    EXPECT_EQ (readPatternStampFile (second.file, false).tags, juce::StringArray ({ "bass", "lead", "lead" })) << "the file is rewritten";

    library().setStampTags (index, "");
    EXPECT_TRUE (library().getStamps()[(size_t) index].tags.isEmpty());
    EXPECT_EQ (library().getAllTags(), juce::StringArray ({ "pad" }));
}

TEST_F (StampLibraryTest, SearchFindsTextInNamesAndTagsAndTheFilterWholeTags)
{
    // Saves append in this order, so the stamps have the indices 0 to 3 that the table expects.
    for (auto stamp : { stampNamed ("Deep Bass"), stampNamed ("Groove", { "slapbass" }), stampNamed ("Lead Line", { "leads" }),
                        stampNamed ("Hook", { "lead" }) })
        library().saveStamp (stamp);

    // The search matches part of a name or tag and the filter a whole tag, both ignoring case; an
    // empty one lets everything through. "Lead" as a filter finds only Hook (3), as Lead Line
    // carries "leads". With both given, both must match: "bass" alone finds 0 and 1, and the
    // filter "slapbass" leaves 1.
    const struct
    {
        const char* search;
        const char* tag;
        std::vector<int> found;
    } cases[] = {
        { "BASS", "", { 0, 1 } },
        { "", "Lead", { 3 } },
        { "lead", "", { 2, 3 } },
        { "", "", { 0, 1, 2, 3 } },
        { "bass", "slapbass", { 1 } },
        { "zzz", "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (library().findMatching (c.search, c.tag), c.found) << c.search << " / " << c.tag;
}

TEST_F (StampLibraryTest, RenamingKeepsTheFileAndABlankNameChangesNothing)
{
    auto stamp = stampNamed ("Riff");
    library().saveStamp (stamp);

    // A blank name still returns true, so the result does not tell whether the name changed.
    EXPECT_TRUE (library().renameStamp (0, ""));
    EXPECT_EQ (library().getStamps()[0].name, "Riff");

    EXPECT_TRUE (library().renameStamp (0, "Other"));
    EXPECT_EQ (library().getStamps()[0].name, "Other");
    EXPECT_EQ (library().getStamps()[0].file, userFolder().getChildFile ("Riff.nvkstamp"));
    EXPECT_EQ (readPatternStampFile (stamp.file, false).name, "Other");
    EXPECT_FALSE (userFolder().getChildFile ("Other.nvkstamp").exists());

    // Out of range: nothing.
    library().renameStamp (5, "Nope");
    library().removeStamp (-1);
    EXPECT_EQ (library().size(), 1);
}

TEST_F (StampLibraryTest, FactoryFilesStayByteForByteWhateverIsCalled)
{
    const auto file = factoryFolder().getChildFile ("Shipped.nvkstamp");
    writeFile (file, "Shipped", R"(["Keys"])");
    const auto before = file.loadFileAsString();

    library().reload();
    ASSERT_EQ (library().size(), 1);
    ASSERT_TRUE (library().getStamps()[0].isFactory);

    // Index 0 is the factory stamp, the only one in the list so far.
    library().renameStamp (0, "Renamed");
    library().setStampTags (0, "changed");
    auto same = stampNamed ("Shipped");
    library().saveStamp (same);
    EXPECT_EQ (same.file.getParentDirectory(), userFolder()) << "a save goes to the user folder";
    // The save was appended behind it, so index 0 is still the factory stamp and this removal is
    // aimed at the shipped file.
    library().removeStamp (0);
    library().reload();

    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (factoryFolder().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (StampLibraryTest, AStampThatCannotBeWrittenSaysSoAndLastsUntilTheNextReload)
{
    // A folder where the file would go: nothing can be written there, whoever runs the test.
    userFolder().getChildFile ("Blocked.nvkstamp").createDirectory();

    auto stamp = stampNamed ("Blocked");
    // The failed write still sets the path and adds the stamp to the list, so callers must look at
    // the return value to know that nothing is on disk.
    EXPECT_FALSE (library().saveStamp (stamp));
    EXPECT_EQ (stamp.file, userFolder().getChildFile ("Blocked.nvkstamp"));
    ASSERT_EQ (library().size(), 1) << "kept in memory";

    library().reload();
    EXPECT_EQ (library().size(), 0);
}

TEST_F (StampLibraryTest, LinksThatLeadBackListNoStampTwice)
{
    writeFile (userFolder().getChildFile ("one.nvkstamp"), "One");
    writeFile (factoryFolder().getChildFile ("f1.nvkstamp"), "Factory One");
    const auto link = [] (const juce::File& target, const juce::File& at)
    { ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0); };

    // A second name for a user stamp, and one for a factory stamp in the user folder.
    link (userFolder().getChildFile ("one.nvkstamp"), userFolder().getChildFile ("again.nvkstamp"));
    library().reload();
    EXPECT_EQ (library().size(), 2);

    // A factory folder that is the user folder itself, or the folder above it.
    for (const auto& target : { userFolder(), userFolder().getParentDirectory() })
    {
        // Clears the path first, since symlink fails when something already exists there. In the
        // second pass nothing is left to delete, which also counts as success.
        ASSERT_TRUE (factoryFolder().deleteRecursively());
        link (target, factoryFolder());
        library().reload();
        // One stamp although again.nvkstamp still links to the same file and the factory link
        // leads back to the user folder.
        ASSERT_EQ (library().size(), 1) << target.getFullPathName();
        EXPECT_EQ (library().getStamps()[0].name, "One");
        // Deletes the link itself and leaves its target, so the user's files are still there for
        // the next pass.
        ASSERT_TRUE (factoryFolder().deleteFile());
    }
}

TEST_F (StampLibraryTest, TheLibraryIsReadAwayFromTheMessageThreadAndALaterReloadWins)
{
    writeFile (userFolder().getChildFile ("one.nvkstamp"), "One");
    // Stands in for the message queue: posted calls are only stored, so the test decides when a
    // finished read reaches the library.
    std::vector<std::function<void()>> posted;
    const auto post = [&posted] (std::function<void()> call) { posted.push_back (std::move (call)); };
    int done = 0;

    library().reloadInBackground (post, [&done] { ++done; });
    library().waitForReload();
    // Written between the two reads, so the first can have seen only One and the second sees both.
    writeFile (userFolder().getChildFile ("two.nvkstamp"), "Two");
    library().reloadInBackground (post, [&done] { ++done; });
    library().waitForReload();

    // Nothing changed before the posted calls ran on this thread; the first read's result is dropped.
    EXPECT_EQ (library().size(), 0);
    ASSERT_EQ (posted.size(), 2u);

    for (auto& call : posted)
        call();

    // The overtaken read does not even report that it is done; its posted call runs without
    // effect.
    EXPECT_EQ (done, 1);
    EXPECT_EQ (library().size(), 2);
}
} // namespace nvtest
