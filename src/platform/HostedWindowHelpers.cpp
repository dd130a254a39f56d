/*
 * Holds the rules that match a plug-in editor's native window to a screen position, written on top
 * of virtual queries that each windowing system supplies. findChildAt() does the matching, and
 * both raising and the focus test go through it, so they agree on which window is meant. Where no
 * windowing system is available, a null implementation answers 0, false or an empty list, which
 * the rules treat as "not found".
 */
#include "platform/HostedWindowHelpers.h"

namespace
{
class NullHostedWindowHelpers final : public HostedWindowHelpers
{
public:
    std::vector<NativeWindow> getDescendantWindows (WindowHandle) override  { return {}; }
    bool raiseWindow (WindowHandle) override                                { return false; }
    WindowHandle getRootAncestor (WindowHandle) override                    { return 0; }
    WindowHandle getParentWindow (WindowHandle) override                    { return 0; }
    WindowHandle getForegroundWindow() override                             { return 0; }
    WindowHandle getFocusedWindow() override                                { return 0; }
};
} // namespace

HostedWindowHelpers& HostedWindowHelpers::forThisPlatform()
{
    // Chosen once, at the first call, and kept for the life of the process: a display that becomes
    // available later is not picked up. The null fallback means the dereference below has an
    // object in either case.
    static const std::unique_ptr<HostedWindowHelpers> helpers = []
    {
        auto platformHelpers = createX11();
        return platformHelpers != nullptr ? std::move (platformHelpers) : createNull();
    }();

    return *helpers;
}

std::unique_ptr<HostedWindowHelpers> HostedWindowHelpers::createNull()
{
    return std::make_unique<NullHostedWindowHelpers>();
}

//==============================================================================
bool HostedWindowHelpers::lowerWindowBelow (WindowHandle, WindowHandle)
{
    return false;
}

HostedWindowHelpers::WindowHandle HostedWindowHelpers::getNativeWindowOf (const juce::Component& component)
{
    if (auto* peer = component.getPeer())
        return reinterpret_cast<WindowHandle> (peer->getNativeHandle());

    return 0;
}

//==============================================================================
HostedWindowHelpers::WindowHandle HostedWindowHelpers::findChildAt (WindowHandle peerWindow,
                                                                    juce::Point<int> screenTopLeft)
{
    if (peerWindow == 0)
        return 0;

    for (const auto& child : getDescendantWindows (peerWindow))
    {
        const auto corner = child.screenBounds.getTopLeft();

        // Each axis is tested by itself and the first match wins, not the nearest, so the order of
        // getDescendantWindows() matters. For a placeholder at 100,200 a window at 104,196 matches
        // and one at 105,200 does not.
        if (std::abs (corner.x - screenTopLeft.x) <= cornerTolerancePx
            && std::abs (corner.y - screenTopLeft.y) <= cornerTolerancePx)
            return child.handle;
    }

    return 0;
}

bool HostedWindowHelpers::raiseChildAt (WindowHandle peerWindow, juce::Point<int> screenTopLeft)
{
    const auto child = findChildAt (peerWindow, screenTopLeft);
    return child != 0 && raiseWindow (child);
}

bool HostedWindowHelpers::childAtHasFocus (WindowHandle peerWindow, juce::Point<int> screenTopLeft)
{
    if (peerWindow == 0)
        return false;

    const auto foreground = getForegroundWindow();

    // Both windows are taken up to their top-level ancestor before comparing, since the active
    // window may be reported as a client inside a window manager's frame.
    if (foreground == 0 || getRootAncestor (peerWindow) != getRootAncestor (foreground))
        return false;

    const auto child = findChildAt (peerWindow, screenTopLeft);

    if (child == 0)
        return false;

    // Bounded walk: a broken window tree must not hang the message thread.
    constexpr int maxDepth = 256;
    // Focus often sits on a control deep inside the editor, so the walk goes upward from it;
    // meeting the child on the way means the focus is within it.
    auto window = getFocusedWindow();

    for (int depth = 0; window != 0 && depth < maxDepth; ++depth)
    {
        if (window == child)
            return true;

        window = getParentWindow (window);
    }

    return false;
}
