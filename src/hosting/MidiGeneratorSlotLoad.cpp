#include "hosting/MidiGeneratorSlot.h"

#include "hosting/SlotPluginLoad.h"

void MidiGeneratorSlot::loadPlugin (const juce::String& path, juce::AudioPluginFormatManager& formats, LoadDone done)
{
    auto* formatManager = &formats;

    SlotPluginLoad::describe (path, formats,
        [this, alive = aliveToken, path, formatManager, done = std::move (done)]
        (std::unique_ptr<juce::PluginDescription> description) mutable
    {
        if (! *alive)
            return;

        if (description == nullptr)
        {
            if (done)
                done (false, SlotPluginLoad::nothingFoundMessage (path));

            return;
        }

        double rate = kDefaultSampleRate;
        int block = kDefaultBlockSize;

        {
            // The host may be preparing again on its own thread.
            const std::lock_guard<std::recursive_mutex> state (stateMutex);
            rate = sampleRate > 0.0 ? sampleRate : kDefaultSampleRate;
            block = blockSize > 0 ? blockSize : kDefaultBlockSize;
        }

        formatManager->createPluginInstanceAsync (*description, rate, block,
            [this, alive, path, done = std::move (done)]
            (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
        {
            if (! *alive)
                return; // the slot is gone: the instance is deleted here

            if (instance == nullptr)
            {
                if (done)
                    done (false, error);

                return;
            }

            installInstance (std::move (instance), path, done);
        });
    });
}

void MidiGeneratorSlot::installInstance (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& path,
                                         const LoadDone& done)
{
    if (instance == nullptr)
        return;

    std::unique_ptr<juce::AudioPluginInstance> old;

    {
        const std::lock_guard<std::recursive_mutex> state (stateMutex);

        if (! SlotPluginLoad::requestStereo (*instance))
        {
            if (done)
                done (false, SlotPluginLoad::stereoRefusedMessage());

            return;
        }

        instance->setRateAndBufferSizeDetails (sampleRate, blockSize);

        if (prepared)
            instance->prepareToPlay (sampleRate, blockSize);

        if (onWillReplace && plugin != nullptr)
            onWillReplace();

        {
            const SlotSpinLock::ScopedLock lock (slotLock);
            old = std::exchange (plugin, std::move (instance));
        }

        name = plugin->getPluginDescription().name;
        file = path;
        missing = false;
        savedState = {};
        bypass = false;
    }

    old.reset();
    ++generation;

    if (done)
        done (true, {});
}

void MidiGeneratorSlot::unloadPlugin()
{
    std::unique_ptr<juce::AudioPluginInstance> old;

    {
        const std::lock_guard<std::recursive_mutex> state (stateMutex);

        if (plugin == nullptr && name.isEmpty() && ! missing)
            return;

        if (onWillReplace && plugin != nullptr)
            onWillReplace();

        old = takePlugin();
        name = {};
        file = {};
        missing = false;
        savedState = {};
    }

    old.reset();
    ++generation;
}

std::unique_ptr<juce::XmlElement> MidiGeneratorSlot::getState()
{
    auto element = std::make_unique<juce::XmlElement> ("MidiGenerator");
    element->setAttribute ("bypass", bypass.load() ? "1" : "0");

    // The state mutex keeps the plug-in from being replaced while it writes its state; the audio
    // thread goes on using it meanwhile.
    const std::lock_guard<std::recursive_mutex> state (stateMutex);

    if (plugin != nullptr)
    {
        juce::MemoryBlock block;
        plugin->getStateInformation (block);
        element->setAttribute ("file", file);
        element->setAttribute ("name", name);
        element->setAttribute ("state", block.toBase64Encoding());
    }
    else if (missing && file.isNotEmpty())
    {
        // Kept until a generator is loaded or removed, so a sketch opened where the plug-in is
        // not installed keeps it when saved again.
        element->setAttribute ("file", file);
        element->setAttribute ("name", name);
        element->setAttribute ("state", savedState);
    }

    return element;
}

void MidiGeneratorSlot::restoreState (const juce::XmlElement& element, juce::AudioPluginFormatManager& formats,
                                      std::function<void()> onRestored)
{
    const std::lock_guard<std::recursive_mutex> state (stateMutex);
    const bool restoredBypass = element.getIntAttribute ("bypass", 0) != 0;
    bypass = restoredBypass;

    if (name.isNotEmpty() || plugin != nullptr || missing)
        unloadPlugin();

    const auto path = element.getStringAttribute ("file");

    if (path.isEmpty())
        return;

    const auto savedText = element.getStringAttribute ("state");

    // A plug-in bundle is a folder, so any existing file or folder counts.
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).exists())
    {
        missing = true;
        file = path;
        name = element.getStringAttribute ("name");
        savedState = savedText;
        ++generation;
        return;
    }

    loadPlugin (path, formats, [this, savedText, restoredBypass, onRestored] (bool ok, const juce::String&)
    {
        if (! ok)
            return;

        {
            const std::lock_guard<std::recursive_mutex> restoring (stateMutex);
            juce::MemoryBlock block;

            if (savedText.isNotEmpty() && block.fromBase64Encoding (savedText) && block.getSize() > 0 && plugin != nullptr)
                plugin->setStateInformation (block.getData(), (int) block.getSize());

            bypass = restoredBypass;
        }

        ++generation;

        if (onRestored)
            onRestored();
    });
}
