#include "support/RecordingSpaceKeyForwarder.h"

#include <gtest/gtest.h>

TEST (SpaceKeyForwarder, PostsKeyDownAndUpToTheTopMostAncestor)
{
    nvtest::RecordingSpaceKeyForwarder forwarder;
    juce::Component roll;
    forwarder.componentWindow = 7;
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

    forwarder.componentWindow = 7;
    EXPECT_FALSE (forwarder.forwardSpaceToTopLevel (roll)) << "a window of its own: the key would come back to us";

    EXPECT_TRUE (forwarder.posts.empty());
}

TEST (SpaceKeyForwarder, TheNullForwarderAndAnOffScreenComponentPostNothing)
{
    juce::Component roll;
    EXPECT_FALSE (SpaceKeyForwarder::createNull()->forwardSpaceToTopLevel (roll));
    EXPECT_EQ (SpaceKeyForwarder::forThisPlatform().getWindowOf (roll), 0u);
}
