#include "roll/commands/TransformDialogPlacement.h"
#include "support/MessageQueue.h"
#include "transforms/DismissTransformDialog.h"
#include "transforms/PointSelection.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// What every transform dialog shares, shown on a fake owner that opens dialogs into its slot the
// way the roll does and records what the dialogs call back: placement, dismissal from inside a
// dialog's own handler, empty slots, a second opener, the selected points, and a callback that
// outlives its roll.

namespace nvtest
{
namespace
{
struct FakeDialog : juce::Component
{
    explicit FakeDialog (int& liveCount) : alive (liveCount) { ++alive; }
    ~FakeDialog() override { --alive; }

    /** The Apply button's handler: the callback, then the dialog's own code after it. */
    void pressApply()
    {
        if (onApply)
            onApply();

        ++pressesHandled;
        repaint();
    }

    std::function<void()> onApply;
    int& alive;
    int pressesHandled = 0;
};

using Slot = std::unique_ptr<FakeDialog>;
using Dismiss = void (*) (Slot&);

/** Opens dialogs into one slot and records the Apply callbacks it receives. */
struct FakeRoll : juce::Component
{
    FakeRoll() { setBounds (0, 0, 1000, 600); }

    FakeDialog& open (Dismiss dismiss)
    {
        // A dialog of the kind that is still open goes at once.
        if (slot != nullptr)
        {
            removeChildComponent (slot.get());
            slot.reset();
        }

        slot = std::make_unique<FakeDialog> (alive);
        slot->onApply = [this, dismiss]
        {
            applies.push_back (slot.get());
            dismiss (slot);
        };
        slot->setBounds (placeTransformDialog (TransformDialogKind::strum, getWidth(), getHeight(), 1.0f));
        addAndMakeVisible (*slot, -1);
        return *slot;
    }

    int alive = 0;
    Slot slot;
    std::vector<FakeDialog*> applies;
};
} // namespace

TEST (TransformDialogFrame, EachDismissalEmptiesTheSlotAtOnceAndDeletesAfterOnePump)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const Dismiss dismissals[] = { &dismissArpDialog<Slot>,      &dismissTuneDialog<Slot>,
                                   &dismissStrumDialog<Slot>,    &dismissUnisonDialog<Slot>,
                                   &dismissQuantizeDialog<Slot>, &dismissGrooveDialog<Slot>,
                                   &dismissSimplifyDialog<Slot> };

    for (size_t i = 0; i < std::size (dismissals); ++i)
    {
        FakeRoll roll;
        auto& dialog = roll.open (dismissals[i]);
        EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (500, 100, 480, 430));

        dialog.pressApply();
        EXPECT_EQ (roll.applies.size(), 1u) << i;
        EXPECT_EQ (roll.slot, nullptr) << "the slot is empty at once";
        EXPECT_EQ (roll.getNumChildComponents(), 0) << "and the dialog out of the roll";
        EXPECT_EQ (roll.alive, 1) << "but alive while its handler runs";
        EXPECT_EQ (dialog.pressesHandled, 1) << "the handler returned safely";

        dispatchPendingMessages();
        EXPECT_EQ (roll.alive, 0) << i;

        // Apply and Cancel may both end here: an empty slot does nothing.
        dismissals[i] (roll.slot);
        dispatchPendingMessages();
        EXPECT_EQ (roll.slot, nullptr);
        EXPECT_EQ (roll.alive, 0);
    }
}

TEST (TransformDialogFrame, ASecondOpenerLeavesOneDialogAndASmallRollKeepsItsCorner)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    FakeRoll roll;
    roll.open (&dismissStrumDialog<Slot>);
    auto& second = roll.open (&dismissStrumDialog<Slot>);
    EXPECT_EQ (roll.alive, 1);
    EXPECT_EQ (roll.getNumChildComponents(), 1);
    EXPECT_EQ (roll.getChildComponent (0), &second);

    EXPECT_EQ (placeTransformDialog (TransformDialogKind::strum, 400, 300, 1.0f), juce::Rectangle<int> (10, 30, 480, 430));
}

TEST (TransformDialogFrame, ASafePointerCallbackAfterTheRollWentChangesNothing)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    int changes = 0;
    std::function<void (int)> modalResult;

    {
        FakeRoll roll;
        juce::Component::SafePointer<FakeRoll> safe (&roll);
        modalResult = [safe, &changes] (int result)
        {
            if (auto* r = safe.getComponent(); r != nullptr && result == 1)
            {
                ++changes;
                r->repaint();
            }
        };

        modalResult (1);
        EXPECT_EQ (changes, 1);
    }

    modalResult (1);
    EXPECT_EQ (changes, 1);
}

TEST (TransformDialogFrame, PointSelectionKeepsOneEntryPerPairInOrder)
{
    PointSelection points;
    EXPECT_TRUE (points.insert (7, 2));
    EXPECT_FALSE (points.insert (7, 2)) << "present: nothing inserted";
    EXPECT_EQ (points.size(), 1);

    points.insert (3, 9);
    points.insert (7, 0);
    const std::vector<PointSelection::Entry> expected { { 3, 9 }, { 7, 0 }, { 7, 2 } };
    EXPECT_EQ (std::vector<PointSelection::Entry> (points.begin(), points.end()), expected);
}
} // namespace nvtest
