/*
 * Turns a plug-in file into a created instance in asynchronous steps. load() calls describe(),
 * which takes the descriptions from the cache or from a scan child on a detached thread, and
 * chooseClass() picks one of them or gives the reason why not. deliver() brings that answer to the
 * message thread, where load() asks the format manager for the instance. Since the caller's wishes
 * can change between the steps, stillWanted is asked again after each wait.
 */
#include "hosting/SlotPluginLoad.h"

#include "hosting/PluginDescriber.h"
#include "hosting/PluginScanJob.h"
#include "hosting/SynthHost.h"

#include <thread>

namespace SlotPluginLoad
{
namespace
{
// Asks the formats about the path alone, so an unsuitable file is turned down before the cache is
// read or a child started.
bool anyFormatMightHold (const juce::String& path, juce::AudioPluginFormatManager& formats)
{
    for (auto* format : formats.getFormats())
        if (format->fileMightContainThisPluginType (path))
            return true;

    return false;
}

// The description travels in a shared_ptr because callAsync takes a copyable function, which a
// captured unique_ptr would prevent; the receiver gets a copy of its own. Posting even an answer
// known at once means the callback never runs inside describe().
void deliver (std::shared_ptr<Described> then, std::shared_ptr<juce::PluginDescription> description, const juce::String& whyNot)
{
    juce::MessageManager::callAsync ([then = std::move (then), description = std::move (description), whyNot]
    {
        (*then) (description != nullptr ? std::make_unique<juce::PluginDescription> (*description) : nullptr, whyNot);
    });
}

/** The class to load from what the file holds, or null with the reason. */
std::shared_ptr<juce::PluginDescription> chooseClass (const PluginDescriber::Described& described, const juce::String& path,
                                                      const juce::String& pluginClass, juce::String& whyNot)
{
    if (described.descriptions.empty())
    {
        whyNot = described.status == PluginDescriber::Status::nothingFound
                     ? nothingFoundMessage (path)
                     : PluginDescriber::failureMessage (described, path, PluginScanJob::scanTimeoutMs.load());
        return nullptr;
    }

    // Copied, since the chosen entry belongs to the caller's local list and the answer is
    // delivered after that list is gone.
    if (const auto* chosen = PluginDescriber::pickClass (described.descriptions, pluginClass, false))
        return std::make_shared<juce::PluginDescription> (*chosen);

    whyNot = PluginDescriber::classMissingMessage (path);
    return nullptr;
}
} // namespace

void describe (const juce::String& path, juce::AudioPluginFormatManager& formats, Described then, const juce::String& pluginClass)
{
    auto callback = std::make_shared<Described> (std::move (then));

    if (! anyFormatMightHold (path, formats))
    {
        deliver (std::move (callback), nullptr, nothingFoundMessage (path));
        return;
    }

    // An empty result means there is nothing usable in the cache, and the file is scanned instead.
    if (auto cached = SynthHost::readCachedDescriptions (path); ! cached.empty())
    {
        PluginDescriber::Described described;
        described.status = PluginDescriber::Status::found;
        described.descriptions = std::move (cached);
        juce::String whyNot;
        auto chosen = chooseClass (described, path, pluginClass, whyNot);
        deliver (std::move (callback), std::move (chosen), whyNot);
        return;
    }

    // The plug-in's code runs only in the scan child; this thread just waits for its answer.
    std::thread ([path, pluginClass, callback]
    {
        // Local to this thread, so no other code can end the child through it; the time limit
        // passed to describe() bounds the wait. The thread is detached and therefore captures only
        // copies and the shared callback.
        std::atomic<int> childPid { 0 };
        const auto described = PluginDescriber::describe (path, PluginScanJob::scanTimeoutMs.load(), childPid);
        juce::String whyNot;
        auto chosen = chooseClass (described, path, pluginClass, whyNot);
        deliver (callback, std::move (chosen), whyNot);
    }).detach();
}

void load (const juce::String& path, juce::AudioPluginFormatManager& formats, StillWanted stillWanted,
           PlayConfig config, Created created, Failed failed, const juce::String& pluginClass)
{
    // Kept as a plain pointer, so the manager must live for as long as stillWanted can answer
    // true.
    auto* formatManager = &formats;

    describe (path, formats,
        [formatManager, stillWanted, config = std::move (config), created = std::move (created),
         failed = std::move (failed)] (std::unique_ptr<juce::PluginDescription> description, const juce::String& whyNot) mutable
    {
        // Asked before anything else is touched, because the owner that config and the other
        // callbacks serve may be gone.
        if (! stillWanted())
            return;

        if (description == nullptr)
        {
            failed (whyNot);
            return;
        }

        // Read now rather than when load() was called: a scan can take long, and the owner may
        // have been prepared with another rate or block size meanwhile.
        const auto [rate, block] = config();

        formatManager->createPluginInstanceAsync (*description, rate, block,
            [stillWanted, created = std::move (created), failed = std::move (failed)]
            (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
        {
            if (! stillWanted())
                return; // the instance is deleted here, nobody told

            if (instance == nullptr)
                failed (error);
            else
                created (std::move (instance));
        });
    },
    pluginClass);
}

juce::String nothingFoundMessage (const juce::String& path)
{
    // juce::File expects an absolute path, so any other text is shown as it came. For example,
    // /plugins/Echo.vst3 gives "No plugin found in Echo.vst3".
    const auto fileName = juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path;
    return "No plugin found in " + fileName;
}
} // namespace SlotPluginLoad
