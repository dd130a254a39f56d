/*
 * Runs whole plug-in loads through SynthHost and checks what each one leaves behind: the answer to
 * the caller, the log, the cached description and the marker files. A load is asynchronous:
 * loadPluginFromFile returns with the work still pending, a child process scans the bundle, and
 * settle() carries the remaining steps through before a test reads its Told. The fixture bundles
 * misbehave on demand through environment variables. Those variables and the scan time-out belong
 * to the whole process, so they are put back after use.
 */
#include "hosting/PluginScanJob.h"
#include "hosting/SynthHost.h"

#include "platform/ProcessIds.h"
#include "support/HostedInstances.h"
#include "support/MessageQueue.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

namespace
{
/** What a load told its caller. */
struct Told
{
    // A count rather than a flag: a completion called twice shows as 2, one that was dropped as 0.
    int calls = 0;
    bool ok = false;
    juce::String message;

    SynthHost::LoadCompletion completion()
    {
        // Captures this, so the Told has to stay in place until the load has settled or its host
        // is gone.
        return [this] (bool wasOk, const juce::String& text)
        {
            ++calls;
            ok = wasOk;
            message = text;
        };
    }
};

/** Sets an environment variable for the scope. */
struct ScopedEnv
{
    ScopedEnv (const char* n, const char* value) : name (n) { ::setenv (name, value, 1); }
    ~ScopedEnv() { ::unsetenv (name); }
    // Only the pointer is kept, so the string has to outlive this object; the tests pass literals.
    const char* name;
};

class SynthHostLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (nvtest::fixSynthBundle().isEmpty())
            GTEST_SKIP() << "this build makes no fixture bundles";

        host.prepareToPlay (48000.0, 512);
        // Short enough that a hung scan ends the test soon, long enough for a healthy scan on a
        // loaded machine (it takes some 60 ms on a quiet one).
        PluginScanJob::scanTimeoutMs = 6000;
    }

    // The time-out is static and would carry over into later tests. GoogleTest calls TearDown even
    // when SetUp skipped or failed.
    void TearDown() override { PluginScanJob::scanTimeoutMs = ScanChild::kTimeoutMs; }

    /** Runs every scan to its end and delivers every posted step, until nothing is left to do. */
    void settle() { nvtest::settleLoads (host); }

    /** The log's lines without their time stamps. */
    static juce::StringArray logTexts()
    {
        juce::StringArray texts;

        // Empty lines are left out, so an index counts log entries. The time stamp is taken to be
        // the first 14 characters of a line.
        for (const auto& line : juce::StringArray::fromLines (SynthHost::getBreadcrumbLogPath().loadFileAsString()))
            if (line.isNotEmpty())
                texts.add (line.substring (14));

        return texts;
    }

    /** The log from its line that starts with `from` on. */
    static juce::StringArray logFrom (int from)
    {
        const auto texts = logTexts();
        juce::StringArray tail;

        for (int i = from; i < texts.size(); ++i)
            tail.add (texts[i]);

        return tail;
    }

    // Members are destroyed in reverse order, so the host goes first, while its user folder is
    // still there.
    nvtest::TempUserFolder home;
    SynthHost host;
};

/** Each text must start with its prefix, in order, and nothing else may come between. */
void expectLinesStartWith (const juce::StringArray& texts, std::initializer_list<const char*> prefixes)
{
    // The equal count is what rules out a stray line: with as many texts as prefixes and each
    // matching at its own position, there is no room for another. It also ends the check before
    // the positions are compared.
    ASSERT_EQ ((size_t) texts.size(), prefixes.size()) << texts.joinIntoString ("\n");
    int i = 0;

    for (const char* prefix : prefixes)
    {
        EXPECT_TRUE (texts[i].startsWith (prefix)) << texts[i] << " / " << prefix;
        ++i;
    }
}
} // namespace

TEST_F (SynthHostLoad, FirstLoadScansInTheChildAndTheSecondFindsTheCache)
{
    const auto path = nvtest::fixSynthBundle();
    Told told;
    host.loadPluginFromFile (path, told.completion());
    // The call has only started the load; nothing is inserted or told before settle().
    EXPECT_TRUE (host.loadInProgress);
    settle();

    EXPECT_EQ (told.calls, 1);
    EXPECT_TRUE (told.ok) << told.message;
    EXPECT_EQ (told.message, "");
    EXPECT_TRUE (host.isPluginLoaded());
    EXPECT_EQ (host.getPluginName(), "FixSynth");
    EXPECT_FALSE (host.loadInProgress);
    EXPECT_EQ (host.loadCompletions.load(), 1);
    EXPECT_EQ (host.recentPaths, juce::StringArray (path));
    // Both markers stand only while something risky is under way: the sentinel for the scan, the
    // deadman file for creating the instance. One left after a good load would make the next start
    // look like the aftermath of a crash.
    EXPECT_FALSE (SynthHost::getDeadmanFilePath().exists());
    EXPECT_FALSE (SynthHost::getScanSentinelPath (path).exists());
    EXPECT_TRUE (SynthHost::getDescriptionCachePath (path).existsAsFile());

    const auto texts = logTexts();
    expectLinesStartWith (texts, { "[0] Load-from-file requested: ",
                                   "[0b] No cached description - scanning binary OUT-OF-PROCESS (guarded): ",
                                   "[0c] Binary scan survived - 1 description(s)",
                                   "========== Loading plugin: 'FixSynth' ==========",
                                   "  [1] Plugin instance created OK (1 output buses, 0 input buses)",
                                   "  [2] ", "  [3] ", "  [4] ", "  [5] ", "  [6] ", "  [7] ", "  [8] ",
                                   "  [8a] Calling success callback...",
                                   "  [8c] Success callback returned OK" });
    EXPECT_EQ (texts[0], "[0] Load-from-file requested: " + path);

    Told again;
    host.loadPluginFromFile (path, again.completion());
    settle();
    EXPECT_TRUE (again.ok) << again.message;

    // The first load wrote 14 lines, so the second one's log starts at index 14: second[0] is its
    // request and second[1] the cache hit.
    const auto second = logFrom (texts.size());
    ASSERT_GE (second.size(), 2);
    EXPECT_EQ (second[1], "[0a] Cached description hit ('FixSynth') - binary scan skipped");
    EXPECT_FALSE (second.joinIntoString ("\n").contains ("[0b]"));
}

TEST_F (SynthHostLoad, APluginThatCrashesOrHangsInItsScanIsSkippedOnceThenScannedAgain)
{
    struct Case { juce::String bundle; const char* variable; juce::String messageStart; };

    // The 6 seconds in the hang message have to agree with the 6000 ms set in SetUp.
    for (const auto& c : { Case { nvtest::fixCrashBundle(), "FIXCRASH_IN", "The plugin crashed while it was being scanned.\n\nFile: " },
                           Case { nvtest::fixHangBundle(), "FIXHANG_IN", "The plugin stopped responding while it was being scanned "
                                                                         "(no answer within 6 seconds).\n\nFile: " } })
    {
        SCOPED_TRACE (c.variable);
        const auto sentinel = SynthHost::getScanSentinelPath (c.bundle);

        {
            // Covers the first two loads only. The child inherits this environment, so the fault
            // is gone for the third load, after the inner scope has closed.
            const ScopedEnv fault (c.variable, "factory");
            Told told;
            host.loadPluginFromFile (c.bundle, told.completion());
            settle();

            // This process survived the child's death; the sentinel marks the scan as crashed.
            EXPECT_EQ (told.calls, 1);
            EXPECT_FALSE (told.ok);
            EXPECT_TRUE (told.message.startsWith (c.messageStart + c.bundle + "\n\n")) << told.message;
            EXPECT_TRUE (sentinel.existsAsFile());
            EXPECT_FALSE (host.isPluginLoaded());
            EXPECT_FALSE (host.loadInProgress);
            EXPECT_EQ (host.scanChildPid.load(), 0);
            // The log stops at the scan's announcement: the line [0c] is written for a scan that
            // survived.
            EXPECT_TRUE (logTexts()[logTexts().size() - 1].startsWith ("[0b] "));

            Told skipped;
            // The sentinel alone refuses this load, without a scan, and is used up by doing so.
            // That is why the third load scans again instead of being skipped for good.
            host.loadPluginFromFile (c.bundle, skipped.completion());
            settle();
            EXPECT_FALSE (skipped.ok);
            EXPECT_TRUE (skipped.message.startsWith ("This plugin crashed while being scanned last time.")) << skipped.message;
            EXPECT_EQ (skipped.message, PluginScanJob::scanSkippedMessage());
            EXPECT_FALSE (sentinel.exists());
            EXPECT_TRUE (logTexts()[logTexts().size() - 1].startsWith ("[0!] Sentinel hit"));
        }

        Told third;
        host.loadPluginFromFile (c.bundle, third.completion());
        settle();
        EXPECT_TRUE (third.ok) << third.message;
        EXPECT_TRUE (host.isPluginLoaded());
        EXPECT_FALSE (sentinel.exists());
        // The next case expects that no plug-in is loaded after its failed scan, so this one has
        // to go.
        host.unloadPlugin();
    }
}

TEST_F (SynthHostLoad, AFileThatGivesNoPluginSaysWhy)
{
    // A library cut short, one that is text, a path that is gone, and a real library that holds
    // no plug-in: each says what happened, not the same "No plugins found".
    nvtest::TempFolder temp;
    const auto truncated = temp.folder().getChildFile ("FixSynth.vst3");
    ASSERT_TRUE (juce::File (nvtest::fixSynthBundle()).copyDirectoryTo (truncated));
    const auto library = truncated.getChildFile ("Contents/x86_64-linux/FixSynth.so");
    // A third of the file is kept, so the library is there and not empty, but its end is missing.
    ASSERT_EQ (::truncate (library.getFullPathName().toRawUTF8(), library.getSize() / 3), 0);

    const auto noPlugin = temp.folder().getChildFile ("Plain.vst3");
    noPlugin.getChildFile ("Contents/x86_64-linux").createDirectory();
    // The maths library loads without trouble but has no plug-in entry points, so this case gets
    // past loading and fails on the contents.
    ASSERT_TRUE (juce::File ("/lib/x86_64-linux-gnu/libm.so.6").copyFileTo (noPlugin.getChildFile ("Contents/x86_64-linux/Plain.so")));

    struct Case { juce::String path; juce::String messageStart; const char* reasonPart; };
    // The first two cases share their opening text; reasonPart tells them apart.
    const Case cases[] = {
        { truncated.getFullPathName(), "The plugin's library could not be loaded: it may be damaged or incomplete.\n\nFile: ", "the library is cut short" },
        { nvtest::notAPluginBundle(), "The plugin's library could not be loaded: it may be damaged or incomplete.\n\nFile: ", "NotAPlugin.so: " },
        { temp.folder().getChildFile ("Gone.vst3").getFullPathName(), "The plugin file is missing.\n\nFile: ", "moved, renamed or uninstalled" },
        { noPlugin.getFullPathName(), "No plugins found in the selected file.\n\nFile: ", "supports VST3 on Linux" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        Told told;
        host.loadPluginFromFile (c.path, told.completion());
        settle();

        EXPECT_EQ (told.calls, 1);
        EXPECT_FALSE (told.ok);
        EXPECT_TRUE (told.message.startsWith (c.messageStart + c.path + "\n\n")) << told.message;
        EXPECT_TRUE (told.message.contains (c.reasonPart)) << told.message;
        // A scan that comes back with a reason is not a crash. If the sentinel stayed, the next
        // load of this file would be refused with a message about a crash that did not happen.
        EXPECT_FALSE (SynthHost::getScanSentinelPath (c.path).exists());
        EXPECT_FALSE (host.loadInProgress);
    }
}

TEST_F (SynthHostLoad, ANewerLoadOrAnUnloadSupersedesOneUnderWay)
{
    // A then B while A is still scanning: only B is inserted and told; A's scan still caches.
    Told a, b;
    host.loadPluginFromFile (nvtest::fixSynthBundle(), a.completion());
    // Started before settle(), so the first load has not been delivered yet when this one takes
    // its place.
    host.loadPluginFromFile (nvtest::fixSynth6Bundle(), b.completion());
    settle();

    EXPECT_EQ (a.calls, 0);
    EXPECT_EQ (b.calls, 1);
    EXPECT_TRUE (b.ok) << b.message;
    EXPECT_EQ (host.getPluginName(), "FixSynth6");
    EXPECT_TRUE (SynthHost::getDescriptionCachePath (nvtest::fixSynthBundle()).existsAsFile());
    EXPECT_EQ (host.recentPaths, juce::StringArray (nvtest::fixSynth6Bundle()));

    // Unloaded while scanning: nothing inserted, no one told.
    Told unloaded;
    // This bundle has not been loaded in this test, so it has no cached description and the unload
    // arrives with the scan still to be finished. The same unload also removes FixSynth6, which
    // was playing until now.
    host.loadPluginFromFile (nvtest::fixVitalBundle(), unloaded.completion());
    host.unloadPlugin();
    settle();
    EXPECT_EQ (unloaded.calls, 0);
    EXPECT_FALSE (host.loadInProgress);
    EXPECT_FALSE (host.isPluginLoaded());

    // Unloaded while the instance is being created: the load takes its marker with it.
    Told created;
    const auto description = nvtest::describeBundle (host, nvtest::fixSynthBundle());
    // Enters at the creation step, past request and scan. The counter is raised by hand as a new
    // load would raise it, so that this load counts as the latest one until the unload.
    const auto generation = ++host.loadGeneration;
    host.beginPluginLoad (description, generation, created.completion());
    EXPECT_TRUE (SynthHost::getDeadmanFilePath().existsAsFile());
    host.unloadPlugin();
    settle();
    EXPECT_EQ (created.calls, 0);
    EXPECT_FALSE (SynthHost::getDeadmanFilePath().exists());
    EXPECT_FALSE (host.isPluginLoaded());
}

TEST_F (SynthHostLoad, TheRecentListKeepsTenPathsEachOnce)
{
    // The numbers run 0 to 10 and then 0 again. With ten kept, the list after i = 10 is /p/10 down
    // to /p/1, /p/0 having fallen off the end; i = 11 puts /p/0 in front and pushes /p/1 out.
    for (int i = 0; i < 12; ++i)
        host.addRecentPath ("/p/" + juce::String (i % 11));

    EXPECT_EQ (host.recentPaths.size(), SynthHost::kMaxRecentPaths);
    EXPECT_EQ (host.recentPaths[0], "/p/0");
    EXPECT_EQ (host.recentPaths[1], "/p/10");
    // The search starts at index 1, past the entry just checked at the front.
    EXPECT_EQ (host.recentPaths.indexOf ("/p/0", false, 1), -1);
}

TEST_F (SynthHostLoad, TheMpeSwitchOfTheNamedInstrumentIsTurnedOnInMpeModeOnly)
{
    const auto path = nvtest::fixVitalBundle();
    std::atomic<int> outputMode { 0 };
    host.outputModeSource = &outputMode;

    struct Case { int mode; bool restoring; float expected; };

    // Mode 0 is the one that turns the switch on. While a state is being restored it stays off
    // even in mode 0, so the insertion does not decide over the saved setting.
    for (const auto& c : { Case { 0, false, 1.0f }, Case { 1, false, 0.0f }, Case { 0, true, 0.0f } })
    {
        SCOPED_TRACE (juce::String (c.mode) + (c.restoring ? " restoring" : ""));
        outputMode = c.mode;
        const auto description = nvtest::describeBundle (host, path);
        // Good for one insertion: insertCreatedInstance clears it, as checked below, so each case
        // sets it anew.
        host.restoringFromState = c.restoring;
        ASSERT_TRUE (host.insertCreatedInstance (description, nvtest::createFromBundle (host, description)));

        auto* mpe = nvtest::findParameterNamed (*host.getHostedInstance(), "MPE Enable");
        ASSERT_NE (mpe, nullptr);
        EXPECT_EQ (mpe->getValue(), c.expected);
        EXPECT_FALSE (host.restoringFromState);
        host.unloadPlugin();
    }

    // The host belongs to the fixture and outlives outputMode, which is a local, so the pointer
    // has to go before the test returns.
    host.outputModeSource = nullptr;
}

TEST_F (SynthHostLoad, AHostThatGoesKillsItsScanChildAndTellsNoOne)
{
    // With a time-out far beyond the test's own, only the destructor can end the hung child.
    PluginScanJob::scanTimeoutMs = 24 * 60 * 60 * 1000;
    const ScopedEnv hang ("FIXHANG_IN", "factory");
    auto doomed = std::make_unique<SynthHost>();
    Told told;
    doomed->loadPluginFromFile (nvtest::fixHangBundle(), told.completion());

    // Until the id is set there may be no child yet, and destroying the host would then prove
    // nothing about killing one.
    while (doomed->scanChildPid.load() == 0)
        std::this_thread::yield();

    // Copied out now, because the field goes with the host.
    const int child = doomed->scanChildPid.load();
    doomed.reset();
    // Gives a step still queued by the dead host its chance to run, so that a late call to the
    // completion would show in told.calls.
    nvtest::dispatchPendingMessages();

    EXPECT_FALSE (ProcessIds::isAlive (child));
    EXPECT_EQ (told.calls, 0);
}

// The variable that makes this fixture crash with "factory" makes it only talk with "chatter", so
// here the scan has to find its answer behind the noise and the load has to end well.
TEST_F (SynthHostLoad, APluginThatPrintsWhileItLoadsStillLoads)
{
    // A log line and a million nested elements on the scan child's standard output, as a
    // talkative library might print them, before the answer.
    const ScopedEnv chatter ("FIXCRASH_IN", "chatter");
    Told told;
    host.loadPluginFromFile (nvtest::fixCrashBundle(), told.completion());
    settle();

    EXPECT_TRUE (told.ok) << told.message;
    EXPECT_TRUE (host.isPluginLoaded());
}
