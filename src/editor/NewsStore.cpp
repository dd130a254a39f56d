/*
 * Holds the news and release notes that the What's New dialog shows, and which news the user has
 * seen. The first fetchOnce() loads cached notes at once and starts two background jobs, one per
 * document; a failed reply leaves what is already held. The jobs and the readers share the lists
 * under entriesMutex, and readers get copies so that no reference outlives the lock. Seen ids live
 * in the settings, outside that lock.
 */
#include "editor/NewsStore.h"

#include "editor/ServiceAddress.h"
#include "platform/RegularFile.h"
#include "ui/foundation/Settings.h"

NewsStore::NewsStore (Settings& settingsToUse, juce::File cache, std::function<juce::String()> base,
                      const MillisecondClock& clockToUse, JobThreads::ThreadStarter threadStarter)
    : settings (settingsToUse),
      cacheFile (std::move (cache)),
      serviceBase (std::move (base)),
      clock (clockToUse),
      jobs (std::move (threadStarter))
{
}

NewsStore::~NewsStore()
{
    // Before the lists go: a job still running writes into them.
    jobs.stopAndJoin();
}

NewsStore& NewsStore::getInstance()
{
    // Built on first use; the service address is passed as a function, so it is asked for at each
    // request instead of being fixed here.
    static NewsStore store (Settings::get(), getReleaseNotesCacheFile(), [] { return ServiceAddress::base(); },
                            MillisecondClock::system());
    return store;
}

juce::File getReleaseNotesCacheFile()
{
    return getAppDataFolder().getChildFile ("release_notes_cache.json");
}

void setLastSeenWhatsNewVersion (Settings& settings, const juce::String& version)
{
    settings.lastSeenWhatsNewVersion = version;
    // Saved at once, so the version is remembered even if the host ends without closing the
    // editor.
    settings.save();
}

void setLastSeenWhatsNewVersion (const juce::String& version)
{
    setLastSeenWhatsNewVersion (Settings::get(), version);
}

//==============================================================================
void NewsStore::fetchOnce()
{
    // The exchange reads and sets in one step, so a single caller gets past it however often the
    // tick calls. The flag is not reset, so a failed fetch is not tried again by this store.
    if (fetchStarted.exchange (true))
        return;

    // Read on the calling thread so that the first dialog already has the notes; a file larger
    // than any document the service could have sent was not written by us and is left alone.
    if (juce::String cached; RegularFile::loadText (cacheFile, cached, maxCacheFileBytes).wasOk())
        parseReleaseNotes (cached);

    // The jobs capture this, which holds because the destructor joins them. A refused job is
    // ignored: the cached or built-in notes still serve.
    enqueueJob ([this] { fetchNews(); });
    enqueueJob ([this] { fetchReleaseNotes(); });
}

bool NewsStore::enqueueJob (JobThreads::Job job)
{
    return jobs.enqueue (std::move (job));
}

void NewsStore::waitForJobs()
{
    jobs.joinAll();
}

juce::String NewsStore::endpoint (const char* name) const
{
    return ServiceAddress::join (serviceBase(), name);
}

void NewsStore::fetchNews()
{
    const ServiceRequest::Limits limits { connectionTimeoutMs, maxNewsReplyBytes, newsDeadlineMs };
    // The stop flag is handed over so that closing can cut a slow request short, and the
    // destructor's join need not wait for the full deadline.
    const auto reply = ServiceRequest::get (endpoint ("news"), limits, jobs.stopFlag(), clock);

    if (! reply.wasReceived())
        return;

    auto kept = parseNewsDocument (reply.text);

    // No value means the document was not usable, which differs from an empty list: the entries
    // held so far stay.
    if (! kept.has_value())
        return;

    // An empty list is news too: the service withdrew every entry.
    const std::lock_guard<std::mutex> lock (entriesMutex);
    entries = std::move (*kept);
}

void NewsStore::fetchReleaseNotes()
{
    const ServiceRequest::Limits limits { connectionTimeoutMs, maxReleaseNotesReplyBytes, releaseNotesDeadlineMs };
    const auto reply = ServiceRequest::get (endpoint ("notes"), limits, jobs.stopFlag(), clock);

    if (! reply.wasReceived() || ! parseReleaseNotes (reply.text))
        return;

    // Only a document that gave notes replaces the cache; a write that fails keeps the old one.
    cacheFile.getParentDirectory().createDirectory();
    cacheFile.replaceWithText (reply.text, false, false, "\r\n");
}

//==============================================================================
std::vector<NewsEntry> NewsStore::copyEntries() const
{
    const std::lock_guard<std::mutex> lock (entriesMutex);
    return entries;
}

int NewsStore::countUnseen() const
{
    // A copy taken before locking, so the settings are not read while a job waits for the mutex.
    const auto seen = settings.seenNewsIds;
    const std::lock_guard<std::mutex> lock (entriesMutex);

    int unseen = 0;

    for (const auto& entry : entries)
        if (! seen.contains (entry.id))
            ++unseen;

    return unseen;
}

void NewsStore::markAllSeen()
{
    // Works on a copy, so the lock is not held while the settings are saved to disk.
    const auto current = copyEntries();

    if (current.empty())
        return;

    auto seen = settings.seenNewsIds;

    for (const auto& entry : current)
        seen.addIfNotAlreadyThere (entry.id);

    // New ids are appended, so the front holds the oldest. With 3 ids over the limit the first 3
    // go, and the newest stay marked as seen.
    if (seen.size() > maxSeenNewsIds)
        seen.removeRange (0, seen.size() - maxSeenNewsIds);

    settings.seenNewsIds = seen;
    settings.save();
}

std::vector<ReleaseNotesVersion> NewsStore::copyReleaseNotes (const juce::String& currentVersion) const
{
    {
        // The inner block releases the lock before the built-in notes are made.
        const std::lock_guard<std::mutex> lock (entriesMutex);

        if (! releaseNotes.empty())
            return releaseNotes;
    }

    // Until notes arrive, the dialog gets one entry under the caller's version, so the list is
    // never empty.
    return { ReleaseNotesVersion { currentVersion, {}, builtInReleaseNotes() } };
}

bool NewsStore::hasReleaseNotes() const
{
    const std::lock_guard<std::mutex> lock (entriesMutex);
    // False while copyReleaseNotes() falls back to the built-in text, which lets a caller tell the
    // two apart.
    return ! releaseNotes.empty();
}
