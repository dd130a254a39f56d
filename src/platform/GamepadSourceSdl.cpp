/*
 * Reads one game controller at a time through SDL. start() brings the library up and opens the
 * first usable controller, each read() first works through the pending device events and then
 * samples the axes and buttons, and stop() or the destructor closes everything. A null controller
 * pointer while running is a normal state: read() returns false until a device event leads to an
 * opening.
 */
#include "platform/GamepadSource.h"

#include <SDL.h>

namespace
{
class SdlGamepadSource final : public GamepadSource
{
public:
    ~SdlGamepadSource() override { stop(); }

    bool start() override
    {
        if (running)
            return true;

        // The controller library would otherwise catch SIGINT and SIGTERM for itself, and the app
        // would no longer quit (saving the sketch) when the session asks it to.
        SDL_SetHint (SDL_HINT_NO_SIGNAL_HANDLERS, "1");

        if (SDL_Init (SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) < 0)
            return false;

        SDL_GameControllerEventState (SDL_ENABLE);
        running = true;
        // Finding no controller here does not make start() fail, as one may be plugged in later.
        openFirstController();
        return true;
    }

    void stop() override
    {
        if (! running)
            return;

        // The controller goes first because its handle belongs to the library that SDL_Quit()
        // shuts down.
        closeController();
        SDL_Quit();
        running = false;
    }

    bool read (GamepadReading& reading) override
    {
        if (! running)
            return false;

        SDL_Event event;

        // The whole queue is drained on each read. Polling also makes SDL update its device state,
        // which the axis and button getters below report; events of other kinds are dropped.
        while (SDL_PollEvent (&event) != 0)
        {
            // SDL's added event carries a device index but its removed event an instance id, so
            // only the removal can be compared with the open controller. Unplugging a different
            // one changes nothing.
            if (event.type == SDL_CONTROLLERDEVICEADDED && controller == nullptr)
            {
                openFirstController();
            }
            else if (event.type == SDL_CONTROLLERDEVICEREMOVED && controller != nullptr
                     && event.cdevice.which == SDL_JoystickInstanceID (SDL_GameControllerGetJoystick (controller)))
            {
                closeController();
                openFirstController();
            }
        }

        if (controller == nullptr)
            return false;

        for (int axis = 0; axis < 6; ++axis)
            reading.axes[(size_t) axis] = SDL_GameControllerGetAxis (controller, static_cast<SDL_GameControllerAxis> (axis));

        for (int button = 0; button < GamepadReading::kNumButtons; ++button)
            reading.buttons[(size_t) button] =
                SDL_GameControllerGetButton (controller, static_cast<SDL_GameControllerButton> (button)) != 0;

        reading.name = name;
        reading.controllerNumber = controllerNumber;
        return true;
    }

private:
    void openFirstController()
    {
        if (controller != nullptr)
            return;

        for (int index = 0; index < SDL_NumJoysticks(); ++index)
        {
            if (! SDL_IsGameController (index))
                continue;

            if (auto* opened = SDL_GameControllerOpen (index))
            {
                controller = opened;
                // Counts successful openings only and is not reset by stop(). The first controller
                // gets 1 and its replacement 2, even when both report the same name.
                ++controllerNumber;
                const char* reported = SDL_GameControllerName (opened);
                name = reported != nullptr ? juce::String::fromUTF8 (reported) : juce::String();
                return;
            }
        }
    }

    void closeController()
    {
        if (controller != nullptr)
            SDL_GameControllerClose (controller);

        controller = nullptr;
        name.clear();
    }

    bool running = false;
    SDL_GameController* controller = nullptr;
    std::uint32_t controllerNumber = 0;
    juce::String name;
};
} // namespace

std::unique_ptr<GamepadSource> makeSdlGamepadSource()
{
    return std::make_unique<SdlGamepadSource>();
}
