#include "roll/panels/theme/ThemePanelLayout.h"

ThemePanelLayout ThemePanelLayout::compute (juce::Rectangle<float> roll, float s, const Inputs& in)
{
    ThemePanelLayout l;
    const float w = 480.0f * s;
    const float h = std::min (580.0f * s, 0.85f * roll.getHeight());
    l.card = { roll.getCentreX() - w / 2.0f, roll.getCentreY() - h / 2.0f, w, h };
    l.header = l.card.withHeight (44.0f * s);
    l.closeButton = { l.card.getRight() - 34.0f * s, l.card.getY() + 10.0f * s, 24.0f * s, 24.0f * s };
    l.body = l.card.withTrimmedTop (l.header.getHeight()).withTrimmedBottom (8.0f * s);

    const float pad = 18.0f * s;
    const float left = l.card.getX() + pad;
    const float width = w - 2.0f * pad;
    const float top = l.body.getY() + 6.0f * s - in.scroll;
    float y = top;

    const auto heading = [&] (int index)
    {
        l.headingY[(size_t) index] = y;
        y += 22.0f * s;
    };

    // UI Scale: five buttons in a row.
    heading (0);
    const float scaleWidth = (width - 4.0f * 6.0f * s) / 5.0f;

    for (int k = 0; k < kScaleButtons; ++k)
        l.scaleButtons[(size_t) k] = { left + k * (scaleWidth + 6.0f * s), y, scaleWidth, 26.0f * s };

    y += 38.0f * s;

    // THEMES: a chip per skin, four to a row.
    heading (1);
    const float chipWidth = (width - (kChipsPerRow - 1) * 6.0f * s) / kChipsPerRow;

    for (int k = 0; k < in.skinCount; ++k)
        l.chips.push_back ({ left + (k % kChipsPerRow) * (chipWidth + 6.0f * s), y + (k / kChipsPerRow) * 34.0f * s,
                             chipWidth, 28.0f * s });

    y += ((in.skinCount + kChipsPerRow - 1) / kChipsPerRow) * 34.0f * s + 8.0f * s;

    // SAVED THEMES: "+ Save" beside the heading, the name entry, a row per saved theme.
    l.saveButton = { left + width - 64.0f * s, y - 2.0f * s, 64.0f * s, 20.0f * s };
    heading (2);

    if (in.nameEntry)
    {
        l.nameField = { left, y, width - 70.0f * s, 24.0f * s };
        l.saveConfirmButton = { left + width - 64.0f * s, y, 64.0f * s, 24.0f * s };
        y += 30.0f * s;
    }

    for (int k = 0; k < in.savedThemeCount; ++k)
    {
        l.savedRows.push_back ({ left, y, width, 24.0f * s });
        l.savedDeleteButtons.push_back ({ left + width - 22.0f * s, y + 4.0f * s, 16.0f * s, 16.0f * s });
        y += 28.0f * s;
    }

    y += 8.0f * s;

    // CUSTOM COLORS: a swatch per colour role; the picker's strips while a role is edited.
    heading (3);
    const float swatchWidth = (width - 7.0f * 6.0f * s) / 8.0f;

    for (int k = 0; k < kColourRoles; ++k)
        l.swatches[(size_t) k] = { left + k * (swatchWidth + 6.0f * s), y, swatchWidth, 24.0f * s };

    y += 32.0f * s;

    if (in.roleEdited)
    {
        const float stripWidth = width - 90.0f * s;
        l.hueSlider = { left, y, stripWidth, 14.0f * s };
        l.satSlider = { left, y + 20.0f * s, stripWidth, 14.0f * s };
        l.brightSlider = { left, y + 40.0f * s, stripWidth, 14.0f * s };
        l.hexButton = { left + width - 80.0f * s, y, 80.0f * s, 22.0f * s };
        l.eyedropperButton = { left + width - 80.0f * s, y + 30.0f * s, 80.0f * s, 22.0f * s };
        y += 64.0f * s;
    }

    // LAYOUT: six sliders, their labels above them.
    heading (4);

    for (int k = 0; k < kLayoutSliders; ++k)
    {
        l.layoutSliders[(size_t) k] = { left, y + 16.0f * s, width, 12.0f * s };
        y += 36.0f * s;
    }

    y += 4.0f * s;

    // OPTIONS: five switches.
    heading (5);

    for (int k = 0; k < kOptions; ++k)
    {
        l.options[(size_t) k] = { left, y, width, 24.0f * s };
        y += 28.0f * s;
    }

    l.contentHeight = y - top + 8.0f * s;
    return l;
}
