#pragma once

#include <cstdint>

/** The operating system's thread hooks behind the editor window hooks: a message hook that
    delivers keystrokes to a hosted plug-in's editor (a native child window) and a mouse hook that
    reroutes wheel turns to it.

    Only Windows needs them. X11 already sends wheel turns to the window under the pointer and keys
    to the focused child, so the X11 backend installs nothing and reports no handle. */
class WindowHookBackend
{
public:
    using HookHandle = std::uintptr_t;

    virtual ~WindowHookBackend() = default;

    /** Installs the key-delivering message hook on the calling thread; 0 when none was installed. */
    virtual HookHandle installMessageHook() = 0;

    /** Installs the wheel-rerouting mouse hook on the calling thread; 0 when none was installed. */
    virtual HookHandle installMouseHook() = 0;

    /** Removes a hook one of the calls above installed. */
    virtual void removeHook (HookHandle hook) = 0;

    /** The backend of the windowing system this process runs on. */
    static WindowHookBackend& forThisPlatform();
};
