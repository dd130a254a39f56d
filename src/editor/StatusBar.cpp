/*
 * Shows one status message and fades it, keeping what is wanted apart from what is on display.
 * showMessage() and clearMessage() record the request, tickFade() moves the fade level towards it,
 * and paint() draws only the displayed copy. The fade advances only through repeated calls of
 * tickFade().
 */
#include "editor/StatusBar.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

StatusBar::StatusBar()
{
    setInterceptsMouseClicks (false, false);
}

void StatusBar::showMessage (const juce::String& newBadge, const juce::String& newText, const juce::Image& newIcon)
{
    // Recorded before the early return, so asking again for a message that is fading out turns its
    // fade round. Images compare by shared pixel data, so the same picture loaded twice counts as
    // a change.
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
    // Only the request is emptied; the displayed copy must survive for tickFade() to fade it.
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

    // From full strength the message is gone on the 17th tick, as 16 steps leave 0.04.
    alpha -= 0.06f;

    if (alpha <= 0.0f)
    {
        alpha = 0.0f;
        // With the text emptied, a later request for the same message counts as changed and shows
        // at full strength.
        badge.clear();
        text.clear();
    }

    repaint();
}

//==================================================================================================
bool StatusBar::splitLabel (const juce::String& message, juce::String& label, juce::String& rest)
{
    const int bar = message.indexOfChar ('|');

    // Covers both no bar (-1) and a leading one (0). "Tempo | 120" has its bar at 6 and gives
    // "Tempo:" and "120".
    if (bar <= 0)
        return false;

    label = message.substring (0, bar).trimEnd() + ":";
    rest = message.substring (bar + 1).trimStart();
    return true;
}

void StatusBar::paint (juce::Graphics& g)
{
    if (text.isEmpty() || alpha <= 0.0f)
        return;

    const float s = VoiceStyle::uiScale();
    const int W = getWidth(), H = getHeight();
    // A byte from 0 to 255, to match the withAlpha overload used for the text colours.
    const auto fade = (juce::uint8) (alpha >= 1.0f ? 255 : juce::roundToInt (alpha * 255.0f));
    const auto& theme = ThemeStore::get();
    int start = 8;

    // A valid icon takes precedence, and the badge is then not drawn. At scale 1 the text starts
    // at 26 after an icon, and at 8 with neither.
    if (icon.isValid())
    {
        g.setOpacity (alpha);
        g.drawImage (icon, juce::Rectangle<float> (6.0f, ((float) H - 16.0f * s) / 2.0f, 16.0f * s, 16.0f * s),
                     juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
        start = std::min (W, (int) (16.0f * s + 10.0f));
    }
    else if (badge.isNotEmpty())
    {
        const int badgeRight = std::min (W, (int) (20.0f * s + 6.0f));
        g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraMedium (13.0f), badge));
        g.setColour (theme.getSecondaryTextColour().withAlpha (fade));
        g.drawText (badge, juce::Rectangle<int> (6, 0, badgeRight, H), juce::Justification::centred, true);
        start = badgeRight;
    }

    auto area = juce::Rectangle<int> (start, 0, std::max (W - start, 0), H);
    const auto textColour = theme.getTextColour().withAlpha (fade);
    juce::String label, rest;

    if (splitLabel (text, label, rest))
    {
        const auto labelFont = VoiceStyle::juraBold (11.5f);
        // The label gets its measured width plus a scaled gap, but no more than the area holds, so
        // a narrow bar leaves the rest an empty area.
        const int labelWidth = std::min ((int) (labelFont.getStringWidthFloat (label) + 7.0f * s), area.getWidth());
        g.setFont (labelFont);
        g.setColour (theme.getAccent().withAlpha (fade));
        g.drawText (label, area.removeFromLeft (labelWidth), juce::Justification::centredLeft, true);

        g.setFont (VoiceStyle::juraMedium (11.0f));
        g.setColour (textColour);
        g.drawText (rest, area, juce::Justification::centredLeft, true);
        return;
    }

    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (textColour);
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
