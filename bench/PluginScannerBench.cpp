// The scanner's three costs a musician waits on: a deep scan of a large plug-in folder (under
// 0.5 ms per bundle), a quick scan with nothing remembered over three folders (under 50 ms), and
// reading back a deep scan's 2,000-line cache on the message thread (under 20 ms); and closing a
// scanner whose download of the online list a server has stalled, or whose deep scan is inside a
// large tree (each under a second).

#include "hosting/scan/PluginScanner.h"
#include "hosting/scan/ScanWalkHook.h"
#include "support/LoopbackHttpServer.h"
#include "ui/foundation/Settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int kBundles = 2000;

// The clock is read at each call, so two calls may return folders under different time-stamped
// parents. That is why callers clean up through the parent of each folder they were given.
juce::File benchFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("nv-bench-scan-" + juce::String (juce::Time::getCurrentTime().toMilliseconds()))
                      .getChildFile (name);
    folder.createDirectory();
    return folder;
}

/** The caches the scans write go to a folder of the benchmark's own, never the user's. */
void useBenchUserFolder()
{
    // A static local, so the first benchmark to call this redirects the whole process and later
    // calls change nothing. The folder goes when the process exits, so caches written by one
    // benchmark are still there for the next. Call it before any scan or cache write.
    struct UserFolder
    {
        juce::File folder = benchFolder ("config");
        UserFolder() { ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1); }
        ~UserFolder() { folder.getParentDirectory().deleteRecursively(); }
    };

    static const UserFolder userFolder;
}

/** 2,000 bundles in 40 vendor folders; every other one carries a module-information file. */
juce::File makeBundleTree()
{
    const auto root = benchFolder ("tree");

    for (int i = 0; i < kBundles; ++i)
    {
        // Fifty bundles land in each vendor folder. As 40 is even, the parity of i is also that of
        // the vendor: bundle 42 goes to Vendor2 with a module-information file, bundle 41 to
        // Vendor1 without one, so a vendor folder has the file in all its bundles or in none.
        const auto bundle = root.getChildFile ("Vendor" + juce::String (i % 40)).getChildFile ("Plug" + juce::String (i) + ".vst3");
        bundle.getChildFile ("Contents/x86_64-linux").createDirectory();

        if (i % 2 == 0)
            bundle.getChildFile ("Contents/Resources/moduleinfo.json")
                .replaceWithText (R"({ "Name": "Plug", "Classes": [ { "Sub Categories": [ "Fx", "Delay" ] } ] })");
    }

    return root;
}

void BM_DeepScanOf2000Bundles (benchmark::State& state)
{
    useBenchUserFolder();
    const auto root = makeBundleTree();
    // The address is a loopback port, so the scan asks no outside server for the online list. One
    // scanner serves every iteration, and whatever a scan leaves in it or in the cache folder
    // carries over to the next.
    PluginScanner scanner ([] { return juce::String ("http://127.0.0.1:1"); });

    for (auto _ : state)
        scanner.deepScan ({ root });

    // The rate is bundles per second and kInvert turns it into seconds per bundle: 10 iterations
    // in 8 s are 20,000 bundles, shown as 0.0004 s, or 0.4 ms.
    state.counters["seconds_per_bundle"] = benchmark::Counter (static_cast<double> (state.iterations()) * kBundles,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    root.getParentDirectory().deleteRecursively();
}
BENCHMARK (BM_DeepScanOf2000Bundles)->Unit (benchmark::kMillisecond);

void BM_ColdQuickScanOverThreeFolders (benchmark::State& state)
{
    useBenchUserFolder();
    juce::Array<juce::File> folders;

    for (int f = 0; f < 3; ++f)
    {
        const auto folder = benchFolder ("quick" + juce::String (f));

        // Each folder holds 16 bundles, 15 one level down in vendor folders and one at the top, so
        // the three make 48.
        for (int v = 0; v < 15; ++v)
            folder.getChildFile ("Vendor" + juce::String (v) + "/Other" + juce::String (v) + ".vst3").createDirectory();

        folder.getChildFile ("Diva.vst3").createDirectory();
        folders.add (folder);
    }

    PluginScanner scanner ([] { return juce::String ("http://127.0.0.1:1"); });

    for (auto _ : state)
        scanner.quickScan (true, folders);

    for (const auto& folder : folders)
        folder.getParentDirectory().deleteRecursively();
}
BENCHMARK (BM_ColdQuickScanOverThreeFolders)->Unit (benchmark::kMillisecond);

void BM_LoadScanResultsCacheOf2000Lines (benchmark::State& state)
{
    useBenchUserFolder();
    juce::Array<ScanResult> list;

    // The cycles of 4 and 3 share no factor, so every pairing of the number with a filled or empty
    // text turns up within 12 rows; row 6, for one, has 2 and "Effect plugin".
    for (int i = 0; i < kBundles; ++i)
        list.add ({ "Plug " + juce::String (i), "/usr/lib/vst3/Plug " + juce::String (i) + ".vst3", i % 4,
                    i % 3 == 0 ? "Effect plugin" : "", 0, {}, 0 });

    ScanCacheFiles::writeScanResultsCache (ScanCacheFiles::getScanResultsCachePath(), list);
    PluginScanner scanner ([] { return juce::String ("http://127.0.0.1:1"); });

    for (auto _ : state)
        benchmark::DoNotOptimize (scanner.loadScanResultsCache());
}
BENCHMARK (BM_LoadScanResultsCacheOf2000Lines)->Unit (benchmark::kMillisecond);

void BM_CloseScannerWhileItsDownloadStalls (benchmark::State& state)
{
    useBenchUserFolder();
    nvtest::LoopbackHttpServer server;
    server.setReply ("/synth-compat", nvtest::LoopbackHttpServer::stall());
    // With no default folders to walk, the stalled download is what the scan is left waiting on
    // when it is closed.
    const juce::Array<juce::File> noFolders;
    Settings::replaceDefaultScanPathsForTests (&noFolders);
    int requests = 0;

    for (auto _ : state)
    {
        auto scanner = std::make_unique<PluginScanner> ([&server] { return server.getBaseAddress(); });
        scanner->startDeepScan ({});

        // One server lasts through all iterations, so the count waited for is the running total: 1
        // in the first round, 2 in the second. Waiting here makes sure the download has begun
        // before the scanner is closed.
        if (! server.waitForRequests ("/synth-compat", ++requests, 5000))
        {
            state.SkipWithError ("the scan never asked for the online list");
            break;
        }

        // Only the destructor is timed; starting the scan and waiting for its request stay out of
        // the manual time.
        const auto closing = std::chrono::steady_clock::now();
        scanner.reset();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - closing).count());
    }

    Settings::replaceDefaultScanPathsForTests (nullptr);
}
BENCHMARK (BM_CloseScannerWhileItsDownloadStalls)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);

void BM_CloseScannerWhileItsWalkIsInsideATree (benchmark::State& state)
{
    useBenchUserFolder();
    const auto root = makeBundleTree();
    const juce::Array<juce::File> folders { root };
    Settings::replaceDefaultScanPathsForTests (&folders);

    // The walk is held at its first vendor folder until the scanner is being closed.
    std::mutex lock;
    std::condition_variable held;
    bool inside = false;
    // Called from the scan's walk while the benchmark's thread waits. Calls above the vendor
    // folders, calls after one has already been held, and calls once stop is set return at once,
    // so a single call is held in each round.
    ScanWalkHook::setForTests ([&] (const juce::File&, int depth, const std::atomic<bool>& stop)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (depth < 1 || inside || stop.load())
                return;

            inside = true;
        }

        // The guard is released before this point because the waiting thread must take the lock
        // again to leave its wait. Spinning with the lock held would hang both: the scanner would
        // never be closed, and stop would never be set.
        held.notify_all();

        while (! stop.load())
            std::this_thread::yield();
    });

    for (auto _ : state)
    {
        auto scanner = std::make_unique<PluginScanner> ([] { return juce::String ("http://127.0.0.1:1"); });
        {
            std::unique_lock<std::mutex> guard (lock);
            // Reset under the lock before the scan starts. A true left from the last round would
            // let the hook pass and end the wait at once; and as the hook needs the same lock, it
            // cannot signal before the wait has released it.
            inside = false;
            scanner->startDeepScan ({});
            held.wait (guard, [&] { return inside; });
        }

        const auto closing = std::chrono::steady_clock::now();
        scanner.reset();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - closing).count());
    }

    // The hook refers to this function's locals, so it is removed before they go out of scope,
    // after the loop has destroyed every scanner.
    ScanWalkHook::setForTests ({});
    Settings::replaceDefaultScanPathsForTests (nullptr);
    root.getParentDirectory().deleteRecursively();
}
BENCHMARK (BM_CloseScannerWhileItsWalkIsInsideATree)->UseManualTime()->Iterations (20)->Unit (benchmark::kMillisecond);
} // namespace
