#include "hosting/SynthHost.h"

#include "hosting/CrlfTextFile.h"
#include "hosting/PluginScanJob.h"
#include "hosting/SynthHostFiles.h"

namespace
{
/** Deletes the in-flight marker only while it still holds what this load wrote: a newer load of
    this or another instance may have replaced it with its own, which must stay. */
void deleteMarkerIfOwn (const juce::File& marker, const juce::String& written)
{
    if (marker.existsAsFile() && marker.getSize() == (juce::int64) written.getNumBytesAsUTF8()
        && marker.loadFileAsString() == written)
        marker.deleteFile();
}
} // namespace

void SynthHost::loadPluginFromFile (const juce::String& path, LoadCompletion onComplete, const juce::String& pluginClass)
{
    const auto generation = ++loadGeneration;
    restoringFromState = false;
    appendBreadcrumb ("[0] Load-from-file requested: " + path);
    loadInProgress = true;

    if (auto cached = readCachedDescriptions (path); ! cached.empty())
    {
        appendBreadcrumb ("[0a] Cached description hit ('" + cached.front().name + "') - binary scan skipped");
        PluginScanJob::postIfCurrent (this, aliveToken, generation, [this, cached, pluginClass, onComplete, path, generation]
                                      { PluginScanJob::startLoadOfClass (*this, cached, pluginClass, generation, path, onComplete); });
        return;
    }

    auto job = std::make_unique<PluginScanJob>();
    job->host = this;
    job->aliveToken = aliveToken;
    job->path = path;
    job->pluginClass = pluginClass;
    job->formatManager = &formatManager;
    job->onComplete = std::move (onComplete);
    job->completionPath = path;
    job->generation = generation;

    const std::lock_guard<std::mutex> lock (scanThreadsMutex);
    scanThreads.emplace_back ([job = std::move (job)] { job->run(); });
}

void SynthHost::beginPluginLoad (const juce::PluginDescription& description, std::uint64_t generation, LoadCompletion done)
{
    if (! *aliveToken || generation != loadGeneration.load())
        return;

    // A load the user asked for replaces the sketch's unrestored synth; a restore keeps it until
    // its instrument is back.
    if (! restoringFromState)
    {
        const juce::ScopedLock lock (graph.getCallbackLock());
        keptHostedPlugin.reset();
        keptUntilRendered = false;
    }

    const auto marker = getDeadmanFilePath();
    const auto written = SynthHostFiles::deadmanText (description, juce::Time::getCurrentTime());
    marker.getParentDirectory().createDirectory();
    replaceFileWithCrlfText (marker, written);

    // Every end of this load, a superseded one's too, takes its own marker away first; only a
    // current one goes on to the completion.
    LoadCompletion inFlightClear = [this, alive = aliveToken, generation, marker, written, done = std::move (done)]
                                   (bool ok, const juce::String& message)
    {
        deleteMarkerIfOwn (marker, written);

        if (*alive && generation == loadGeneration.load() && done)
            done (ok, message);
    };

    removePluginNode();
    appendBreadcrumb ("========== Loading plugin: '" + description.name + "' ==========");

    formatManager.createPluginInstanceAsync (description, sampleRate, blockSize,
        [this, alive = aliveToken, description, generation, inFlightClear]
        (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
    {
        if (! *alive)
        {
            instance.reset();
            inFlightClear (false, {});
            return;
        }

        onPluginInstanceCreated (std::move (instance), error, description, generation, inFlightClear);
    });
}

void SynthHost::onPluginInstanceCreated (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error,
                                         const juce::PluginDescription& description, std::uint64_t generation,
                                         LoadCompletion done)
{
    if (! *aliveToken || generation != loadGeneration.load())
    {
        // Superseded: the instance goes, and so does the marker this load wrote; the clear tells
        // no one of a stale load.
        instance.reset();

        if (done)
            done (false, {});

        return;
    }

    if (instance == nullptr)
    {
        restoringFromState = false;
        appendBreadcrumb ("  [FAIL] createPluginInstanceAsync returned nullptr: " + error);

        if (done)
            done (false, error);

        return;
    }

    if (insertCreatedInstance (description, std::move (instance)))
    {
        appendBreadcrumb ("  [8a] Calling success callback...");
        ++loadCompletions;

        if (done)
            done (true, {});

        appendBreadcrumb ("  [8c] Success callback returned OK");
        return;
    }

    if (done)
        done (false, "Plugin crashed during initialization. Check " + getBreadcrumbLogPath().getFullPathName() + " for details.");
}
