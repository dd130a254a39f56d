#include "platform/SpaceKeyState.h"

#if JUCE_LINUX || JUCE_BSD

#include "platform/XlibCalls.h"

namespace
{
/** The usual keycode of the space bar under the X server's keyboard drivers, for a layout that
    maps no key to the space character. */
constexpr int kFallbackSpaceKeycode = 65;

/** Reads the server's key map over a display connection of our own, so the answer does not
    depend on which window has the focus. */
class X11SpaceKeyState final : public SpaceKeyState
{
public:
    X11SpaceKeyState (XlibCalls xlib, ::Display* openDisplay) : calls (xlib), display (openDisplay) {}

    ~X11SpaceKeyState() override
    {
        calls.closeDisplay (display);
        ::dlclose (calls.library);
    }

    bool isSpaceKeyDown() override
    {
        // Asked every time: the layout may change while the program runs.
        int keycode = calls.keysymToKeycode (display, XK_space);

        if (keycode <= 0 || keycode > 255)
            keycode = kFallbackSpaceKeycode;

        char keys[32] {};

        if (calls.queryKeymap (display, keys) == 0)
            return false;

        return (static_cast<unsigned char> (keys[keycode >> 3]) & (1u << (keycode & 7))) != 0;
    }

private:
    XlibCalls calls;
    ::Display* display;
};
} // namespace

std::unique_ptr<SpaceKeyState> SpaceKeyState::createX11()
{
    XlibCalls calls;
    auto* display = calls.loadAndOpenDisplay();

    if (display == nullptr)
        return nullptr;

    return std::make_unique<X11SpaceKeyState> (calls, display);
}

#else

std::unique_ptr<SpaceKeyState> SpaceKeyState::createX11()
{
    return nullptr;
}

#endif
