#pragma once

#include <functional>

/** The process-wide game-controller poller of the standalone application, created on first use on
    the message thread. Controller input comes with the game-controller support itself: until then
    start() reports that no controller library could start, so no state is ever delivered. */
class GamepadManager
{
public:
    /** One controller reading: stick axes in -1..1 and a bit per pressed button. */
    struct State
    {
        float leftX = 0.0f, leftY = 0.0f, rightX = 0.0f, rightY = 0.0f;
        float leftTrigger = 0.0f, rightTrigger = 0.0f;
        unsigned int buttons = 0;
    };

    static GamepadManager& getInstance();

    /** Starts polling every 16 ms; false when the controller library cannot start. */
    bool start();
    /** Stops polling and closes the controller. */
    void stop();
    bool isRunning() const noexcept { return running; }

    /** Receives each state with its source (0 the first controller). Set only after a successful
        start; cleared before stop. */
    std::function<void (const State&, int source)> onState;

private:
    GamepadManager() = default;

    bool running = false;
};
