#include "hosting/FxChain.h"

namespace
{
const char* flagText (bool on)
{
    return on ? "1" : "0";
}

/** The name a missing slot is reported by when the document has none: the file's stem. */
juce::String nameFromPath (const juce::String& path)
{
    const auto afterSeparator = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return afterSeparator.containsChar ('.') ? afterSeparator.upToLastOccurrenceOf (".", false, false) : afterSeparator;
}

/** A state text becomes a block only when it decodes to at least one byte. */
juce::MemoryBlock decodeState (const juce::String& text)
{
    juce::MemoryBlock block;

    if (text.isNotEmpty() && block.fromBase64Encoding (text) && block.getSize() > 0)
        return block;

    return {};
}
} // namespace

void FxChain::markMissing (int index)
{
    auto& slot = slots[(size_t) index];
    slot.pending = false;
    slot.missing = true;

    if (onSlotMissing)
        onSlotMissing (index, slot.name.isNotEmpty() ? slot.name : nameFromPath (slot.file));

    ++generation;
}

std::unique_ptr<juce::XmlElement> FxChain::getState()
{
    auto element = std::make_unique<juce::XmlElement> ("FxChain");
    element->setAttribute ("masterGain", (double) masterGain.load());
    element->setAttribute ("generatorGain", (double) generatorGain.load());

    // Only the state mutex is held: no slot changes meanwhile, and the audio keeps running through
    // the effects while each one writes its state.
    const std::lock_guard<std::recursive_mutex> state (stateMutex);

    for (int i = 0; i < kNumSlots; ++i)
    {
        auto& slot = slots[(size_t) i];
        const bool kept = slot.plugin == nullptr && (slot.missing || slot.pending) && slot.file.isNotEmpty();

        if (slot.plugin == nullptr && ! kept)
            continue;

        auto* child = element->createNewChildElement ("Slot");
        child->setAttribute ("index", i);
        child->setAttribute ("file", slot.file);
        child->setAttribute ("name", slot.name);

        if (slot.pluginClass.isNotEmpty())
            child->setAttribute ("class", slot.pluginClass);

        child->setAttribute ("bypass", flagText (slot.bypass.load()));
        child->setAttribute ("recvMidi", flagText (slot.recvMidi.load()));
        child->setAttribute ("mix", (double) slot.mix.load());
        child->setAttribute ("gain", (double) slot.gain.load());

        if (kept)
        {
            child->setAttribute ("state", slot.savedState);
        }
        else
        {
            juce::MemoryBlock block;
            slot.plugin->getStateInformation (block);
            child->setAttribute ("state", block.toBase64Encoding());
        }
    }

    return element;
}

void FxChain::restoreState (const juce::XmlElement& element, juce::AudioPluginFormatManager& formats,
                            std::function<void()> onRestored)
{
    const std::lock_guard<std::recursive_mutex> state (stateMutex);
    masterGain = (float) element.getDoubleAttribute ("masterGain", 1.0);
    generatorGain = (float) element.getDoubleAttribute ("generatorGain", 1.0);

    for (int i = 0; i < kNumSlots; ++i)
    {
        // A load still on its way for this slot must not land in the restored chain.
        ++loadTickets[(size_t) i];
        auto& slot = slots[(size_t) i];
        std::unique_ptr<juce::AudioPluginInstance> old;

        if (slot.plugin != nullptr)
        {
            detachLearn (i);

            if (onSlotWillChange)
                onSlotWillChange (i);

            old = takeSlotPlugin (i);
        }

        slot.name = {};
        slot.file = {};
        slot.pluginClass = {};
        slot.savedState = {};
        slot.missing = false;
        slot.pending = false;
        old.reset();
        ++generation;
    }

    for (auto* child : element.getChildWithTagNameIterator ("Slot"))
    {
        const int index = child->getIntAttribute ("index", -1);

        if ((unsigned int) index >= (unsigned int) kNumSlots)
            continue;

        const auto path = child->getStringAttribute ("file");
        const auto pluginClass = child->getStringAttribute ("class");
        const bool bypass = child->getIntAttribute ("bypass", 0) != 0;
        const bool recvMidi = child->getIntAttribute ("recvMidi", 0) != 0;
        const auto mix = (float) child->getDoubleAttribute ("mix", 1.0);
        const auto gain = (float) child->getDoubleAttribute ("gain", 1.0);
        const auto savedText = child->getStringAttribute ("state");
        auto& slot = slots[(size_t) index];

        // Kept as the document has it from here on, so a save before the load lands (hosts
        // snapshot a project right after opening it) or after it failed loses nothing.
        slot.file = path;
        slot.pluginClass = pluginClass;
        slot.name = child->getStringAttribute ("name");
        slot.savedState = savedText;
        slot.bypass = bypass;
        slot.recvMidi = recvMidi;
        slot.mix = mix;
        slot.gain = gain;

        // A plug-in bundle is a folder, so any existing file or folder counts.
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).exists())
        {
            markMissing (index);
            continue;
        }

        slot.pending = true;
        ++generation;

        loadSlotPlugin (index, path, formats,
            [this, index, savedText, bypass, recvMidi, mix, gain, onRestored] (bool ok, const juce::String&)
        {
            if (! ok)
            {
                const std::lock_guard<std::recursive_mutex> failing (stateMutex);

                if (slots[(size_t) index].pending)
                    markMissing (index);

                return;
            }

            {
                const std::lock_guard<std::recursive_mutex> restoring (stateMutex);
                auto& restored = slots[(size_t) index];

                if (const auto block = decodeState (savedText); block.getSize() > 0 && restored.plugin != nullptr)
                    restored.plugin->setStateInformation (block.getData(), (int) block.getSize());

                restored.bypass = bypass;
                restored.recvMidi = recvMidi;
                restored.mix = mix;
                restored.gain = gain;
            }

            ++generation;

            if (onRestored)
                onRestored();
        },
        pluginClass);
    }
}
