/*
 * Pins down the scan folders' order, the bytes of the cache files and the rules for reading and
 * merging entries. The quick cache is tied to a signature of folder paths and write times and
 * carries its texts in Base64, while the deep scan's cache is plain text split at bars. Expected
 * bytes are spelled out by hand instead of being read back through the same code, so a change of
 * format shows up even if writer and reader still agree.
 */
#include "hosting/scan/ScanCacheFiles.h"
#include "ui/foundation/Settings.h"

#include "support/FileText.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
using nvtest::readBytes;

// Leaves the last two fields, the class text and its number, empty. Format 0 is written to the
// caches as VST3 and format 1 as AU.
ScanResult entry (const juce::String& name, const juce::String& path, int tier, const juce::String& notes = {}, int format = 0)
{
    return ScanResult { name, path, tier, notes, format, {}, 0 };
}

/** Puts the folder's write time far in the past, so the next change inside it surely moves it. */
void ageFolder (const juce::File& folder)
{
    const struct timespec times[2] = { { 946684800, 0 }, { 946684800, 0 } };
    ASSERT_EQ (0, ::utimensat (AT_FDCWD, folder.getFullPathName().toRawUTF8(), times, 0));
}

juce::String b64 (const juce::String& text) { return juce::Base64::toBase64 (text); }
} // namespace

TEST (ScanPaths, SystemFoldersThenTheUsersInTheirOrderAndATestSeam)
{
    nvtest::TempUserFolder home;
    const auto defaults = Settings::getDefaultScanPaths();
    ASSERT_EQ (3, defaults.size());
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3"), defaults[0]);
    EXPECT_EQ (juce::File ("/usr/lib/vst3"), defaults[1]);
    EXPECT_EQ (juce::File ("/usr/local/lib/vst3"), defaults[2]);

    nvtest::TempFolder temp;
    const juce::Array<juce::File> replaced { temp.file ("only") };
    Settings::replaceDefaultScanPathsForTests (&replaced);
    const auto savedCustom = Settings::get().customScanPaths;
    // Given as b before a, so a sorted result would fail. The user's folders follow the replaced
    // default and keep this order. Both settings outlive the test and are put back below.
    Settings::get().customScanPaths = { temp.file ("b"), temp.file ("a") };

    EXPECT_EQ ((juce::Array<juce::File> { temp.file ("only"), temp.file ("b"), temp.file ("a") }), Settings::getScanPaths());

    Settings::get().customScanPaths = savedCustom;
    Settings::replaceDefaultScanPathsForTests (nullptr);
    EXPECT_EQ (defaults, Settings::getDefaultScanPaths());
}

TEST (ScanCacheFiles, SignatureIsLowerCasePathAtMillisecondsAndMovesOnlyForDirectChanges)
{
    nvtest::TempFolder temp;
    const auto folder = temp.file ("VST3 Folder");
    folder.getChildFile ("Vendor").createDirectory();
    const auto missing = temp.file ("Gone");

    struct stat info {};
    ASSERT_EQ (0, ::stat (folder.getFullPathName().toRawUTF8(), &info));
    // The nanoseconds are cut to whole milliseconds, not rounded: 12 s and 345678901 ns give
    // 12345. A folder that does not exist counts as 0 below.
    const auto ms = (juce::int64) info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000;

    EXPECT_EQ ("quick-v2\n" + folder.getFullPathName().toLowerCase() + "@" + juce::String (ms) + "\n"
                   + missing.getFullPathName().toLowerCase() + "@0",
               ScanCacheFiles::buildQuickScanSignature ({ folder, missing }));

    // Aged after Vendor was made, as making it moves the write time too. A bundle created inside
    // Vendor changes Vendor's time and not this folder's, so the signature stays; one created
    // directly in the folder changes it. Without ageing, that change could fall in the same
    // millisecond and go unseen.
    ageFolder (folder);
    const auto aged = ScanCacheFiles::buildQuickScanSignature ({ folder });
    folder.getChildFile ("Vendor").getChildFile ("Deep.vst3").createDirectory();
    EXPECT_EQ (aged, ScanCacheFiles::buildQuickScanSignature ({ folder }));
    folder.getChildFile ("Direct.vst3").createDirectory();
    EXPECT_NE (aged, ScanCacheFiles::buildQuickScanSignature ({ folder }));
}

TEST (ScanCacheFiles, QuickCacheBytesAndItsStrictAndLooseReads)
{
    nvtest::TempFolder temp;
    const auto bundle = temp.file ("Lead|Odd.vst3");
    const auto gone = temp.file ("Gone.vst3");
    bundle.createDirectory();
    const auto file = temp.file ("quick_scan.cache");
    const juce::String signature = "quick-v2\n/usr/lib/vst3@0";

    // The bar and the line break would split a plain-text line, so they test the encoding. The
    // second bundle is never created on disk, so it is written to the cache but dropped when read.
    const juce::Array<ScanResult> list { entry ("Lead|Odd", bundle.getFullPathName(), 0, "line one\nline|two", 0),
                                         entry ("Gone", gone.getFullPathName(), 3, {}, 1) };
    ScanCacheFiles::writeQuickScanCache (file, signature, list);

    EXPECT_EQ ("NORVALENTO_QUICK_V2\r\n" + b64 (signature) + "\r\n"
                   + "0|" + b64 ("Lead|Odd") + "|" + b64 (bundle.getFullPathName()) + "|" + b64 ("line one\nline|two") + "|VST3\r\n"
                   + "3|" + b64 ("Gone") + "|" + b64 (gone.getFullPathName()) + "||AU\r\n",
               readBytes (file));

    juce::Array<ScanResult> out { entry ("Before", "/x", 1) };
    // A strict read refuses a foreign signature and leaves the caller's list untouched. The loose
    // read in the loop takes the same file despite a signature that does not match.
    EXPECT_FALSE (ScanCacheFiles::readQuickScanCache (file, "quick-v2\n/other@1", out, true));
    EXPECT_EQ (1, out.size());

    for (const bool strict : { true, false })
    {
        out = {};
        ASSERT_TRUE (ScanCacheFiles::readQuickScanCache (file, strict ? signature : juce::String ("quick-v2\n/other@1"), out, strict));
        ASSERT_EQ (1, out.size()) << "the vanished bundle is dropped";
        EXPECT_EQ (list[0], out[0]) << "Base64 carries the bar and the line break";
    }

    // Now neither cached bundle exists, so even the right signature yields nothing and the list
    // passed in keeps its entry.
    bundle.deleteRecursively();
    out = { entry ("Kept", "/k", 2) };
    EXPECT_FALSE (ScanCacheFiles::readQuickScanCache (file, signature, out, true)) << "no usable entry counts as absent";
    EXPECT_EQ (juce::String ("Kept"), out[0].name);

    file.replaceWithText ("norvalento_quick_v2\n" + b64 (signature) + "\n");
    EXPECT_FALSE (ScanCacheFiles::readQuickScanCache (file, signature, out, false));
}

TEST (ScanCacheFiles, ScanResultsCacheIsPlainTextAndReadsShortLines)
{
    nvtest::TempFolder temp;
    const auto file = temp.file ("scan_results.cache");
    ScanCacheFiles::writeScanResultsCache (file, { entry ("ZamDelay", "/usr/lib/vst3/ZamDelay.vst3", 3), entry ("Pad", "/p/Pad.component", 1, "hint", 1) });
    EXPECT_EQ (juce::String ("3|ZamDelay|/usr/lib/vst3/ZamDelay.vst3||VST3\r\n1|Pad|/p/Pad.component|hint|AU\r\n"), readBytes (file));
    EXPECT_FALSE (readBytes (file).startsWithChar (0xfeff));

    // Mixes the three kinds of line end. Three fields are enough for an entry, with empty notes
    // and VST3 assumed, and the path need not exist; "short|x" has two and is dropped. The tier is
    // read from its leading digits, so "7x" gives 7.
    file.replaceWithText ("2|Three|/gone/Three.vst3\r\n\r\n7x|Cut|/a/Cut.vst3|a|AU\n0|Cut2|/a/Cut2.vst3|a|b|c\rshort|x\n");
    const auto entries = ScanCacheFiles::readScanResultsCacheEntries (file);
    ASSERT_EQ (3, entries.size());
    EXPECT_EQ (entry ("Three", "/gone/Three.vst3", 2, {}, 0), entries[0]);
    EXPECT_EQ (entry ("Cut", "/a/Cut.vst3", 7, "a", 1), entries[1]);
    EXPECT_EQ ((ScanResult { "Cut2", "/a/Cut2.vst3", 0, "a", 0, "c", 0 }), entries[2])
        << "a bar in the notes cuts them: the next field is no format, the one after it the class";

    file.replaceWithText ("\r\n\n");
    EXPECT_TRUE (ScanCacheFiles::readScanResultsCacheEntries (file).isEmpty());
}

TEST (ScanCacheFiles, FxCacheLookup)
{
    nvtest::TempFolder temp;
    const auto file = temp.file ("fx_cache.txt");
    file.replaceWithText ("/plugins/upper.vst3|instrument\r\n"
                          "/Plugins/Shout.vst3|fx\n"
                          "/plugins/spaced.vst3|  fx \r\n"
                          "/plugins/other.vst3|weird\n"
                          "/plugins/other.vst3|fx\n"
                          "/plugins/first.vst3|instrument\n"
                          "/plugins/first.vst3|fx\n"
                          "/plugins/longer.vst3x|fx\n");
    // The path asked for is lowered, but the lines are compared as written and in full, so
    // longer.vst3x does not answer for longer.vst3. The first line of a path with a known kind
    // wins: first.vst3 is an instrument despite its later fx line.
    const ScanCacheFiles::FxCache cache (file);
    using Kind = ScanCacheFiles::FxCache::Kind;

    const struct { const char* path; Kind kind; } cases[] = {
        { "/Plugins/Spaced.vst3", Kind::fx },      // the path is lowered, blanks round the kind ignored
        { "/plugins/shout.vst3", Kind::none },     // a line written in upper case never applies
        { "/plugins/other.vst3", Kind::fx },       // other kinds are passed over
        { "/plugins/first.vst3", Kind::instrument },
        { "/plugins/longer.vst3", Kind::none },
        { "/plugins/absent.vst3", Kind::none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.kind, cache.lookup (c.path)) << c.path;

    EXPECT_EQ (Kind::none, ScanCacheFiles::FxCache (temp.file ("missing.txt")).lookup ("/plugins/spaced.vst3"));
}

TEST (ScanCacheFiles, PublishingSortsAndKeepsTheBetterOfEachName)
{
    // Names match without regard to case or blanks at the end, so eight entries become four.
    // Format is compared before tier: Pad's AU at tier 0 loses to the VST3 at tier 3. Within one
    // format the lowest tier wins, so of alpha's 3, 1 and 2 the entry with 1 stays.
    juce::Array<ScanResult> list { entry ("zeta", "/z.vst3", 3),
                                   entry ("Pad", "/pad.component", 0, {}, 1),
                                   entry ("alpha", "/a1.vst3", 3),
                                   entry ("PAD ", "/pad.vst3", 3, {}, 0),
                                   entry ("Alpha ", "/a2.vst3", 1),
                                   entry ("alpha", "/a3.vst3", 2),
                                   entry ("beta", "/b.vst3", 1, {}, 0),
                                   entry ("BETA", "/b.component", 0, {}, 1) };
    ScanCacheFiles::sortAndDedupe (list);

    ASSERT_EQ (4, list.size());
    EXPECT_EQ (juce::String ("/a2.vst3"), list[0].path) << "the lowest tier of one format";
    EXPECT_EQ (juce::String ("/b.vst3"), list[1].path) << "an AU never replaces a VST3";
    EXPECT_EQ (juce::String ("/pad.vst3"), list[2].path) << "a VST3 replaces an AU, whatever its tier";
    EXPECT_EQ (juce::String ("/z.vst3"), list[3].path);
}
