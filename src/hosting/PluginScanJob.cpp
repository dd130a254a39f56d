/*
 * Runs the scan of a plug-in file on a worker thread and brings its outcome back to the host on
 * the message thread. run() guards the attempt with a sentinel file, has the file described by a
 * child process, then posts either startLoadOfClass() or a failure step through postIfCurrent(). A
 * found class goes on to startLoad(), which hands it to the host's load pipeline. The alive token
 * and the load generation are shared by these steps and decide whether a late result still counts.
 */
#include "hosting/PluginScanJob.h"

#include "platform/ScanChild.h"

void PluginScanJob::postIfCurrent (SynthHost* host, std::shared_ptr<bool> alive, std::uint64_t generation,
                                   std::function<void()> step)
{
    // A step of a load that a newer load, a restore or an unload superseded does nothing at all.
    juce::MessageManager::callAsync ([host, alive = std::move (alive), generation, step = std::move (step)]
    {
        // Checked when the step runs, not when it is posted: a step posted for generation 4 is
        // dropped once the host has moved on to 5. The token comes first because the host pointer
        // may be read only while the host lives.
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
        // The pipeline finishes later, so the load may have been superseded by then; clearing
        // loadInProgress here would end the newer load's state.
        if (! *alive || owner->loadGeneration.load() != generation)
            return;

        owner->loadInProgress = false;

        if (ok)
            owner->addRecentPath (path);

        if (onComplete)
            onComplete (ok, message);
    });
}

juce::String PluginScanJob::scanSkippedMessage()
{
    return "This plugin crashed while being scanned last time.\n\nThe scan was skipped to protect your session. "
           "Loading it again will retry once - if it keeps crashing, the plugin may need an update from its manufacturer.";
}

void PluginScanJob::startLoadOfClass (SynthHost& host, const std::vector<juce::PluginDescription>& descriptions,
                                      const juce::String& pluginClass, std::uint64_t generation, const juce::String& path,
                                      SynthHost::LoadCompletion onComplete)
{
    if (const auto* description = PluginDescriber::pickClass (descriptions, pluginClass, true))
    {
        startLoad (host, *description, generation, path, std::move (onComplete));
        return;
    }

    // No pipeline was started, so nothing else would end this load.
    host.loadInProgress = false;

    if (onComplete)
        onComplete (false, PluginDescriber::classMissingMessage (path));
}

void PluginScanJob::run()
{
    if (! *aliveToken)
        return;

    const auto sentinel = SynthHost::getScanSentinelPath (path);

    if (sentinel.existsAsFile())
    {
        // Deleted before giving up, so only this one attempt is skipped and the next load scans
        // again.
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

    // Written before the scan starts, so that it is still on disk if the process dies during it.
    sentinel.getParentDirectory().createDirectory();
    sentinel.create();

    // Held until run() returns, so scans that share this host take turns.
    const std::lock_guard<std::mutex> scanLock (host->fileScanMutex);
    SynthHost::appendBreadcrumb ("[0b] No cached description - scanning binary OUT-OF-PROCESS (guarded): " + path);

    const auto timeoutMs = scanTimeoutMs.load();
    const auto described = PluginDescriber::describe (path, timeoutMs, host->scanChildPid);

    // A child that died or hung ends the attempt as a crash of the host would have: the sentinel
    // stays, so the next load of this file skips the scan once.
    const bool survived = described.status != PluginDescriber::Status::crashed
                       && described.status != PluginDescriber::Status::timedOut;

    // A scan that ended normally but found nothing also counts as survived and clears the
    // sentinel.
    if (survived)
    {
        SynthHost::appendBreadcrumb ("[0c] Binary scan survived - " + juce::String ((int) described.descriptions.size()) + " description(s)");
        sentinel.deleteFile();
    }

    if (! described.descriptions.empty())
    {
        if (*aliveToken)
            postIfCurrent (host, aliveToken, generation,
                           [host = host, descriptions = described.descriptions, pluginClass = pluginClass, onComplete = onComplete,
                            path = completionPath, generation = generation]
                           { startLoadOfClass (*host, descriptions, pluginClass, generation, path, onComplete); });

        return;
    }

    // The message is built here on the scan thread, and the step carries only the finished text.
    postIfCurrent (host, aliveToken, generation,
                   [host = host, onComplete = onComplete, message = PluginDescriber::failureMessage (described, path, timeoutMs)]
    {
        host->loadInProgress = false;

        if (onComplete)
            onComplete (false, message);
    });
}
