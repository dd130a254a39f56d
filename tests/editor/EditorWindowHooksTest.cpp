#include "editor/EditorWindowHooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Hands out numbered hooks and writes down what was installed and removed. */
class CountingHookBackend final : public WindowHookBackend
{
public:
    HookHandle installMessageHook() override
    {
        ++messageInstalls;
        return nextHandle++;
    }

    HookHandle installMouseHook() override
    {
        ++mouseInstalls;
        return nextHandle++;
    }

    void removeHook (HookHandle hook) override { removed.push_back (hook); }

    int messageInstalls = 0, mouseInstalls = 0;
    std::vector<HookHandle> removed;
    // Both install calls draw from this one counter, so the numbers also tell the order: the first
    // pair is 100 for the message hook and 101 for the mouse hook, the next pair 102 and 103.
    HookHandle nextHandle = 100;
};

// Puts a backend in use for one scope and restores the previous one at the end. Declare it after
// the backend it points to: it is then destroyed first, and the shared pointer never outlives its
// target.
struct ScopedBackend
{
    explicit ScopedBackend (WindowHookBackend& backend) : previous (useWindowHookBackend (&backend)) {}
    ~ScopedBackend() { useWindowHookBackend (previous); }
    WindowHookBackend* previous;
};
} // namespace

TEST (EditorWindowHooks, InstalledWithTheFirstWindowRemovedWithTheLast)
{
    CountingHookBackend backend;
    ScopedBackend scoped (backend);
    ASSERT_TRUE (getHookedEditorSet().isEmpty());

    installEditorWindowHooks (0);
    EXPECT_TRUE (getHookedEditorSet().isEmpty()) << "a null handle is ignored";
    EXPECT_EQ (backend.messageInstalls, 0);

    installEditorWindowHooks (0x30);
    installEditorWindowHooks (0x10);
    // A repeated handle is held once, so the single removal of 0x30 below is enough to drop it.
    installEditorWindowHooks (0x30);
    EXPECT_EQ (backend.messageInstalls, 1);
    EXPECT_EQ (backend.mouseInstalls, 1);
    EXPECT_TRUE (isEditorMessageHookInstalled());
    EXPECT_TRUE (isEditorMouseHookInstalled());
    // The windows come back in ascending order, not in the order they were added: 0x30 came first
    // but is listed last.
    EXPECT_EQ (getHookedEditorSet().getWindows(), (std::vector<HookedEditorSet::WindowHandle> { 0x10, 0x30 }));

    removeEditorWindowHooks (0x30);
    EXPECT_TRUE (backend.removed.empty()) << "one window is left";
    EXPECT_TRUE (isEditorMouseHookInstalled());

    removeEditorWindowHooks (0x10);
    EXPECT_EQ (backend.removed, (std::vector<WindowHookBackend::HookHandle> { 100, 101 })) << "message hook, then mouse hook";
    EXPECT_FALSE (isEditorMessageHookInstalled());
    EXPECT_FALSE (isEditorMouseHookInstalled());

    // A later window installs them again.
    installEditorWindowHooks (0x20);
    EXPECT_EQ (backend.messageInstalls, 2);
    removeEditorWindowHooks (0x20);
    EXPECT_TRUE (getHookedEditorSet().isEmpty());
}

TEST (EditorWindowHooks, TheSystemsOwnRoutingNeedsNoHook)
{
    // On this windowing system wheel turns and keys already reach a hosted child window.
    installEditorWindowHooks (0x40);
    // The window is still recorded although no hook goes in, so it has to be removed like any
    // other.
    EXPECT_TRUE (getHookedEditorSet().contains (0x40));
    EXPECT_FALSE (isEditorMessageHookInstalled());
    EXPECT_FALSE (isEditorMouseHookInstalled());
    removeEditorWindowHooks (0x40);
    EXPECT_TRUE (getHookedEditorSet().isEmpty());
}
