#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What every toolbar widget shares: it shows a pointing hand, never takes the keyboard focus and
    carries a tooltip. Widgets hold only display state, written by the editor window, and report the
    mouse through stored callbacks; an empty callback is skipped. */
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
};
