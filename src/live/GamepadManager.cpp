/*
 * Turns raw controller readings into a finished state and its button edges, driven by a timer. The
 * source has to be started before the timer and stopped after it, so that no poll reads a closed
 * source. A poll that gets a reading scales the axes, compares the buttons with the state left by
 * the poll before, and calls onPoll last. A failed read slows the timer down and the next good one
 * speeds it up again.
 */
#include "live/GamepadManager.h"

#include <cmath>

namespace
{
// A full reading of 32767 becomes 1.0; -32768 would land just past -1, which the dead zone's cap
// on the length pulls back for a stick.
constexpr float kAxisScale = 1.0f / 32767.0f;

// The values index GamepadReading::buttons, so their order is fixed. They follow SDL's button
// numbers: buttonDpadRight ends the run at 14 and the touchpad jumps to 20.
enum Button
{
    buttonA = 0, buttonB, buttonX, buttonY, buttonBack, buttonGuide, buttonStart, buttonLeftStick,
    buttonRightStick, buttonLeftShoulder, buttonRightShoulder, buttonDpadUp, buttonDpadDown,
    buttonDpadLeft, buttonDpadRight, buttonTouchpad = 20
};
} // namespace

GamepadManager& GamepadManager::getInstance()
{
    static GamepadManager instance;
    return instance;
}

GamepadManager::GamepadManager() : source (makeSdlGamepadSource()) {}

GamepadManager::~GamepadManager()
{
    stop();
    onPoll = nullptr;
}

bool GamepadManager::start()
{
    // A second start must not start the source twice.
    if (running)
        return true;

    // On failure running stays false and no timer runs, so start can be tried again.
    if (source == nullptr || ! source->start())
        return false;

    running = true;
    startTimer (kPollIntervalMs);
    return true;
}

void GamepadManager::stop()
{
    if (! running)
        return;

    // The timer goes first, so no further tick comes once the source is stopped.
    stopTimer();

    if (source != nullptr)
        source->stop();

    running = false;
    state.connected = false;
}

void GamepadManager::setSource (std::unique_ptr<GamepadSource> newSource)
{
    stop();
    source = std::move (newSource);
    // Without this, a button held on the old source would show up as a release edge in the new
    // one's first reading.
    state = {};
    edges = {};
    stateControllerNumber = 0;
}

void GamepadManager::pollEvery (int intervalMs)
{
    // Starting a JUCE timer again restarts its countdown, so it is touched only when the interval
    // really changes.
    if (running && getTimerInterval() != intervalMs)
        startTimer (intervalMs);
}

GamepadManager::Stick GamepadManager::applyRadialDeadZone (float x, float y, float d) noexcept
{
    const float m = std::sqrt (x * x + y * y);

    // Written as a negated >= so that a NaN length also gives (0, 0); the second test prevents a
    // division by zero when d is 0.
    if (! (m >= d) || m <= 0.0f)
        return {};

    // With d = 0.15 a length of 0.575 gives 0.425 / 0.85 = 0.5. A corner push of (1, 1) is 1.41
    // long and is capped, giving about 0.71 on both axes.
    const float k = std::min (1.0f, (m - d) / (1.0f - d));
    return { x / m * k, y / m * k };
}

void GamepadManager::poll()
{
    if (! running || source == nullptr)
        return;

    GamepadReading reading;

    if (! source->read (reading))
    {
        // A removed controller leaves nothing held behind.
        if (state.connected)
            state = {};

        pollEvery (kSearchIntervalMs);
        return;
    }

    pollEvery (kPollIntervalMs);

    // Another controller took over from one removed since the last poll (possibly within this
    // poll's events): the removed one's buttons and sticks count as let go, so nothing it held
    // carries over into the new one's edges.
    if (state.connected && reading.controllerNumber != stateControllerNumber)
        state = {};

    stateControllerNumber = reading.controllerNumber;
    // Copied before the fields are overwritten, and after the reset above, so a new controller is
    // compared with an empty state.
    const auto previous = state;
    const auto axis = [&] (int i) { return static_cast<float> (reading.axes[(size_t) i]) * kAxisScale; };
    const auto left = applyRadialDeadZone (axis (0), axis (1), deadZone);
    const auto right = applyRadialDeadZone (axis (2), axis (3), deadZone);
    state.leftX = left.x;
    state.leftY = left.y;
    state.rightX = right.x;
    state.rightY = right.y;
    // Triggers skip the dead zone; a negative reading counts as not pulled.
    state.leftTrigger = std::max (0.0f, axis (4));
    state.rightTrigger = std::max (0.0f, axis (5));

    const auto held = [&] (int button) { return reading.buttons[(size_t) button]; };
    state.buttonA = held (buttonA);
    state.buttonB = held (buttonB);
    state.buttonX = held (buttonX);
    state.buttonY = held (buttonY);
    state.backButton = held (buttonBack);
    state.guideButton = held (buttonGuide);
    state.startButton = held (buttonStart);
    state.leftStick = held (buttonLeftStick);
    state.rightStick = held (buttonRightStick);
    state.leftShoulder = held (buttonLeftShoulder);
    state.rightShoulder = held (buttonRightShoulder);
    state.dpadUp = held (buttonDpadUp);
    state.dpadDown = held (buttonDpadDown);
    state.dpadLeft = held (buttonDpadLeft);
    state.dpadRight = held (buttonDpadRight);
    state.touchpadButton = held (buttonTouchpad);
    state.connected = true;
    state.name = reading.name;

    const auto pressed = [] (bool now, bool before) { return now && ! before; };
    const auto released = [] (bool now, bool before) { return ! now && before; };
    edges.aPressed = pressed (state.buttonA, previous.buttonA);
    edges.aReleased = released (state.buttonA, previous.buttonA);
    edges.bPressed = pressed (state.buttonB, previous.buttonB);
    edges.bReleased = released (state.buttonB, previous.buttonB);
    edges.xPressed = pressed (state.buttonX, previous.buttonX);
    edges.xReleased = released (state.buttonX, previous.buttonX);
    edges.yPressed = pressed (state.buttonY, previous.buttonY);
    edges.yReleased = released (state.buttonY, previous.buttonY);
    edges.dpadUpPressed = pressed (state.dpadUp, previous.dpadUp);
    edges.dpadDownPressed = pressed (state.dpadDown, previous.dpadDown);
    edges.dpadLeftPressed = pressed (state.dpadLeft, previous.dpadLeft);
    edges.dpadRightPressed = pressed (state.dpadRight, previous.dpadRight);
    edges.leftShoulderPressed = pressed (state.leftShoulder, previous.leftShoulder);
    edges.rightShoulderPressed = pressed (state.rightShoulder, previous.rightShoulder);
    edges.leftStickPressed = pressed (state.leftStick, previous.leftStick);
    edges.rightStickPressed = pressed (state.rightStick, previous.rightStick);
    edges.startPressed = pressed (state.startButton, previous.startButton);
    edges.backPressed = pressed (state.backButton, previous.backButton);

    // The listener comes last, when state and edges both belong to this poll.
    if (onPoll)
        onPoll (state, edges);
}
