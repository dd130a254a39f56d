#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What every toolbar widget shares: it shows a pointing hand, never takes the keyboard focus and
    carries a tooltip. Widgets hold only display state, written by the editor window, and report the
    mouse through stored callbacks; an empty callback is skipped. Every widget repaints when the
    pointer enters or leaves it, so that its hover look follows the pointer. */
class ToolbarWidget : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    explicit ToolbarWidget (const juce::String& tooltip = {})
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setTooltip (tooltip);
    }

    void mouseEnter (const juce::MouseEvent&) override
    {
        hovered = true;
        repaint();
    }

    void mouseExit (const juce::MouseEvent&) override
    {
        hovered = false;
        repaint();
    }

    /** The pointer is over the widget. */
    bool isHovered() const noexcept { return hovered; }

protected:
    /** The event's point lies within the widget: 0 <= x < width and 0 <= y < height. */
    bool isInside (const juce::MouseEvent& e) noexcept
    {
        const auto p = e.getEventRelativeTo (this).position;
        return p.x >= 0.0f && p.x < (float) getWidth() && p.y >= 0.0f && p.y < (float) getHeight();
    }

    static void call (const std::function<void()>& callback)
    {
        if (callback)
            callback();
    }

private:
    bool hovered = false;
};
