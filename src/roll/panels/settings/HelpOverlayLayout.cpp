/*
 * Turns the help button's rectangle, the roll's width, the UI scale and the hint count into the
 * rectangles of the help card. make first fixes the card's size, then places the parts from its
 * edges: tabs and hints from the top, the quick settings from the bottom. isOnControl tests a
 * point against those stored rectangles, so its answer is only as current as the layout it is
 * called on.
 */
#include "roll/panels/settings/HelpOverlayLayout.h"

#include <algorithm>

HelpOverlayLayout HelpOverlayLayout::make (juce::Rectangle<float> helpButton, float rollWidth, float s, int hintCount,
                                           bool rendererRowOpen)
{
    HelpOverlayLayout l;
    // Rounds up, so an odd last hint still gets a row: 5 hints make 3 rows.
    const int rows = (std::max (0, hintCount) + 1) / 2;
    const float width = std::min (rollWidth - 40.0f, 560.0f * s);
    const float rendererRow = rendererRowOpen ? 30.0f * s : 0.0f;
    // The first three terms add up to the 78 s at which the hint cells start below. With 6 hints
    // at scale 1 the card is 78 + 90 + 8 + 38 = 214 high, or 244 with the renderer row.
    const float height = 30.0f * s + 40.0f * s + 8.0f * s + (float) rows * 30.0f * s + 8.0f * s + 38.0f * s + rendererRow;
    l.card = { helpButton.getRight() - width, helpButton.getBottom() - height, width, height };

    const float x = l.card.getX(), y = l.card.getY();
    l.title = { x + 16.0f * s, y + 8.0f * s, width - 32.0f * s, 26.0f * s };
    l.close = { x + width - 38.0f * s, y + 8.0f * s, 24.0f * s, 24.0f * s };

    const float tabWidth = 62.0f * s;
    const float tabsLeft = x + (width - 7.0f * tabWidth) * 0.5f;

    for (size_t i = 0; i < l.tabs.size(); ++i)
        l.tabs[i] = { tabsLeft + (float) i * tabWidth, y + 40.0f * s, tabWidth, 26.0f * s };

    const float columnWidth = (width - 48.0f * s) * 0.5f;

    for (int k = 0; k < hintCount; ++k)
        l.hints.push_back ({ x + 24.0f * s + (float) (k % 2) * columnWidth, y + 78.0f * s + (float) (k / 2) * 30.0f * s,
                             columnWidth, 30.0f * s });

    // The card's bottom is fixed, so opening the renderer row moves the strip up by 30 s.
    l.strip = { x, l.card.getBottom() - rendererRow - 38.0f * s, width, 38.0f * s };
    const float middle = l.strip.getCentreY();

    l.startupBox = juce::Rectangle<float> (14.0f * s, 14.0f * s).withPosition (x + 16.0f * s, middle - 7.0f * s);
    l.startupLabel = { l.startupBox.getRight() + 5.0f, l.startupBox.getY(), 104.0f * s, l.startupBox.getHeight() };
    l.showOnStartup = { l.startupBox.getX(), l.startupBox.getY() - 2.0f, 120.0f * s, l.startupBox.getHeight() + 4.0f };

    const float segmentHeight = 26.0f * s, segmentTop = middle - 13.0f * s;
    const float themeRight = x + width - 16.0f * s;
    l.themeSegments[0] = { themeRight - 104.0f * s, segmentTop, 52.0f * s, segmentHeight };
    l.themeSegments[1] = { themeRight - 52.0f * s, segmentTop, 52.0f * s, segmentHeight };
    l.themeToggle = l.themeSegments[0].getUnion (l.themeSegments[1]);

    const float scalesRight = l.themeSegments[0].getX() - 10.0f * s;
    const float scalesLeft = scalesRight - 5.0f * 36.0f * s;

    for (size_t i = 0; i < l.scales.size(); ++i)
        l.scales[i] = { scalesLeft + (float) i * 36.0f * s, segmentTop, 36.0f * s, segmentHeight };

    // The link only where it fits between the startup label and the scales.
    const float gapLeft = x + 138.0f * s, gapRight = scalesLeft - 8.0f * s;

    // The gap is the card's width less 456 s, so the link needs a card wider than 532 s; at the
    // full 560 s it gets 104 s.
    if (gapRight - gapLeft > 76.0f * s)
        l.rendererLink = { gapLeft, l.strip.getY(), gapRight - gapLeft, l.strip.getHeight() };

    if (rendererRowOpen)
    {
        l.rendererRow = { x + 16.0f * s, l.strip.getBottom(), width - 32.0f * s, rendererRow };
        l.rendererBox = { x + 16.0f * s, l.strip.getBottom() + 8.0f * s, 14.0f * s, 14.0f * s };
    }

    return l;
}

bool HelpOverlayLayout::isOnControl (juce::Point<float> p) const noexcept
{
    // An empty rectangle contains no point, so a hidden link or a closed renderer row never
    // matches here.
    if (close.contains (p) || showOnStartup.contains (p) || themeToggle.contains (p) || rendererLink.contains (p)
        || rendererRow.contains (p))
        return true;

    return std::any_of (tabs.begin(), tabs.end(), [p] (const auto& r) { return r.contains (p); })
        || std::any_of (scales.begin(), scales.end(), [p] (const auto& r) { return r.contains (p); });
}
