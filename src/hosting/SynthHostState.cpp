#include "hosting/SynthHost.h"

#include "hosting/PluginScanJob.h"
#include "io/SafeFileWrite.h"
#include "platform/CutShortLibrary.h"
#include "platform/ProcessIds.h"
#include "platform/RegularFile.h"

namespace
{
constexpr juce::int64 kMaxMarkerBytes = 64 * 1024;

/** The instance's own state; empty without one. The caller holds the graph's callback lock, which
    keeps the node in place; the audio thread goes on rendering, as a host's save does. */
juce::MemoryBlock readInstanceState (const SynthHost& host)
{
    juce::MemoryBlock state;

    if (auto* instance = host.getHostedInstance())
        instance->getStateInformation (state);

    return state;
}

/** A plug-in path the restore may hand to the format manager: a missing one fails as a gone file
    does; a named pipe or a device would block the message thread on its first read. */
bool isLoadablePath (const juce::File& file)
{
    return ! file.exists() || file.isDirectory() || RegularFile::isRegular (file);
}

/** The crash-loop check. A marker written by a process still running belongs to a load under way
    (another instance's, maybe in this very process) and is left alone; one whose writer is gone
    is consumed, and refuses when it names this plug-in. */
bool markerRefuses (const juce::File& marker, const juce::PluginDescription& description)
{
    if (! marker.existsAsFile())
        return false;

    juce::MemoryBlock bytes;
    RegularFile::load (marker, bytes, kMaxMarkerBytes);
    const auto lines = juce::StringArray::fromLines (bytes.toString());

    if (lines.size() >= 4 && ProcessIds::isAlive (lines[3].getIntValue()))
        return false;

    marker.deleteFile();
    return lines.size() >= 2 && (lines[0] == description.name || lines[1] == description.fileOrIdentifier);
}
} // namespace

//==================================================================================================
std::unique_ptr<juce::XmlElement> SynthHost::getState()
{
    // Under the callback lock only: the audio keeps playing while the instance is asked for its
    // state, so an autosave never silences the synth.
    const juce::ScopedLock lock (graph.getCallbackLock());

    if (keptUntilRendered && renderedSinceInsert.load())
    {
        keptHostedPlugin.reset();
        keptUntilRendered = false;
    }

    if (keptHostedPlugin != nullptr)
        return std::make_unique<juce::XmlElement> (*keptHostedPlugin);

    auto element = std::make_unique<juce::XmlElement> ("HostedPlugin");

    if (pluginNode != nullptr)
    {
        if (auto description = currentDescription.createXml())
            element->addChildElement (description.release());

        const auto state = readInstanceState (*this);

        if (! state.isEmpty())
            element->createNewChildElement ("PluginState")->addTextElement (state.toBase64Encoding());

        if (currentFilePath.isNotEmpty())
            element->setAttribute ("filePath", currentFilePath);
    }

    if (! recentPaths.isEmpty())
    {
        auto* paths = element->createNewChildElement ("RecentPaths");

        for (const auto& path : recentPaths)
            paths->createNewChildElement ("Path")->addTextElement (path);
    }

    return element;
}

void SynthHost::restoreState (const juce::XmlElement& hostedPlugin)
{
    if (! hostedPlugin.hasTagName ("HostedPlugin"))
        return;

    if (auto* paths = hostedPlugin.getChildByName ("RecentPaths"))
    {
        recentPaths.clear();

        for (auto* path : paths->getChildIterator())
        {
            const auto text = path->getAllSubText().trim();

            if (text.isNotEmpty())
                recentPaths.add (text);
        }
    }

    const auto filePath = hostedPlugin.getStringAttribute ("filePath");
    auto* pluginElement = hostedPlugin.getChildByName ("plugin");

    if (pluginElement == nullptr)
        pluginElement = hostedPlugin.getChildByName ("PLUGIN");

    if (pluginElement == nullptr)
    {
        unloadPlugin();
        return;
    }

    juce::PluginDescription description;

    if (! description.loadFromXml (*pluginElement))
        return;

    if (filePath.isNotEmpty())
        description.fileOrIdentifier = filePath;

    // From here on the sketch's synth is kept as it came, whatever happens to its load, until the
    // user loads, unloads or switches one.
    auto element = std::make_shared<juce::XmlElement> (hostedPlugin);

    {
        const juce::ScopedLock lock (graph.getCallbackLock());
        keptHostedPlugin = std::make_unique<juce::XmlElement> (hostedPlugin);
    }

    if (juce::File::isAbsolutePath (description.fileOrIdentifier))
    {
        const juce::File pluginFile (description.fileOrIdentifier);

        if (! pluginFile.exists())
        {
            noteRestoreProblem (SynthRestoreNotice::Kind::missing, description, {});
            return;
        }

        if (! isLoadablePath (pluginFile))
        {
            noteRestoreProblem (SynthRestoreNotice::Kind::failed, description, "It is not a plug-in file.");
            return;
        }

        // A restore loads in this process without a describing child first: a library cut short
        // would take the whole host down as soon as the loader touched its missing pages.
        if (const auto cut = cutShortLibraryError (pluginLibraryOf (pluginFile)); cut.isNotEmpty())
        {
            noteRestoreProblem (SynthRestoreNotice::Kind::failed, description, cut);
            return;
        }
    }

    if (markerRefuses (getDeadmanFilePath(), description))
    {
        appendBreadcrumb ("RESTORE REFUSED: '" + description.name + "' crashed the process during its previous load - "
                          "auto-reload skipped to break the crash loop. Load it manually to retry.");
        noteRestoreProblem (SynthRestoreNotice::Kind::refused, description, {});
        return;
    }

    auto shared = std::make_shared<juce::PluginDescription> (description);
    const auto generation = ++loadGeneration;
    loadInProgress = true;
    restoringFromState = true;

    PluginScanJob::postIfCurrent (this, aliveToken, generation, [this, shared, element, generation]
    {
        beginPluginLoad (*shared, generation, [this, alive = aliveToken, element, generation, shared] (bool ok, const juce::String& message)
        {
            if (! *alive || generation != loadGeneration.load())
                return;

            if (! ok)
                noteRestoreProblem (SynthRestoreNotice::Kind::failed, *shared, message);

            juce::MemoryBlock state;
            auto* stateElement = element->getChildByName ("PluginState");

            if (ok && stateElement != nullptr && state.fromBase64Encoding (stateElement->getAllSubText()) && ! state.isEmpty())
            {
                // Applying a state is the one change that keeps the instance from rendering.
                pauseAudio();
                graph.suspendProcessing (true);

                {
                    const juce::ScopedLock lock (graph.getCallbackLock());

                    if (generation == loadGeneration.load())
                        if (auto* instance = getHostedInstance())
                            instance->setStateInformation (state.getData(), (int) state.getSize());
                }

                graph.suspendProcessing (false);
                resumeAudio();
            }

            if (generation != loadGeneration.load())
                return;

            loadInProgress = false;

            if (ok)
            {
                const juce::ScopedLock lock (graph.getCallbackLock());
                keptUntilRendered = true;
            }
        });
    });
}

void SynthHost::noteRestoreProblem (SynthRestoreNotice::Kind kind, const juce::PluginDescription& description,
                                    const juce::String& reason)
{
    {
        const juce::ScopedLock lock (graph.getCallbackLock());
        restoreNotice = { kind, description.name, description.fileOrIdentifier, reason };
    }

    ++restoreNoticeSerial;
}

SynthRestoreNotice SynthHost::getRestoreNotice() const
{
    const juce::ScopedLock lock (graph.getCallbackLock());
    return restoreNotice;
}

bool SynthHost::writePluginStateToFile (const juce::File& file)
{
    juce::MemoryBlock state;

    {
        // Read with the audio running, as getState reads it.
        const juce::ScopedLock lock (graph.getCallbackLock());
        state = readInstanceState (*this);
    }

    if (state.isEmpty())
        return false;

    return saveFileSafely (file, state.getData(), state.getSize());
}
