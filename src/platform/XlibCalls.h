#pragma once

// Included only by the X11 sources of platform/, as their last include: Xlib's macros (None,
// Bool, Status, ...) clash with names elsewhere.

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

/** The few Xlib entry points our platform layer uses, loaded at run time as the framework loads
    its own: a plug-in must still load in a host that runs without libX11. */
struct XlibCalls
{
    void* library = nullptr;

    decltype (&::XOpenDisplay) openDisplay = nullptr;
    decltype (&::XCloseDisplay) closeDisplay = nullptr;
    decltype (&::XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype (&::XQueryTree) queryTree = nullptr;
    decltype (&::XFree) free = nullptr;
    decltype (&::XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype (&::XTranslateCoordinates) translateCoordinates = nullptr;
    decltype (&::XRaiseWindow) raiseWindow = nullptr;
    decltype (&::XFlush) flush = nullptr;
    decltype (&::XSync) sync = nullptr;
    decltype (&::XGetInputFocus) getInputFocus = nullptr;
    decltype (&::XInternAtom) internAtom = nullptr;
    decltype (&::XGetWindowProperty) getWindowProperty = nullptr;
    decltype (&::XSetErrorHandler) setErrorHandler = nullptr;
    decltype (&::XSendEvent) sendEvent = nullptr;
    decltype (&::XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype (&::XReconfigureWMWindow) reconfigureWMWindow = nullptr;
    decltype (&::XDefaultScreen) defaultScreen = nullptr;
    decltype (&::XQueryKeymap) queryKeymap = nullptr;

    bool load()
    {
        library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (library == nullptr)
            return false;

        return bind (openDisplay, "XOpenDisplay") && bind (closeDisplay, "XCloseDisplay")
            && bind (defaultRootWindow, "XDefaultRootWindow") && bind (queryTree, "XQueryTree")
            && bind (free, "XFree") && bind (getWindowAttributes, "XGetWindowAttributes")
            && bind (translateCoordinates, "XTranslateCoordinates") && bind (raiseWindow, "XRaiseWindow")
            && bind (flush, "XFlush") && bind (sync, "XSync") && bind (getInputFocus, "XGetInputFocus")
            && bind (internAtom, "XInternAtom") && bind (getWindowProperty, "XGetWindowProperty")
            && bind (setErrorHandler, "XSetErrorHandler") && bind (sendEvent, "XSendEvent")
            && bind (keysymToKeycode, "XKeysymToKeycode") && bind (reconfigureWMWindow, "XReconfigureWMWindow")
            && bind (defaultScreen, "XDefaultScreen") && bind (queryKeymap, "XQueryKeymap");
    }

    /** Loads the library and opens a connection of our own to the default display; null (with
        the library released) when either fails, as in a headless run. */
    ::Display* loadAndOpenDisplay()
    {
        if (! load())
        {
            if (library != nullptr)
                ::dlclose (library);

            library = nullptr;
            return nullptr;
        }

        auto* display = openDisplay (nullptr);

        if (display == nullptr)
        {
            ::dlclose (library);
            library = nullptr;
        }

        return display;
    }

    /** The parent of a window as the server reports it (the root for a top-level window), 0 when
        the query fails. */
    ::Window queryParent (::Display* display, ::Window window) const
    {
        ::Window rootReturn = 0, parentReturn = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (queryTree (display, window, &rootReturn, &parentReturn, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            free (children);

        return parentReturn;
    }

    template <typename Function>
    bool bind (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (::dlsym (library, name));
        return function != nullptr;
    }
};

/** Xlib's default error handler ends the process; a window that vanished between two calls
    is normal here, so errors are caught for the duration of one request and reported as failure. */
class ScopedXErrorTrap
{
public:
    ScopedXErrorTrap (const XlibCalls& xlib, ::Display* display)
        : calls (xlib), connection (display)
    {
        calls.sync (connection, False);
        errorSeen = false;
        previous = calls.setErrorHandler (&ScopedXErrorTrap::onError);
    }

    ~ScopedXErrorTrap()
    {
        calls.sync (connection, False);
        calls.setErrorHandler (previous);
    }

    bool sawError()
    {
        calls.sync (connection, False);
        return errorSeen;
    }

private:
    static int onError (::Display*, ::XErrorEvent*)
    {
        errorSeen = true;
        return 0;
    }

    static inline bool errorSeen = false;

    const XlibCalls& calls;
    ::Display* connection;
    XErrorHandler previous = nullptr;
};
