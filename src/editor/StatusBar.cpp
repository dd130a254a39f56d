#include "editor/StatusBar.h"

StatusBar::StatusBar()
{
    setInterceptsMouseClicks (false, false);
}

void StatusBar::showMessage (const juce::String& newBadge, const juce::String& newText, const juce::Image& newIcon)
{
    requestedBadge = newBadge;
    requestedText = newText;
    requestedIcon = newIcon;

    if (text == newText && badge == newBadge && icon == newIcon)
        return;

    badge = newBadge;
    text = newText;
    icon = newIcon;
    alpha = 1.0f;
    repaint();
}

void StatusBar::clearMessage()
{
    requestedBadge.clear();
    requestedText.clear();
    requestedIcon = {};
}

void StatusBar::tickFade()
{
    if (requestedText.isNotEmpty())
    {
        if (alpha < 1.0f)
        {
            alpha = std::min (alpha + 0.1f, 1.0f);
            repaint();
        }

        return;
    }

    if (alpha <= 0.0f)
        return;

    alpha -= 0.06f;

    if (alpha <= 0.0f)
    {
        alpha = 0.0f;
        badge.clear();
        text.clear();
    }

    repaint();
}
