#include "editor/OnlineServices.h"

#include "editor/OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>

using nvtest::LoopbackHttpServer;
using nvtest::updateAnswer;

//==============================================================================
TEST (ParseDottedVersion, ReadsFieldsAsTheCLibraryDoesAndSaturates)
{
    struct Case { const char* text; DottedVersion expected; };
    const Case cases[] = {
        { "0.9.9.5", { 0, 9, 9, 5 } },
        { "1", { 1, 0, 0, 0 } },
        { " 1.0", { 1, 0, 0, 0 } },
        { "x1.0", { 0, 0, 0, 0 } },
        { "", { 0, 0, 0, 0 } },
        { "2..7", { 2, 0, 7, 0 } },
        { "1.2.3.4.5", { 1, 2, 3, 4 } },
        { "-3.+4.5beta", { -3, 4, 5, 0 } },
        { "99999999999999999999.1", { INT_MAX, 1, 0, 0 } },
        { "0.-99999999999999999999", { 0, INT_MIN, 0, 0 } },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (parseDottedVersion (c.text) == c.expected) << c.text;
}

TEST (UpdateCheck, NewerVersionsRaiseTheFlagAndOthersDoNot)
{
    struct Case { const char* latest; bool newer; };
    const Case cases[] = {
        { "0.9.9.6", true }, { "0.9.10", true }, { "0.10", true }, { "1", true }, { " 1.0", true },
        { "0.9.9.5", false }, { "0.9.9.4", false }, { "0.9.9", false }, { "0.9.9.5.9", false }, { "x1.0", false },
    };

    for (const auto& c : cases)
    {
        nvtest::OnlineFixture online;
        auto services = online.makeServices();
        services->takeUpdateAnswer (updateAnswer (c.latest));

        EXPECT_EQ (services->isUpdateAvailable(), c.newer) << c.latest;
        EXPECT_EQ (services->getLatestVersion(), c.latest);  // kept for the title either way
    }
}

TEST (UpdateCheck, RunsOncePerProcessAndIgnoresAnOversizedAnswer)
{
    nvtest::OnlineFixture online;
    auto huge = updateAnswer ("9.0");
    huge += juce::String::repeatedString (" ", 1024 * 1024);
    online.server.setReply ("/update", LoopbackHttpServer::text (huge));
    auto services = online.makeServices();

    startUpdateCheck (*services);
    startUpdateCheck (*services);
    services->waitForJobs();

    EXPECT_EQ (online.server.countRequests ("/update"), 1);
    EXPECT_EQ (services->getNumJobsStarted(), 1);
    EXPECT_FALSE (services->isUpdateAvailable());
    EXPECT_TRUE (services->getLatestVersion().isEmpty());
}

//==============================================================================
TEST (SessionPing, OnePostAfterTenSecondsWithTheReportInOrder)
{
    nvtest::OnlineFixture online;
    online.settings.usageTelemetryEnabled = true;
    online.server.setReply ("/ping", LoopbackHttpServer::text ("{}"));
    auto services = online.makeServices();

    // Two plug-in instances created in the same process.
    startSessionPing (*services);
    startSessionPing (*services);
    EXPECT_EQ (services->getNumJobsStarted(), 1);

    online.clock.advance (OnlineServices::pingDelayMs - 1);
    EXPECT_FALSE (online.server.waitForRequests ("/ping", 1, 300));

    online.clock.advance (1);
    ASSERT_TRUE (online.server.waitForRequests ("/ping", 1, 10000));
    services->waitForJobs();

    const auto requests = online.server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].headers["content-type"], "application/json");

    const auto body = requests[0].bodyText().toStdString();
    EXPECT_EQ (requests[0].body.getSize(), body.size());  // no terminating zero on the wire
    const std::regex shape (R"(^\{"session_id": ?"[0-9a-f]{32}", ?"version": ?"0\.9\.9\.5", ?"os": ?"Linux", ?"daw": ?"Unknown"\}$)");
    EXPECT_TRUE (std::regex_match (body, shape)) << body;
    EXPECT_NE (body.find (online.settings.sessionId.toStdString()), std::string::npos);
}

TEST (SessionPing, NothingIsSentWithTheOptionOff)
{
    nvtest::OnlineFixture online;
    online.server.setReply ("/ping", LoopbackHttpServer::text ("{}"));
    auto services = online.makeServices();

    // Off at creation: no thread, and the once-flag stays free for a later instance.
    startSessionPing (*services);
    EXPECT_EQ (services->getNumJobsStarted(), 0);

    // On at a later creation, then off during the wait: cancelled.
    online.settings.usageTelemetryEnabled = true;
    startSessionPing (*services);
    EXPECT_EQ (services->getNumJobsStarted(), 1);

    online.settings.usageTelemetryEnabled = false;
    online.clock.advance (OnlineServices::pingDelayMs);
    services->waitForJobs();

    EXPECT_EQ (online.server.countRequests ("/ping"), 0);
}

TEST (SessionPing, UnloadingDuringTheWaitSendsNothingAndReturnsAtOnce)
{
    nvtest::OnlineFixture online;
    online.settings.usageTelemetryEnabled = true;
    auto services = online.makeServices();
    startSessionPing (*services);

    const auto started = std::chrono::steady_clock::now();
    services.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (1));
    EXPECT_EQ (online.server.countRequests ("/ping"), 0);
}

TEST (SessionPing, ReportNamesAnUnknownHost)
{
    const auto report = makeSessionPingReport ("0123456789abcdef0123456789abcdef", "Linux", {});
    const auto parsed = juce::JSON::parse (report);
    EXPECT_EQ (parsed["daw"].toString(), "Unknown");
    EXPECT_FALSE (report.containsChar ('\n'));
}
