/*
 * Hands a child's owning pointer to removeChildAndDeleteAsync with a post function that merely
 * collects the calls, so the test itself decides when the deletion runs, while a SafePointer shows
 * whether the child is still alive.
 */
#include "ui/foundation/RemoveChildAndDeleteAsync.h"

#include <gtest/gtest.h>

TEST (RemoveChildAndDeleteAsync, LeavesAtOnceAndIsDeletedLater)
{
    juce::Component parent;
    auto slot = std::make_unique<juce::Component>();
    parent.addAndMakeVisible (*slot);
    juce::Component::SafePointer<juce::Component> child (slot.get());

    std::vector<std::function<void()>> posted;
    const PostToMessageThread post = [&] (std::function<void()> call) { posted.push_back (std::move (call)); };

    removeChildAndDeleteAsync (slot, post);
    EXPECT_EQ (slot, nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    ASSERT_NE (child.getComponent(), nullptr);
    ASSERT_EQ (posted.size(), 1u);

    posted.front()();
    EXPECT_EQ (child.getComponent(), nullptr);

    // An empty slot posts nothing; a posted deletion that never runs still frees the child.
    removeChildAndDeleteAsync (slot, post);
    EXPECT_EQ (posted.size(), 1u);

    slot = std::make_unique<juce::Component>();
    juce::Component::SafePointer<juce::Component> dropped (slot.get());
    removeChildAndDeleteAsync (slot, post);
    // Clearing destroys the queued callable without running it, so the child must be owned by the
    // callable itself.
    posted.clear();
    EXPECT_EQ (dropped.getComponent(), nullptr);
}
