/*
 * Settles on one key state at the first call to forThisPlatform() and keeps it for the life of the
 * process, so a display that becomes available later is not noticed.
 */
#include "platform/PhysicalKeyState.h"

namespace
{
class NullPhysicalKeyState final : public PhysicalKeyState
{
public:
    bool isKeyDown (int) override { return false; }
};
} // namespace

PhysicalKeyState& PhysicalKeyState::forThisPlatform()
{
    static const std::unique_ptr<PhysicalKeyState> state = []
    {
        auto platformState = createX11();
        return platformState != nullptr ? std::move (platformState) : createNull();
    }();

    return *state;
}

std::unique_ptr<PhysicalKeyState> PhysicalKeyState::createNull()
{
    return std::make_unique<NullPhysicalKeyState>();
}
