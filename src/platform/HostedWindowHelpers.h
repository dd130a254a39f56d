#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

/** The windowing-system calls behind finding, raising and focus-testing a plug-in editor that
    is hosted as a native child window of one of our components.

    Subclasses supply the primitive queries; the matching rules that use them live here so that
    every platform (and a test's fake) follows the same ones. Handles are the windowing
    system's own window ids; 0 means none. Screen coordinates are physical pixels.
*/
class HostedWindowHelpers
{
public:
    using WindowHandle = std::uintptr_t;

    struct NativeWindow
    {
        WindowHandle handle = 0;
        juce::Rectangle<int> screenBounds;
    };

    /** A hosted window's top-left corner may be this far from the placeholder's and still be
        taken for it: hosts and window managers nudge child windows by a border. */
    static constexpr int cornerTolerancePx = 4;

    virtual ~HostedWindowHelpers() = default;

    /** The helpers of the windowing system this process runs on, or ones that find nothing
        when there is none (headless runs). */
    static HostedWindowHelpers& forThisPlatform();

    /** Helpers that find no window and raise nothing. */
    static std::unique_ptr<HostedWindowHelpers> createNull();

    /** X11 helpers, or nullptr when no X display can be opened. */
    static std::unique_ptr<HostedWindowHelpers> createX11();

    //==============================================================================
    // Primitive queries.

    /** Every descendant of the window, depth first; windows whose bounds cannot be read are
        left out. */
    virtual std::vector<NativeWindow> getDescendantWindows (WindowHandle parent) = 0;

    /** Raises the window to the top of its siblings without moving, resizing or activating it. */
    virtual bool raiseWindow (WindowHandle window) = 0;

    /** The top-level ancestor of the window (the window itself when it is top-level). */
    virtual WindowHandle getRootAncestor (WindowHandle window) = 0;

    /** The parent of the window, or 0 at the top. */
    virtual WindowHandle getParentWindow (WindowHandle window) = 0;

    /** The active top-level window, or 0. */
    virtual WindowHandle getForegroundWindow() = 0;

    /** The window holding the keyboard focus, or 0. */
    virtual WindowHandle getFocusedWindow() = 0;

    /** Puts the window directly behind the reference window in the stacking order, without
        moving, resizing or activating it; a window manager may refuse. False when nothing could
        be asked. */
    virtual bool lowerWindowBelow (WindowHandle window, WindowHandle reference);

    /** The native window that shows the component (its desktop peer's), or 0 when the component
        is on no desktop window. */
    virtual WindowHandle getNativeWindowOf (const juce::Component& component);

    //==============================================================================
    // The matching rules.

    /** The first descendant of the peer's window whose top-left corner lies within
        cornerTolerancePx of the point (both axes), or 0. */
    WindowHandle findChildAt (WindowHandle peerWindow, juce::Point<int> screenTopLeft);

    /** Raises the child found at the point; false when there is none. */
    bool raiseChildAt (WindowHandle peerWindow, juce::Point<int> screenTopLeft);

    /** True when the peer's top-level window is the active one and the focus is in the child
        found at the point (the child itself or a window inside it). */
    bool childAtHasFocus (WindowHandle peerWindow, juce::Point<int> screenTopLeft);
};
