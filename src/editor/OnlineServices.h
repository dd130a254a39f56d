#pragma once

#include "editor/JobThreads.h"
#include "platform/MillisecondClock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>

class Settings;

/** A version text read as four numbers: major, minor, patch and build. */
struct DottedVersion
{
    int major = 0, minor = 0, patch = 0, build = 0;

    /** Compares major, then minor, patch and build; equal versions are not newer. */
    bool isNewerThan (const DottedVersion& other) const noexcept;
    bool operator== (const DottedVersion& other) const noexcept;
};

/** Splits the text at every "." and reads the first four fields as the C library reads a
    decimal integer (leading blanks, an optional sign, digits up to the first other character,
    no digits giving 0); missing fields are 0, later ones ignored. A number too large for an int
    saturates rather than wrapping. */
DottedVersion parseDottedVersion (const juce::String& text);

/** The process-wide holder of the update check's results and of the threads of the update
    check and the usage ping.

    The check writes its results from its own thread under the update mutex; the banner and the
    editor read copies on the message thread. The ping reads the telemetry switch and the
    installation id on its own thread.
*/
class OnlineServices
{
public:
    /** Everything a check or a ping needs from its surroundings; the process-wide object
        takes the real ones. */
    struct Environment
    {
        Settings* settings = nullptr;
        std::function<juce::String()> serviceBase;
        const MillisecondClock* clock = nullptr;
        juce::String platformName;
        std::function<juce::String()> hostDescription;
        JobThreads::ThreadStarter threadStarter = JobThreads::startStdThread;
    };

    static constexpr int updateConnectionTimeoutMs = 5000;
    static constexpr size_t maxUpdateReplyBytes = 64 * 1024;
    static constexpr juce::uint32 updateDeadlineMs = 20000;
    static constexpr int pingConnectionTimeoutMs = 5000;
    static constexpr juce::uint32 pingDelayMs = 10000;
    static constexpr int pingPollMs = 100;

    explicit OnlineServices (Environment environment);

    /** Raises the stop flag and joins every thread: a waiting ping returns at once, a check
        after its current read. */
    ~OnlineServices();

    static OnlineServices& getInstance();

    //==============================================================================
    bool enqueueJob (JobThreads::Job job);

    juce::String getLatestVersion() const;
    juce::String getUpdateUrl() const;
    bool isUpdateAvailable() const noexcept     { return updateAvailable.load(); }

    /** Takes an update answer: what runUpdateCheck does with the text it received. Ignores
        anything that is not a JSON object. */
    void takeUpdateAnswer (const juce::String& answerText);

    /** Claims the once-flag of the update check or the ping: true for the first caller only. */
    bool claimUpdateCheck() noexcept            { return ! updateCheckClaimed.exchange (true); }
    bool claimSessionPing() noexcept            { return ! sessionPingClaimed.exchange (true); }

    /** Waits until the jobs started so far have ended; for callers that need their outcome. */
    void waitForJobs()                          { jobs.joinAll(); }

    int getNumJobsStarted() const               { return jobs.getNumStarted(); }

    const Environment& getEnvironment() const noexcept  { return environment; }
    JobThreads& getJobs() noexcept                      { return jobs; }
    juce::String endpoint (const char* name) const;

private:
    const Environment environment;

    mutable std::mutex updateMutex;
    juce::String latestVersion;
    juce::String updateUrl;
    std::atomic<bool> updateAvailable { false };

    std::atomic<bool> updateCheckClaimed { false };
    std::atomic<bool> sessionPingClaimed { false };

    JobThreads jobs;

    JUCE_DECLARE_NON_COPYABLE (OnlineServices)
};

/** Starts the update check once per process; later calls do nothing. */
void startUpdateCheck (OnlineServices& services = OnlineServices::getInstance());

/** The update check's job: asks the service for the newest version and takes the answer. */
void runUpdateCheck (OnlineServices& services);

/** When "usageTelemetryEnabled" is on, starts the usage ping, once per process. With the
    preference off it does nothing, so that a later call with it on still sends. */
void startSessionPing (OnlineServices& services = OnlineServices::getInstance());

/** The ping's job: waits until ten seconds have passed since the instance that started it was
    created (returning at once on stop), then, if the preference is still on, posts the report. */
void sendSessionPing (OnlineServices& services, juce::uint32 createdAtMs);

/** The report the ping sends: one line of JSON with "session_id", "version", "os" and "daw". */
juce::String makeSessionPingReport (const juce::String& sessionId, const juce::String& platformName,
                                    const juce::String& hostDescription);
