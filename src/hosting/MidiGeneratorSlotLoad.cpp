/*
 * Loads, swaps, removes, saves and restores the generator in a slot. A load runs through
 * SlotPluginLoad and, on success, ends in installInstance(); restoreState() adds the saved state
 * and bypass once that has finished. Bookkeeping changes under stateMutex, while slotLock covers
 * just the exchange of the plug-in. The generation counter goes up after each change of content.
 */
#include "hosting/MidiGeneratorSlot.h"

#include "hosting/SlotPluginLoad.h"

void MidiGeneratorSlot::loadPlugin (const juce::String& path, juce::AudioPluginFormatManager& formats, LoadDone done)
{
    // Shared because the success and the failure callback both need it.
    auto done_ = std::make_shared<LoadDone> (std::move (done));

    // The token is held by shared pointer, so it can still be read after the slot is destroyed,
    // when it says false.
    SlotPluginLoad::load (path, formats,
        [alive = aliveToken] { return *alive; },
        [this] { return SlotPluginLoad::currentPlayConfig (*this); },
        [this, path, done_] (std::unique_ptr<juce::AudioPluginInstance> instance)
        {
            installInstance (std::move (instance), path, *done_);
        },
        [done_] (const juce::String& message)
        {
            if (*done_)
                (*done_) (false, message);
        });
}

void MidiGeneratorSlot::installInstance (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& path,
                                         const LoadDone& done)
{
    if (instance == nullptr)
        return;

    // Declared outside the locked block, so the replaced plug-in is destroyed after the locks
    // taken here are released.
    std::unique_ptr<juce::AudioPluginInstance> old;
    SlotChannelFold newFold;

    {
        const std::lock_guard<std::recursive_mutex> state (stateMutex);
        // Done before slotLock is taken, so that preparing does not make the audio thread miss
        // blocks.
        SlotPluginLoad::readyForInstall (*this, *instance, newFold);

        // Called while the outgoing plug-in is still installed.
        if (onWillReplace && plugin != nullptr)
            onWillReplace();

        {
            const SlotSpinLock::ScopedLock lock (slotLock);
            // A block that arrives during the exchange fails its try and passes its MIDI
            // unchanged. The fold goes with its plug-in under the same lock.
            old = std::exchange (plugin, std::move (instance));
            std::swap (fold, newFold);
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

        // An empty slot returns without raising the generation; a missing generator counts as
        // content.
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
    // The mutex is recursive, so unloadPlugin() can lock it again from here.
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
        // No load is started here and onRestored is not called; the details are just kept for
        // getState().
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
            // installInstance() has released the mutex by now, so the slot may have changed in
            // between; hence the null test below.
            const std::lock_guard<std::recursive_mutex> restoring (stateMutex);
            juce::MemoryBlock block;

            if (savedText.isNotEmpty() && block.fromBase64Encoding (savedText) && block.getSize() > 0 && plugin != nullptr)
                plugin->setStateInformation (block.getData(), (int) block.getSize());

            // Applied again because installInstance() clears the bypass.
            bypass = restoredBypass;
        }

        ++generation;

        if (onRestored)
            onRestored();
    });
}
