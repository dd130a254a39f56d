#include "roll/panels/link/LinkPanelLayout.h"

LinkPanelLayout LinkPanelLayout::compute (juce::Point<float> position, int otherInstances)
{
    LinkPanelLayout layout;
    const int count = std::max (0, otherInstances);
    const float height = kFirstCardOffset + kCardPitch * static_cast<float> (count) + kBottomPad;
    const float x = position.x, y = position.y, w = kWidth;

    layout.panel = { x, y, w, height };
    layout.title = { x, y, w, kTitleHeight };
    layout.closeButton = { x + w - 30.0f, y + 10.0f, 20.0f, 20.0f };
    layout.selfRow = { x + 12.0f, y + kTitleHeight, w - 24.0f, 34.0f };
    layout.selfToggle = { x + w - 56.0f, y + kTitleHeight + 8.0f, 40.0f, 18.0f };

    for (int k = 0; k < count; ++k)
    {
        const float top = y + kFirstCardOffset + kCardPitch * static_cast<float> (k);
        Card card;
        card.card = { x + 12.0f, top, w - 24.0f, kCardHeight };
        card.nameArea = { x + 12.0f, top, w - 24.0f - 82.0f, 34.0f };
        card.mergeButton = { x + 12.0f + (w - 24.0f) - 80.0f, top + 6.0f, 68.0f, 28.0f };
        card.midiButton = { x + 20.0f, top + 36.0f, 64.0f, 16.0f };
        card.synthButton = { x + 90.0f, top + 36.0f, 64.0f, 16.0f };
        layout.cards.push_back (card);
    }

    return layout;
}

SynthShareCardLayout SynthShareCardLayout::compute (juce::Rectangle<float> roll)
{
    constexpr float kCardWidth = 300.0f, kCardHeight = 120.0f;
    SynthShareCardLayout layout;
    layout.card = { roll.getCentreX() - kCardWidth / 2.0f, roll.getCentreY() - kCardHeight / 2.0f, kCardWidth, kCardHeight };
    layout.cancelButton = { layout.card.getX() + 16.0f, layout.card.getBottom() - 44.0f, 120.0f, 30.0f };
    layout.confirmButton = { layout.card.getRight() - 136.0f, layout.card.getBottom() - 44.0f, 120.0f, 30.0f };
    return layout;
}
