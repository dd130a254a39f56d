/*
 * Saves a hosted synth to XML from one host, restores it into another and compares the two
 * documents as text. A restore only starts the work: the instance creation is posted as a message,
 * so a test calls settle() before it looks at the result. A marker file on disk, whose writer is
 * alive or gone, decides whether a restore is refused. When a restore yields no instance, getState
 * gives back the element the host was handed, until a later load or unload replaces it.
 */
#include "hosting/SynthHost.h"

#include "support/FakePluginInstance.h"
#include "support/HostedInstances.h"
#include "support/MessageQueue.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A process id no process has: the writer of a marker that died. */
constexpr int kGoneProcess = 99999999;

// `host` makes the saved document and `fresh` receives it, so nothing a restore shows can be left
// over from the saving side.
class SynthHostState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so the bodies use the bundle
        // path without checking it.
        if (nvtest::fixSynthBundle().isEmpty())
            GTEST_SKIP() << "this build makes no fixture bundles";

        host.prepareToPlay (48000.0, 512);
        fresh.prepareToPlay (48000.0, 512);
    }

    /** Delivers every posted step, the instance creations among them. */
    static void settle()
    {
        // Delivering one message can post another, hence the rounds until one delivers nothing.
        // The cap of 100 ends the loop if messages keep coming.
        for (int round = 0; round < 100 && nvtest::dispatchPendingMessages() > 0; ++round)
        {
        }
    }

    /** The host with FixSynth loaded from its bundle and three recent paths. */
    std::unique_ptr<juce::XmlElement> savedWithFixSynth()
    {
        // EXPECT rather than ASSERT: gtest's ASSERT macros return void, and this function returns
        // a value.
        EXPECT_TRUE (nvtest::insertBundle (host, nvtest::fixSynthBundle()));
        host.recentPaths = juce::StringArray { "/a/One.vst3", "/b/Two.vst3", "/c/Three.vst3" };

        if (auto* cutoff = nvtest::findParameterNamed (*host.getHostedInstance(), "Cutoff"))
            cutoff->setValueNotifyingHost (0.25f);

        return host.getState();
    }

    static void writeMarker (const juce::String& name, const juce::String& path, int writer)
    {
        // replaceWithText creates no missing folders, so the marker's folder has to exist first.
        SynthHost::getDeadmanFilePath().getParentDirectory().createDirectory();
        // Four lines separated by CRLF: name, path, time and the writer's process id, with no line
        // end after the id.
        SynthHost::getDeadmanFilePath().replaceWithText (name + "\r\n" + path + "\r\n2026-12-14T23:00:00.000Z\r\n" + juce::String (writer));
    }

    static bool logHas (const juce::String& text)
    {
        return SynthHost::getBreadcrumbLogPath().loadFileAsString().contains (text);
    }

    // Declared ahead of the hosts, so it is constructed before them and destroyed after them.
    nvtest::TempUserFolder home;
    SynthHost host, fresh;
};
} // namespace

TEST_F (SynthHostState, ASavedSynthComesBackWithTheSameStateAndRecentPaths)
{
    const auto saved = savedWithFixSynth();
    ASSERT_NE (saved, nullptr);

    auto* plugin = saved->getChildElement (0);
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->hasTagName ("PLUGIN"));
    EXPECT_EQ (saved->getStringAttribute ("filePath"), nvtest::fixSynthBundle());
    ASSERT_NE (saved->getChildByName ("PluginState"), nullptr);

    juce::MemoryBlock expected;
    host.getHostedInstance()->getStateInformation (expected);
    ASSERT_FALSE (expected.isEmpty());
    EXPECT_EQ (saved->getChildByName ("PluginState")->getAllSubText(), expected.toBase64Encoding());
    // JUCE's base64 form starts with the byte count and a dot: a 10-byte state begins with "10.".
    EXPECT_TRUE (saved->getChildByName ("PluginState")->getAllSubText().startsWith (juce::String ((int) expected.getSize()) + "."));
    EXPECT_TRUE (saved->getChildElement (saved->getNumChildElements() - 1)->hasTagName ("RecentPaths"));

    fresh.restoreState (*saved);
    // Still true because the creation has only been posted; settle() delivers it.
    EXPECT_TRUE (fresh.loadInProgress);
    settle();

    EXPECT_TRUE (fresh.isPluginLoaded());
    EXPECT_FALSE (fresh.loadInProgress);
    EXPECT_EQ (fresh.loadCompletions.load(), 1);
    EXPECT_EQ (fresh.recentPaths, host.recentPaths);
    // Comparing text covers attributes, child order and state bytes at once, so any value that
    // differs from host to host would fail here.
    EXPECT_EQ (fresh.getState()->toString(), saved->toString());
}

TEST_F (SynthHostState, DocumentCases)
{
    // No instance: only the recent paths, no dump.
    host.recentPaths = juce::StringArray { "/x.vst3" };
    const auto empty = host.getState();
    EXPECT_EQ (empty->getNumChildElements(), 1);
    EXPECT_FALSE (empty->hasAttribute ("filePath"));
    const auto dump = home.home().getChildFile ("dump.bin");
    EXPECT_FALSE (host.writePluginStateToFile (dump));
    EXPECT_FALSE (dump.exists());

    // An instance with an empty state writes no "PluginState" and no dump.
    ASSERT_TRUE (nvtest::insertInstance (host, std::make_unique<nvtest::FakePluginInstance>(), "Fake", "/fake.vst3"));
    EXPECT_EQ (host.getState()->getChildByName ("PluginState"), nullptr);
    EXPECT_NE (host.getState()->getChildByName ("PLUGIN"), nullptr);
    EXPECT_FALSE (host.writePluginStateToFile (dump));
    EXPECT_FALSE (dump.exists());
    host.unloadPlugin();

    // The dump holds the instance's own bytes.
    const auto saved = savedWithFixSynth();
    EXPECT_TRUE (host.writePluginStateToFile (dump));
    juce::MemoryBlock expected, written;
    host.getHostedInstance()->getStateInformation (expected);
    dump.loadFileAsData (written);
    EXPECT_EQ (written, expected);

    // "filePath" wins over the description's own file.
    auto moved = std::make_unique<juce::XmlElement> (*saved);
    // Only the description is changed; the root's "filePath" still names the real bundle, so the
    // load can succeed.
    moved->getChildByName ("PLUGIN")->setAttribute ("file", "/nowhere/FixSynth.vst3");
    fresh.restoreState (*moved);
    settle();
    EXPECT_TRUE (fresh.isPluginLoaded());

    // A document without a description unloads.
    fresh.restoreState (juce::XmlElement ("HostedPlugin"));
    // Checked without settle(): the unload is complete when restoreState returns.
    EXPECT_FALSE (fresh.isPluginLoaded());
    EXPECT_EQ (fresh.getState()->getNumChildElements(), 1);

    // Another tag changes nothing.
    host.restoreState (juce::XmlElement ("Other"));
    EXPECT_TRUE (host.isPluginLoaded());
}

TEST_F (SynthHostState, ARestoreTheMarkerRefusesKeepsTheSketchsSynthUntilTheNextRestore)
{
    const auto saved = savedWithFixSynth();
    host.unloadPlugin();

    // A load under way in a live process (this one) refuses nothing.
    writeMarker ("FixSynth", nvtest::fixSynthBundle(), ::getpid());
    fresh.restoreState (*saved);
    settle();
    EXPECT_TRUE (fresh.isPluginLoaded());
    // The next case expects no instance, so the one just loaded has to go first.
    fresh.unloadPlugin();

    // A marker whose writer died with this plug-in refuses once; the element is saved unchanged.
    writeMarker ("FixSynth", "/elsewhere.vst3", kGoneProcess);
    // The path differs from the saved one and only the name matches, which is enough to refuse.
    fresh.restoreState (*saved);
    settle();
    EXPECT_FALSE (fresh.isPluginLoaded());
    EXPECT_FALSE (fresh.loadInProgress);
    EXPECT_FALSE (SynthHost::getDeadmanFilePath().exists());
    EXPECT_TRUE (logHas ("RESTORE REFUSED: 'FixSynth' crashed the process during its previous load - auto-reload skipped "
                         "to break the crash loop. Load it manually to retry."));
    // Nothing is loaded, yet getState returns the description and state of the refused document.
    EXPECT_EQ (fresh.getState()->toString(), saved->toString());

    // The next restore loads it.
    fresh.restoreState (*saved);
    settle();
    EXPECT_TRUE (fresh.isPluginLoaded());
    EXPECT_EQ (fresh.getState()->toString(), saved->toString());

    // A marker of another plug-in is consumed and the restore goes on.
    fresh.unloadPlugin();
    writeMarker ("Other", "/other.vst3", kGoneProcess);
    fresh.restoreState (*saved);
    settle();
    EXPECT_TRUE (fresh.isPluginLoaded());
    EXPECT_FALSE (SynthHost::getDeadmanFilePath().exists());
}

TEST_F (SynthHostState, AFailedRestoreKeepsTheElementUntilTheUserLoadsOrUnloads)
{
    const auto saved = savedWithFixSynth();

    struct Case { const char* what; juce::String filePath; };
    const auto fifo = home.home().getChildFile ("pipe.vst3");
    // Opening a pipe for reading blocks until a writer appears, so a load that opened this one
    // would hang the test.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& c : { Case { "file gone", "/gone/FixSynth.vst3" }, Case { "named pipe", fifo.getFullPathName() } })
    {
        SCOPED_TRACE (c.what);
        auto element = std::make_unique<juce::XmlElement> (*saved);
        element->setAttribute ("filePath", c.filePath);

        fresh.restoreState (*element);
        settle();
        EXPECT_FALSE (fresh.isPluginLoaded());
        EXPECT_FALSE (fresh.loadInProgress);
        // The spoiled path itself must come back, so the comparison is with the changed copy. The
        // second case also shows that a new restore replaces the element kept from the first.
        EXPECT_EQ (fresh.getState()->toString(), element->toString());
    }

    // No instance is loaded here; the call drops the kept element.
    fresh.unloadPlugin();
    EXPECT_EQ (fresh.getState()->getChildByName ("PLUGIN"), nullptr);
}

TEST_F (SynthHostState, AManualLoadBeforeTheRestoresInstanceWins)
{
    const auto saved = savedWithFixSynth();
    int told = 0;

    fresh.restoreState (*saved);
    // Success adds 1 and failure 100, so a total of 1 means one success and no failure; one of
    // each would give 101.
    fresh.loadPluginFromFile (nvtest::fixSynth6Bundle(), [&told] (bool ok, const juce::String&) { told += ok ? 1 : 100; });

    // The manual load scans in the child; its start is posted once the scan ends.
    for (int round = 0; round < 100 && (fresh.loadInProgress || round == 0); ++round)
    {
        std::vector<std::thread> threads;

        {
            // Swap under the lock and join outside it, so that a scan thread needing the mutex can
            // still finish.
            const std::lock_guard<std::mutex> lock (fresh.scanThreadsMutex);
            threads.swap (fresh.scanThreads);
        }

        // Joining first means that whatever a scan posts at its end is queued before settle()
        // runs.
        for (auto& thread : threads)
            thread.join();

        settle();
    }

    EXPECT_EQ (told, 1);
    EXPECT_EQ (fresh.getPluginName(), "FixSynth6");
    // The restore's overtaken creation adds no completion of its own.
    EXPECT_EQ (fresh.loadCompletions.load(), 1);
    EXPECT_EQ (fresh.getState()->getChildByName ("PLUGIN")->getStringAttribute ("name"), "FixSynth6");
}
