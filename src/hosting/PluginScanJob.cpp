#include "hosting/PluginScanJob.h"

#include "platform/ScanChild.h"

namespace
{
juce::String bullet()
{
    return juce::String::charToString ((juce::juce_wchar) 0x2022);
}
} // namespace

void PluginScanJob::postIfCurrent (SynthHost* host, std::shared_ptr<bool> alive, std::uint64_t generation,
                                   std::function<void()> step)
{
    // A step of a load that a newer load, a restore or an unload superseded does nothing at all.
    juce::MessageManager::callAsync ([host, alive = std::move (alive), generation, step = std::move (step)]
    {
        if (*alive && host->loadGeneration.load() == generation)
            step();
    });
}

void PluginScanJob::startLoad (SynthHost& host, const juce::PluginDescription& description, std::uint64_t generation,
                               const juce::String& path, SynthHost::LoadCompletion onComplete)
{
    auto* owner = &host;
    host.beginPluginLoad (description, generation,
                          [owner, alive = host.aliveToken, onComplete = std::move (onComplete), path, generation]
                          (bool ok, const juce::String& message)
    {
        if (! *alive || owner->loadGeneration.load() != generation)
            return;

        owner->loadInProgress = false;

        if (ok)
            owner->addRecentPath (path);

        if (onComplete)
            onComplete (ok, message);
    });
}

juce::String PluginScanJob::nothingFoundMessage (const juce::String& path)
{
    return "No plugins found in the selected file.\n\nFile: " + path + "\n\nPossible causes:\n"
         + bullet() + " The file may be corrupted or incomplete\n"
         + bullet() + " It may be an AU/AAX plugin (Norvalento supports VST3 on Linux)\n"
         + bullet() + " Try re-downloading the plugin from the manufacturer\n\n"
                      "If the plugin works in your DAW, try:\n"
                      "  Settings > Add scan path > browse to the folder containing the .vst3";
}

juce::String PluginScanJob::scanSkippedMessage()
{
    return "This plugin crashed while being scanned last time.\n\nThe scan was skipped to protect your session. "
           "Loading it again will retry once - if it keeps crashing, the plugin may need an update from its manufacturer.";
}

juce::OwnedArray<juce::PluginDescription> PluginScanJob::parseChildOutput (const juce::String& output)
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (const auto root = juce::XmlDocument::parse (output))
    {
        for (auto* child : root->getChildIterator())
        {
            auto description = std::make_unique<juce::PluginDescription>();

            if (description->loadFromXml (*child))
                found.add (description.release());
        }
    }

    return found;
}

void PluginScanJob::run()
{
    if (! *aliveToken)
        return;

    const auto sentinel = SynthHost::getScanSentinelPath (path);

    if (sentinel.existsAsFile())
    {
        sentinel.deleteFile();
        SynthHost::appendBreadcrumb ("[0!] Sentinel hit - the previous scan of this plugin crashed the host; skipping this attempt: " + path);
        postIfCurrent (host, aliveToken, generation, [host = host, onComplete = onComplete]
        {
            host->loadInProgress = false;

            if (onComplete)
                onComplete (false, scanSkippedMessage());
        });
        return;
    }

    sentinel.getParentDirectory().createDirectory();
    sentinel.create();

    const std::lock_guard<std::mutex> scanLock (host->fileScanMutex);
    SynthHost::appendBreadcrumb ("[0b] No cached description - scanning binary OUT-OF-PROCESS (guarded): " + path);

    const auto result = ScanChild::run (ScanChild::helperExecutable(), path, scanTimeoutMs.load(), host->scanChildPid);
    juce::OwnedArray<juce::PluginDescription> found;

    // A child that died or hung ends the attempt as a crash of the host would have: the sentinel
    // stays, so the next load of this file skips the scan once.
    const bool survived = result.outcome != ScanChild::Outcome::crashed;

    if (survived)
    {
        found = parseChildOutput (result.output);
        SynthHost::appendBreadcrumb ("[0c] Binary scan survived - " + juce::String (found.size()) + " description(s)");
        sentinel.deleteFile();
    }

    if (! found.isEmpty())
    {
        auto description = std::make_shared<juce::PluginDescription> (*found.getFirst());

        if (*aliveToken)
        {
            // Cached even when superseded: the next load of this file skips the scan.
            SynthHost::writeCachedDescription (path, *description);
            postIfCurrent (host, aliveToken, generation,
                           [host = host, description, onComplete = onComplete, path = completionPath, generation = generation]
                           { startLoad (*host, *description, generation, path, onComplete); });
        }

        return;
    }

    postIfCurrent (host, aliveToken, generation, [host = host, onComplete = onComplete, message = nothingFoundMessage (path)]
    {
        host->loadInProgress = false;

        if (onComplete)
            onComplete (false, message);
    });
}
