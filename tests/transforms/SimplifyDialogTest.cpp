#include "transforms/DismissTransformDialog.h"
#include "transforms/SimplifyDialog.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A panel at 100 % that records every callback: amounts as they are, -1 for Apply, -2 for Cancel. */
struct RecordingPanel
{
    nvtest::ScopedUiScale scale { 100 };
    SimplifyDialog panel;
    std::vector<int> calls;

    RecordingPanel()
    {
        panel.setSize (340, 196);
        panel.maximum = 40;
        panel.target = 10;
        panel.onTargetChanged = [this] (int amount) { calls.push_back (amount); };
        panel.onApply = [this] { calls.push_back (-1); };
        panel.onCancel = [this] { calls.push_back (-2); };
    }
};
} // namespace

TEST (SimplifyDialog, ReturnAppliesAndEscapeCancelsOnlyWithoutModifiers)
{
    struct Case { juce::KeyPress key; bool used; std::vector<int> calls; };
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::returnKey), true, { -1 } },
        { juce::KeyPress (juce::KeyPress::escapeKey), true, { -2 } },
        { juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), false, {} },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false, {} },
        { juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0), false, {} },
        { juce::KeyPress ('a'), false, {} },
    };

    for (const auto& c : cases)
    {
        RecordingPanel p;
        EXPECT_EQ (p.panel.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (p.calls, c.calls) << c.key.getTextDescription();
    }

    // A callback that is not set is not called, and the key is still the panel's.
    SimplifyDialog bare;
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (SimplifyDialog, ClicksCancelApplyAndToggleOptionsWithTheUnchangedAmount)
{
    RecordingPanel p;
    const auto layout = p.panel.getLayout();

    p.panel.pointerPressed (layout.closeBox.getCentre());
    p.panel.pointerPressed (layout.cancel.getCentre());
    p.panel.pointerPressed (layout.apply.getCentre());
    EXPECT_EQ (p.calls, (std::vector<int> { -2, -2, -1 }));

    p.calls.clear();
    p.panel.pointerPressed (layout.removeBeziersBox.getCentre());
    EXPECT_TRUE (p.panel.removeBeziers);
    p.panel.pointerPressed (layout.roundToSemitoneBox.getCentre());
    EXPECT_TRUE (p.panel.roundToSemitone);
    p.panel.pointerPressed (layout.removeBeziersBox.getCentre());
    EXPECT_FALSE (p.panel.removeBeziers);
    EXPECT_EQ (p.calls, (std::vector<int> { 10, 10, 10 }));

    // The parts do not overlap and all lie inside the panel.
    const juce::Rectangle<float> parts[] = { layout.closeBox, layout.slider, layout.removeBeziersBox,
                                             layout.roundToSemitoneBox, layout.apply, layout.cancel };

    for (size_t i = 0; i < std::size (parts); ++i)
    {
        EXPECT_TRUE (p.panel.getLocalBounds().toFloat().contains (parts[i])) << i;

        for (size_t j = i + 1; j < std::size (parts); ++j)
            EXPECT_FALSE (parts[i].intersects (parts[j])) << i << " and " << j;
    }
}

TEST (SimplifyDialog, SliderRunsFromTwoToTheMaximumAndCallsOnlyWhenTheAmountChanges)
{
    RecordingPanel p;
    const auto slider = p.panel.getLayout().slider;
    const float y = slider.getCentreY();

    p.panel.pointerPressed ({ slider.getX(), y });
    EXPECT_EQ (p.panel.target, 2);
    p.panel.pointerDragged ({ slider.getX() - 50.0f, y });   // beyond the left end: clamped, no change
    p.panel.pointerDragged ({ slider.getRight() + 50.0f, y });
    EXPECT_EQ (p.panel.target, 40);
    p.panel.pointerDragged ({ slider.getRight() - 1.0f, y });   // within one step of the end
    p.panel.pointerReleased();
    p.panel.pointerDragged ({ slider.getX(), y });               // released: no longer dragging

    EXPECT_EQ (p.calls, (std::vector<int> { 2, 40 }));
    EXPECT_EQ (p.panel.target, 40);

    p.panel.maximum = 2;
    EXPECT_EQ (p.panel.targetForX (slider.getRight()), 2);
}

TEST (SimplifyDialog, CountLineAndLook)
{
    RecordingPanel p;
    p.panel.curveCount = 1;
    p.panel.pointCount = 40;
    EXPECT_EQ (p.panel.getCountText(), "40 points on 1 note");
    p.panel.curveCount = 3;
    p.panel.pointCount = 90;
    EXPECT_EQ (p.panel.getCountText(), "90 points across 3 notes");

    p.panel.roundToSemitone = true;
    const auto image = nvtest::saveComponentSnapshot (p.panel, "SimplifyDialog_100");
    const auto apply = p.panel.getLayout().apply.getCentre().toInt();
    const auto cancel = p.panel.getLayout().cancel.getCentre().translated (0.0f, -10.0f).toInt();
    EXPECT_GT (image.getPixelAt (apply.x, apply.y).getGreen(), 150);
    EXPECT_GT (image.getPixelAt (cancel.x, cancel.y).getRed(), 150);
}

TEST (SimplifyDialog, DismissedFromItsOwnCallbackLeavesTheRollAtOnceAndIsDeletedLater)
{
    juce::Component roll;
    roll.setSize (800, 600);
    std::unique_ptr<SimplifyDialog> slot = std::make_unique<SimplifyDialog>();
    roll.addAndMakeVisible (*slot);
    juce::Component::SafePointer<SimplifyDialog> watch (slot.get());

    bool closedInside = false;
    slot->onApply = [&]
    {
        dismissSimplifyDialog (slot);
        closedInside = slot == nullptr && roll.getNumChildComponents() == 0 && watch != nullptr;
    };

    EXPECT_TRUE (watch->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (closedInside);
    EXPECT_NE (watch, nullptr);   // still alive: its key handler has only just returned

    nvtest::dispatchPendingMessages();
    EXPECT_EQ (watch, nullptr);

    // An empty slot does nothing.
    dismissSimplifyDialog (slot);
    EXPECT_EQ (slot, nullptr);
}
