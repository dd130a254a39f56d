/*
 * Implements the pad on SDL's virtual joysticks. The constructor attaches a device and opens it;
 * the open joystick is the handle the axis and button setters write to, and with a null handle
 * they do nothing. Detaching closes and removes the device, and the destructor does the same if it
 * has not happened yet.
 */
#include "support/VirtualGamepad.h"

#include <SDL.h>

namespace nvtest
{
namespace
{
SDL_Joystick* joystickOf (void* handle)
{
    return static_cast<SDL_Joystick*> (handle);
}

// Device indices shift as devices come and go, while an instance id stays with its device, so the
// index is looked up afresh; -1 when the device is no longer listed.
int deviceIndexOf (SDL_Joystick* joystick)
{
    const auto id = SDL_JoystickInstanceID (joystick);

    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_JoystickGetDeviceInstanceID (index) == id)
            return index;

    return -1;
}
} // namespace

VirtualGamepad::VirtualGamepad (const char* name)
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero (desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every axis and button present, so the library's automatic mapping gives each its own.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    // One bit per button: three buttons would give 8 - 1 = 7, binary 111.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    desc.name = name;

    const int index = SDL_JoystickAttachVirtualEx (&desc);

    if (index < 0)
        return;

    handle = SDL_JoystickOpen (index);

    // A pad at rest: its triggers at the bottom of their axes, as a real pad reports them.
    if (handle != nullptr)
        for (const auto trigger : { SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT })
            SDL_JoystickSetVirtualAxis (joystickOf (handle), trigger, SDL_JOYSTICK_AXIS_MIN);
}

VirtualGamepad::~VirtualGamepad()
{
    detach();
}

void VirtualGamepad::setAxis (int axis, std::int16_t value)
{
    if (handle != nullptr)
        SDL_JoystickSetVirtualAxis (joystickOf (handle), axis, value);
}

void VirtualGamepad::setButton (int button, bool held)
{
    if (handle != nullptr)
        SDL_JoystickSetVirtualButton (joystickOf (handle), button, held ? 1 : 0);
}

void VirtualGamepad::detach()
{
    if (handle == nullptr)
        return;

    // Once the joystick subsystem has stopped, SDL has closed the joystick itself, so the pointer
    // is only dropped.
    if (SDL_WasInit (SDL_INIT_JOYSTICK) != 0)
    {
        auto* joystick = joystickOf (handle);
        // Found before closing, because the id is read from the open joystick.
        const int index = deviceIndexOf (joystick);
        SDL_JoystickClose (joystick);

        if (index >= 0)
            SDL_JoystickDetachVirtual (index);
    }

    handle = nullptr;
}

juce::String VirtualGamepad::lastError()
{
    return juce::String::fromUTF8 (SDL_GetError());
}

bool VirtualGamepad::libraryRunning()
{
    // SDL_WasInit returns the mask of running subsystems, so either one is enough.
    return SDL_WasInit (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0;
}

void VirtualGamepad::shutDownOnce()
{
    // SDL counts the starts of each subsystem; this takes one off, and the last one stops it.
    SDL_QuitSubSystem (SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
}
} // namespace nvtest
