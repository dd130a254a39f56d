#pragma once

#include "platform/HostedWindowHelpers.h"
#include "platform/WindowHookBackend.h"

#include <vector>

/** The native windows that show a hosted plug-in's editor, for the process-wide window hooks
    that pass them wheel turns and keys: each window at most once, in ascending handle order.
    Message thread only. */
class HookedEditorSet
{
public:
    using WindowHandle = HostedWindowHelpers::WindowHandle;

    /** False when the window was already there. */
    bool insert (WindowHandle window);
    /** False when the window was not there. */
    bool erase (WindowHandle window);
    bool contains (WindowHandle window) const;
    bool isEmpty() const noexcept { return windows.empty(); }
    const std::vector<WindowHandle>& getWindows() const noexcept { return windows; }

private:
    std::vector<WindowHandle> windows;
};

/** Registers a window that shows a hosted editor; the first one installs the hooks on the calling
    thread. A null handle and a window already registered change nothing. */
void installEditorWindowHooks (HookedEditorSet::WindowHandle window);

/** Unregisters the window; when none is left the hooks are removed. */
void removeEditorWindowHooks (HookedEditorSet::WindowHandle window);

/** The registered windows. */
const HookedEditorSet& getHookedEditorSet();

/** Whether each hook is installed (its handle is set). */
bool isEditorMessageHookInstalled();
bool isEditorMouseHookInstalled();

/** Replaces the backend that installs and removes the hooks (null: the platform's own); returns
    the previous one. Swap it only while no window is registered. */
WindowHookBackend* useWindowHookBackend (WindowHookBackend* backend);
