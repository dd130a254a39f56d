/*
 * Checks that a plug-in which killed the process while loading is held back by the next restore
 * and let in by the one after. The crash has to be real, so the test starts its own executable
 * again as a child that runs the disabled test, sharing the temporary user folder through the
 * environment. The child leaves the in-flight marker behind; the parent reads it, then restores
 * the same saved state twice.
 */
#include "hosting/SynthHost.h"

#include "support/HostedInstances.h"
#include "support/MessageQueue.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

// Run only as the child of the test below: loads FixCrash, whose constructor crashes, so this
// process dies between the in-flight marker and the end of the load.
TEST (SynthHostCrashLoopChild, DISABLED_LoadsAPluginThatCrashesInItsConstructor)
{
    // The parent's per-user folder, where the description is cached; the test run set its own.
    for (const auto* name : { "HOME", "XDG_CONFIG_HOME" })
        if (const char* value = std::getenv ((juce::String ("NV_PARENT_") + name).toRawUTF8()))
            ::setenv (name, value, 1);

    SynthHost host;
    host.prepareToPlay (48000.0, 512);
    host.loadPluginFromFile (nvtest::fixCrashBundle(), {});

    // The load goes on through the message queue, so it is pumped by hand until the constructor
    // takes the process down; the loop ends by itself if that does not happen.
    for (int round = 0; round < 100; ++round)
        nvtest::dispatchPendingMessages();

    FAIL() << "the plug-in did not crash";
}

TEST (SynthHostCrashLoop, APluginThatKilledItsLoadIsNotBroughtBackOnceByTheNextRestore)
{
    if (nvtest::fixCrashBundle().isEmpty())
        GTEST_SKIP() << "this build makes no fixture bundles";

    const nvtest::TempUserFolder home;
    const auto path = nvtest::fixCrashBundle();

    // The sketch that holds it, and its description in the cache, so the child does not scan.
    std::unique_ptr<juce::XmlElement> saved;

    {
        SynthHost host;
        host.prepareToPlay (48000.0, 512);
        // FIXCRASH_IN is not set yet, so the same bundle loads normally here and gives a real
        // state to save.
        const auto description = nvtest::describeBundle (host, path);
        SynthHost::writeCachedDescriptions (path, { description });
        ASSERT_TRUE (host.insertCreatedInstance (description, nvtest::createFromBundle (host, description)));
        saved = host.getState();
    }

    ::setenv ("FIXCRASH_IN", "constructor", 1);
    ::setenv ("NV_PARENT_HOME", home.home().getFullPathName().toRawUTF8(), 1);
    ::setenv ("NV_PARENT_XDG_CONFIG_HOME", home.configFolder().getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess child;
    // The child inherits the variables set above. The filter names the child's suite alone, so
    // this test does not start itself again, and the extra flag is needed because the child's test
    // is disabled.
    const bool started = child.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                          "--gtest_also_run_disabled_tests",
                                                          "--gtest_filter=SynthHostCrashLoopChild.*" },
                                      0);
    ::unsetenv ("FIXCRASH_IN");
    ::unsetenv ("NV_PARENT_HOME");
    ::unsetenv ("NV_PARENT_XDG_CONFIG_HOME");
    // Checked after the variables are removed, so a failed start does not leave them set for later
    // tests.
    ASSERT_TRUE (started);
    ASSERT_TRUE (child.waitForProcessToFinish (60000));

    const auto marker = SynthHost::getDeadmanFilePath().loadFileAsString().toStdString();
    // Name, path, time with zone and process id, with no line end after the last. The id is the
    // child's, so it is matched just as digits.
    const std::regex form ("^FixCrash\r\n.+\\.vst3\r\n\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)\r\n\\d+$");
    EXPECT_TRUE (std::regex_match (marker, form)) << marker;

    SynthHost host;
    host.prepareToPlay (48000.0, 512);
    host.restoreState (*saved);
    nvtest::dispatchPendingMessages();

    EXPECT_FALSE (host.isPluginLoaded());
    EXPECT_TRUE (SynthHost::getBreadcrumbLogPath().loadFileAsString().contains ("RESTORE REFUSED: 'FixCrash' crashed the process"));
    // The refused plug-in is still in the saved state, so saving the sketch now does not lose it.
    EXPECT_EQ (host.getState()->toString(), saved->toString());

    // The refusal is spent after one restore, and without FIXCRASH_IN the constructor now
    // succeeds.
    host.restoreState (*saved);

    // Pumps until the queue has run dry, at most 100 rounds.
    for (int round = 0; round < 100 && nvtest::dispatchPendingMessages() > 0; ++round)
    {
    }

    EXPECT_TRUE (host.isPluginLoaded());
    EXPECT_FALSE (SynthHost::getDeadmanFilePath().exists());
}
