#include "platform/SpaceKeyState.h"

namespace
{
class NullSpaceKeyState final : public SpaceKeyState
{
public:
    bool isSpaceKeyDown() override { return false; }
};
} // namespace

SpaceKeyState& SpaceKeyState::forThisPlatform()
{
    static const std::unique_ptr<SpaceKeyState> state = []
    {
        auto platformState = createX11();
        return platformState != nullptr ? std::move (platformState) : createNull();
    }();

    return *state;
}

std::unique_ptr<SpaceKeyState> SpaceKeyState::createNull()
{
    return std::make_unique<NullSpaceKeyState>();
}
