#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace nvtest
{
/** A game controller that exists only inside this process, plugged into the controller library
    through its virtual-device driver, so the library's own path (device events, mapping, axes and
    buttons) runs as with a real pad. The library must be running (start the GamepadManager with
    its real source first), and every pad must be unplugged or destroyed before it stops. Axes and
    buttons use the library's game-controller numbering (as GamepadReading documents); a new pad
    rests, its triggers at the bottom of their axes. */
class VirtualGamepad
{
public:
    explicit VirtualGamepad (const char* name);
    ~VirtualGamepad();

    /** False when the library refused the device; lastError says why. */
    bool isAttached() const noexcept { return handle != nullptr; }

    void setAxis (int axis, std::int16_t value);
    void setButton (int button, bool held);

    /** Unplugs the pad: the library reports it removed at its next event poll. */
    void detach();

    static juce::String lastError();

    /** Whether the controller library is running; after shutDownOnce, whether it had been
        started more than once (each start must be matched by a shutdown). */
    static bool libraryRunning();
    /** Shuts down one start of the controller library's joystick and controller parts. */
    static void shutDownOnce();

    VirtualGamepad (const VirtualGamepad&) = delete;
    VirtualGamepad& operator= (const VirtualGamepad&) = delete;

private:
    void* handle = nullptr;
};
} // namespace nvtest
