#pragma once

#include <dlfcn.h>

namespace nvtest
{
/** Outside a standalone app the framework leaves X errors to the host, and Xlib's default
    handler ends the process: without a window manager, window creation raises harmless ones.
    This stands in for the host's handler. */
class ScopedIgnoreXErrors
{
public:
    ScopedIgnoreXErrors()
    {
        if ((library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)) != nullptr)
            if ((setHandler = reinterpret_cast<SetHandler> (::dlsym (library, "XSetErrorHandler"))) != nullptr)
                previous = setHandler (&ignore);
    }

    ~ScopedIgnoreXErrors()
    {
        if (setHandler != nullptr)
            setHandler (previous);

        if (library != nullptr)
            ::dlclose (library);
    }

private:
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    static int ignore (void*, void*) { return 0; }

    void* library = nullptr;
    SetHandler setHandler = nullptr;
    Handler previous = nullptr;
};
} // namespace nvtest
