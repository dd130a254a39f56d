/*
 * Stacks the Design panel's sections down the card with one running y, which starts at the view
 * area's top less the scroll. Each section places its rectangles and then moves y past itself, so
 * an optional part such as the name field or the colour strips pushes down what follows. Nothing
 * is clipped here: scrolled rows can lie outside viewArea, so a hit test needs that area as well.
 * Parts left out keep their empty default rectangles.
 */
#include "roll/panels/theme/ThemePanelLayout.h"

juce::Rectangle<float> ThemePanelLayout::cardFor (juce::Rectangle<float> roll, float s)
{
    const float w = 480.0f * s;
    // At s = 1 a roll 600 high gives 510, while one 800 high is capped at 580.
    const float h = std::min (0.85f * roll.getHeight(), 580.0f * s);
    return { roll.getCentreX() - w / 2.0f, roll.getCentreY() - h / 2.0f, w, h };
}

juce::Rectangle<float> ThemePanelLayout::switchIn (juce::Rectangle<float> row, float s)
{
    return { row.getRight() - 32.0f * s, row.getY(), 32.0f * s, 16.0f * s };
}

ThemePanelLayout ThemePanelLayout::compute (juce::Rectangle<float> roll, float s, const Inputs& in)
{
    ThemePanelLayout l;
    l.s = s;
    l.card = cardFor (roll, s);
    l.closeButton = { l.card.getRight() - 10.0f * s - 26.0f * s, l.card.getY() + 9.0f * s, 26.0f * s, 26.0f * s };
    l.viewArea = { l.card.getX(), l.card.getY() + 48.0f * s, l.card.getWidth(), l.card.getHeight() - 56.0f * s };

    const float x = l.card.getX() + 20.0f * s;
    const float w = 480.0f * s - 40.0f * s;
    const float right = x + w;
    l.contentX = x;
    l.contentWidth = w;

    const float top = l.viewArea.getY();
    float y = top - in.scroll;

    // UI Scale: five segments right-aligned on the label's row.
    l.uiScaleRowY = y;

    for (int k = 0; k < kScaleSegments; ++k)
        l.scaleSegments[(size_t) k] = { right - (kScaleSegments - k) * 42.0f * s, y, 42.0f * s, 24.0f * s };

    y += 30.0f * s;

    // THEMES: five columns of tiles, hidden skins leaving no gap.
    l.headerY[0] = y;
    y += 18.0f * s;
    const float gap = 6.0f * s;
    const float tileWidth = (w - 4.0f * gap) / kTileColumns;
    int shown = 0;

    for (size_t skin = 0; skin < in.skinShown.size() && skin < (size_t) kMaxSkins; ++skin)
    {
        if (! in.skinShown[skin])
        {
            // The empty entry keeps tiles indexed by skin, while shown stays put so the next
            // visible skin takes this grid place.
            l.tiles.emplace_back();
            continue;
        }

        l.tiles.push_back ({ x + (shown % kTileColumns) * (tileWidth + gap), y + (shown / kTileColumns) * (60.0f * s + gap),
                             tileWidth, 60.0f * s });
        ++shown;
    }

    // Rounds up to whole rows: 7 shown tiles give 11 / 5 = 2 rows, and none shown gives 0.
    y += ((shown + kTileColumns - 1) / kTileColumns) * (60.0f * s + gap) + 4.0f * s;
    l.ruleY.push_back (y);

    // SAVED THEMES: "+ Save" beside the header, the name being typed, a row per saved theme.
    y += 10.0f * s;
    l.headerY[1] = y;
    l.saveButton = { right - 54.0f * s, y - 1.0f, 54.0f * s, 18.0f * s };
    y += 20.0f * s;

    if (in.nameEditing)
    {
        l.nameField = { x, y, w, 22.0f * s };
        l.okButton = { l.nameField.getRight() - 3.0f - 36.0f * s, y + 2.0f, 36.0f * s, 18.0f * s };
        y += 26.0f * s;
    }

    for (int k = 0; k < in.savedThemeCount; ++k)
    {
        const juce::Rectangle<float> row (x, y, w, 28.0f * s);
        l.savedRows.push_back (row);
        l.savedDeleteButtons.push_back ({ row.getRight() - 4.0f * s - 14.0f * s, row.getCentreY() - 7.0f * s, 14.0f * s, 14.0f * s });
        y += 28.0f * s + 3.0f * s;
    }

    if (in.savedThemeCount == 0)
    {
        l.emptySavedY = y;
        y += 16.0f * s;
    }

    y += 4.0f * s;
    l.ruleY.push_back (y);

    // CUSTOM COLORS: eight swatches; the strips, preview, hex field and eyedropper while a slot
    // is selected.
    y += 10.0f * s;
    l.headerY[2] = y;
    y += 18.0f * s;
    // Seven gaps separate the eight swatches: at s = 1 each is (440 - 28) / 8 = 51.5 wide.
    const float swatchWidth = (w - 7.0f * 4.0f * s) / kColourSlots;

    for (int k = 0; k < kColourSlots; ++k)
        l.swatches[(size_t) k] = { x + k * (swatchWidth + 4.0f * s), y, swatchWidth, 28.0f * s };

    y += 6.0f * s + 28.0f * s;

    if (in.slotSelected)
    {
        for (auto& strip : l.strips)
        {
            strip = { x + 16.0f * s, y, w - 16.0f * s, 14.0f * s };
            y += 3.0f * s + 14.0f * s;
        }

        l.preview = { x + 16.0f * s, y, 20.0f * s, 20.0f * s };
        l.hexField = { x + 40.0f * s, y, w - 70.0f * s, 20.0f * s };
        l.eyedropperButton = { right - 24.0f * s, y, 24.0f * s, 20.0f * s };
        y += 24.0f * s;
    }

    y += 2.0f * s;
    l.ruleY.push_back (y);

    // LAYOUT: two columns of slider rows.
    y += 10.0f * s;
    l.headerY[3] = y;
    y += 18.0f * s;
    const float columnWidth = (w - 12.0f * s) / 2.0f;

    // Even places go left and odd ones right: gridTonePlace, 5, lands right in the third row.
    for (int k = 0; k < kLayoutSliders; ++k)
        l.sliderRows[(size_t) k] = { x + (k % 2) * (columnWidth + 12.0f * s), y + (k / 2) * 28.0f * s, columnWidth, 24.0f * s };

    // Three rows hold the six sliders; the literal must follow kLayoutSliders if that changes.
    y += 3.0f * 28.0f * s;

    // OPTIONS: five switch rows.
    l.headerY[4] = y;
    y += 18.0f * s;

    for (int k = 0; k < kOptions; ++k)
    {
        l.optionRows[(size_t) k] = { x, y, w, 22.0f * s };
        // At s = 1 the 32 x 16 switch becomes a 52 x 24 hit area, reaching 10 past the row's right
        // edge.
        l.optionSwitches[(size_t) k] = switchIn (l.optionRows[(size_t) k], s).expanded (10.0f * s, 4.0f * s);
        y += 22.0f * s;
    }

    // Adding the scroll back cancels the offset y started with, so the height, and with it
    // getMaxScroll, stays the same at any scroll position.
    l.contentHeight = in.scroll + y - top;
    return l;
}
