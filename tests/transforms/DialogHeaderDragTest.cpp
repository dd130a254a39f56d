#include "transforms/DialogHeaderDrag.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "transforms/ChopDialog.h"
#include "transforms/SimplifyDialog.h"

#include <gtest/gtest.h>

// A dialog dragged by its header far past any edge of the roll stops where 40 px (top and
// bottom) or 60 px (sides) of it are still inside, so it can always be grabbed again.

namespace
{
using nvtest::ToolbarMouse;

struct Dragged final : juce::Component
{
    DialogHeaderDrag headerDrag;

    void mouseDown (const juce::MouseEvent& e) override { headerDrag.begin (*this, e); }
    void mouseDrag (const juce::MouseEvent& e) override { headerDrag.follow (*this, e); }
    void mouseUp (const juce::MouseEvent&) override { headerDrag.end(); }
};

TEST (DialogHeaderDrag, AHeaderDraggedFarOffStopsAtTheMargins)
{
    const struct
    {
        float dx, dy;
        juce::Point<int> expected;
    } cases[] {
        { 10000.0f, 0.0f, { 1000 - 60, 100 } },
        { -10000.0f, 0.0f, { 60 - 480, 100 } },
        { 0.0f, 10000.0f, { 500, 600 - 40 } },
        { 0.0f, -10000.0f, { 500, 40 - 430 } },
        { 30.0f, 20.0f, { 530, 120 } },
    };

    for (const auto& c : cases)
    {
        juce::Component roll;
        roll.setBounds (0, 0, 1000, 600);
        Dragged dialog;
        roll.addAndMakeVisible (dialog);
        dialog.setBounds (500, 100, 480, 430);

        const juce::Point<float> header { 100.0f, 10.0f };
        ToolbarMouse::press (dialog, header);
        ASSERT_TRUE (dialog.headerDrag.isDragging());
        dialog.mouseDrag (ToolbarMouse::event (dialog, header + juce::Point<float> (c.dx, c.dy), ToolbarMouse::left()));
        ToolbarMouse::release (dialog, header);

        EXPECT_EQ (dialog.getPosition(), c.expected) << c.dx << ", " << c.dy;
        EXPECT_FALSE (dialog.headerDrag.isDragging());
    }
}

/** A dialog on a 1000 x 600 roll at (500, 100), its header pressed at y and dragged far off by
    (dx, dy); where it ends. */
template <typename Dialog>
juce::Point<int> afterHeaderDrag (float headerY, float dx, float dy)
{
    juce::Component roll;
    roll.setBounds (0, 0, 1000, 600);
    Dialog dialog;
    roll.addAndMakeVisible (dialog);
    dialog.setBounds (500, 100, 480, 430);

    const juce::Point<float> header { 100.0f, headerY };
    ToolbarMouse::press (dialog, header);
    dialog.mouseDrag (ToolbarMouse::event (dialog, header + juce::Point<float> (dx, dy), ToolbarMouse::left()));
    ToolbarMouse::release (dialog, header);
    return dialog.getPosition();
}

TEST (DialogHeaderDrag, TheChopHeaderKeepsTheSameMarginsAndTheSimplifyPanelStaysWhollyInside)
{
    EXPECT_EQ (afterHeaderDrag<SimplifyDialog> (20.0f, 10000.0f, 10000.0f), juce::Point<int> (1000 - 480, 600 - 430));
    EXPECT_EQ (afterHeaderDrag<SimplifyDialog> (20.0f, -10000.0f, -10000.0f), juce::Point<int> (0, 0));
    EXPECT_EQ (afterHeaderDrag<ChopDialog> (30.0f, 10000.0f, 10000.0f), juce::Point<int> (1000 - 60, 600 - 40));
    EXPECT_EQ (afterHeaderDrag<ChopDialog> (30.0f, -10000.0f, 0.0f), juce::Point<int> (60 - 480, 100));

    // Below the header the press is no drag: the slider, the chop controls.
    EXPECT_EQ (afterHeaderDrag<SimplifyDialog> (60.0f, 300.0f, 300.0f), juce::Point<int> (500, 100));
    EXPECT_EQ (afterHeaderDrag<ChopDialog> (60.0f, 300.0f, 300.0f), juce::Point<int> (500, 100));
}
} // namespace
