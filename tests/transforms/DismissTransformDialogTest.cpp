#include "transforms/DismissTransformDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs in the address-sanitized build too: a dialog dismissed from its own callback must stay
// alive until its handler has returned, and go on the next turn of the message loop.

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
struct ButtonDialog : public juce::Component
{
    explicit ButtonDialog (int& liveCount) : alive (liveCount) { ++alive; }
    ~ButtonDialog() override { --alive; }

    /** The button's handler: the callback, then the dialog's own code after it. */
    void pressApply()
    {
        onApply();
        setVisible (false);
        pressedAfterCallback = true;
    }

    std::function<void()> onApply;
    int& alive;
    bool pressedAfterCallback = false;
};

void runMessageLoopTurns()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}
} // namespace

TEST (DismissTransformDialog, ADialogClosedFromItsOwnCallbackGoesOnTheNextTurnOfTheLoop)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Component roll;
    int alive = 0;
    auto slot = std::make_unique<ButtonDialog> (alive);
    roll.addAndMakeVisible (*slot);
    auto* dialog = slot.get();
    dialog->onApply = [&slot] { dismissArpDialog (slot); };

    dialog->pressApply();

    EXPECT_EQ (slot, nullptr);
    EXPECT_EQ (roll.getNumChildComponents(), 0);
    EXPECT_EQ (alive, 1);
    EXPECT_TRUE (dialog->pressedAfterCallback);

    runMessageLoopTurns();
    EXPECT_EQ (alive, 0);

    // An empty slot: Apply and Cancel may both end in a dismissal.
    dismissArpDialog (slot);
    dismissGrooveDialog (slot);
    runMessageLoopTurns();
    EXPECT_EQ (slot, nullptr);
}
