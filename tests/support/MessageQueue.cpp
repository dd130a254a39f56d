#include "support/MessageQueue.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The Linux message loop's own step, used by JUCE's plug-in message thread; without modal loops
// it is the one way to deliver posted messages by hand.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace nvtest
{
int dispatchPendingMessages()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() != nullptr);

    // A bound, so that a message that keeps posting itself fails the test instead of hanging it.
    constexpr int kMaxRounds = 1000;
    int rounds = 0;

    while (rounds < kMaxRounds && juce::dispatchNextMessageOnSystemQueue (true))
        ++rounds;

    return rounds;
}
} // namespace nvtest
