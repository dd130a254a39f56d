#include "platform/PhysicalKeyState.h"

#if JUCE_LINUX || JUCE_BSD

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** A framework key code of a special key (arrows, Delete, F-keys, ... with the framework's
    extended-key flag; Tab, Return, Escape, Backspace without it), whose low byte is the low byte of
    its X key symbol. Asked before the X headers, whose macros clash with the framework's names. */
bool isSpecialKeyCode (int keyCode) noexcept
{
    const int extendedKeyFlag = juce::KeyPress::leftKey & ~0xff;

    return (keyCode & extendedKeyFlag) != 0 || keyCode == juce::KeyPress::tabKey || keyCode == juce::KeyPress::returnKey
        || keyCode == juce::KeyPress::escapeKey || keyCode == juce::KeyPress::backspaceKey;
}
} // namespace

#include "platform/XlibCalls.h"

namespace
{
/** The usual keycode of the space bar under the X server's keyboard drivers, for a layout that
    maps no key to the space character. */
constexpr int kFallbackSpaceKeycode = 65;

/** The X key symbol of a framework key code: a special key's from its low byte, a character
    key's its character. */
KeySym keySymbolOf (int keyCode) noexcept
{
    if (isSpecialKeyCode (keyCode))
        return static_cast<KeySym> (0xff00 | (keyCode & 0xff));

    return static_cast<KeySym> (keyCode);
}

/** Reads the server's key map over a display connection of our own, so the answer does not
    depend on which window has the focus. */
class X11PhysicalKeyState final : public PhysicalKeyState
{
public:
    X11PhysicalKeyState (XlibCalls xlib, ::Display* openDisplay) : calls (xlib), display (openDisplay) {}

    ~X11PhysicalKeyState() override
    {
        calls.closeDisplay (display);
        ::dlclose (calls.library);
    }

    bool isKeyDown (int keyCode) override
    {
        // Asked every time: the layout may change while the program runs.
        int keycode = calls.keysymToKeycode (display, keySymbolOf (keyCode));

        if ((keycode <= 0 || keycode > 255) && keyCode == ' ')
            keycode = kFallbackSpaceKeycode;

        if (keycode <= 0 || keycode > 255)
            return false;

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

std::unique_ptr<PhysicalKeyState> PhysicalKeyState::createX11()
{
    XlibCalls calls;
    auto* display = calls.loadAndOpenDisplay();

    if (display == nullptr)
        return nullptr;

    return std::make_unique<X11PhysicalKeyState> (calls, display);
}

#else

std::unique_ptr<PhysicalKeyState> PhysicalKeyState::createX11()
{
    return nullptr;
}

#endif
