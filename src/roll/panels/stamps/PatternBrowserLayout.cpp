/*
 * Flows the browser into plain rectangles: search row, wrapping tag chips, grid of cards, with the
 * footer hung from the bottom. The order matters: the chip rows decide gridTop, the band's height
 * then limits the scroll, and the cards are shifted by that limited scroll. cellAt and scrollThumb
 * only read the finished layout, so they agree with the cards as placed.
 */
#include "roll/panels/stamps/PatternBrowserLayout.h"

#include <algorithm>

namespace
{
constexpr float kChipGap = 5.0f;
} // namespace

int PatternBrowserLayout::cellAt (juce::Point<float> p) const noexcept
{
    if (p.y < gridTop || p.y >= gridBottom || p.x < area.getX() || p.x >= area.getRight())
        return -1;

    // A card cut by the band's top is skipped, while one running past the bottom still answers in
    // its visible part.
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].getY() >= gridTop && cells[i].contains (p))
            return (int) i;

    return -1;
}

juce::Rectangle<float> PatternBrowserLayout::scrollThumb() const noexcept
{
    const float band = gridBottom - gridTop;

    if (cells.empty() || contentHeight <= band || band <= 0.0f)
        return {};

    // At scale 1, a band of 200 over content of 400 gives a thumb of 100; at the full scroll of
    // 200 it sits 100 down, flush with the band's end.
    const float thumb = std::max (band * band / contentHeight, 20.0f * scale);
    return { area.getRight() - 3.0f * scale, gridTop + (band - thumb) * scroll / (contentHeight - band), 3.0f * scale, thumb };
}

juce::Rectangle<float> patternBrowserArea (juce::Rectangle<float> panel, float s) noexcept
{
    const float top = panel.getY() + 46.0f * s + StampPanelLayout::rowGap (s);
    return { StampPanelLayout::contentLeft (panel, s), top, StampPanelLayout::contentWidth (panel, s),
             std::max (0.0f, panel.getBottom() - 10.0f * s - top) };
}

PatternBrowserLayout layoutPatternBrowser (const StampPanelLayout::PatternsInput& in, const StampPanelLayout::Measure& measure)
{
    PatternBrowserLayout out;
    const float s = in.scale;
    out.scale = s;
    out.area = patternBrowserArea (in.panel, s);
    const float x = out.area.getX();
    const float y = out.area.getY();
    const float w = out.area.getWidth();
    const float b = out.area.getBottom();

    out.searchRow = { x, y, w, 24.0f * s };
    out.searchField = { x + 22.0f * s, y, w - 26.0f * s, 24.0f * s };
    out.gridTop = y + 30.0f * s;

    if (! in.tags.isEmpty())
    {
        const float tagTop = y + 30.0f * s;
        const float allW = measure ("All", 12.0f * s, in.activeTag.isEmpty()) + 16.0f * s;
        out.allChip = { x, tagTop, allW, 24.0f * s };

        float chipX = x + allW + kChipGap * s;
        float chipY = tagTop;

        for (int i = 0; i < in.tags.size(); ++i)
        {
            // Each chip is measured in the face it is drawn in: the current filter's in the
            // semi-bold one.
            const float chipW = measure (in.tags[i], 12.0f * s, in.tags[i] == in.activeTag) + 16.0f * s;

            // A chip at the row's start never wraps, so one wider than the row leaves no blank row
            // above it.
            if (chipX > x && chipX + chipW > x + w)
            {
                chipX = x;
                chipY += 27.0f * s;
            }

            out.tagChips.push_back ({ StampPanelLayout::Kind::family, i, { chipX, chipY, chipW, 24.0f * s }, in.tags[i] });
            chipX += chipW + kChipGap * s;
        }
        out.gridTop = chipY + 32.0f * s;
    }

    // In a panel too short for the grid the band is zero high, so no card answers.
    out.gridBottom = std::max (out.gridTop, b - 58.0f * s);

    if (in.matchingCount <= 0)
    {
        // Nothing matches: two lines of text and no footer, whose buttons then answer nothing.
        out.emptyTitle = { x, out.gridTop + 20.0f * s, w, 20.0f * s };
        out.emptyHint = { x, out.gridTop + 42.0f * s, w, 16.0f * s };
        return out;
    }

    const float band = out.gridBottom - out.gridTop;
    // Five matches make (5 + 1) / 2 = 3 rows, 384 high at scale 1: each row is a 120 card and an 8
    // gap.
    out.contentHeight = 128.0f * s * (float) ((in.matchingCount + 1) / 2);
    out.scroll = juce::jlimit (0.0f, std::max (0.0f, out.contentHeight - band), in.scroll);

    const float cellW = (w - 8.0f * s) / 2.0f;

    for (int i = 0; i < in.matchingCount; ++i)
        out.cells.push_back ({ x + (float) (i % 2) * (cellW + 8.0f * s),
                               out.gridTop + (float) (i / 2) * 128.0f * s - out.scroll, cellW, 120.0f * s });

    const float f = b - 40.0f * s;
    out.footerHint = { x, f - 13.0f * s, w, 12.0f * s };
    // With w = 200 at scale 1 each button is 82 wide, spanning 15 to 97 and 103 to 185 from x.
    const float buttonW = (0.85f * w - 6.0f * s) / 2.0f;
    out.openFolder = { x + 0.075f * w, f + 4.0f * s, buttonW, 28.0f * s };
    out.rescan = { out.openFolder.getRight() + 6.0f * s, f + 4.0f * s, buttonW, 28.0f * s };
    return out;
}
