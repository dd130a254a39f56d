/*
 * Runs the check for a newer build in the background and keeps what the service answered.
 * startUpdateCheck queues a job if the check can be claimed; the job fetches the reply under fixed
 * limits and hands its text to takeUpdateAnswer. There the link and the version text are stored
 * under updateMutex, and updateAvailable is raised if the version is above the running build's.
 * The getters take the same mutex, so other threads can read both strings meanwhile.
 */
#include "editor/OnlineServices.h"

#include "processor/BuildVersion.h"
#include "editor/NewsStore.h"
#include "editor/ServiceAddress.h"
#include "editor/ServiceRequest.h"
#include "io/UntrustedJson.h"
#include "platform/PlatformName.h"
#include "ui/foundation/Settings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>

namespace
{
bool isCSpace (juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The C library's reading of a decimal integer, saturating where it would overflow: a long
// run of digits from a server must not turn into a small or negative number.
int readLeadingInteger (const juce::String& field)
{
    auto p = field.getCharPointer();

    while (isCSpace (*p))
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }

    // One above INT_MAX, so that -2147483648 can still be reached; the final jlimit brings a
    // positive value down to 2147483647. Capping at each digit keeps magnitude * 10 far inside
    // long long: "99999999999" stops at 2147483648 and returns 2147483647.
    constexpr long long limit = static_cast<long long> (INT_MAX) + 1;
    long long magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min (limit, magnitude * 10 + static_cast<long long> (*p - '0'));

    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int> (juce::jlimit<long long> (INT_MIN, INT_MAX, value));
}
} // namespace

//==============================================================================
bool DottedVersion::isNewerThan (const DottedVersion& other) const noexcept
{
    // Numbers are compared, not text, so 1.10 is newer than 1.9. The first part that differs
    // decides; an equal version is not newer.
    if (major != other.major) return major > other.major;
    if (minor != other.minor) return minor > other.minor;
    if (patch != other.patch) return patch > other.patch;
    return build > other.build;
}

bool DottedVersion::operator== (const DottedVersion& other) const noexcept
{
    return major == other.major && minor == other.minor && patch == other.patch && build == other.build;
}

DottedVersion parseDottedVersion (const juce::String& text)
{
    DottedVersion version;

    if (text.isEmpty())
        return version;

    int* const fields[] = { &version.major, &version.minor, &version.patch, &version.build };
    int start = 0;

    // Each round reads up to the next dot. "1.4" sets major and minor and leaves the other two at
    // their defaults; "1..3" reads its empty part as 0; a fifth part is ignored.
    for (auto* field : fields)
    {
        const int dot = text.indexOfChar (start, '.');
        *field = readLeadingInteger (text.substring (start, dot < 0 ? text.length() : dot));

        if (dot < 0)
            break;

        start = dot + 1;
    }

    return version;
}

//==============================================================================
OnlineServices::OnlineServices (Environment environmentToUse)
    : environment (std::move (environmentToUse)),
      jobs (environment.threadStarter)
{
}

OnlineServices::~OnlineServices()
{
    // The update job holds a plain reference to this object, so the threads must end before its
    // members do.
    jobs.stopAndJoin();
}

OnlineServices& OnlineServices::getInstance()
{
    static OnlineServices services ([] {
        Environment environment;
        environment.settings = &Settings::get();
        // Kept as a function, so the address is asked for at each endpoint call, not fixed at
        // construction.
        environment.serviceBase = [] { return ServiceAddress::base(); };
        environment.clock = &MillisecondClock::system();
        environment.platformName = getPlatformName();
        environment.hostDescription = [] { return juce::String (juce::PluginHostType().getHostDescription()); };
        return environment;
    }());

    return services;
}

bool OnlineServices::enqueueJob (JobThreads::Job job)
{
    return jobs.enqueue (std::move (job));
}

juce::String OnlineServices::endpoint (const char* name) const
{
    return ServiceAddress::join (environment.serviceBase(), name);
}

juce::String OnlineServices::getLatestVersion() const
{
    const std::lock_guard<std::mutex> lock (updateMutex);
    return latestVersion;
}

juce::String OnlineServices::getUpdateUrl() const
{
    const std::lock_guard<std::mutex> lock (updateMutex);
    return updateUrl;
}

void OnlineServices::takeUpdateAnswer (const juce::String& answerText)
{
    const auto answer = UntrustedJson::parse (answerText);

    // Text that is not a JSON object changes nothing: an earlier answer stays.
    if (answer.getDynamicObject() == nullptr)
        return;

    const auto latest = UntrustedJson::readText (answer, "latest");
    const auto url = UntrustedJson::readText (answer, "url");

    {
        const std::lock_guard<std::mutex> lock (updateMutex);
        // Stored before the version is looked at, so an object without "latest" still replaces the
        // link. A link that isTrustedLinkUrl refuses becomes an empty string.
        updateUrl = isTrustedLinkUrl (url) ? url : juce::String();
    }

    if (latest.isEmpty())
        return;

    {
        const std::lock_guard<std::mutex> lock (updateMutex);
        latestVersion = latest;
    }

    // The text is stored before the flag is raised, so a thread that sees the flag finds the
    // version already there.
    if (parseDottedVersion (latest).isNewerThan (parseDottedVersion (kBuildVersion)))
        updateAvailable.store (true);
}

//==============================================================================
void startUpdateCheck (OnlineServices& services)
{
    if (services.claimUpdateCheck())
        services.enqueueJob ([&services] { runUpdateCheck (services); });
}

void runUpdateCheck (OnlineServices& services)
{
    const ServiceRequest::Limits limits { OnlineServices::updateConnectionTimeoutMs, OnlineServices::maxUpdateReplyBytes,
                                          OnlineServices::updateDeadlineMs };
    const auto reply = ServiceRequest::get (services.endpoint ("update"), limits, services.getJobs().stopFlag(),
                                            *services.getEnvironment().clock);

    if (reply.wasReceived())
        services.takeUpdateAnswer (reply.text);
}
