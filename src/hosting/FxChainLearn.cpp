/*
 * Catches the effect parameter being touched by two routes: a gesture the plug-in reports, or a
 * value that moves. begin records the values and attaches the listeners, then repeated calls to
 * poll look for a gesture code first and compare values through LearnWatch second. Both routes end
 * in accept, which stops Learn. poll does not look at the learning flag, so call it only between
 * begin and its first true result.
 */
#include "hosting/FxChainLearn.h"

#include "hosting/LearnWatch.h"

namespace FxChainLearn
{
bool anySlotLoaded (const FxChain& chain)
{
    for (const auto& slot : chain.slots)
        if (slot.plugin != nullptr)
            return true;

    return false;
}

void begin (FxChain& chain)
{
    // A Learn started again must not leave a listener attached twice.
    chain.endLearn();

    const std::lock_guard<std::recursive_mutex> state (chain.stateMutex);
    chain.learning = true;
    chain.learnPollCount = 0;
    chain.learnedParameterCode = -1;

    for (int slot = 0; slot < FxChain::kNumSlots; ++slot)
    {
        auto& snapshot = chain.learnSnapshots[(size_t) slot];
        auto& jitter = chain.learnJitterMasks[(size_t) slot];
        snapshot.clear();
        jitter.clear();

        auto* plugin = chain.slots[(size_t) slot].plugin.get();

        if (plugin == nullptr)
            continue;

        const auto& parameters = plugin->getParameters();
        snapshot.resize ((size_t) parameters.size(), 0.0f);
        jitter.assign ((size_t) parameters.size(), false);

        for (int i = 0; i < parameters.size(); ++i)
            snapshot[(size_t) i] = parameters[i]->getValue();

        auto& gesture = chain.learnGestures[(size_t) slot];
        // Target and slot are set before addListener, so the first gesture to arrive already finds
        // where to store its code and which slot to name.
        gesture.target = &chain.learnedParameterCode;
        gesture.slot = slot;
        chain.learnTargets[(size_t) slot] = plugin;
        plugin->addListener (&gesture);
    }
}

namespace
{
// Both callers have checked that the slot holds a plug-in and the index is in range. endLearn
// locks stateMutex again while poll holds it, which works only because the mutex is recursive.
bool accept (FxChain& chain, int slot, int parameter, Caught& caught)
{
    auto* plugin = chain.slots[(size_t) slot].plugin.get();
    caught.slot = slot;
    caught.parameter = parameter;
    caught.name = plugin->getParameters()[parameter]->getName (kNameLength);
    chain.endLearn();
    return true;
}
} // namespace

bool poll (FxChain& chain, Caught& caught)
{
    const std::lock_guard<std::recursive_mutex> state (chain.stateMutex);
    // Reading and resetting in one step frees the listener to catch again if this code turns out
    // to be unusable.
    const int code = chain.learnedParameterCode.exchange (-1);

    if (code >= 0)
    {
        const int slot = code / FxChain::kLearnCodeSlotFactor;
        const int parameter = code % FxChain::kLearnCodeSlotFactor;

        // A code from a parameter list that has changed since is ignored; the watch goes on.
        if (slot < FxChain::kNumSlots)
            if (auto* plugin = chain.slots[(size_t) slot].plugin.get())
                if (parameter < plugin->getParameters().size())
                    return accept (chain, slot, parameter, caught);
    }

    // Decided once per tick, so all slots warm up for the same number of polls. A gesture is
    // accepted even during warm-up, since it is handled above.
    const bool warmingUp = chain.learnPollCount < LearnWatch::kWarmUpPolls;

    if (warmingUp)
        ++chain.learnPollCount;

    for (int slot = 0; slot < FxChain::kNumSlots; ++slot)
    {
        auto* plugin = chain.slots[(size_t) slot].plugin.get();

        if (plugin == nullptr)
            continue;

        const auto& parameters = plugin->getParameters();
        auto& snapshot = chain.learnSnapshots[(size_t) slot];
        auto& jitter = chain.learnJitterMasks[(size_t) slot];
        // A plug-in loaded into a slot that was empty at begin has no snapshot, so n is 0 and its
        // values are not compared.
        const int n = juce::jmin (parameters.size(), (int) snapshot.size(), (int) jitter.size());
        const auto valueOf = [&parameters] (int i) { return parameters.getUnchecked (i)->getValue(); };

        if (warmingUp)
        {
            LearnWatch::warmUpEffect (n, valueOf, snapshot, jitter);
            continue;
        }

        const int moved = LearnWatch::findEffectMove (n, valueOf, snapshot, jitter);

        // A negative result means nothing moved; when several slots move in one tick, the lowest
        // one wins.
        if (moved >= 0)
            return accept (chain, slot, moved, caught);
    }

    return false;
}

juce::String labelFor (int slot, const juce::String& name)
{
    // Slots count from 0 but labels from 1: slot 0 with the name Cutoff reads "FX1: Cutoff".
    return "FX" + juce::String (slot + 1) + ": " + name;
}
} // namespace FxChainLearn
