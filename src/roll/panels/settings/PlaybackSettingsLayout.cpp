/*
 * Centres a fixed-size card in the roll and puts each part at a constant offset from the card's
 * corner, so moving the card moves them all. Nothing is clamped: a roll 300 wide puts the 320-wide
 * card 10 px past it on both sides.
 */
#include "roll/panels/settings/PlaybackSettingsLayout.h"

PlaybackSettingsLayout PlaybackSettingsLayout::make (juce::Rectangle<float> roll) noexcept
{
    constexpr float width = 320.0f, height = 260.0f, inset = 24.0f, inner = 272.0f;

    PlaybackSettingsLayout layout;
    const float x = roll.getX() + (roll.getWidth() - width) * 0.5f;
    const float y = roll.getY() + (roll.getHeight() - height) * 0.5f;
    layout.card = { x, y, width, height };
    layout.title = { x + inset, y + 20.0f, inner, 24.0f };
    layout.close = { x + 278.0f, y + 18.0f, 24.0f, 24.0f };

    layout.startBarLabel = { x + inset, y + 56.0f, inner, 18.0f };
    layout.startBarHint = { x + inset, y + 76.0f, inner, 14.0f };
    layout.startBarField = { x + inset, y + 92.0f, inner, 30.0f };

    layout.loopCountLabel = { x + inset, y + 130.0f, inner, 18.0f };
    layout.loopCountHint = { x + inset, y + 150.0f, inner, 14.0f };
    layout.loopCountField = { x + inset, y + 166.0f, inner, 30.0f };

    layout.cancel = { x + inset, y + 206.0f, 132.0f, 32.0f };
    // The buttons share the 272 inner width with 8 px between: 24 + 132 + 8 = 164.
    layout.apply = { x + 164.0f, y + 206.0f, 132.0f, 32.0f };
    return layout;
}
