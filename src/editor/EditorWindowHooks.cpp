/*
 * Keeps one process-wide set of hooked editor windows and ties two hooks to it: the first window
 * in installs them, the last one out removes them. The set is a sorted vector without duplicates,
 * which the binary searches rely on. Handles, set and backend live in one shared state that is not
 * locked, so calls must stay on the message thread.
 */
#include "editor/EditorWindowHooks.h"

#include <algorithm>
#include <utility>

namespace
{
using HookHandle = WindowHookBackend::HookHandle;

/** The process-wide registrations: made when the module loads, gone when it unloads. */
struct EditorWindowHooks
{
    HookedEditorSet windows;
    HookHandle messageHook = 0;
    HookHandle mouseHook = 0;
    WindowHookBackend* backend = nullptr;

    // Looked up at each use rather than stored, so null keeps meaning the platform's own backend.
    WindowHookBackend& getBackend() { return backend != nullptr ? *backend : WindowHookBackend::forThisPlatform(); }
};

EditorWindowHooks& hooks()
{
    // Built on the first call and shared by every function below.
    static EditorWindowHooks state;
    return state;
}
} // namespace

//==================================================================================================
bool HookedEditorSet::insert (WindowHandle window)
{
    // Gives the first handle not less than the window: either the window itself or the place where
    // it must go to keep the order. With 10 and 30 stored, 20 goes before 30.
    const auto place = std::lower_bound (windows.begin(), windows.end(), window);

    if (place != windows.end() && *place == window)
        return false;

    windows.insert (place, window);
    return true;
}

bool HookedEditorSet::erase (WindowHandle window)
{
    const auto place = std::lower_bound (windows.begin(), windows.end(), window);

    if (place == windows.end() || *place != window)
        return false;

    windows.erase (place);
    return true;
}

bool HookedEditorSet::contains (WindowHandle window) const
{
    return std::binary_search (windows.begin(), windows.end(), window);
}

//==================================================================================================
void installEditorWindowHooks (HookedEditorSet::WindowHandle window)
{
    if (window == 0)
        return;

    auto& state = hooks();
    // Must be read before the insert, after which the set is never empty and the first window
    // could not be told from later ones.
    const bool wasEmpty = state.windows.isEmpty();

    if (! state.windows.insert (window) || ! wasEmpty)
        return;

    // The key hook first: a hosted editor that just appeared usually takes the focus at once.
    if (state.messageHook == 0)
        state.messageHook = state.getBackend().installMessageHook();

    if (state.mouseHook == 0)
        state.mouseHook = state.getBackend().installMouseHook();
}

void removeEditorWindowHooks (HookedEditorSet::WindowHandle window)
{
    auto& state = hooks();
    // An unknown window is not an error here: the set stays as it was, and an empty set still
    // leads to the clean-up below.
    state.windows.erase (window);

    if (! state.windows.isEmpty())
        return;

    // The exchange clears the stored handle before the backend is called, so a second removal
    // finds 0 and does not release the same hook twice.
    if (state.messageHook != 0)
        state.getBackend().removeHook (std::exchange (state.messageHook, HookHandle {}));

    if (state.mouseHook != 0)
        state.getBackend().removeHook (std::exchange (state.mouseHook, HookHandle {}));
}

const HookedEditorSet& getHookedEditorSet()
{
    return hooks().windows;
}

bool isEditorMessageHookInstalled()
{
    return hooks().messageHook != 0;
}

bool isEditorMouseHookInstalled()
{
    return hooks().mouseHook != 0;
}

WindowHookBackend* useWindowHookBackend (WindowHookBackend* backend)
{
    // A handle must go back to the backend that made it, which is why a swap has to wait until
    // both hooks are gone.
    return std::exchange (hooks().backend, backend);
}
