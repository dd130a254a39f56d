/*
 * Backs the shared clock with JUCE's counter, through one object without state that the first call
 * to system() creates.
 */
#include "platform/MillisecondClock.h"

namespace
{
class SystemMillisecondClock final : public MillisecondClock
{
public:
    juce::uint32 getMillisecondCounter() const noexcept override
    {
        return juce::Time::getMillisecondCounter();
    }
};
} // namespace

MillisecondClock& MillisecondClock::system()
{
    static SystemMillisecondClock clock;
    return clock;
}
