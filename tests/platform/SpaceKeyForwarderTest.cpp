/*
 * Checks that a space key press goes to the outermost window above a component, and that nothing
 * is posted when there is no such window. A recording forwarder with a made-up window tree covers
 * the walk upwards and the posts; the X11 forwarder is then tried on a real window nested in
 * another.
 */
#include "support/RecordingSpaceKeyForwarder.h"
#include "support/ScopedIgnoreXErrors.h"

#include <gtest/gtest.h>

TEST (SpaceKeyForwarder, PostsKeyDownAndUpToTheTopMostAncestor)
{
    nvtest::RecordingSpaceKeyForwarder forwarder;
    juce::Component roll;
    forwarder.componentWindow = 7;
    // Each pair is a window and its parent. The walk goes from 7 to 5 to 3 and stops there, since
    // 3 has no parent, so both posts go to 3.
    forwarder.parents = { { 7, 5 }, { 5, 3 } };

    EXPECT_TRUE (forwarder.forwardSpaceToTopLevel (roll));

    ASSERT_EQ (forwarder.posts.size(), 2u);
    EXPECT_EQ (forwarder.posts[0].window, 3u);
    EXPECT_TRUE (forwarder.posts[0].keyDown);
    EXPECT_EQ (forwarder.posts[1].window, 3u);
    EXPECT_FALSE (forwarder.posts[1].keyDown);
}

TEST (SpaceKeyForwarder, PostsNothingWithoutAWindowOrWithoutAParent)
{
    nvtest::RecordingSpaceKeyForwarder forwarder;
    juce::Component roll;

    EXPECT_FALSE (forwarder.forwardSpaceToTopLevel (roll)) << "not on screen";

    // Window 7 has no parent entry here, so it is its own topmost window.
    forwarder.componentWindow = 7;
    EXPECT_FALSE (forwarder.forwardSpaceToTopLevel (roll)) << "a window of its own: the key would come back to us";

    EXPECT_TRUE (forwarder.posts.empty());
}

TEST (SpaceKeyForwarder, TheNullForwarderAndAnOffScreenComponentPostNothing)
{
    juce::Component roll;
    EXPECT_FALSE (SpaceKeyForwarder::createNull()->forwardSpaceToTopLevel (roll));
    // The component was never added to the desktop, so it has no native window, which is reported
    // as 0.
    EXPECT_EQ (SpaceKeyForwarder::forThisPlatform().getWindowOf (roll), 0u);
}

// The X11 forwarder against real windows; needs a display (for example under xvfb-run).
TEST (SpaceKeyForwarderX11, FindsTheHostWindowAboveAnEmbeddedEditor)
{
    auto forwarder = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty()
                         ? nullptr
                         : SpaceKeyForwarder::createX11();

    if (forwarder == nullptr)
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors hostLikeErrorHandling;
    juce::Component host, editor;
    host.setBounds (40, 30, 400, 300);
    host.addToDesktop (0);
    host.setVisible (true);
    ASSERT_NE (host.getPeer(), nullptr);

    // The editor as a host embeds it: a native window parented to the host's.
    editor.setBounds (10, 10, 200, 100);
    // Passing the host's native handle makes the editor's window a child of it, so the host must
    // already have its peer.
    editor.addToDesktop (0, host.getPeer()->getNativeHandle());
    editor.setVisible (true);
    ASSERT_NE (editor.getPeer(), nullptr);

    const auto hostWindow = forwarder->getWindowOf (host);
    EXPECT_NE (hostWindow, 0u);
    EXPECT_EQ (forwarder->getParentWindow (forwarder->getWindowOf (editor)), hostWindow);
    EXPECT_EQ (forwarder->getParentWindow (hostWindow), 0u) << "a top-level window has no parent below the root";

    EXPECT_TRUE (forwarder->forwardSpaceToTopLevel (editor));
    EXPECT_FALSE (forwarder->forwardSpaceToTopLevel (host)) << "a standalone window sends itself nothing";

    // The editor goes first: X destroys child windows along with their parent, and the editor's
    // component still owns its window.
    editor.removeFromDesktop();
    host.removeFromDesktop();
}
