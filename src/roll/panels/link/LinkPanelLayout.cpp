/*
 * Clamps the panel's corner to the roll first, then hangs the panel's other rectangles on that
 * corner, so a dragged panel moves as one piece. Nothing is kept between calls: the same arguments
 * give the same layout. Rectangles that do not apply, such as the eye or the empty text, stay
 * empty.
 */
#include "roll/panels/link/LinkPanelLayout.h"

#include <algorithm>

LinkPanelLayout LinkPanelLayout::compute (juce::Rectangle<float> roll, float gridTop, float s, juce::Point<float> offset,
                                          int otherInstances, bool youFollows)
{
    LinkPanelLayout l;
    const int count = std::max (0, otherInstances);
    // Two other instances give 96 + 2 * 60 = 216; the last card ends at 80 + 60 + 56 = 196, 20
    // above the bottom edge.
    const float height = count > 0 ? 96.0f + kRowPitch * (float) count : 136.0f;
    // The inner max keeps jlimit's range valid when the roll is narrower than the panel, which
    // then stands at 0.
    const float x = juce::jlimit (0.0f, std::max (0.0f, roll.getWidth() - kWidth), roll.getWidth() - kWidth - 16.0f - 52.0f * s + offset.x);
    const float y = juce::jlimit (gridTop, std::max (gridTop, roll.getHeight() - height), gridTop + 8.0f + offset.y);

    l.panel = { x, y, kWidth, height };
    l.title = { x, y, kWidth, kTitleHeight };
    l.closeButton = { x + 262.0f, y + 12.0f, 24.0f, 22.0f };
    l.youCard = { x + 10.0f, y + 44.0f, 280.0f, 32.0f };

    if (youFollows)
        l.youEye = { l.youCard.getX() + 6.0f, l.youCard.getCentreY() - 9.0f, 18.0f, 18.0f };

    if (count == 0)
        l.emptyText = { x + 16.0f, y + 80.0f, 268.0f, 40.0f };

    for (int k = 0; k < count; ++k)
    {
        const float top = y + kFirstRowOffset + kRowPitch * (float) k;
        Row row;
        row.card = { x + 10.0f, top, 280.0f, 56.0f };
        row.eye = { x + 18.0f, top + 7.0f, 18.0f, 18.0f };
        row.dot = { x + 42.0f, top + 10.0f, 8.0f, 8.0f };
        row.name = { x + 56.0f, top + 6.0f, 150.0f, 16.0f };
        row.count = { x + 56.0f, top + 22.0f, 150.0f, 12.0f };
        row.midiButton = { x + 56.0f, top + 36.0f, 52.0f, 18.0f };
        row.synthButton = { x + 114.0f, top + 36.0f, 58.0f, 18.0f };
        row.preview = { x + 210.0f, top + 6.0f, 68.0f, 28.0f };
        row.mergeArea = { x + 208.0f, top + 6.0f, 68.0f, 28.0f };
        // Ends at 206, short of mergeArea at 208, and 2 above the buttons, so these press areas do
        // not overlap.
        row.toggleArea = { x + 12.0f, top, 194.0f, 34.0f };
        l.rows.push_back (row);
    }

    l.toast = { x + 12.0f, l.panel.getBottom() + 4.0f, 276.0f, 26.0f };
    return l;
}
