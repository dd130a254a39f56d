/*
 * Draws the card in layers: a dimmed backdrop, the card itself, title, tabs, sync status, divider
 * and footer. JUCE then paints the child components, and paintOverChildren lays a fade over the
 * visible list last. Positions come from the bounds getters, and highlights from comparing the one
 * hovered value with each control's identifier, so nothing here changes the dialog's state.
 */
#include "editor/WhatsNewDialog.h"

#include "editor/NewsStore.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr const char* kCloudPath = "M17.5 19H9a7 7 0 1 1 6.71-9h1.79a4.5 4.5 0 1 1 0 9Z";
constexpr const char* kOfflineCloudPath = "M10.94 5.274A7 7 0 0 1 15.71 10h1.79a4.5 4.5 0 0 1 4.222 6.057 "
                                          "M18.796 18.81A4.5 4.5 0 0 1 17.5 19H9A7 7 0 0 1 5.79 5.78 M2 2 22 22";

// Colours are ARGB, alpha first: 0xb8 is 184 of 255, so the dim covers the editor at about 72% and
// the rest shows through.
const juce::Colour kDim { 0xb8060a12 };
const juce::Colour kCardTop { 0xf20e1220 };
const juce::Colour kCardBottom { 0xf2060a12 };
const juce::Colour kCardOutline { 0xff334155 };
const juce::Colour kDivider { 0x14ffffff };
const juce::Colour kFaintText { 0xff44536b };
const juce::Colour kHoverText { 0xffcbd5e1 };
} // namespace

void WhatsNewDialog::paint (juce::Graphics& g)
{
    const auto card = getCardBounds();

    g.fillAll (kDim);

    // Both gradient points have x = 0, so the colour changes only from the card's top to its
    // bottom.
    g.setGradientFill (juce::ColourGradient (kCardTop, 0.0f, card.getY(), kCardBottom, 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (kCardOutline);
    // A 1 pixel stroke is centred on its path; moving the path in by half a pixel keeps the whole
    // stroke inside the card.
    g.drawRoundedRectangle (card.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    // The highlight starts and ends 6 pixels in, the corner radius, so it stays on the straight
    // part of the top edge.
    g.fillRect (juce::Rectangle<float> (card.getX() + 6.0f, card.getY(), card.getWidth() - 12.0f, 1.0f));

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (17.0f));
    g.drawText ("What's New", juce::Rectangle<float> (card.getX() + 20.0f, card.getY() + 13.0f, card.getWidth() - 70.0f, 22.0f),
                juce::Justification::centredLeft, true);

    VoiceStyle::drawCloseIcon (g, getCloseIconBounds(), hovered == closeIcon);

    paintTabs (g);
    paintStatus (g);

    const auto tabBottom = getTabBounds (newsTabIndex).getBottom();
    g.setColour (kDivider);
    g.fillRect (juce::Rectangle<float> (card.getX() + 20.0f, tabBottom + 5.0f, card.getWidth() - 40.0f, 1.0f));

    paintFooter (g);
}

void WhatsNewDialog::paintTabs (juce::Graphics& g) const
{
    const auto accent = ThemeStore::get().getAccent();
    const char* names[] = { "News", "Release Notes" };

    for (int tab = 0; tab < 2; ++tab)
    {
        const auto area = getTabBounds (tab);
        const bool active = tab == activeTab;
        // Needs the two tab identifiers to be consecutive: newsTab + 1 must mean the Release Notes
        // tab, in the order of names.
        const bool isHovered = hovered == newsTab + tab;

        if (active)
        {
            g.setColour (accent.withAlpha (0.14f));
            g.fillRoundedRectangle (area, 4.0f);
            g.setColour (accent.withAlpha (0.55f));
            g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
            g.setColour (juce::Colours::white);
            g.setFont (VoiceStyle::juraSemiBold (12.5f));
        }
        else
        {
            if (isHovered)
            {
                g.setColour (juce::Colour (0x0bffffff));
                g.fillRoundedRectangle (area, 4.0f);
            }

            g.setColour (isHovered ? kHoverText : juce::Colour (0xff64748b));
            g.setFont (VoiceStyle::juraMedium (12.5f));
        }

        g.drawText (names[tab], area, juce::Justification::centred);
    }

    // Drawn after both tabs so that no tab fill covers it. The dot starts 15 from the tab's right
    // edge and is 7 wide, leaving 8 free.
    if (showsUnseenDot())
    {
        const auto news = getTabBounds (newsTabIndex);
        g.setColour (accent);
        g.fillEllipse (news.getRight() - 15.0f, news.getY() + 6.0f, 7.0f, 7.0f);
    }
}

void WhatsNewDialog::paintStatus (juce::Graphics& g) const
{
    const float s = VoiceStyle::uiScale();
    const auto card = getCardBounds();
    const juce::Rectangle<float> icon (card.getRight() - 34.0f * s, getTabBounds (newsTabIndex).getY() + 5.0f * s,
                                       16.0f * s, 16.0f * s);
    // The cloud tells whether the store holds release notes; no connection is tested here.
    const bool synced = services.store.hasReleaseNotes();

    VoiceStyle::drawIcon (g, synced ? kCloudPath : kOfflineCloudPath, icon,
                          juce::Colour (synced ? 0xff5b6b82 : 0xff47566d), 2.0f);

    g.setColour (kFaintText);
    g.setFont (VoiceStyle::juraMedium (10.0f));
    // The box starts 62 left of the icon and is 56 wide, so the right-aligned word ends 6 short of
    // it.
    g.drawText (getStatusWord(), juce::Rectangle<float> (icon.getX() - 62.0f, icon.getY(), 56.0f, 16.0f * s),
                juce::Justification::centredRight);
}

void WhatsNewDialog::paintFooter (juce::Graphics& g) const
{
    const float s = VoiceStyle::uiScale();
    const auto card = getCardBounds();
    const auto accent = ThemeStore::get().getAccent();

    const auto box = getStartupToggleBounds();
    const bool on = services.settings.showWhatsNewOnStartup;
    g.setColour (on ? accent : juce::Colour (0xff3d4a5c));
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);

    // The tick is a filled square 3.5 inside the box; when off, only the grey outline remains.
    if (on)
    {
        g.setColour (accent);
        g.fillRoundedRectangle (box.reduced (3.5f), 1.5f);
    }

    g.setColour (hovered == startupToggle ? kHoverText : juce::Colour (0xff6b7c94));
    g.setFont (VoiceStyle::juraMedium (11.5f));
    g.drawText ("Show new items on startup", juce::Rectangle<float> (box.getRight() + 7.0f, box.getY() - 3.0f, 220.0f * s, 20.0f * s),
                juce::Justification::centredLeft);

    g.setColour (kFaintText);
    g.setFont (VoiceStyle::juraMedium (10.5f));
    g.drawText ("Reopen any time from  File  >  What's New",
                juce::Rectangle<float> (card.getX() + 20.0f * s, card.getBottom() - 24.0f * s, card.getWidth() - 40.0f * s, 16.0f * s),
                juce::Justification::centredLeft);

    const auto button = getCloseButtonBounds();
    const bool buttonHovered = hovered == closeButton;
    g.setColour (juce::Colour (buttonHovered ? 0x18ffffff : 0x0cffffff));
    g.fillRoundedRectangle (button, 4.0f);
    g.setColour (juce::Colour (buttonHovered ? 0xff4a5a70 : 0xff33415a));
    g.drawRoundedRectangle (button.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (buttonHovered ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.setFont (VoiceStyle::juraMedium (12.5f));
    g.drawText ("Close", button, juce::Justification::centred);
}

// Fades only if some of the list is left below the view. With a list of 500 and 200 visible, a
// scroll position of 250 leaves 250, so the fade is drawn; at 300 just the visible 200 remain and
// the last lines stay clear.
void WhatsNewDialog::paintOverChildren (juce::Graphics& g)
{
    const auto& viewport = activeTab == newsTabIndex ? newsViewport : notesViewport;
    const auto* list = viewport.getViewedComponent();

    if (list == nullptr || viewport.getWidth() < 1 || viewport.getHeight() < 1)
        return;

    // The list fades out where it goes on below the visible part.
    if (list->getHeight() - viewport.getViewPositionY() <= viewport.getMaximumVisibleHeight())
        return;

    const auto bounds = viewport.getBounds().toFloat();
    const auto band = bounds.withTop (bounds.getBottom() - 26.0f);
    // Both ends share the same RGB and differ only in alpha, so the band darkens without a shift
    // in tint.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00060a12), 0.0f, band.getY(),
                                             juce::Colour (0xf2060a12), 0.0f, band.getBottom(), false));
    g.fillRect (band);
}
