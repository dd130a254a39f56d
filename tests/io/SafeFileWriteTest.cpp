/*
 * Saves through saveFileSafely, from a file or from memory, and then reads the disk to see what
 * the target holds and whether a temporary file stayed behind. Successful saves must replace the
 * content whole, while refused or failed ones must leave the previous target as it was. Each of
 * these tests works in its own TempFolder, so the count of leftovers covers that test alone. The
 * last test only computes paths and writes nothing.
 */
#include "io/SafeFileWrite.h"

#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::TempFolder;

/** Temporary files left beside the target, anywhere below the folder. */
int leftoverTemporaries (const juce::File& folder)
{
    // The search is recursive because a target may lie in subfolders such as a/b/c. The pattern
    // has to match the way temporaries are named: if that naming changes and this does not, the
    // count is 0 whatever is left behind.
    return folder.findChildFiles (juce::File::findFiles, true, "*.tmp-*").size();
}

// The name is fixed, so a second call in the same folder overwrites the first source.
juce::File writeSource (const TempFolder& tmp, const juce::String& text)
{
    const auto source = tmp.file ("source.bin");
    source.replaceWithText (text);
    return source;
}
} // namespace

TEST (SaveFileSafely, CreatesMissingFoldersAndReplacesWhatIsThere)
{
    TempFolder tmp;
    const auto source = writeSource (tmp, "new take");
    const auto target = tmp.file ("a/b/c/x.mid");

    ASSERT_TRUE (saveFileSafely (source, target));
    EXPECT_EQ (target.loadFileAsString(), "new take");
    // Saving from a file copies it; the source must still be there with its content.
    EXPECT_EQ (source.loadFileAsString(), "new take");

    const juce::String replacement ("second");
    // The new text is shorter than the old on purpose: written over "new take" without truncation,
    // it would read "secondke".
    ASSERT_TRUE (saveFileSafely (target, replacement.toRawUTF8(), replacement.getNumBytesAsUTF8()));
    EXPECT_EQ (target.loadFileAsString(), "second");
    EXPECT_EQ (leftoverTemporaries (tmp.folder()), 0);
}

TEST (SaveFileSafely, RefusalsLeaveTheTargetAndNoTemporaryFile)
{
    TempFolder tmp;
    const auto source = writeSource (tmp, "content");

    // A parent that is a file: nothing is made, neither below it nor beside it.
    const auto blocker = tmp.file ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
    EXPECT_FALSE (saveFileSafely (source, blocker.getChildFile ("x.mid")));
    // Here a missing folder would also have to be created, inside something that is a file.
    EXPECT_FALSE (saveFileSafely (source, blocker.getChildFile ("deeper/x.mid")));
    EXPECT_EQ (blocker.loadFileAsString(), "a file, not a folder");

    // A folder as target, with something in it: it stays a folder with its content.
    const auto folder = tmp.file ("take.mid");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("inside.txt").replaceWithText ("kept"));
    EXPECT_FALSE (saveFileSafely (source, folder));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getChildFile ("inside.txt").loadFileAsString(), "kept");

    // An empty folder is no target either.
    const auto emptyFolder = tmp.file ("empty.mid");
    // This differs from the filled folder because juce::File::deleteFile removes an empty
    // directory but not one with content, so a save that deleted its target first would get
    // through only here.
    ASSERT_TRUE (emptyFolder.createDirectory());
    EXPECT_FALSE (saveFileSafely (source, emptyFolder));
    EXPECT_TRUE (emptyFolder.isDirectory());

    // A source that is not there.
    const auto target = tmp.file ("kept.mid");
    ASSERT_TRUE (target.replaceWithText ("old"));
    EXPECT_FALSE (saveFileSafely (tmp.file ("missing.mid"), target));
    EXPECT_EQ (target.loadFileAsString(), "old");

    // One count at the end covers all the refusals above.
    EXPECT_EQ (leftoverTemporaries (tmp.folder()), 0);
}

TEST (SaveFileSafely, SourceAsTargetKeepsItsContent)
{
    TempFolder tmp;
    const auto file = writeSource (tmp, "same file");

    // Emptying the target before reading the source would lose the only copy here.
    EXPECT_TRUE (saveFileSafely (file, file));
    EXPECT_EQ (file.loadFileAsString(), "same file");
    EXPECT_EQ (leftoverTemporaries (tmp.folder()), 0);
}

TEST (SaveFileSafely, AFullDiskLeavesTheOldFile)
{
    TempFolder tmp;
    const auto target = tmp.file ("song.nv");
    ASSERT_TRUE (target.replaceWithText ("the old sketch"));

    const juce::String big = juce::String::repeatedString ("0123456789", 10000);
    // The source is written before the limit applies, otherwise it would be cut short itself. It
    // holds 10 x 10000 = 100000 bytes, far beyond the 4096 allowed below.
    const auto source = writeSource (tmp, big);

    {
        // Writes past 4 KiB fail or are cut short, as on a full disk.
        const nvtest::ScopedFileSizeLimit diskAlmostFull (4096);
        // Both ways of saving must notice the short write: the first writes from memory, the
        // second copies a file. The limit ends with this scope, before the results are read.
        EXPECT_FALSE (saveFileSafely (target, big.toRawUTF8(), big.getNumBytesAsUTF8()));
        EXPECT_FALSE (saveFileSafely (source, target));
    }

    EXPECT_EQ (target.loadFileAsString(), "the old sketch");
    EXPECT_EQ (leftoverTemporaries (tmp.folder()), 0);
}

TEST (SaveFileSafely, ExtensionRule)
{
    const juce::File folder ("/tmp/nv.folder");

    struct Case
    {
        const char* chosen;
        const char* extension;
        const char* expected;
    };

    // An extension that already matches, ignoring case, keeps the name as chosen, so "Song.NV"
    // stays. Any other extension is replaced, not appended to, and a merely similar one counts as
    // other: "take.midi" becomes "take.mid". The wanted extension may come with or without its
    // dot.
    const Case cases[] = {
        { "song.txt", ".nv", "song.nv" },
        { "Song.NV", ".nv", "Song.NV" },
        { "song", "nv", "song.nv" },
        { "take.midi", ".mid", "take.mid" },
        { "Take.MID", ".mid", "Take.MID" },
        { "t", ".nvt", "t.nvt" },
        { "T.NVT", ".nvt", "T.NVT" },
        { "mix.wav", ".flac", "mix.flac" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (withForcedExtension (folder.getChildFile (c.chosen), c.extension), folder.getChildFile (c.expected)) << c.chosen;

    // A dot in a folder's name is not the file's extension.
    EXPECT_EQ (withForcedExtension (juce::File ("/tmp/nv.folder/song"), ".nv"), juce::File ("/tmp/nv.folder/song.nv"));
}
