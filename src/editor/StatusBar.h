#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The status line over the roll's status slot: one message at a time, a text led by a small icon
    or a short badge, fading in and out. A text "label | rest" shows the label in bold accent with
    a colon, then the rest. The editor's tick says what is wanted; the bar only shows it. Clicks
    pass through it to whatever lies behind. */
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

    void paint (juce::Graphics& g) override;

    /** Splits "label | rest" at its first bar: the label without trailing blanks followed by ":",
        the rest without leading blanks. False (nothing split) when there is no bar or the text
        begins with it. */
    static bool splitLabel (const juce::String& message, juce::String& label, juce::String& rest);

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
