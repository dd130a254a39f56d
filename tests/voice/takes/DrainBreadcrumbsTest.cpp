/*
 * Checks the breadcrumb log on real files in temporary folders: how a line is formatted, when a
 * large file is rotated, and what happens when the file cannot be made. The last test goes through
 * writeDrainBreadcrumb instead, which depends on the shared settings and the default file.
 */
#include "support/TempUserFolder.h"
#include "ui/foundation/Settings.h"
#include "voice/takes/DrainBreadcrumbs.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
juce::File freshFolder()
{
    // createTempFile only picks an unused path; the folder exists once createDirectory has run.
    auto folder = juce::File::createTempFile ("crumbs");
    folder.createDirectory();
    return folder;
}
} // namespace

TEST (DrainBreadcrumbs, EveryLineIsStampedAndEndsInCrLf)
{
    // The lone \n becomes \r\n while the existing \r\n is not doubled, and only the first line of
    // a text gets the stamp.
    const auto line = DrainBreadcrumbLog::formatLine ("a\nb\r\nc", juce::Time (2026, 11, 16, 9, 5, 7));
    EXPECT_EQ (line, "09:05:07 a\r\nb\r\nc\r\n");

    const auto folder = freshFolder();
    DrainBreadcrumbLog log (folder.getChildFile ("log.txt"));
    log.write ("drain: note pts=3");
    log.write ("  -> RecordSimplify");

    juce::StringArray lines;
    // Splitting at \n alone leaves the \r on each line, which the pattern below demands.
    lines.addTokens (log.getFile().loadFileAsString(), "\n", {});
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 2);

    for (const auto& l : lines)
        EXPECT_TRUE (std::regex_match (l.toStdString(), std::regex (R"(^\d\d:\d\d:\d\d .*\r$)"))) << l;

    folder.deleteRecursively();
}

TEST (DrainBreadcrumbs, ALargeLogIsRotatedAtTheFirstLineOnly)
{
    const auto folder = freshFolder();
    const auto file = folder.getChildFile ("log.txt");
    file.replaceWithText (juce::String::repeatedString ("x", 3 * 1024 * 1024));
    int waits = 0;
    DrainBreadcrumbLog log (file, [&waits] (int) { ++waits; });

    log.write ("first");
    EXPECT_TRUE (file.loadFileAsString().startsWith ("(rotated)\r\n"));
    EXPECT_EQ (waits, 0);

    // Grown past the limit again within the process, it keeps growing.
    file.appendText (juce::String::repeatedString ("y", 2 * 1024 * 1024));
    // The same log object writes again: the size check below fails if this write rotates the file
    // a second time.
    log.write ("second");
    EXPECT_GT (file.getSize(), DrainBreadcrumbLog::kRotateAboveBytes);
    EXPECT_FALSE (folder.getChildFile ("log.txt.tmp").exists());

    folder.deleteRecursively();
}

TEST (DrainBreadcrumbs, AnUnwritableFolderWritesNothingAndThrowsNothing)
{
    // A file where the folder should be: no folder can be made there, whoever runs the test.
    const auto folder = freshFolder();
    const auto blocker = folder.getChildFile ("blocker");
    blocker.replaceWithText ("a file, not a folder");
    DrainBreadcrumbLog log (blocker.getChildFile ("log.txt"), [] (int) {});
    log.write ("nothing lands");
    EXPECT_FALSE (log.getFile().exists());
    EXPECT_EQ (blocker.loadFileAsString(), "a file, not a folder");
    folder.deleteRecursively();
}

TEST (DrainBreadcrumbs, WithKeepTakeOriginalOffNoFileIsMade)
{
    nvtest::TempUserFolder home;
    auto& settings = Settings::get();
    // The settings object is shared by the whole process, so the flag is put back at the end. The
    // check in between is an EXPECT, which lets the test run on to that line even when it fails.
    const bool saved = settings.keepTakeOriginal;
    settings.keepTakeOriginal = false;

    writeDrainBreadcrumb ("drain: note pts=1");
    EXPECT_FALSE (DrainBreadcrumbLog::defaultFile().exists());

    settings.keepTakeOriginal = saved;
}
