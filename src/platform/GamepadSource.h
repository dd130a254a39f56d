#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>

/** A game controller as the controller library reports it: the six axes as signed 16-bit values
    (left X, left Y, right X, right Y, left trigger, right trigger) and the 21 buttons in the
    library's game-controller numbering (0 A, 1 B, 2 X, 3 Y, 4 Back, 5 Guide, 6 Start, 7 left
    stick, 8 right stick, 9 left shoulder, 10 right shoulder, 11..14 d-pad up, down, left, right,
    20 touchpad). */
struct GamepadReading
{
    static constexpr int kNumButtons = 21;

    std::array<std::int16_t, 6> axes {};
    std::array<bool, kNumButtons> buttons {};
    juce::String name;
    /** Which opening of a controller this reading comes from, counted by the source: a reading
        with another number than the last one comes from a controller that replaced it. */
    std::uint32_t controllerNumber = 0;
};

/** Where controller readings come from: the system's controller library in the application, a
    scripted fake in tests (this machine has no controller). */
class GamepadSource
{
public:
    virtual ~GamepadSource() = default;

    /** Starts the library; false when it cannot. */
    virtual bool start() = 0;
    /** Closes the controller and shuts the library down. */
    virtual void stop() = 0;
    /** Handles the library's device events (a controller added or removed, falling back to any
        other attached one), then reads the open controller. False when none is open. */
    virtual bool read (GamepadReading& reading) = 0;
};

/** The SDL2 game-controller source. */
std::unique_ptr<GamepadSource> makeSdlGamepadSource();
