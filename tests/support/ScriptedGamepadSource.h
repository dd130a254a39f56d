#pragma once

#include "platform/GamepadSource.h"

#include <deque>

namespace nvtest
{
/** A controller that plays back readings queued by the test, one per read; with none queued it
    repeats the last. Disconnected while `connected` is false. */
class ScriptedGamepadSource final : public GamepadSource
{
public:
    bool start() override { return startsOk; }
    void stop() override {}

    bool read (GamepadReading& reading) override
    {
        if (! connected)
            return false;

        if (! queue.empty())
        {
            last = queue.front();
            queue.pop_front();
        }

        reading = last;
        return true;
    }

    bool startsOk = true;
    bool connected = true;
    std::deque<GamepadReading> queue;
    GamepadReading last;
};
} // namespace nvtest
