#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

/** Hands a press of the space key to the window that hosts us, so that a count-in can end by
    starting the host's own transport: hosts start and stop playback on space, and a plug-in has no
    other way to ask for it.

    Subclasses supply the windowing-system primitives; the rule that picks the window lives here,
    so every platform (and a test's fake) follows the same one. Handles are the windowing system's
    window ids; 0 means none.
*/
class SpaceKeyForwarder
{
public:
    using WindowHandle = std::uintptr_t;

    virtual ~SpaceKeyForwarder() = default;

    /** The forwarder of the windowing system this process runs on, or one that posts nothing
        when there is none (headless runs). */
    static SpaceKeyForwarder& forThisPlatform();

    /** A forwarder that finds no window and posts nothing. */
    static std::unique_ptr<SpaceKeyForwarder> createNull();

    /** The X11 forwarder, or nullptr when no X display can be opened. */
    static std::unique_ptr<SpaceKeyForwarder> createX11();

    //==============================================================================
    // Primitives.

    /** The native window the component is shown in, 0 when it is not on screen. */
    virtual WindowHandle getWindowOf (const juce::Component& component);

    /** The parent of the window, 0 for a top-level window or when it cannot be asked. */
    virtual WindowHandle getParentWindow (WindowHandle window) = 0;

    /** Posts one key-down or key-up of the space key to the window, without waiting for it. */
    virtual void postSpaceKey (WindowHandle window, bool keyDown) = 0;

    //==============================================================================
    /** Follows the parent chain from the component's window up to the top-level window and posts
        a space key-down and key-up there. Posts nothing, and returns false, when the component has
        no window or its window has no parent (a standalone window is its own top level: the space
        would only come back to us). */
    bool forwardSpaceToTopLevel (const juce::Component& component);

private:
    static constexpr int kMaxTreeDepth = 64;
};
