/*
 * Finds out which parameter of the hosted plug-in the user moves. beginLearn records all current
 * values and attaches a gesture listener, and pollLearn is then called repeatedly until it returns
 * an index or endLearn stops the session with a best guess. A gesture, passed through an atomic
 * index where -1 means none, takes precedence over comparing values with the snapshot. An empty
 * snapshot means there is nothing to watch.
 */
#include "hosting/SynthHost.h"

#include "hosting/LearnWatch.h"

namespace
{
constexpr int kLearnNameLength = 128;

juce::String parameterName (juce::AudioPluginInstance& instance, int index)
{
    const auto& parameters = instance.getParameters();
    // The index may be stale or -1, so it is checked against the present list and yields an empty
    // name when out of range.
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index]->getName (kLearnNameLength)
                                                                : juce::String();
}
} // namespace

void SynthHost::LearnGestureListener::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    // The first touch wins; later ones wait until the message thread has taken it.
    if (target != nullptr)
    {
        // The exchange succeeds only while the slot holds -1, so with touches on 5 and then 9 the
        // slot keeps 5.
        int expected = -1;
        target->compare_exchange_strong (expected, parameterIndex);
    }
}

void SynthHost::detachLearnListener()
{
    if (learnTarget != nullptr)
    {
        learnTarget->removeListener (&learnListener);
        learnTarget = nullptr;
    }
}

void SynthHost::beginLearn()
{
    learning = true;
    learnSnapshot.clear();
    learnJitterMask.clear();
    learnPollCount = 0;

    auto* instance = getHostedInstance();

    if (instance == nullptr)
        return;

    const auto& parameters = instance->getParameters();
    learnSnapshot.resize ((size_t) parameters.size());
    learnMovedLastPoll.assign ((size_t) parameters.size(), 0);

    for (int i = 0; i < parameters.size(); ++i)
        learnSnapshot[(size_t) i] = parameters[i]->getValue();

    // Reset before the listener is attached, so a gesture arriving right after addListener is not
    // erased.
    learnedParameterIndex = -1;
    detachLearnListener();
    instance->addListener (&learnListener);
    learnTarget = instance;
}

int SynthHost::pollLearn (juce::String& name)
{
    auto* instance = getHostedInstance();

    if (! learning || instance == nullptr || learnSnapshot.empty())
        return -1;

    const auto& parameters = instance->getParameters();
    const int count = parameters.size();
    // The parameter list may have changed size since the snapshot; with 100 recorded and 80
    // present, only the first 80 are compared.
    const int n = juce::jmin (count, (int) learnSnapshot.size());

    if ((int) learnJitterMask.size() != n)
        learnJitterMask.resize ((size_t) n, false);

    if ((int) learnMovedLastPoll.size() != n)
        learnMovedLastPoll.resize ((size_t) n, 0);

    // A gesture is looked at first, so a touch during the warm-up is taken at once.
    const int touched = learnedParameterIndex.exchange (-1);

    // Rejects both -1 and an index beyond the present list, in which case polling goes on.
    if (juce::isPositiveAndBelow (touched, count))
        return finishLearn (touched, name);

    const auto valueOf = [&parameters] (int i) { return parameters.getUnchecked (i)->getValue(); };

    if (learnPollCount < LearnWatch::kWarmUpPolls)
    {
        ++learnPollCount;
        LearnWatch::warmUpSynth (n, valueOf, learnSnapshot, learnMovedLastPoll, learnJitterMask);
        return -1;
    }

    const int moved = LearnWatch::findSynthMove (n, valueOf, learnSnapshot, learnJitterMask);
    return moved >= 0 ? finishLearn (moved, name) : -1;
}

// Ends the session with a result; with the snapshot emptied, a further pollLearn returns -1 until
// beginLearn runs again.
int SynthHost::finishLearn (int parameterIndex, juce::String& name)
{
    if (auto* instance = getHostedInstance())
        name = parameterName (*instance, parameterIndex);

    learning = false;
    learnSnapshot.clear();
    learnJitterMask.clear();
    learnMovedLastPoll.clear();
    detachLearnListener();
    return parameterIndex;
}

int SynthHost::endLearn (juce::String& name)
{
    learning = false;
    detachLearnListener();

    auto* instance = getHostedInstance();
    // Deferred into a lambda because bestGuess below still needs the snapshot and the jitter mask.
    const auto clearWatch = [this]
    {
        learnSnapshot.clear();
        learnJitterMask.clear();
        learnMovedLastPoll.clear();
    };

    if (instance == nullptr || learnSnapshot.empty())
    {
        clearWatch();
        learnedParameterIndex = -1;
        return -1;
    }

    const auto& parameters = instance->getParameters();
    const int count = parameters.size();
    // Taking the index also resets it, so a leftover touch cannot leak into the next session.
    const int touched = learnedParameterIndex.exchange (-1);

    if (juce::isPositiveAndBelow (touched, count))
    {
        name = parameterName (*instance, touched);
        clearWatch();
        return touched;
    }

    const int n = juce::jmin (count, (int) learnSnapshot.size());
    const int guess = LearnWatch::bestGuess (n, [&parameters] (int i) { return parameters.getUnchecked (i)->getValue(); },
                                             learnSnapshot, learnJitterMask);
    clearWatch();

    if (guess >= 0)
        name = parameterName (*instance, guess);

    return guess;
}
