/*
 * Implements the forwarder on a private Xlib connection. createX11 loads the library and opens the
 * display, then hands both to the forwarder, which keeps them until it is destroyed. The parent
 * query and the posting each run inside a ScopedXErrorTrap, so a vanished window does not end the
 * process.
 */
#include "platform/SpaceKeyForwarder.h"

#if JUCE_LINUX || JUCE_BSD

#include "platform/XlibCalls.h"

namespace
{
/** Sends synthetic KeyPress and KeyRelease events over a display connection of our own; the host's
    window receives them as it would a key typed while it has the focus. */
class X11SpaceKeyForwarder final : public SpaceKeyForwarder
{
public:
    X11SpaceKeyForwarder (XlibCalls xlib, ::Display* openDisplay)
        : calls (xlib), display (openDisplay), root (calls.defaultRootWindow (display))
    {
    }

    ~X11SpaceKeyForwarder() override
    {
        // The close function lives in the library, so the connection must go before the library is
        // unloaded.
        calls.closeDisplay (display);
        ::dlclose (calls.library);
    }

    WindowHandle getParentWindow (WindowHandle window) override
    {
        ScopedXErrorTrap trap (calls, display);
        const auto parent = calls.queryParent (display, static_cast<::Window> (window));
        // The root counts as no parent, so the climb stops at the window just below it.
        return parent == root ? 0 : static_cast<WindowHandle> (parent);
    }

    void postSpaceKey (WindowHandle window, bool keyDown) override
    {
        ScopedXErrorTrap trap (calls, display);

        ::XEvent event {};
        auto& key = event.xkey;
        key.type = keyDown ? KeyPress : KeyRelease;
        key.display = display;
        key.window = static_cast<::Window> (window);
        key.root = root;
        key.subwindow = None;
        key.time = CurrentTime;
        key.x = key.y = key.x_root = key.y_root = 1;
        key.state = 0;
        key.keycode = calls.keysymToKeycode (display, XK_space);
        key.same_screen = True;

        // With propagate set to True, the server offers the event to ancestors when no client
        // selects this mask on the window.
        calls.sendEvent (display, key.window, True, keyDown ? KeyPressMask : KeyReleaseMask, &event);
        calls.flush (display);
    }

private:
    XlibCalls calls;
    ::Display* display;
    ::Window root;
};
} // namespace

std::unique_ptr<SpaceKeyForwarder> SpaceKeyForwarder::createX11()
{
    XlibCalls calls;
    auto* display = calls.loadAndOpenDisplay();

    if (display == nullptr)
        return nullptr;

    return std::make_unique<X11SpaceKeyForwarder> (calls, display);
}

#else

std::unique_ptr<SpaceKeyForwarder> SpaceKeyForwarder::createX11()
{
    return nullptr;
}

#endif
