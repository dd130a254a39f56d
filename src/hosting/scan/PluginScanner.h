#pragma once

#include "hosting/scan/KnownSynthTable.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

/** Finds the installed plug-ins that the synth browser, the synth menu and the effect picker
    offer, and rates each for MPE, without ever loading one in this process: the quick scan works
    from file and folder names and the built-in table; the deep scan lists every bundle and has
    scan children describe each one's classes (instrument or effect), rated by the maker's online
    list, the table, and for bundles that cannot be described their "moduleinfo.json" and
    "fx_cache.txt".

    One per processor. Three kinds of work run on threads of their own: the quick scan (probes
    the scan folders for the table's names), the deep scan (lists every bundle down to five
    levels) and the one-time download of the online list. The destructor stops and joins them
    all; it returns within a second even while a server stalls the download.

    The interface is for the message thread, except the two scan bodies, which tests also call
    directly, and startOnlineListFetch, which the scan bodies call while they hold scanMutex.
*/
class PluginScanner
{
public:
    /** The maker's service base address the online list is fetched under. */
    using ServiceBase = std::function<juce::String()>;

    /** The online list from ServiceAddress::base(). */
    PluginScanner();
    explicit PluginScanner (ServiceBase serviceBase);
    ~PluginScanner();

    bool hasResults() const;
    juce::Array<ScanResult> copyResults() const;
    bool hasDeepScanResults() const;
    juce::Array<ScanResult> getResultsByTier (int tier) const;

    /** Run on the message thread after the online list has been merged; empty clears it. */
    void setOnCompatListMerged (std::function<void()> callback);

    /** The deep scan's cache file as the current list; false at once while a scan runs. */
    bool loadScanResultsCache();

    /** Starts a quick scan on its thread, with a copy of the scan folders made now; force is true
        only for the user's own press. onFinished is posted to the message thread when it ends
        (also when it returned at once because another scan ran). A start while a quick scan
        still runs is ignored and returns false: the caller never waits. */
    bool startQuickScan (bool force, std::function<void()> onFinished);

    /** As startQuickScan, for a deep scan; it waits for a quick scan or cache load to end. */
    bool startDeepScan (std::function<void()> onFinished);

    bool isQuickScanRunning() const noexcept { return quickScanRunning.load(); }
    bool isDeepScanRunning() const noexcept { return deepScanRunning.load(); }

    /** Starts the online list's download once per scanner. Caller holds scanMutex. */
    void startOnlineListFetch();

    /** The thread bodies: the folders are the copy their start made. */
    void quickScan (bool force, const juce::Array<juce::File>& folders);
    void deepScan (const juce::Array<juce::File>& folders);

    /** The synth menu reads the list in place under this lock (it is recursive). */
    std::recursive_mutex& getResultsMutex() const noexcept { return resultsMutex; }
    const juce::Array<ScanResult>& getResultsLocked() const noexcept { return results; }

    /** Scans stop at the next test of this; set by the destructor only. */
    bool isStopRequested() const noexcept { return stopRequested.load(); }

    //==============================================================================
    /** Tests: the folder listings and file probes the quick scans of this process made. */
    static int getQuickScanDiskCalls() noexcept;

    /** Tests: forgets the quick scan shared by the instances of this process. */
    static void resetSharedQuickScanForTests();

    /** Tests: holds the lock a running scan holds, as a deep scan in progress would. */
    std::unique_lock<std::mutex> holdScanLockForTests() { return std::unique_lock<std::mutex> (scanMutex); }

    /** Tests: true once the online list's thread has ended (or never started). */
    bool hasOnlineFetchEnded() const noexcept { return onlineFetchEnded.load(); }

private:
    struct AliveToken
    {
        std::mutex lock;
        PluginScanner* owner = nullptr;
    };

    void publish (juce::Array<ScanResult> list);
    void mergeResults (const juce::Array<ScanResult>& list);
    void collectBundles (const juce::File& folder, std::set<juce::String>& seen, int depth, juce::Array<ScanResult>& out,
                         const OnlineCompatMap& online, const ScanCacheFiles::FxCache& fxCache);
    /** Replaces each VST3 bundle that its scan describes by one row per class, rated by its kind
        and name; children describe the bundles not in the description cache, several at once. */
    void describeClasses (juce::Array<ScanResult>& bundles, const OnlineCompatMap& online);
    void probeKnownSynths (const juce::Array<juce::File>& folders, juce::Array<ScanResult>& list, std::set<juce::String>& seen);
    static void fetchOnlineCompatibilityList (PluginScanner& scanner, std::shared_ptr<AliveToken> token);
    static void mergeOnlineList (const std::shared_ptr<AliveToken>& token, const OnlineCompatMap& parsed);

    std::atomic<bool> stopRequested { false };
    std::thread quickScanThread, deepScanThread, onlineListThread;
    std::atomic<bool> quickScanRunning { false }, deepScanRunning { false }, onlineFetchEnded { true };
    std::mutex scanMutex;
    mutable std::recursive_mutex resultsMutex;
    std::shared_ptr<AliveToken> aliveToken;
    juce::Array<ScanResult> results;
    std::function<void()> onCompatListMerged;
    bool hasDeepScanResultsFlag = false;
    KnownSynthMap knownSynths;
    OnlineCompatMap onlineCompat;
    bool onlineFetchStarted = false;
    ServiceBase serviceBase;
    std::mutex downloadLock;              // guards download, so the destructor can cancel it
    juce::WebInputStream* download = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginScanner)
};
