#pragma once

#include "live/GamepadState.h"
#include "platform/GamepadSource.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** The process-wide game-controller poller of the standalone application, created on first use on
    the message thread. Every 16 ms it reads the controller, applies the radial dead zone to the
    sticks, works out the button edges since the previous poll and hands both to onPoll. While no
    controller answers, the poll only looks for one, and does so twice a second: an idle window
    should not wake sixty times a second for a controller that is not there. A plug-in build never
    starts it. */
class GamepadManager : private juce::Timer
{
public:
    static constexpr int kPollIntervalMs = 16;
    static constexpr int kSearchIntervalMs = 500;

    static GamepadManager& getInstance();
    ~GamepadManager() override;

    /** Starts the controller library and the poll; true when running (also with no controller
        attached), false when the library cannot start. */
    bool start();
    /** Stops polling and closes the controller; the last state is kept, but not connected. */
    void stop();
    bool isRunning() const noexcept { return running; }
    /** How often the poll runs now: kPollIntervalMs with a controller, kSearchIntervalMs without. */
    int getPollIntervalMs() const noexcept { return getTimerInterval(); }

    /** One poll: what the timer runs. Public so a scripted source can be driven poll by poll. */
    void poll();

    /** Replaces where readings come from (tests: a scripted fake). Stops a running source first. */
    void setSource (std::unique_ptr<GamepadSource> newSource);

    /** The stick pair after a radial dead zone d: (0, 0) inside it, else the same direction with
        the length rescaled from d..1 to 0..1 (at most 1). */
    struct Stick
    {
        float x = 0.0f, y = 0.0f;
    };

    static Stick applyRadialDeadZone (float x, float y, float d) noexcept;

    /** Called once per poll while a controller is open. Set after a successful start, cleared
        before stop. */
    std::function<void (const GamepadState&, const ButtonEdges&)> onPoll;

    const GamepadState& getState() const noexcept { return state; }
    const ButtonEdges& getEdges() const noexcept { return edges; }

    float deadZone = 0.15f;
    /** Not used here: the roll's cursor reads it. */
    float sensitivity = 1.0f;

private:
    GamepadManager();
    void timerCallback() override { poll(); }
    void pollEvery (int intervalMs);

    std::unique_ptr<GamepadSource> source;
    bool running = false;
    GamepadState state;
    ButtonEdges edges;
    /** The source's number of the controller the state was read from. */
    std::uint32_t stateControllerNumber = 0;
};
