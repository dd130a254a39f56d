#include "platform/FileTrash.h"
#include "support/ScopedDataHome.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>

// The home trash as the desktop's file browser reads it: the file under files/, its .trashinfo
// under info/ naming where it came from, folders made when missing, and a second file of the same
// name kept beside the first rather than over it.

namespace
{
using nvtest::ScopedDataHome;

juce::File makeFile (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    folder.createDirectory();
    auto file = folder.getChildFile (name);
    file.replaceWithText (text);
    return file;
}
} // namespace

TEST (FileTrash, MovesTheFileWithAnInfoFileThatNamesWhereItCameFrom)
{
    nvtest::TempUserFolder user;
    ScopedDataHome unset (nullptr);
    const auto trash = user.home().getChildFile (".local/share/Trash");
    ASSERT_EQ (FileTrash::homeTrashFolder(), trash);
    ASSERT_FALSE (trash.exists()) << "made on the first deletion";

    const auto shapes = user.home().getChildFile ("Documents/Norvalento/Shapes");
    const auto file = makeFile (shapes, "Depth 02.nvshape", "{}");
    ASSERT_TRUE (FileTrash::moveToTrash (file));

    EXPECT_FALSE (file.exists());
    EXPECT_EQ (trash.getChildFile ("files/Depth 02.nvshape").loadFileAsString(), "{}");
    const auto info = trash.getChildFile ("info/Depth 02.nvshape.trashinfo").loadFileAsString();
    const std::regex layout ("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch match;
    const auto text = info.toStdString();
    ASSERT_TRUE (std::regex_match (text, match, layout)) << text;
    EXPECT_EQ (juce::String (match[1].str()), shapes.getFullPathName().replace (" ", "%20") + "/Depth%2002.nvshape");
    EXPECT_EQ (trash.getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A second file of that name, and a name taken under files/ by an entry without its info.
    makeFile (trash.getChildFile ("files"), "Depth 02.2.nvshape", "stray");
    ASSERT_TRUE (FileTrash::moveToTrash (makeFile (shapes, "Depth 02.nvshape", "second")));
    EXPECT_EQ (trash.getChildFile ("files/Depth 02.nvshape").loadFileAsString(), "{}");
    EXPECT_EQ (trash.getChildFile ("files/Depth 02.2.nvshape").loadFileAsString(), "stray");
    EXPECT_EQ (trash.getChildFile ("files/Depth 02.3.nvshape").loadFileAsString(), "second");
    EXPECT_TRUE (trash.getChildFile ("info/Depth 02.3.nvshape.trashinfo").existsAsFile());
    EXPECT_FALSE (trash.getChildFile ("info/Depth 02.2.nvshape.trashinfo").exists()) << "the stray's name is not claimed";

    EXPECT_FALSE (FileTrash::moveToTrash (shapes.getChildFile ("missing.nvshape")));
    EXPECT_EQ (trash.getChildFile ("info").getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST (FileTrash, UsesAnAbsoluteDataHomeOnlyAndRefusesWhenTheTrashCannotBeMade)
{
    nvtest::TempUserFolder user;
    {
        ScopedDataHome relative ("relative/data");
        EXPECT_EQ (FileTrash::homeTrashFolder(), user.home().getChildFile (".local/share/Trash"));
    }

    const auto dataHome = user.home().getChildFile ("data");
    ScopedDataHome absolute (dataHome.getFullPathName().toRawUTF8());
    EXPECT_EQ (FileTrash::homeTrashFolder(), dataHome.getChildFile ("Trash"));

    // A plain file where the trash folder should be: the file stays where it was.
    makeFile (dataHome, "Trash", "not a folder");
    const auto file = makeFile (user.home().getChildFile ("Documents"), "keep.nvshape", "{}");
    EXPECT_FALSE (FileTrash::moveToTrash (file));
    EXPECT_TRUE (file.existsAsFile());
}

TEST (FileTrash, EscapesThePathAsTheInfoFileRecordsIt)
{
    const struct { const char* path; const char* escaped; } cases[] = {
        { "/home/u/Shape 01.nvshape", "/home/u/Shape%2001.nvshape" },
        { "/a/b_c-d.e!~*'()", "/a/b_c-d.e!~*'()" },
        { "/x/100%#?&=", "/x/100%25%23%3F%26%3D" },
        { "/m/\xc3\xbc.nvshape", "/m/%C3%BC.nvshape" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileTrash::escapePath (juce::String::fromUTF8 (c.path)), c.escaped) << c.path;
}
