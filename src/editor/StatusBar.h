#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The status line over the roll's status slot: a badge, a text and an icon, fading in and out.
    Clicks pass through it to whatever lies behind. */
class StatusBar : public juce::Component
{
public:
    StatusBar();

    /** Asks for a message; a changed one shows at once at full strength, the same one asked for
        again keeps its fade. */
    void showMessage (const juce::String& newBadge, const juce::String& newText, const juce::Image& newIcon);
    /** No message is wanted any more: the one on display fades out. */
    void clearMessage();
    /** One tick of the fade: in by 0.1 while a message is wanted, out by 0.06 otherwise. */
    void tickFade();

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
