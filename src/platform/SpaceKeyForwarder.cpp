/*
 * Climbs from a component's native window to its outermost ancestor and posts a space press there.
 * Subclasses supply the parent lookup and the posting. One forwarder, chosen on first use, serves
 * the whole process, and a do-nothing one stands in when X11 gives none.
 */
#include "platform/SpaceKeyForwarder.h"

namespace
{
class NullSpaceKeyForwarder final : public SpaceKeyForwarder
{
public:
    WindowHandle getWindowOf (const juce::Component&) override   { return 0; }
    WindowHandle getParentWindow (WindowHandle) override         { return 0; }
    void postSpaceKey (WindowHandle, bool) override              {}
};
} // namespace

SpaceKeyForwarder& SpaceKeyForwarder::forThisPlatform()
{
    static const std::unique_ptr<SpaceKeyForwarder> forwarder = []
    {
        auto platformForwarder = createX11();
        return platformForwarder != nullptr ? std::move (platformForwarder) : createNull();
    }();

    return *forwarder;
}

std::unique_ptr<SpaceKeyForwarder> SpaceKeyForwarder::createNull()
{
    return std::make_unique<NullSpaceKeyForwarder>();
}

SpaceKeyForwarder::WindowHandle SpaceKeyForwarder::getWindowOf (const juce::Component& component)
{
    if (auto* peer = component.getPeer())
        return reinterpret_cast<WindowHandle> (peer->getNativeHandle());

    return 0;
}

bool SpaceKeyForwarder::forwardSpaceToTopLevel (const juce::Component& component)
{
    const auto own = getWindowOf (component);

    if (own == 0)
        return false;

    auto top = own;

    // The cap ends the climb after 64 steps even if the reported parents form a cycle.
    for (int depth = 0; depth < kMaxTreeDepth; ++depth)
    {
        const auto parent = getParentWindow (top);

        if (parent == 0 || parent == top)
            break;

        top = parent;
    }

    // If window 5 has parent 7 and 7 has none, top is 7 and gets the key; if 5 has no parent, top
    // is still own.
    if (top == own)
        return false;

    postSpaceKey (top, true);
    postSpaceKey (top, false);
    return true;
}
