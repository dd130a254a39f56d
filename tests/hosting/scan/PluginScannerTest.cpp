/*
 * Runs PluginScanner on temporary folders, an installed bundle folder and a loopback server, and
 * checks the published list, the cache files and the shutdown. A deep scan walks whole trees and
 * writes scan_results.cache; a quick scan looks for known synths and writes quick_scan.cache, or
 * reuses finds shared within the process or cached on disk. The online list arrives on its own and
 * changes ratings from the next scan on. Tests that start background work either pump messages
 * until it ends or destroy the scanner on purpose while it runs.
 */
#include "hosting/scan/PluginScanner.h"
#include "hosting/scan/ScanWalkHook.h"
#include "ui/foundation/Settings.h"

#include "hosting/scan/ScanTestSupport.h"
#include "support/FileText.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageQueue.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using nvtest::namesOf;
using nvtest::pumpUntil;
using nvtest::readBytes;

/** Nothing listens here: the online list is refused at once, as when offline. */
juce::String offline() { return "http://127.0.0.1:1"; }

juce::File makeBundle (const juce::File& file)
{
    file.createDirectory();
    return file;
}

/** Runs python3 on the script with the arguments; its standard output, or "python3 failed". */
juce::String runPython (const juce::String& script, const juce::StringArray& args)
{
    juce::ChildProcess child;
    juce::StringArray command { "python3", "-c", script };
    command.addArray (args);

    if (! child.start (command))
        return "python3 failed";

    // Reads until the script closes its output, so the exit code asked for next is that of a
    // finished run. On failure the output goes into the returned text, and a mismatch then shows
    // what Python printed.
    const auto out = child.readAllProcessOutput();
    return child.getExitCode() == 0 ? out.trim() : "python3 failed: " + out;
}

// Gives each test its own user folder for the caches and its own disk folder for bundles. The
// quick scan's finds are shared by the scanners of one process, so they are cleared before and
// after each test; otherwise a scan could be answered with another test's finds.
struct ScannerFixture : public ::testing::Test
{
    nvtest::TempUserFolder home;
    nvtest::TempFolder disk;

    ScannerFixture() { PluginScanner::resetSharedQuickScanForTests(); }
    ~ScannerFixture() override { PluginScanner::resetSharedQuickScanForTests(); }

    juce::File appData() const { return home.configFolder().getChildFile ("Norvalento"); }
};
} // namespace

TEST_F (ScannerFixture, DeepScanListsTheTreesBundlesExactlyAndWritesTheCache)
{
    const auto root = disk.file ("plugins");
    makeBundle (root.getChildFile ("Alpha.vst3"));
    root.getChildFile ("Beta.vst3").create();  // a bundle may be a file
    makeBundle (root.getChildFile ("Vendor/Beta.component"));
    makeBundle (root.getChildFile ("Vendor/Beta.vst3"));  // the same name and format again: once
    makeBundle (root.getChildFile ("Vendor/NORVALENTO.vst3"));
    makeBundle (root.getChildFile ("Pad.component"));
    makeBundle (root.getChildFile ("Outer.vst3/Inner.vst3"));  // the walk never looks inside a bundle
    // Four folders down is the deepest the walk still lists; the bundle one folder deeper, Six, is
    // missing from the expected names.
    makeBundle (root.getChildFile ("1/2/3/4/Five.vst3"));
    makeBundle (root.getChildFile ("1/2/3/4/5/Six.vst3"));
    root.getChildFile ("notes.txt").create();

    PluginScanner scanner (offline);
    scanner.deepScan ({ root, disk.file ("missing") });

    const auto results = scanner.copyResults();
    EXPECT_EQ ((juce::StringArray { "Alpha", "Beta", "Five", "Outer", "Pad" }), namesOf (results));
    EXPECT_TRUE (scanner.hasDeepScanResults());
    EXPECT_EQ (ScanResult::formatVst3, results[1].format) << "VST3 beats AU";
    EXPECT_EQ (ScanResult::formatAu, results[4].format);
    EXPECT_EQ (root.getChildFile ("1/2/3/4/Five.vst3").getFullPathName(), results[2].path);

    const auto lines = ScanCacheFiles::splitLines (readBytes (appData().getChildFile ("scan_results.cache")));
    ASSERT_EQ (5, lines.size());
    // The fields are tier, name, path, notes and format. Tier 3 is what a bundle gets when nothing
    // rates it, and the empty notes leave two bars side by side.
    EXPECT_EQ ("3|Alpha|" + root.getChildFile ("Alpha.vst3").getFullPathName() + "||VST3", lines[0]);

    PluginScanner other (offline);
    EXPECT_TRUE (other.loadScanResultsCache());
    EXPECT_EQ (results, other.copyResults());
    EXPECT_TRUE (other.hasDeepScanResults());
}

TEST_F (ScannerFixture, QuickScanFindsKnownSynthsWhateverTheirCase)
{
    const auto first = disk.file ("first");
    const auto second = disk.file ("second");
    makeBundle (first.getChildFile ("Synplant.vst3"));
    makeBundle (first.getChildFile ("DIVA.vst3"));
    makeBundle (first.getChildFile ("Vital/vital.vst3"));
    makeBundle (first.getChildFile ("Ozone.vst3"));  // an effect row is never probed
    makeBundle (second.getChildFile ("Arturia/Pigments.vst3"));
    makeBundle (second.getChildFile ("Vendor/Synplant.vst3"));

    PluginScanner scanner (offline);
    // Synplant lies directly in the first folder and in a vendor folder of the second. It is
    // listed once, as "Synplant 2", while DIVA and vital keep the case of their files.
    scanner.quickScan (false, { first, second });
    EXPECT_EQ ((juce::StringArray { "DIVA", "Pigments", "Synplant 2", "vital" }), namesOf (scanner.copyResults()));
    EXPECT_FALSE (scanner.hasDeepScanResults());

    PluginScanner vendorOnly (offline);
    // Without this the scanner could be handed the finds of the scan above instead of searching
    // the second folder itself.
    PluginScanner::resetSharedQuickScanForTests();
    vendorOnly.quickScan (true, { second });
    EXPECT_EQ ((juce::StringArray { "Pigments", "Synplant" }), namesOf (vendorOnly.copyResults()))
        << "a find in a vendor folder keeps the bundle's own name";

    const auto lines = ScanCacheFiles::splitLines (readBytes (appData().getChildFile ("quick_scan.cache")));
    ASSERT_EQ (4, lines.size());
    EXPECT_EQ (juce::String ("NORVALENTO_QUICK_V2"), lines[0]);
    // The signature contains line breaks, so it is stored as Base64 to stay on one line. The
    // header and the signature, then one line for each of the two finds, make the four lines.
    EXPECT_EQ (juce::Base64::toBase64 (ScanCacheFiles::buildQuickScanSignature ({ second })), lines[1]);
}

TEST_F (ScannerFixture, QuickScanKeepsTheListAndSharesItsFinds)
{
    const auto folder = disk.file ("vst3");
    makeBundle (folder.getChildFile ("Serum.vst3"));

    PluginScanner scanner (offline);
    scanner.deepScan ({ disk.file ("none") });  // publishes nothing found: an empty deep list
    EXPECT_FALSE (scanner.hasResults());

    // No folders: the list is re-published and the cache written with it.
    scanner.quickScan (false, {});
    EXPECT_FALSE (scanner.hasResults());
    EXPECT_TRUE (appData().getChildFile ("quick_scan.cache").existsAsFile());

    scanner.quickScan (false, { folder });
    ASSERT_EQ (1, scanner.copyResults().size());

    // Taken after the first scan has searched the folder. The count must stay at this value both
    // for the scanner that shares the finds and for the one that reads the cache file.
    const auto callsBefore = PluginScanner::getQuickScanDiskCalls();
    PluginScanner second (offline);
    second.quickScan (false, { folder });
    EXPECT_EQ (callsBefore, PluginScanner::getQuickScanDiskCalls()) << "the second instance reuses the first one's finds";
    EXPECT_EQ (scanner.copyResults(), second.copyResults());

    // A fresh process (no shared finds) reads the cache written for the same folders.
    PluginScanner::resetSharedQuickScanForTests();
    PluginScanner third (offline);
    third.quickScan (false, { folder });
    EXPECT_EQ (callsBefore, PluginScanner::getQuickScanDiskCalls());
    EXPECT_EQ (scanner.copyResults(), third.copyResults());
}

TEST_F (ScannerFixture, StartsWhileAScanRunsChangeNothingAndNeverWait)
{
    const auto folder = disk.file ("vst3");
    makeBundle (folder.getChildFile ("Dexed.vst3"));
    const juce::Array<juce::File> folders { folder };
    Settings::replaceDefaultScanPathsForTests (&folders);

    PluginScanner scanner (offline);
    bool quickDone = false, deepDone = false;

    {
        // The held lock stands in for a deep scan in progress. It is released at the end of this
        // block, which lets the deep scan accepted below finish.
        auto deepScanInProgress = scanner.holdScanLockForTests();
        bool loaded = true;
        // Called from another thread because this one holds the lock. The flag starts as true, so
        // a false can come only from the call, and a call that waited for the lock would hang the
        // join.
        std::thread ([&] { loaded = scanner.loadScanResultsCache(); }).join();
        EXPECT_FALSE (loaded) << "a cache load never waits for a scan";
        ASSERT_TRUE (scanner.startQuickScan (false, [&] { quickDone = true; }));
        pumpUntil ([&] { return quickDone; });
        EXPECT_FALSE (scanner.hasResults()) << "a quick scan during a deep scan changes nothing";

        ASSERT_TRUE (scanner.startDeepScan ([&] { deepDone = true; }));
        EXPECT_FALSE (scanner.startDeepScan ([] {})) << "a second start is ignored, not joined";
    }

    // The callback writes to a local by reference, so the test must not return before it has run.
    pumpUntil ([&] { return deepDone; });
    EXPECT_EQ ((juce::StringArray { "Dexed" }), namesOf (scanner.copyResults()));
    Settings::replaceDefaultScanPathsForTests (nullptr);
}

TEST_F (ScannerFixture, LoadingAnEmptyCacheKeepsTheList)
{
    PluginScanner scanner (offline);
    makeBundle (disk.file ("a/Thing.vst3"));
    scanner.deepScan ({ disk.file ("a") });
    // Two blank lines hold no entry, so the load has to report failure and leave the scanned list
    // in place instead of replacing it with nothing.
    appData().getChildFile ("scan_results.cache").replaceWithText ("\r\n\r\n");

    EXPECT_FALSE (scanner.loadScanResultsCache());
    EXPECT_EQ ((juce::StringArray { "Thing" }), namesOf (scanner.copyResults()));
}

TEST_F (ScannerFixture, InstalledBundlesReadBackByThirdParties)
{
    const juce::File system ("/usr/lib/vst3");

    if (! system.getChildFile ("ZamDelay.vst3").isDirectory())
        GTEST_SKIP() << "the test bundles are not installed";

    // Declared before the scanner, so it is destroyed after it and the address callback stays
    // valid for the scanner's whole life.
    nvtest::LoopbackHttpServer server;
    server.setReply ("/synth-compat", nvtest::LoopbackHttpServer::text (R"([{"name":"ZamEQ2","tier":"verified","notes":"ok"}])"));
    appData().createDirectory();
    // The cache key is the lower-case path, although the bundle is ZamDelay.vst3. ZamDelay is
    // marked fx here and ZamEQ2 is called verified online, yet both must end up rated like
    // ZamVerb, which neither source names.
    appData().getChildFile ("fx_cache.txt").replaceWithText ("/usr/lib/vst3/zamdelay.vst3|fx\r\n");

    PluginScanner scanner ([&server] { return server.getBaseAddress(); });
    scanner.quickScan (true, { system });

    // Rebuilds the signature without the C++ code, from the folder's write time in whole
    // milliseconds, and compares it with the second line of the cache.
    const auto checkQuick = R"(
import base64, os, sys
lines = open(sys.argv[1], 'rb').read().split(b'\r\n')
sig = 'quick-v2\n/usr/lib/vst3@' + str(os.stat('/usr/lib/vst3').st_mtime_ns // 10**6)
print('same' if lines[1] == base64.b64encode(sig.encode()) else 'differs')
)";
    EXPECT_EQ (juce::String ("same"), runPython (checkQuick, { appData().getChildFile ("quick_scan.cache").getFullPathName() }));

    // The first scan started the download; the merge reaches the scans that begin after it.
    pumpUntil ([&] { return scanner.hasOnlineFetchEnded(); });
    scanner.deepScan ({ system });

    // Checks that the file has no byte order mark and ends with a line break. Each line must then
    // have seven fields: the usual five, eight hexadecimal digits and the word effect. The last
    // two are cut off before printing, so the expected text does not depend on the digits.
    const auto checkDeep = R"(
import re, sys
data = open(sys.argv[1], 'rb').read()
assert not data.startswith(b'\xef\xbb\xbf')
lines = data.decode('utf-8').split('\r\n')
assert lines[-1] == ''
lines = lines[:-1]
ok = all(re.fullmatch(r'2\|Za[A-Za-z0-9]+\|/usr/lib/vst3/Za[A-Za-z0-9]+\.vst3\|Effect plugin\|VST3\|[0-9a-f]{8}\|effect', l) for l in lines)
print(len(lines), ok, [l.rsplit('|', 2)[0] for l in lines if 'ZamDelay|' in l or 'ZamEQ2|' in l or 'ZamVerb|' in l])
)";
    // Each described class says it is an effect: that outweighs an online list that calls one a
    // synth, and no bundle is left unrated.
    EXPECT_EQ (juce::String ("17 True ['2|ZamDelay|/usr/lib/vst3/ZamDelay.vst3|Effect plugin|VST3', "
               "'2|ZamEQ2|/usr/lib/vst3/ZamEQ2.vst3|Effect plugin|VST3', '2|ZamVerb|/usr/lib/vst3/ZamVerb.vst3|Effect plugin|VST3']"),
               runPython (checkDeep, { appData().getChildFile ("scan_results.cache").getFullPathName() }));
}

TEST_F (ScannerFixture, MergedOnlineListRunsTheCallbackOnlyWhileTheOwnerLives)
{
    nvtest::LoopbackHttpServer server;
    server.setReply ("/synth-compat", nvtest::LoopbackHttpServer::text (R"([{"name":"Qqlead","tier":"not_synth","notes":"n"}])"));
    makeBundle (disk.file ("p/Qqlead.vst3"));
    int merges = 0;

    {
        PluginScanner scanner ([&server] { return server.getBaseAddress(); });
        scanner.setOnCompatListMerged ([&merges] { ++merges; });
        scanner.deepScan ({ disk.file ("p") });
        EXPECT_EQ (3, scanner.copyResults()[0].tier) << "the list arrives after this scan began";
        pumpUntil ([&] { return scanner.hasOnlineFetchEnded(); });
        EXPECT_EQ (1, merges);
        // Same folder, new scan: the merged not_synth entry now turns tier 3 into tier 2.
        scanner.deepScan ({ disk.file ("p") });
        EXPECT_EQ (2, scanner.copyResults()[0].tier);

        PluginScanner gone ([&server] { return server.getBaseAddress(); });
        gone.setOnCompatListMerged ([&merges] { ++merges; });
        gone.startOnlineListFetch();
        // Yields instead of pumping, because pumping messages here would deliver the merge while
        // its owner still lives.
        while (! gone.hasOnlineFetchEnded())
            std::this_thread::yield();
    }  // destroyed with its merge still queued

    nvtest::dispatchPendingMessages();
    EXPECT_EQ (1, merges);
}

TEST_F (ScannerFixture, DestroyingMidDownloadOrMidScanCancelsBoth)
{
    nvtest::LoopbackHttpServer server;
    server.setReply ("/synth-compat", nvtest::LoopbackHttpServer::stall());

    // A tree big enough that the deep scan is still walking when the scanner goes.
    const auto tree = disk.file ("tree");
    for (int i = 0; i < 400; ++i)
        makeBundle (tree.getChildFile ("v" + juce::String (i % 20) + "/B" + juce::String (i) + ".vst3"));

    const juce::Array<juce::File> folders { tree };
    Settings::replaceDefaultScanPathsForTests (&folders);

    // The destructor cancels the stalled download and stops the walk; how long it takes is the
    // benchmark's to say, a hang here is the run's time-out.
    {
        PluginScanner scanner ([&server] { return server.getBaseAddress(); });
        scanner.startDeepScan ({});
        // Makes sure the download has really begun, so that leaving the block destroys the scanner
        // in the middle of it.
        ASSERT_TRUE (server.waitForRequests ("/synth-compat", 1, 5000));
    }

    Settings::replaceDefaultScanPathsForTests (nullptr);
    nvtest::dispatchPendingMessages();
}

TEST_F (ScannerFixture, DestroyingWhileTheWalkIsInsideATreeStopsItThere)
{
    const auto tree = disk.file ("tree");
    for (int i = 0; i < 40; ++i)
        makeBundle (tree.getChildFile ("v" + juce::String (i % 4) + "/deep/B" + juce::String (i) + ".vst3"));

    const juce::Array<juce::File> folders { tree };
    Settings::replaceDefaultScanPathsForTests (&folders);

    std::mutex lock;
    std::condition_variable held;
    bool inside = false;
    int enteredAfterStop = 0;

    // Called as the walk enters a folder, with its depth and the stop flag. The first folder at
    // depth 2 (tree, v0, deep) reports itself and holds the walk there; a folder entered once stop
    // is set is counted, whatever its depth.
    ScanWalkHook::setForTests ([&] (const juce::File&, int depth, const std::atomic<bool>& stop)
    {
        std::unique_lock<std::mutex> guard (lock);

        if (stop.load())
        {
            ++enteredAfterStop;
            return;
        }

        if (depth < 2 || inside)
            return;

        inside = true;
        held.notify_all();
        // Released before the wait, since the test thread needs this lock to wake up and see that
        // the walk is inside.
        guard.unlock();

        // The walk waits here, two folders down, until the destructor has asked it to stop.
        while (! stop.load())
            std::this_thread::yield();
    });

    {
        PluginScanner scanner (offline);
        ASSERT_TRUE (scanner.startDeepScan ({}));
        // Declared after the scanner, so it is unlocked before the scanner's destructor runs. Were
        // it still held, a folder entered after the stop would block in the hook and the
        // destructor could wait for it forever. The predicate also covers a walk that got inside
        // before the wait began.
        std::unique_lock<std::mutex> guard (lock);
        held.wait (guard, [&] { return inside; });
    }

    // The hook refers to locals of this test, so it is removed once the scanner is gone and before
    // they are.
    ScanWalkHook::setForTests ({});
    Settings::replaceDefaultScanPathsForTests (nullptr);
    nvtest::dispatchPendingMessages();

    EXPECT_EQ (0, enteredAfterStop) << "the walk leaves the tree without entering another folder";
    EXPECT_FALSE (appData().getChildFile ("scan_results.cache").exists()) << "a stopped walk writes no list";
}

TEST_F (ScannerFixture, AnOnlineListOverOneMebibyteIsNotMerged)
{
    // A valid entry first: a list cut at the cap would still rate the plug-in by it.
    juce::String list (R"([{"name":"Qqlead","tier":"not_synth","notes":"n"})");
    const juce::String filler (R"(,{"name":"Filler","tier":"compatible","notes":"padding padding"})");
    // The filler is 64 characters long, so 81920 copies make exactly 5 MiB after the first entry.
    // The closing bracket keeps the whole list valid JSON, which leaves its size as the reason to
    // refuse it.
    list << juce::String::repeatedString (filler, 5 * 1024 * 1024 / filler.length()) << "]";

    nvtest::LoopbackHttpServer server;
    server.setReply ("/synth-compat", nvtest::LoopbackHttpServer::text (list));
    makeBundle (disk.file ("p/Qqlead.vst3"));
    int merges = 0;

    PluginScanner scanner ([&server] { return server.getBaseAddress(); });
    scanner.setOnCompatListMerged ([&merges] { ++merges; });
    scanner.deepScan ({ disk.file ("p") });
    pumpUntil ([&] { return scanner.hasOnlineFetchEnded(); });
    // Proves the list was asked for; without this, a download that never started would pass the
    // checks below too.
    ASSERT_EQ (1, server.countRequests ("/synth-compat"));

    scanner.deepScan ({ disk.file ("p") });
    EXPECT_EQ (0, merges);
    EXPECT_EQ (3, scanner.copyResults()[0].tier);
}
