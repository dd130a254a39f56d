#pragma once

#include "platform/PhysicalKeyState.h"

#include <set>

namespace nvtest
{
/** The physical keys as the test holds them, by key code. */
class FakePhysicalKeyState final : public PhysicalKeyState
{
public:
    std::set<int> down;
    int reads = 0;

    bool isKeyDown (int keyCode) override
    {
        ++reads;
        return down.count (keyCode) > 0;
    }

    void setSpaceDown (bool isDown)
    {
        if (isDown)
            down.insert (' ');
        else
            down.erase (' ');
    }
};
} // namespace nvtest
