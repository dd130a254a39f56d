#include "transforms/DialogHeaderDrag.h"

#include "editor/toolbar/ToolbarMouse.h"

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
} // namespace
