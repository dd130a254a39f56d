/*
 * Checks against a real X server that a floating window can be put directly beneath an editor's
 * window. JUCE components supply three desktop windows, the helpers restack them, and a separate
 * Xlib connection reads the root window's children to see where each one ended up. Without a
 * display the test skips, and the connection has to be closed before the library behind it is
 * unloaded.
 */
#include "platform/HostedWindowHelpers.h"
#include "support/ScopedIgnoreXErrors.h"

#include <gtest/gtest.h>

#include "platform/XlibCalls.h"

namespace
{
/** The top-level windows in the server's stacking order, bottom first. */
std::vector<::Window> stackingOrder (XlibCalls& xlib, ::Display* display)
{
    ::Window rootReturn = 0, parentReturn = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // Requests already sent on this connection are processed before the tree is read; False keeps
    // its queued events.
    xlib.sync (display, False);
    xlib.queryTree (display, xlib.defaultRootWindow (display), &rootReturn, &parentReturn, &children, &count);
    // Copied before the list is freed. If the query leaves children null and count 0, the result
    // is an empty order.
    std::vector<::Window> order (children, children + count);

    if (children != nullptr)
        xlib.free (children);

    return order;
}

long indexOf (const std::vector<::Window>& order, HostedWindowHelpers::WindowHandle window)
{
    // A window that is not a direct child of the root gives -1, which sorts below every real
    // position.
    const auto found = std::find (order.begin(), order.end(), static_cast<::Window> (window));
    return found == order.end() ? -1 : (long) std::distance (order.begin(), found);
}
} // namespace

TEST (HostedWindowHelpersX11, LowersAFloatingWindowDirectlyBehindTheEditorsWindow)
{
    const auto helpers = HostedWindowHelpers::createX11();

    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || helpers == nullptr)
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors hostLikeErrorHandling;
    XlibCalls xlib;
    auto* display = xlib.loadAndOpenDisplay();
    ASSERT_NE (display, nullptr);

    juce::Component editorWindow, floatingWindow, other;

    // Creation order sets the starting stack: the bystander first, then the editor, then the
    // floating window.
    for (auto* window : { &other, &editorWindow, &floatingWindow })
    {
        window->setBounds (40, 30, 300, 200);
        window->addToDesktop (0);
        window->setVisible (true);
        ASSERT_NE (window->getPeer(), nullptr);
    }

    const auto editor = helpers->getNativeWindowOf (editorWindow);
    const auto floating = helpers->getNativeWindowOf (floatingWindow);
    const auto bystander = helpers->getNativeWindowOf (other);
    ASSERT_NE (editor, 0u);
    ASSERT_NE (floating, 0u);

    // Made last, the floating window is on top; then it stands right behind the editor's window,
    // still above the window that was below the editor.
    ASSERT_TRUE (helpers->raiseWindow (floating));
    EXPECT_GT (indexOf (stackingOrder (xlib, display), floating), indexOf (stackingOrder (xlib, display), editor));
    EXPECT_TRUE (helpers->lowerWindowBelow (floating, helpers->getRootAncestor (editor)));

    const auto order = stackingOrder (xlib, display);
    // For example, the order bystander, floating, editor gives 0, 1, 2: 1 + 1 equals 2, and 1 is
    // above 0.
    EXPECT_EQ (indexOf (order, floating) + 1, indexOf (order, editor));
    EXPECT_GT (indexOf (order, floating), indexOf (order, bystander));

    EXPECT_FALSE (helpers->lowerWindowBelow (floating, 0)) << "no reference window, nothing asked";

    for (auto* window : { &other, &editorWindow, &floatingWindow })
        window->removeFromDesktop();

    xlib.closeDisplay (display);
    ::dlclose (xlib.library);
}
