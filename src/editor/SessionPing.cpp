#include "processor/BuildVersion.h"
#include "editor/OnlineServices.h"
#include "editor/ServiceRequest.h"
#include "ui/foundation/Settings.h"

juce::String makeSessionPingReport (const juce::String& sessionId, const juce::String& platformName,
                                    const juce::String& hostDescription)
{
    // The members keep this order on the wire: the service reads them as a fixed record.
    juce::DynamicObject::Ptr report (new juce::DynamicObject());
    report->setProperty ("session_id", sessionId);
    report->setProperty ("version", kBuildVersion);
    report->setProperty ("os", platformName);
    report->setProperty ("daw", hostDescription.isNotEmpty() ? hostDescription : juce::String ("Unknown"));

    return juce::JSON::toString (juce::var (report.get()), true);
}

void startSessionPing (OnlineServices& services)
{
    // With the option off nothing is claimed: an instance created after the user opted in
    // still sends the one report of this process.
    if (! services.getEnvironment().settings->usageTelemetryEnabled.load())
        return;

    // The wait counts from the instance's creation, not from whenever the thread gets going.
    const auto createdAt = services.getEnvironment().clock->getMillisecondCounter();

    if (services.claimSessionPing())
        services.enqueueJob ([&services, createdAt] { sendSessionPing (services, createdAt); });
}

void sendSessionPing (OnlineServices& services, juce::uint32 createdAtMs)
{
    const auto& environment = services.getEnvironment();
    auto& jobs = services.getJobs();
    const auto& clock = *environment.clock;

    // Waiting first keeps the report out of the busy seconds of a host loading its project, and
    // lets a user who switched the option off at once cancel it.
    while (clock.getMillisecondCounter() - createdAtMs < OnlineServices::pingDelayMs)
        if (jobs.waitForStop (OnlineServices::pingPollMs))
            return;

    if (jobs.isStopping() || ! environment.settings->usageTelemetryEnabled.load())
        return;

    const auto report = makeSessionPingReport (environment.settings->sessionId, environment.platformName,
                                               environment.hostDescription ? environment.hostDescription() : juce::String());

    ServiceRequest::postJson (services.endpoint ("ping"), report, OnlineServices::pingConnectionTimeoutMs);
}
