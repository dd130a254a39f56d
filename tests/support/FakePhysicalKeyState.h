#pragma once

#include "platform/SpaceKeyState.h"

namespace nvtest
{
/** The physical space key as the test holds it. */
class FakeSpaceKeyState final : public SpaceKeyState
{
public:
    bool down = false;
    int reads = 0;

    bool isSpaceKeyDown() override
    {
        ++reads;
        return down;
    }
};
} // namespace nvtest
