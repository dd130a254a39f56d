/*
 * Forwards the roll's three clock reads to juce::Time through one stateless object, which the
 * first call to system() builds and later calls share.
 */
#include "roll/view/RollClocks.h"

namespace
{
class SystemRollClocks final : public RollClocks
{
public:
    juce::uint32 getMillisecondCounter() const noexcept override { return juce::Time::getMillisecondCounter(); }
    juce::int64 getWallClockMs() const noexcept override         { return juce::Time::currentTimeMillis(); }
    double getHighResolutionMs() const noexcept override         { return juce::Time::getMillisecondCounterHiRes(); }
};
} // namespace

RollClocks& RollClocks::system()
{
    static SystemRollClocks clocks;
    return clocks;
}
