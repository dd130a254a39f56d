#pragma once

#include "editor/JobThreads.h"
#include "editor/ServiceRequest.h"
#include "editor/TrustedLink.h"
#include "platform/MillisecondClock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class Settings;

/** One news item of the maker's service. Every field is text, cut to its limit when read. */
struct NewsEntry
{
    juce::String id;            // identity for the seen bookkeeping; never empty
    juce::String title;         // never empty
    juce::String body;
    juce::String dateLabel;     // free-form date text
    juce::String ctaLabel;      // the button's caption; empty: no button
    juce::String ctaUrl;        // empty unless it passed isTrustedLinkUrl
    juce::String ctaDestLabel;  // short name of where the button leads
};

/** One section of a version's notes; lines come without their bullet markers. */
struct ReleaseNotesSection
{
    juce::String heading;       // empty for lines before the first heading
    juce::StringArray lines;
};

/** The notes of one version; sections is never empty. */
struct ReleaseNotesVersion
{
    juce::String version;
    juce::String releasedOn;
    std::vector<ReleaseNotesSection> sections;
};

/** The process-wide holder of the news entries and release notes that the What's New dialog
    shows.

    Both are fetched once per process from the maker's service on threads of their own; the last
    good release-notes document is kept in a cache file so that the notes are there offline, and
    built-in notes stand in when there are none. Which news entries the user has seen is kept in
    the preferences. Every reply is untrusted: sizes are capped while reading, deep nesting is
    refused before parsing, links are kept only when they lead to the maker's own domains, and
    a failure of any kind leaves what the store had.

    Message thread, except the two fetch jobs, which write their results under the entries
    mutex; readers take copies.
*/
class NewsStore
{
public:
    static constexpr int maxNewsEntries = 25;
    static constexpr int maxReleaseNotesVersions = 15;
    static constexpr int maxSeenNewsIds = 200;
    static constexpr int maxBodySections = 30;
    static constexpr int maxBodyLines = 400;
    static constexpr size_t maxNewsReplyBytes = 64000;
    static constexpr size_t maxReleaseNotesReplyBytes = 1200000;
    static constexpr juce::int64 maxCacheFileBytes = 2097152;
    static constexpr int connectionTimeoutMs = 4000;
    static constexpr juce::uint32 newsDeadlineMs = 15000;
    static constexpr juce::uint32 releaseNotesDeadlineMs = 60000;

    /** A store that keeps its bookkeeping in the given preferences, its release notes in the
        cache file, and asks the service whose base address the function gives just before each
        request. getInstance() is the normal way in. */
    NewsStore (Settings& settings, juce::File cacheFile, std::function<juce::String()> serviceBase,
               const MillisecondClock& clock, JobThreads::ThreadStarter threadStarter = JobThreads::startStdThread);

    /** Stops and joins the fetch threads; a fetch in progress returns after its current read. */
    ~NewsStore();

    /** The process-wide store, created on first use. */
    static NewsStore& getInstance();

    //==============================================================================
    /** Loads the cache and starts both fetches; only the first call has any effect. */
    void fetchOnce();

    std::vector<NewsEntry> copyEntries() const;

    /** The news entries whose id is not among the preferences' seen ids. */
    int countUnseen() const;

    /** Records every current entry as seen (at most the 200 newest ids are kept) and saves. */
    void markAllSeen();

    /** The stored notes; when there are none, the built-in notes as one version carrying the
        given version string. */
    std::vector<ReleaseNotesVersion> copyReleaseNotes (const juce::String& currentVersion) const;

    /** True once notes came from the cache or the service. */
    bool hasReleaseNotes() const;

    /** Replaces the stored notes when the document yields at least one version. Any thread. */
    bool parseReleaseNotes (const juce::String& documentText);

    /** The sections of one version's body text. */
    static std::vector<ReleaseNotesSection> parseReleaseNotesBody (const juce::String& body);

    /** The notes shown before anything was fetched: "Highlights", "Improved" and "Fixed". */
    static std::vector<ReleaseNotesSection> builtInReleaseNotes();

    /** The usable entries of a news document, or nothing when it is not one (not JSON, too deep,
        not an object, or its "entries" not an array). */
    static std::optional<std::vector<NewsEntry>> parseNewsDocument (const juce::String& documentText);

    //==============================================================================
    /** Runs the job on a thread of the store; dropped once the store is shutting down or when
        no thread can be started. */
    bool enqueueJob (JobThreads::Job job);

    /** The two fetch jobs. */
    void fetchNews();
    void fetchReleaseNotes();

    /** Waits until the jobs started so far have ended; for callers that need their outcome. */
    void waitForJobs();

    Settings& getSettings() const noexcept      { return settings; }
    const juce::File& getCacheFile() const      { return cacheFile; }

private:
    Settings& settings;
    const juce::File cacheFile;
    const std::function<juce::String()> serviceBase;
    const MillisecondClock& clock;

    mutable std::mutex entriesMutex;
    std::vector<NewsEntry> entries;
    std::vector<ReleaseNotesVersion> releaseNotes;

    std::atomic<bool> fetchStarted { false };
    JobThreads jobs;

    juce::String endpoint (const char* name) const;

    JUCE_DECLARE_NON_COPYABLE (NewsStore)
};

/** The release-notes cache: "release_notes_cache.json" beside the settings file. */
juce::File getReleaseNotesCacheFile();

/** Stores the version as "lastSeenWhatsNewVersion" and saves the preferences. */
void setLastSeenWhatsNewVersion (Settings& settings, const juce::String& version);
void setLastSeenWhatsNewVersion (const juce::String& version);

