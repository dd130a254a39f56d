/*
 * Detects a window manager by its check property on the root window, over a connection opened and
 * closed for that one query.
 */
#include "platform/WindowManager.h"

#if JUCE_LINUX || JUCE_BSD

#include "platform/XlibCalls.h"

namespace
{
/** A window manager that follows the desktop conventions names its check window on the root. */
bool rootNamesAWindowManager()
{
    XlibCalls x;
    auto* display = x.loadAndOpenDisplay();

    if (display == nullptr)
        return false;

    // True asks only for an existing atom, so None means no client has interned the name on this
    // server.
    const auto property = x.internAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;

    if (property != None)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        // A missing property also returns Success, but with type None, so the type and count
        // decide.
        if (x.getWindowProperty (display, x.defaultRootWindow (display), property, 0, 1, False, XA_WINDOW, &type,
                                 &format, &count, &remaining, &data) == Success)
            found = type == XA_WINDOW && count == 1;

        if (data != nullptr)
            x.free (data);
    }

    x.closeDisplay (display);
    ::dlclose (x.library);
    return found;
}
} // namespace

bool windowManagerDrawsTitleBars()
{
    static const bool drawn = rootNamesAWindowManager();
    return drawn;
}

#else

bool windowManagerDrawsTitleBars()
{
    return true;
}

#endif
