/*
 * Finds plug-ins in the scan folders on background threads and keeps one list of rated rows for
 * readers on other threads. The quick scan probes for names from the known table and shares its
 * finds through a process-wide store and a cache file; the deep scan walks the folders, describes
 * each VST3 bundle's classes and replaces the list. scanMutex lets one scan or cache load run at a
 * time, while resultsMutex guards the list and the online ratings. Either scan can start the
 * online fetch, whose reply is merged by a posted message that reaches the scanner through
 * aliveToken. The destructor sets stopRequested, which the loops poll, then joins the threads.
 */
#include "hosting/scan/PluginScanner.h"
#include "hosting/scan/ScanWalkHook.h"

#include "hosting/PluginDescriber.h"
#include "hosting/PluginScanJob.h"
#include "editor/ServiceAddress.h"
#include "editor/ServiceRequestInFlight.h"
#include "ui/foundation/Settings.h"

#include <juce_events/juce_events.h>

#include <condition_variable>

namespace
{
constexpr int kMaxBundleDepth = 4;          // bundles up to five folder levels below a scan folder
constexpr int kOnlineConnectTimeoutMs = 3000;
constexpr juce::uint32 kOnlineListDeadlineMs = 20000;
constexpr const char* kOnlineListEndpoint = "synth-compat";

/** The quick scan shared by every instance in this process: a second instance with the same
    folders takes the first one's finds without touching the disk. */
struct SharedQuickScan
{
    std::mutex lock;
    std::condition_variable changed;
    // True while one instance reads the cache file or probes the disk; the others wait on changed
    // until it is false.
    bool busy = false;
    // Tells a stored empty list from no list at all, so a scan that found nothing is reused too.
    bool hasStored = false;
    juce::String signature;
    juce::Array<ScanResult> storedResults;
};

// A function-local static is built on first use, and C++ makes that safe when several threads
// arrive at once.
SharedQuickScan& sharedQuickScan()
{
    static SharedQuickScan shared;
    return shared;
}

// Counts folders listed from disk; answers from listings already held do not add to it.
std::atomic<int> quickScanDiskCalls { 0 };

// Takes the shared lock itself, so the caller must not hold it: std::mutex is not recursive.
void storeSharedQuickScan (const juce::String& signature, const juce::Array<ScanResult>& list)
{
    auto& shared = sharedQuickScan();
    const std::lock_guard<std::mutex> lock (shared.lock);
    shared.signature = signature;
    shared.storedResults = list;
    shared.hasStored = true;
}

// Each path through quickScan that sets busy must end here, or the other instances wait for ever.
// Notifying after the unlock spares the woken threads from running straight into the held lock.
void releaseSharedQuickScan()
{
    auto& shared = sharedQuickScan();
    {
        const std::lock_guard<std::mutex> lock (shared.lock);
        shared.busy = false;
    }
    shared.changed.notify_all();
}

/** "tal-u-no-lx" gives "Tal-U-No-Lx": a letter is raised at the start and after a blank or "-". */
juce::String capitaliseWords (const juce::String& key)
{
    juce::String out;
    juce::juce_wchar previous = ' ';

    for (auto p = key.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        out << juce::String::charToString (previous == ' ' || previous == '-' ? juce::CharacterFunctions::toUpperCase (c) : c);
        previous = c;
    }

    return out;
}

/** A folder's entries by lower-case name, each listed at most once per quick scan: a probe
    finds a candidate whatever the case of its name on disk, as it would on a case-blind file
    system. */
class CaseBlindListings
{
public:
    // Gives an empty File when the folder has no such entry; the probes test for that value.
    juce::File find (const juce::File& folder, const juce::String& childName)
    {
        const auto& entries = listingOf (folder);
        const auto found = entries.find (childName.toLowerCase());
        return found != entries.end() ? found->second : juce::File();
    }

    /** The folder's first-level sub-folders in listing order. */
    juce::Array<juce::File> subFolders (const juce::File& folder)
    {
        juce::Array<juce::File> folders;

        // The listing is a map, so sub-folders come sorted by lower-case name, and vendor folders
        // are later probed in that order.
        for (const auto& [lowerName, file] : listingOf (folder))
            if (file.isDirectory())
                folders.add (file);

        return folders;
    }

private:
    using Listing = std::map<juce::String, juce::File>;

    // Keyed by full path. A folder that yields no entries is remembered as an empty listing and is
    // not read again.
    const Listing& listingOf (const juce::File& folder)
    {
        const auto key = folder.getFullPathName();

        if (const auto known = listings.find (key); known != listings.end())
            return known->second;

        ++quickScanDiskCalls;
        Listing entries;

        // emplace keeps the first entry when two names differ only in case.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            entries.emplace (entry.getFile().getFileName().toLowerCase(), entry.getFile());

        // The returned reference stays valid while other folders are added, because std::map does
        // not move its elements.
        return listings.emplace (key, std::move (entries)).first->second;
    }

    std::map<juce::String, Listing> listings;
};
} // namespace

//==============================================================================
PluginScanner::PluginScanner()
    : PluginScanner ([] { return ServiceAddress::base(); })
{
}

PluginScanner::PluginScanner (ServiceBase base)
    : aliveToken (std::make_shared<AliveToken>()),
      serviceBase (std::move (base))
{
    // The posted merge of the online list knows the scanner only through this pointer, which the
    // destructor clears.
    aliveToken->owner = this;
    buildKnownSynthTable (knownSynths);
}

PluginScanner::~PluginScanner()
{
    // Set before downloadLock is taken: a fetch that registers its stream earlier is cancelled
    // below, and one that comes later sees the flag and gives up.
    stopRequested.exchange (true);

    {
        // A download blocked on a server that never answers is woken now rather than at its
        // time-out, so that closing the host never waits on the network.
        const std::lock_guard<std::mutex> lock (downloadLock);

        if (download != nullptr)
            download->cancel();
    }

    // The order matters. The two scans can start the online thread, so they must have ended before
    // that thread is tested and joined.
    for (auto* thread : { &quickScanThread, &deepScanThread, &onlineListThread })
        if (thread->joinable())
            thread->join();

    // Waits for a merge in progress to finish. One still queued then finds no owner and does
    // nothing.
    const std::lock_guard<std::mutex> lock (aliveToken->lock);
    aliveToken->owner = nullptr;
}

bool PluginScanner::hasResults() const
{
    const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
    return ! results.isEmpty();
}

// Returns a copy, so a caller can go through the rows without the lock while a scan swaps the
// list.
juce::Array<ScanResult> PluginScanner::copyResults() const
{
    const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
    return results;
}

bool PluginScanner::hasDeepScanResults() const
{
    const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
    return hasDeepScanResultsFlag;
}

juce::Array<ScanResult> PluginScanner::getResultsByTier (int tier) const
{
    const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
    juce::Array<ScanResult> matching;

    for (const auto& entry : results)
        if (entry.tier == tier)
            matching.add (entry);

    return matching;
}

// The callback is run by mergeOnlineList on the message thread; an empty one turns the notice off.
void PluginScanner::setOnCompatListMerged (std::function<void()> callback)
{
    const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
    onCompatListMerged = std::move (callback);
}

// Sorting happens before the lock is taken, so readers wait only for the swap.
void PluginScanner::publish (juce::Array<ScanResult> list)
{
    ScanCacheFiles::sortAndDedupe (list);
    const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
    results.swapWith (list);
}

// Copying and publishing lock resultsMutex separately. quickScan calls this with scanMutex held,
// which keeps a deep scan or cache load from replacing the list in between.
void PluginScanner::mergeResults (const juce::Array<ScanResult>& list)
{
    auto merged = copyResults();
    merged.addArray (list);
    publish (std::move (merged));
}

// Gives up at once when a scan holds scanMutex, rather than block the caller. On success the
// cached rows replace the whole list and count as deep-scan results; on failure the list is left
// as it was.
bool PluginScanner::loadScanResultsCache()
{
    const std::unique_lock<std::mutex> scanLock (scanMutex, std::try_to_lock);

    if (! scanLock.owns_lock() || stopRequested.load())
        return false;

    auto entries = ScanCacheFiles::readScanResultsCacheEntries (ScanCacheFiles::getScanResultsCachePath());

    if (entries.isEmpty())
        return false;

    ScanCacheFiles::sortAndDedupe (entries);

    if (stopRequested.load())
        return false;

    const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
    results.swapWith (entries);
    hasDeepScanResultsFlag = true;
    return true;
}

//==============================================================================
bool PluginScanner::startQuickScan (bool force, std::function<void()> onFinished)
{
    // The exchange lets one caller through at a time. When this returns false, onFinished is never
    // called.
    if (stopRequested.load() || quickScanRunning.exchange (true))
        return false;

    // The earlier thread clears its flag before it returns, and assigning to a std::thread that is
    // still joinable would end the process.
    if (quickScanThread.joinable())
        quickScanThread.join();  // it has ended: only its flag's reset was left to it

    // The folders are read on the calling thread, and the scan works on that copy even if the
    // settings change meanwhile.
    quickScanThread = std::thread ([this, force, folders = Settings::getScanPaths(), onFinished = std::move (onFinished)]
    {
        quickScan (force, folders);
        // Cleared before the callback is posted, so the callback can start the next scan. It is
        // posted even when quickScan returned early.
        quickScanRunning = false;

        if (onFinished)
            juce::MessageManager::callAsync (onFinished);
    });

    return true;
}

// Follows the same pattern as startQuickScan with its own flag and thread, so both can be started
// together; scanMutex then decides which one works.
bool PluginScanner::startDeepScan (std::function<void()> onFinished)
{
    if (stopRequested.load() || deepScanRunning.exchange (true))
        return false;

    if (deepScanThread.joinable())
        deepScanThread.join();

    deepScanThread = std::thread ([this, folders = Settings::getScanPaths(), onFinished = std::move (onFinished)]
    {
        deepScan (folders);
        deepScanRunning = false;

        if (onFinished)
            juce::MessageManager::callAsync (onFinished);
    });

    return true;
}

void PluginScanner::quickScan (bool force, const juce::Array<juce::File>& folders)
{
    // A quick scan is skipped when another scan or a cache load holds the mutex, whereas deepScan
    // waits for its turn.
    const std::unique_lock<std::mutex> scanLock (scanMutex, std::try_to_lock);

    if (! scanLock.owns_lock() || stopRequested.load())
        return;

    // Starts from the rows already held. Their lower-case file stems go into seen, so
    // "/P/Foo.vst3" blocks a second row for any "foo.vst3".
    auto list = copyResults();
    std::set<juce::String> seen;

    for (const auto& entry : list)
        seen.insert (juce::File (entry.path).getFileNameWithoutExtension().toLowerCase());

    // Comes before the early returns below, so a scan answered from a cache still fetches the
    // online list.
    startOnlineListFetch();
    const auto signature = ScanCacheFiles::buildQuickScanSignature (folders);
    auto& shared = sharedQuickScan();

    {
        std::unique_lock<std::mutex> lock (shared.lock);
        // Waiting first lets an instance with the same folders take the finds of the scan that has
        // just ended. With force set it still waits, then probes for itself.
        shared.changed.wait (lock, [&shared] { return ! shared.busy; });

        if (! force && shared.hasStored && shared.signature == signature)
        {
            const auto stored = shared.storedResults;
            // The list has been copied, so other instances need not wait while it is merged.
            lock.unlock();
            mergeResults (stored);
            return;
        }

        // Set under the same lock as the test that it was false, so only one instance at a time
        // goes on to the cache file and the disk.
        shared.busy = true;
    }

    if (! force)
    {
        juce::Array<ScanResult> cached;

        if (ScanCacheFiles::readQuickScanCache (ScanCacheFiles::getQuickScanCachePath(), signature, cached, true))
        {
            // Stored before the release, so that a waiting instance with the same signature finds
            // the list as soon as it wakes.
            storeSharedQuickScan (signature, cached);
            mergeResults (cached);
            releaseSharedQuickScan();
            return;
        }

        // A list written for other folders or folder times is shown while the probe runs.
        if (ScanCacheFiles::readQuickScanCache (ScanCacheFiles::getQuickScanCachePath(), signature, cached, false))
            mergeResults (cached);
    }

    probeKnownSynths (folders, list, seen);

    // A stopped probe has covered only part of the table, so its list is neither shared, cached
    // nor shown.
    if (! stopRequested.load())
    {
        ScanCacheFiles::sortAndDedupe (list);
        storeSharedQuickScan (signature, list);
        ScanCacheFiles::writeQuickScanCache (ScanCacheFiles::getQuickScanCachePath(), signature, list);

        const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
        // The list was copied before any outdated cache was merged for display, so this swap also
        // drops the outdated rows that the probe did not find again.
        results.swapWith (list);
    }

    // Reached after a stop as well, so that the instances waiting on busy go on.
    releaseSharedQuickScan();
}

// Looks for each table key by exact file name, ignoring case, in three places per folder. For
// "tal-u-no-lx" these are "Tal-U-No-Lx.vst3" in the folder, the same file in a "Tal-U-No-Lx"
// sub-folder, and the same file in any other first-level sub-folder. The first scan folder with a
// match wins, and the rest are not tried for that key.
void PluginScanner::probeKnownSynths (const juce::Array<juce::File>& folders, juce::Array<ScanResult>& list,
                                      std::set<juce::String>& seen)
{
    CaseBlindListings disk;
    juce::Array<juce::File> existing;
    std::map<juce::String, juce::Array<juce::File>> vendorFolders;

    for (const auto& folder : folders)
    {
        if (! folder.isDirectory())
            continue;

        existing.add (folder);
        auto& vendors = vendorFolders[folder.getFullPathName()];

        // A VST3 bundle can itself be a folder, so those are kept out of the vendor folders.
        for (const auto& sub : disk.subFolders (folder))
            if (! sub.hasFileExtension (".vst3"))
                vendors.add (sub);
    }

    auto addFind = [&] (const juce::File& bundle, const KnownSynth& row, bool directlyInFolder)
    {
        const auto stem = bundle.getFileNameWithoutExtension();

        // A stem already seen keeps its existing row and rating.
        if (! seen.insert (stem.toLowerCase()).second)
            return;

        // The table's display name is used for a find in the scan folder or in its own named
        // sub-folder. A find in a vendor folder, or a row without a display name, takes the file's
        // stem as it is on disk.
        const auto name = directlyInFolder && row.displayName != nullptr ? juce::String (juce::CharPointer_UTF8 (row.displayName)) : stem;
        list.add (ScanResult { name, bundle.getFullPathName(), row.tier, juce::String (juce::CharPointer_UTF8 (row.notes)),
                               ScanResult::formatVst3, {}, static_cast<int> (PluginKind::unknown) });
    };

    for (const auto& [key, row] : knownSynths)
    {
        if (stopRequested.load())
            return;

        // Names rated as no synth are not looked for, so the probe adds no rows for them.
        if (row.tier == static_cast<int> (CompatTier::NotSynth))
            continue;

        const auto upper = capitaliseWords (key);

        for (const auto& folder : existing)
        {
            if (stopRequested.load())
                return;

            juce::File found = disk.find (folder, upper + ".vst3");

            if (found == juce::File())
                found = disk.find (folder, key + ".vst3");

            if (found == juce::File())
                if (const auto own = disk.find (folder, upper); own.isDirectory())
                    found = disk.find (own, upper + ".vst3");

            if (found != juce::File())
            {
                addFind (found, row, true);
                break;
            }

            for (const auto& vendor : vendorFolders[folder.getFullPathName()])
            {
                found = disk.find (vendor, upper + ".vst3");

                if (found == juce::File())
                    found = disk.find (vendor, key + ".vst3");

                if (found != juce::File())
                    break;
            }

            if (found != juce::File())
            {
                addFind (found, row, false);
                break;
            }
        }
    }
}

void PluginScanner::deepScan (const juce::Array<juce::File>& folders)
{
    // Blocks until a running quick scan or cache load is done.
    const std::lock_guard<std::mutex> scanLock (scanMutex);

    if (stopRequested.load())
        return;

    startOnlineListFetch();

    OnlineCompatMap online;
    {
        // The fetch runs on its own thread, so this copy holds just what has been merged so far.
        // Working on a copy keeps the ratings the same throughout the walk and leaves resultsMutex
        // free.
        const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
        online = onlineCompat;
    }

    const ScanCacheFiles::FxCache fxCache (ScanCacheFiles::getFxCachePath());
    juce::Array<ScanResult> found;
    // Shared by all the folders, so a bundle name met in an earlier folder hides the same name in
    // a later one.
    std::set<juce::String> seen;

    for (const auto& folder : folders)
    {
        if (stopRequested.load())
            break;

        if (folder.isDirectory())
            collectBundles (folder, seen, 0, found, online, fxCache);
    }

    if (stopRequested.load())
        return;

    describeClasses (found, online);

    if (stopRequested.load())
        return;

    ScanCacheFiles::sortAndDedupe (found);
    {
        const std::lock_guard<std::recursive_mutex> lock (resultsMutex);
        // Copied rather than swapped, because found is still written to the cache file after the
        // lock is released.
        results = found;
        hasDeepScanResultsFlag = true;
    }

    ScanCacheFiles::writeScanResultsCache (ScanCacheFiles::getScanResultsCachePath(), found);
}

// Replaces each described VST3 row by one row per class in the bundle; AU rows pass through
// unchanged.
void PluginScanner::describeClasses (juce::Array<ScanResult>& bundles, const OnlineCompatMap& online)
{
    juce::StringArray paths;

    for (const auto& bundle : bundles)
        if (bundle.format == ScanResult::formatVst3)
            paths.add (bundle.path);

    const auto described = PluginDescriber::describeAll (paths, PluginScanJob::scanTimeoutMs.load(), &stopRequested);
    juce::Array<ScanResult> rows;
    // Indexes described, which has to hold one entry per path in the order of paths. It advances
    // for VST3 rows alone, since the test below short-circuits for others: with rows AU, A, B, the
    // AU row leaves it at 0, A reads entry 0 and B reads entry 1.
    size_t next = 0;

    for (const auto& bundle : bundles)
    {
        // A bundle that could not be described (it crashed or hung its scan) stays one row, rated
        // by its files as before.
        if (bundle.format != ScanResult::formatVst3 || described[next++].descriptions.empty())
        {
            rows.add (bundle);
            continue;
        }

        // next was already advanced by the test above, so next - 1 is this bundle's entry.
        for (const auto& description : described[next - 1].descriptions)
        {
            ScanResult row { description.name, bundle.path, static_cast<int> (CompatTier::Unknown), {},
                             ScanResult::formatVst3, PluginDescriber::classIdOf (description),
                             static_cast<int> (description.isInstrument ? PluginKind::instrument
                                               : PluginDescriber::isEffectClass (description) ? PluginKind::effect
                                                                                              : PluginKind::unknown) };
            classifyClass (row, online, knownSynths);
            rows.add (row);
        }
    }

    bundles.swapWith (rows);
}

void PluginScanner::collectBundles (const juce::File& folder, std::set<juce::String>& seen, int depth,
                                    juce::Array<ScanResult>& out, const OnlineCompatMap& online,
                                    const ScanCacheFiles::FxCache& fxCache)
{
    ScanWalkHook::enter (folder, depth, stopRequested);

    // Depth 0 is the scan folder itself. "A/B/C/D/Foo.vst3" is found because D is at depth 4, but
    // a folder E inside D is not listed.
    if (depth > kMaxBundleDepth || stopRequested.load())
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (stopRequested.load())
            return;

        const auto file = entry.getFile();
        const auto ext = file.getFileExtension();
        const bool isVst3 = ext.equalsIgnoreCase (".vst3");
        const bool isAu = ext.equalsIgnoreCase (".component");

        // Only folders that are not bundles are entered, so nothing inside a bundle is listed as a
        // plug-in of its own.
        if (! isVst3 && ! isAu)
        {
            if (entry.isDirectory())
                collectBundles (file, seen, depth + 1, out, online, fxCache);

            continue;
        }

        const auto name = file.getFileNameWithoutExtension();

        if (name.equalsIgnoreCase ("Norvalento"))
            continue;  // our own bundle

        // The suffix keeps the formats apart: "Foo.vst3" and "Foo.component" each get a row, while
        // a second "foo.vst3" is skipped.
        if (! seen.insert (name.toLowerCase() + (isAu ? "_au" : "_vst3")).second)
            continue;

        ScanResult result { name, file.getFullPathName(), static_cast<int> (CompatTier::Unknown), {},
                            isAu ? ScanResult::formatAu : ScanResult::formatVst3, {}, static_cast<int> (PluginKind::unknown) };
        classifyBundle (result, online, knownSynths, fxCache, stopRequested);
        out.add (result);
    }
}

//==============================================================================
void PluginScanner::startOnlineListFetch()
{
    // Both scans call this with scanMutex held, so the test and the set cannot interleave. A
    // failed fetch does not clear the flag, so the next scan does not ask again.
    if (onlineFetchStarted)
        return;

    onlineFetchStarted = true;

    if (onlineListThread.joinable())
        onlineListThread.join();

    onlineFetchEnded = false;
    onlineListThread = std::thread ([this, token = aliveToken]
    {
        fetchOnlineCompatibilityList (*this, token);
        onlineFetchEnded = true;
    });
}

// Runs on onlineListThread, which the destructor joins, so the scanner reference stays valid here.
// The posted message may outlive the scanner and therefore carries the token instead.
void PluginScanner::fetchOnlineCompatibilityList (PluginScanner& scanner, std::shared_ptr<AliveToken> token)
{
    if (scanner.stopRequested.load())
        return;

    const auto address = ServiceAddress::join (scanner.serviceBase(), kOnlineListEndpoint);
    const ServiceRequest::Limits limits { kOnlineConnectTimeoutMs, static_cast<size_t> (kMaxOnlineListBytes),
                                          kOnlineListDeadlineMs };

    // The destructor cancels the stream in flight under downloadLock: a server that accepts the
    // connection and never answers is left at once rather than at its time-out.
    auto track = [&scanner] (juce::WebInputStream* stream)
    {
        const std::lock_guard<std::mutex> lock (scanner.downloadLock);

        // Checked under downloadLock, so no stream can be registered after the destructor has
        // looked for one to cancel. A null stream is accepted even after a stop, which lets the
        // pointer be cleared.
        if (stream != nullptr && scanner.stopRequested.load())
            return false;

        scanner.download = stream;
        return true;
    };

    int status = 0;
    const auto reply = ServiceRequestInFlight::get (address, limits, scanner.stopRequested, MillisecondClock::system(),
                                                    track, &status);

    // A reply over the cap is dropped whole: a cut list could rate plug-ins by half an entry.
    if (! reply.wasReceived() || status != 200 || reply.text.isEmpty() || scanner.stopRequested.load())
        return;

    auto parsed = parseOnlineCompatibilityList (reply.text);

    if (scanner.stopRequested.load())
        return;

    juce::MessageManager::callAsync ([token, parsed = std::move (parsed)] { mergeOnlineList (token, parsed); });
}

void PluginScanner::mergeOnlineList (const std::shared_ptr<AliveToken>& token, const OnlineCompatMap& parsed)
{
    // Held to the end, callback included, so the scanner cannot go away during the merge. For the
    // same reason the callback must not destroy the scanner: its destructor takes this
    // non-recursive mutex.
    const std::lock_guard<std::mutex> alive (token->lock);
    auto* owner = token->owner;

    if (owner == nullptr || owner->stopRequested.load())
        return;

    std::function<void()> callback;
    {
        const std::lock_guard<std::recursive_mutex> lock (owner->resultsMutex);

        // New entries overwrite those of the same name and the others stay. Rows already in
        // results keep their rating here.
        for (const auto& [name, entry] : parsed)
            owner->onlineCompat[name] = entry;

        // Copied so that it runs after resultsMutex is released and does not keep other threads
        // from the results.
        callback = owner->onCompatListMerged;
    }

    if (callback)
        callback();
}

//==============================================================================
namespace
{
// The hook is shared by every scanner in the process, and walks on different threads may read it
// while a test sets it.
std::mutex walkHookLock;
ScanWalkHook::Hook walkHook;
} // namespace

// An empty hook turns the calls off again.
void ScanWalkHook::setForTests (Hook hook)
{
    const std::lock_guard<std::mutex> lock (walkHookLock);
    walkHook = std::move (hook);
}

void ScanWalkHook::enter (const juce::File& folder, int depth, const std::atomic<bool>& stop)
{
    Hook hook;
    {
        const std::lock_guard<std::mutex> lock (walkHookLock);

        if (! walkHook)
            return;

        // Called from a copy outside the lock, so a hook that blocks holds up neither setForTests
        // nor another scanner's walk.
        hook = walkHook;
    }

    hook (folder, depth, stop);
}

//==============================================================================
int PluginScanner::getQuickScanDiskCalls() noexcept
{
    return quickScanDiskCalls.load();
}

// Forgets the stored list but leaves busy alone, since that flag belongs to whichever scan is
// running.
void PluginScanner::resetSharedQuickScanForTests()
{
    auto& shared = sharedQuickScan();
    const std::lock_guard<std::mutex> lock (shared.lock);
    shared.hasStored = false;
    shared.signature = {};
    shared.storedResults.clear();
}
