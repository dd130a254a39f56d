#include "hosting/SlotPluginLoad.h"

#include "hosting/PluginScanJob.h"
#include "hosting/SynthHost.h"
#include "platform/ScanChild.h"

#include <thread>

namespace SlotPluginLoad
{
namespace
{
bool anyFormatMightHold (const juce::String& path, juce::AudioPluginFormatManager& formats)
{
    for (auto* format : formats.getFormats())
        if (format->fileMightContainThisPluginType (path))
            return true;

    return false;
}

void deliver (std::shared_ptr<Described> then, std::shared_ptr<juce::PluginDescription> description)
{
    juce::MessageManager::callAsync ([then = std::move (then), description = std::move (description)]
    {
        (*then) (description != nullptr ? std::make_unique<juce::PluginDescription> (*description) : nullptr);
    });
}
} // namespace

void describe (const juce::String& path, juce::AudioPluginFormatManager& formats, Described then)
{
    auto callback = std::make_shared<Described> (std::move (then));

    if (! anyFormatMightHold (path, formats))
    {
        deliver (std::move (callback), nullptr);
        return;
    }

    if (auto cached = SynthHost::readCachedDescription (path))
    {
        deliver (std::move (callback), std::shared_ptr<juce::PluginDescription> (std::move (cached)));
        return;
    }

    // The plug-in's code runs only in the scan child; this thread just waits for its answer.
    std::thread ([path, callback]
    {
        std::atomic<int> childPid { 0 };
        const auto result = ScanChild::run (ScanChild::helperExecutable(), path, PluginScanJob::scanTimeoutMs.load(), childPid);
        std::shared_ptr<juce::PluginDescription> description;

        if (result.outcome == ScanChild::Outcome::finished)
        {
            auto found = PluginScanJob::parseChildOutput (result.output);

            if (! found.isEmpty())
            {
                description = std::make_shared<juce::PluginDescription> (*found.getFirst());
                SynthHost::writeCachedDescription (path, *description);
            }
        }

        deliver (callback, description);
    }).detach();
}

void load (const juce::String& path, juce::AudioPluginFormatManager& formats, StillWanted stillWanted,
           PlayConfig config, Created created, Failed failed)
{
    auto* formatManager = &formats;

    describe (path, formats,
        [path, formatManager, stillWanted, config = std::move (config), created = std::move (created),
         failed = std::move (failed)] (std::unique_ptr<juce::PluginDescription> description) mutable
    {
        if (! stillWanted())
            return;

        if (description == nullptr)
        {
            failed (nothingFoundMessage (path));
            return;
        }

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
    });
}

juce::String nothingFoundMessage (const juce::String& path)
{
    const auto fileName = juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path;
    return "No plugin found in " + fileName;
}
} // namespace SlotPluginLoad
