/*
 * Checks how a hosted plug-in editor's native window is found, raised and tested for focus. The
 * window is recognised by its top-left corner lying within four pixels of a placeholder's corner,
 * and the matching rules run against FakeWindows, an in-memory tree, so they need no display. The
 * last two tests go through VoiceStyle with actual components, one without a native window and one
 * with real X11 windows.
 */
#include "platform/HostedWindowHelpers.h"
#include "support/ScopedIgnoreXErrors.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Handle = HostedWindowHelpers::WindowHandle;

/** A window tree held in memory: what the matching rules see of a windowing system. */
class FakeWindows final : public HostedWindowHelpers
{
public:
    // Handed out as it stands, whatever parent is asked for. The order matters, because the first
    // window at the corner is the one chosen.
    std::vector<NativeWindow> descendants;
    std::map<Handle, Handle> parents;     // child -> parent; 0 at the top
    Handle foreground = 0, focused = 0;
    std::vector<Handle> raised;

    // The overrides answer from the fields above, so a test sets up a situation by assigning to
    // them. Raising changes nothing in the tree; it notes the handle so that a test can see which
    // window was picked, and how often.
    std::vector<NativeWindow> getDescendantWindows (Handle) override  { return descendants; }
    bool raiseWindow (Handle window) override                         { raised.push_back (window); return true; }
    // Looks before indexing, because operator[] on a map would insert an entry for an unknown
    // handle. A window without an entry counts as having no parent.
    Handle getParentWindow (Handle window) override                   { return parents.count (window) ? parents[window] : 0; }
    Handle getForegroundWindow() override                             { return foreground; }
    Handle getFocusedWindow() override                                { return focused; }

    // Climbs until there is no parent: from hostedInner (4) through 3 and 2 to topLevel (1). The
    // parents map must not contain a loop, or this would not end.
    Handle getRootAncestor (Handle window) override
    {
        while (getParentWindow (window) != 0)
            window = getParentWindow (window);

        return window;
    }
};

// The numbers merely have to differ from one another and from 0, which stands for no window.
constexpr Handle topLevel = 1, peer = 2, hosted = 3, hostedInner = 4, elsewhere = 5, otherTopLevel = 9;
const juce::Point<int> placeholderCorner { 100, 50 };

// A peer inside its top-level frame, with a decoy child and the hosted editor nudged by a border.
FakeWindows makeTree()
{
    FakeWindows windows;
    windows.parents = { { peer, topLevel }, { hosted, peer }, { hostedInner, hosted }, { elsewhere, peer } };
    // The decoy comes first, so taking the first child without looking at its position would fail.
    // The hosted window is off by exactly 4 pixels on both axes (104 against 100, 46 against 50),
    // the largest offset still accepted. Its inner window shares that corner and must lose to it
    // by order.
    windows.descendants = { { elsewhere, { 300, 50, 40, 40 } },
                            { hosted, { 104, 46, 400, 300 } },
                            { hostedInner, { 104, 46, 400, 300 } } };
    windows.foreground = topLevel;
    return windows;
}
} // namespace

TEST (VoiceStyleHostedWindow, ChildIsFoundByItsCornerWithinFourPixels)
{
    auto windows = makeTree();
    EXPECT_EQ (windows.findChildAt (peer, placeholderCorner), hosted);   // the first of two at the corner
    EXPECT_EQ (windows.findChildAt (0, placeholderCorner), Handle (0));

    // Five pixels off on one axis and four on the other, once each way round: one axis out of
    // range is enough to reject the window.
    for (const auto& corner : { juce::Point<int> { 105, 46 }, juce::Point<int> { 104, 45 } })
    {
        windows.descendants = { { hosted, { corner, corner.translated (400, 300) } } };
        EXPECT_EQ (windows.findChildAt (peer, placeholderCorner), Handle (0)) << corner.toString();
        EXPECT_FALSE (windows.raiseChildAt (peer, placeholderCorner));
        EXPECT_TRUE (windows.raised.empty());
    }
}

TEST (VoiceStyleHostedWindow, RaiseActsOnTheFoundChildOnly)
{
    auto windows = makeTree();
    EXPECT_TRUE (windows.raiseChildAt (peer, placeholderCorner));
    EXPECT_EQ (windows.raised, std::vector<Handle> { hosted });
}

TEST (VoiceStyleHostedWindow, FocusCountsOnlyInsideTheChildOfTheActiveWindow)
{
    // Two conditions must hold together: the focus is on the hosted child or below it, and the
    // active window belongs to the same top-level window as the peer. The second row has the peer
    // itself active, so the windows are matched by their root and not by equal handles.
    struct Case { const char* what; Handle foreground, focused; bool expected; };
    const Case cases[] = {
        { "focus on the child",              topLevel,      hosted,      true },
        { "focus inside the child",          peer,          hostedInner, true },
        { "focus on a sibling",              topLevel,      elsewhere,   false },
        { "focus on the peer itself",        topLevel,      peer,        false },
        { "another window is active",        otherTopLevel, hosted,      false },
        { "nothing is active",               0,             hosted,      false },
        { "nothing has focus",               topLevel,      0,           false },
    };

    for (const auto& c : cases)
    {
        auto windows = makeTree();
        windows.foreground = c.foreground;
        windows.focused = c.focused;
        EXPECT_EQ (windows.childAtHasFocus (peer, placeholderCorner), c.expected) << c.what;
    }

    auto far = makeTree();
    // The focus and the active window are both right here, so the corner alone makes the answer
    // false.
    far.focused = hosted;
    EXPECT_FALSE (far.childAtHasFocus (peer, { 10, 10 }));   // no child at the corner
}

TEST (VoiceStyleHostedWindow, ComponentOffScreenHasNoHostedWindow)
{
    // Not added to a desktop or to a parent, so it has no native window to search under; the three
    // calls must answer none or false instead of failing.
    juce::Component placeholder;
    placeholder.setBounds (0, 0, 200, 100);

    EXPECT_EQ (VoiceStyle::findHostedChildWindow (placeholder), Handle (0));
    EXPECT_FALSE (VoiceStyle::raiseHostedChildWindow (placeholder));
    EXPECT_FALSE (VoiceStyle::hostedChildWindowHasFocus (placeholder));

    auto none = HostedWindowHelpers::createNull();
    EXPECT_EQ (none->findChildAt (peer, placeholderCorner), Handle (0));
    EXPECT_FALSE (none->childAtHasFocus (peer, placeholderCorner));
}

// The X11 helpers against real windows; needs a display (for example under xvfb-run).
TEST (VoiceStyleHostedWindow, X11FindsAndRaisesANativeChildWindow)
{
    // The DISPLAY test comes first, so the X11 helpers are not even created when the variable is
    // empty.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || HostedWindowHelpers::createX11() == nullptr)
        GTEST_SKIP() << "no X display";

    // Declared before the components, so it is still in place while they are torn down.
    nvtest::ScopedIgnoreXErrors hostLikeErrorHandling;

    juce::Component window, placeholder, editor;
    window.setBounds (40, 30, 400, 300);
    window.addAndMakeVisible (placeholder);
    placeholder.setBounds (20, 30, 200, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);

    // A separate native window parented to the editor window, where the placeholder sits, as a
    // hosted plug-in editor would be.
    editor.setBounds (placeholder.getBounds());
    // The second argument makes this a native child of the window. Its bounds then count from that
    // window's corner, which is why the placeholder's own bounds put it in the right spot.
    editor.addToDesktop (0, window.getPeer()->getNativeHandle());
    editor.setVisible (true);
    ASSERT_NE (editor.getPeer(), nullptr);

    const auto editorWindow = reinterpret_cast<Handle> (editor.getPeer()->getNativeHandle());
    EXPECT_EQ (VoiceStyle::findHostedChildWindow (placeholder), editorWindow);
    EXPECT_TRUE (VoiceStyle::raiseHostedChildWindow (placeholder));

    // Moves the placeholder from x 20 to 30 while the native window stays put, which breaks the
    // match without closing anything.
    placeholder.setTopLeftPosition (30, 30);   // 10 px away: not the hosted window any more
    EXPECT_EQ (VoiceStyle::findHostedChildWindow (placeholder), Handle (0));
    EXPECT_FALSE (VoiceStyle::raiseHostedChildWindow (placeholder));
    EXPECT_FALSE (VoiceStyle::hostedChildWindowHasFocus (placeholder));

    // The child goes first: destroying an X window destroys its subwindows too, and the editor
    // would be left holding a dead handle.
    editor.removeFromDesktop();
    window.removeFromDesktop();
}
