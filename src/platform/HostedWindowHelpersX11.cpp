/*
 * Answers the window queries over an X11 connection of its own, through Xlib functions held in an
 * XlibCalls table. Window ids are valid across the whole X server, so ids obtained on another
 * connection can be used here. Windows may vanish between any two requests, and Xlib's default
 * error handler ends the process, so each public query sets up an error trap before its first
 * request; the private helpers rely on their caller's trap. createX11() gives nullptr when no
 * display opens, and the caller then falls back to the null helpers.
 */
#include "platform/HostedWindowHelpers.h"

#if JUCE_LINUX || JUCE_BSD

#include "platform/XlibCalls.h"

namespace
{
class X11HostedWindowHelpers final : public HostedWindowHelpers
{
public:
    // Takes over the open display and the loaded library; the destructor releases both.
    X11HostedWindowHelpers (XlibCalls xlib, ::Display* openDisplay)
        : calls (xlib), display (openDisplay), root (calls.defaultRootWindow (display))
    {
    }

    ~X11HostedWindowHelpers() override
    {
        // The display must be closed before the library is unloaded, because closeDisplay is
        // itself code in that library.
        calls.closeDisplay (display);
        ::dlclose (calls.library);
    }

    std::vector<NativeWindow> getDescendantWindows (WindowHandle parent) override
    {
        std::vector<NativeWindow> found;
        ScopedXErrorTrap trap (calls, display);
        collectDescendants (static_cast<::Window> (parent), found, 0);
        return found;
    }

    bool raiseWindow (WindowHandle window) override
    {
        ScopedXErrorTrap trap (calls, display);
        calls.raiseWindow (display, static_cast<::Window> (window));
        // Xlib queues the request and its return value says nothing about a bad window, so the
        // outcome is taken from the trap.
        return ! trap.sawError();
    }

    bool lowerWindowBelow (WindowHandle window, WindowHandle reference) override
    {
        if (window == 0 || reference == 0 || window == reference)
            return false;

        // Through the window manager when one runs (top-level windows are its frames' children
        // there and cannot be restacked directly); directly otherwise.
        ::XWindowChanges changes {};
        changes.sibling = static_cast<::Window> (reference);
        changes.stack_mode = Below;

        ScopedXErrorTrap trap (calls, display);
        // The mask names sibling and stacking mode as the only fields to apply, so the zeroed
        // position and size in the structure leave the window where it is.
        const auto sent = calls.reconfigureWMWindow (display, static_cast<::Window> (window), calls.defaultScreen (display),
                                                     CWSibling | CWStackMode, &changes);
        calls.flush (display);
        return sent != 0 && ! trap.sawError();
    }

    WindowHandle getRootAncestor (WindowHandle window) override
    {
        ScopedXErrorTrap trap (calls, display);
        auto current = static_cast<::Window> (window);

        for (int depth = 0; current != 0 && depth < maxTreeDepth; ++depth)
        {
            const auto parent = queryParent (current);

            // Stops one step below the root. For a client inside a window manager's frame, the
            // walk goes from client to frame, sees the root as the next parent and returns the
            // frame.
            if (parent == 0 || parent == root)
                return current;

            current = parent;
        }

        return 0;
    }

    WindowHandle getParentWindow (WindowHandle window) override
    {
        ScopedXErrorTrap trap (calls, display);
        const auto parent = queryParent (static_cast<::Window> (window));
        // The root is reported as 0 so that a caller walking upward ends at the top-level window.
        return parent == root ? 0 : parent;
    }

    WindowHandle getForegroundWindow() override
    {
        ScopedXErrorTrap trap (calls, display);

        // An active window of 0, from a missing, mistyped or empty property, leads to the focus
        // instead.
        if (const auto active = readActiveWindowProperty(); active != 0)
            return active;

        // Without a window manager that publishes the active window, the focus tells it.
        return focusedWindow();
    }

    WindowHandle getFocusedWindow() override
    {
        ScopedXErrorTrap trap (calls, display);
        return focusedWindow();
    }

private:
    // Limits both the downward recursion and the upward walk, so a tree that changes during the
    // queries cannot keep them going.
    static constexpr int maxTreeDepth = 64;

    void collectDescendants (::Window parent, std::vector<NativeWindow>& found, int depth)
    {
        if (depth >= maxTreeDepth)
            return;

        ::Window rootReturn = 0, parentReturn = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (calls.queryTree (display, parent, &rootReturn, &parentReturn, &children, &count) == 0)
            return;

        // Copied so that Xlib's array can be freed before the recursion starts; with no children
        // the range is empty.
        std::vector<::Window> list (children, children + count);

        if (children != nullptr)
            calls.free (children);

        // Xlib lists children bottom to top; the topmost one matches first, as a user sees it.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
        {
            ::XWindowAttributes attributes {};
            int screenX = 0, screenY = 0;
            ::Window unused = 0;

            // The position in a window's attributes is relative to its parent, so its own 0,0 is
            // translated to the root to get screen coordinates.
            if (calls.getWindowAttributes (display, *it, &attributes) != 0
                && calls.translateCoordinates (display, *it, root, 0, 0, &screenX, &screenY, &unused) != 0)
            {
                // Added before its own children, so when an outer and an inner window share a
                // corner, a search for the first match finds the outer one.
                found.push_back ({ static_cast<WindowHandle> (*it),
                                   { screenX, screenY, attributes.width, attributes.height } });
            }

            collectDescendants (*it, found, depth + 1);
        }
    }

    ::Window queryParent (::Window window) { return calls.queryParent (display, window); }

    WindowHandle focusedWindow()
    {
        ::Window focus = 0;
        int revertTo = 0;
        calls.getInputFocus (display, &focus, &revertTo);

        // None and PointerRoot are not windows.
        return focus == None || focus == PointerRoot ? 0 : static_cast<WindowHandle> (focus);
    }

    WindowHandle readActiveWindowProperty()
    {
        // True asks for the atom only if it already exists; None then means that nothing on this
        // server has ever used the property.
        const auto activeAtom = calls.internAtom (display, "_NET_ACTIVE_WINDOW", True);

        if (activeAtom == None)
            return 0;

        ::Atom actualType = None;
        int actualFormat = 0;
        unsigned long itemCount = 0, bytesAfter = 0;
        unsigned char* data = nullptr;

        const auto status = calls.getWindowProperty (display, root, activeAtom, 0, 1, False, XA_WINDOW,
                                                     &actualType, &actualFormat, &itemCount, &bytesAfter, &data);

        WindowHandle active = 0;

        // Xlib hands out 32-bit format items as unsigned longs, even where a long has 64 bits,
        // hence the cast. The type, format and count must all fit before the data is read.
        if (status == Success && data != nullptr && actualType == XA_WINDOW && actualFormat == 32 && itemCount == 1)
            active = static_cast<WindowHandle> (*reinterpret_cast<unsigned long*> (data));

        if (data != nullptr)
            calls.free (data);

        return active;
    }

    // Keep this order of members: root is initialised from calls and display, which must be set by
    // then.
    XlibCalls calls;
    ::Display* display;
    ::Window root;
};
} // namespace

std::unique_ptr<HostedWindowHelpers> HostedWindowHelpers::createX11()
{
    XlibCalls calls;
    auto* display = calls.loadAndOpenDisplay();

    if (display == nullptr)
        return nullptr;

    return std::make_unique<X11HostedWindowHelpers> (calls, display);
}

#else

std::unique_ptr<HostedWindowHelpers> HostedWindowHelpers::createX11()
{
    return nullptr;
}

#endif
