#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The status line over the roll's status slot: a badge, a text and an icon, fading in and out.
    Clicks pass through it to whatever lies behind. */
class StatusBar : public juce::Component
{
public:
    StatusBar();

    juce::String badge;
    juce::String text;
    juce::Image icon;
    /** Fade level, 0..1. */
    float alpha = 0.0f;

    /** The last request; a non-empty text means the message is still wanted. */
    juce::String requestedBadge;
    juce::String requestedText;
    juce::Image requestedIcon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusBar)
};
