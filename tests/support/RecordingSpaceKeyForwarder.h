#pragma once

#include "platform/SpaceKeyForwarder.h"

#include <map>
#include <vector>

namespace nvtest
{
/** A window tree of the test's making; records the space keys posted into it. */
class RecordingSpaceKeyForwarder final : public SpaceKeyForwarder
{
public:
    struct Post
    {
        WindowHandle window;
        bool keyDown;
    };

    /** The window any component is shown in; 0 for none. */
    WindowHandle componentWindow = 0;
    /** child -> parent. */
    std::map<WindowHandle, WindowHandle> parents;
    std::vector<Post> posts;

    WindowHandle getWindowOf (const juce::Component&) override { return componentWindow; }

    WindowHandle getParentWindow (WindowHandle window) override
    {
        const auto found = parents.find (window);
        return found != parents.end() ? found->second : 0;
    }

    void postSpaceKey (WindowHandle window, bool keyDown) override { posts.push_back ({ window, keyDown }); }
};
} // namespace nvtest
