/*
 * Computes the card's rectangles in one pass from top to bottom. From the current box down to the
 * reference field each part hangs from one above it, so moving one shifts those that follow. The
 * two bottom buttons are measured from the card's lower edge instead and do not move with them.
 */
#include "roll/panels/settings/SetPitchLayout.h"

SetPitchLayout SetPitchLayout::make (juce::Rectangle<float> roll, float s) noexcept
{
    SetPitchLayout layout;
    // At scale 1 the inner width is 340 - 2 * 20 = 300, which the rows below divide.
    const float side = 340.0f * s, margin = 20.0f * s, inner = side - 2.0f * margin;
    layout.card = juce::Rectangle<float> (side, side).withCentre (roll.getCentre());

    const float x = layout.card.getX() + margin, top = layout.card.getY();
    layout.title = { x, top + 16.0f * s, inner - 30.0f * s, 22.0f * s };
    layout.close = { layout.card.getRight() - 42.0f * s, top + 14.0f * s, 26.0f * s, 26.0f * s };

    const float labelHeight = 14.0f * s;
    layout.currentLabel = { x, top + 50.0f * s, inner, labelHeight };
    layout.currentBox = { x, layout.currentLabel.getBottom() + 2.0f * s, inner, 44.0f * s };

    layout.modeLabel = { x, layout.currentBox.getY() + 52.0f * s, inner, labelHeight };
    const float modeTop = layout.modeLabel.getY() + 18.0f * s, gap = 8.0f * s;
    // At scale 1 each mode button is (300 - 8) / 2 = 146 wide.
    const float modeWidth = (inner - gap) * 0.5f;
    layout.noteMode = { x, modeTop, modeWidth, 28.0f * s };
    layout.frequencyMode = { x + modeWidth + gap, modeTop, modeWidth, 28.0f * s };

    layout.targetLabel = { x, modeTop + 36.0f * s, inner, labelHeight };
    layout.targetField = { x, layout.targetLabel.getY() + 16.0f * s, inner, 28.0f * s };
    layout.hint = { x, layout.targetField.getY() + 30.0f * s, inner, 12.0f * s };

    layout.referenceLabel = { x, layout.hint.getY() + 20.0f * s, inner, labelHeight };
    layout.referenceField = { x, layout.referenceLabel.getY() + 16.0f * s, 80.0f * s, 24.0f * s };
    layout.referenceUnit = { layout.referenceField.getRight() + 6.0f * s, layout.referenceField.getY(), 40.0f * s,
                             layout.referenceField.getHeight() };

    const float buttonGap = 10.0f * s, buttonWidth = (inner - buttonGap) * 0.5f;
    // At scale 1 the reference field ends 278 px below the card's top and the buttons start at
    // 292, which leaves 14 px between them.
    const float buttonTop = layout.card.getBottom() - 48.0f * s;
    layout.cancel = { x, buttonTop, buttonWidth, 32.0f * s };
    layout.apply = { x + buttonWidth + buttonGap, buttonTop, buttonWidth, 32.0f * s };
    return layout;
}
