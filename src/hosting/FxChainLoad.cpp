#include "hosting/FxChain.h"

#include "hosting/PluginDescriber.h"
#include "hosting/SlotPluginLoad.h"

namespace
{
bool isSlotIndex (int slot) noexcept
{
    return (unsigned int) slot < (unsigned int) FxChain::kNumSlots;
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> FxChain::takeSlotPlugin (int slot)
{
    // The pointer changes hands under the spin lock; the plug-in is deleted by the caller after
    // the lock is given back, so the audio thread never waits on a plug-in's destructor.
    const SlotSpinLock::ScopedLock lock (slotLock);
    return std::move (slots[(size_t) slot].plugin);
}

void FxChain::detachLearn (int slot)
{
    auto& target = learnTargets[(size_t) slot];

    if (target != nullptr)
        target->removeListener (&learnGestures[(size_t) slot]);

    target = nullptr;
}

void FxChain::endLearn()
{
    const std::lock_guard<std::recursive_mutex> state (stateMutex);

    for (int slot = 0; slot < kNumSlots; ++slot)
        detachLearn (slot);

    learning = false;
    learnedParameterCode = -1;
}

void FxChain::loadSlotPlugin (int slot, const juce::String& path, juce::AudioPluginFormatManager& formats, LoadDone done,
                              const juce::String& pluginClass)
{
    if (! isSlotIndex (slot))
    {
        if (done)
            done (false, "bad slot");

        return;
    }

    // The ticket is taken before anything else, so a newer request supersedes this one even
    // while this one is still being described.
    const auto ticket = ++loadTickets[(size_t) slot];
    auto done_ = std::make_shared<LoadDone> (std::move (done));

    SlotPluginLoad::load (path, formats,
        [this, alive = aliveToken, slot, ticket] { return *alive && loadTickets[(size_t) slot].load() == ticket; },
        [this] { return SlotPluginLoad::currentPlayConfig (*this); },
        [this, slot, path, done_] (std::unique_ptr<juce::AudioPluginInstance> instance)
        {
            installSlotInstance (slot, std::move (instance), path, *done_);
        },
        [done_] (const juce::String& message)
        {
            if (*done_)
                (*done_) (false, message);
        },
        pluginClass);
}

void FxChain::installSlotInstance (int slot, std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& path,
                                   const LoadDone& done)
{
    if (! isSlotIndex (slot) || instance == nullptr)
        return;

    std::unique_ptr<juce::AudioPluginInstance> old;
    SlotChannelFold fold;

    {
        // The rate, block size and prepared flag are read and used under the same mutex that
        // prepareToPlay holds while it changes them.
        const std::lock_guard<std::recursive_mutex> state (stateMutex);
        SlotPluginLoad::readyForInstall (*this, *instance, fold);

        if (onSlotWillChange)
            onSlotWillChange (slot);

        detachLearn (slot);
        auto& s = slots[(size_t) slot];

        {
            const SlotSpinLock::ScopedLock lock (slotLock);
            old = std::exchange (s.plugin, std::move (instance));
            std::swap (s.fold, fold);
        }

        s.name = s.plugin->getPluginDescription().name;
        s.file = path;
        s.pluginClass = PluginDescriber::classIdOf (s.plugin->getPluginDescription());
        s.missing = false;
        s.pending = false;
        s.savedState = {};
        s.bypass = false;
        s.recvMidi = false;
        s.mix = 1.0f;
        s.gain = 1.0f;
    }

    old.reset();
    ++generation;

    if (done)
        done (true, {});
}

void FxChain::unloadSlot (int slot)
{
    if (! isSlotIndex (slot))
        return;

    std::unique_ptr<juce::AudioPluginInstance> old;

    {
        const std::lock_guard<std::recursive_mutex> state (stateMutex);
        // A restored load still on its way must not bring back what the musician removed.
        ++loadTickets[(size_t) slot];
        detachLearn (slot);

        if (onSlotWillChange)
            onSlotWillChange (slot);

        old = takeSlotPlugin (slot);
        auto& s = slots[(size_t) slot];
        s.name = {};
        s.file = {};
        s.missing = false;
        s.pending = false;
        s.savedState = {};
    }

    old.reset();
    ++generation;
}

void FxChain::swapSlots (int a, int b)
{
    if (! isSlotIndex (a) || ! isSlotIndex (b) || a == b)
        return;

    const std::lock_guard<std::recursive_mutex> state (stateMutex);
    auto& first = slots[(size_t) a];
    auto& second = slots[(size_t) b];

    {
        const SlotSpinLock::ScopedLock lock (slotLock);
        std::swap (first.plugin, second.plugin);
        std::swap (first.fold, second.fold);
    }

    const auto swapAtomic = [] (auto& x, auto& y) { y.store (x.exchange (y.load())); };
    std::swap (first.name, second.name);
    std::swap (first.file, second.file);
    std::swap (first.missing, second.missing);
    std::swap (first.pending, second.pending);
    std::swap (first.savedState, second.savedState);
    swapAtomic (first.bypass, second.bypass);
    swapAtomic (first.recvMidi, second.recvMidi);
    swapAtomic (first.mix, second.mix);
    swapAtomic (first.gain, second.gain);

    // Each Learn listener follows its plug-in to the new position and reports that position, so
    // an unload there later detaches it from the right plug-in.
    auto* targetA = learnTargets[(size_t) a];
    auto* targetB = learnTargets[(size_t) b];
    detachLearn (a);
    detachLearn (b);

    const auto attach = [this] (int slot, juce::AudioPluginInstance* target)
    {
        learnGestures[(size_t) slot].slot = slot;
        learnGestures[(size_t) slot].target = target != nullptr ? &learnedParameterCode : nullptr;
        learnTargets[(size_t) slot] = target;

        if (target != nullptr)
            target->addListener (&learnGestures[(size_t) slot]);
    };

    attach (a, targetB);
    attach (b, targetA);
    std::swap (learnSnapshots[(size_t) a], learnSnapshots[(size_t) b]);
    std::swap (learnJitterMasks[(size_t) a], learnJitterMasks[(size_t) b]);

    ++generation;
}
