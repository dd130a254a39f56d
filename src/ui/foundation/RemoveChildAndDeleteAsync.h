#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Runs a call later on the message thread. */
using PostToMessageThread = std::function<void (std::function<void()>)>;

/** Closes a child kept in its owner's slot: the slot is emptied and the child leaves its parent at
    once, but it is deleted only on a later turn of the message loop, because the call that closes
    it usually comes from the child's own callback, whose frame must not outlive its object.

    `post` queues the deletion (the message queue when empty). A queued deletion that never runs is
    still done when the queue drops it, so no child leaks. Nothing happens for an empty slot. */
template <typename ComponentType>
void removeChildAndDeleteAsync (std::unique_ptr<ComponentType>& slot, const PostToMessageThread& post = {})
{
    if (slot == nullptr)
        return;

    std::shared_ptr<ComponentType> child (slot.release());

    if (auto* parent = child->getParentComponent())
        parent->removeChildComponent (child.get());

    auto deleteLater = [child]() mutable { child.reset(); };

    if (post)
        post (std::move (deleteLater));
    else
        juce::MessageManager::callAsync (std::move (deleteLater));
}
