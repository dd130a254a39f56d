#include "transforms/StrumDialog.h"

StrumDialog::StrumDialog() : seed (static_cast<std::int32_t> (juce::Random::getSystemRandom().nextInt()))
{
    updateAmountLabel();
}

void StrumDialog::setDirection (int newDirection)
{
    direction = newDirection;

    if (direction == 2)
        seed = static_cast<std::int32_t> (juce::Random::getSystemRandom().nextInt());
}

void StrumDialog::updateAmountLabel()
{
    const double ms = 60.0 / (bpm > 0.0 ? bpm : 120.0) * amount * 1000.0;
    amountLabelText = juce::String (juce::roundToInt (ms)) + "ms";
    repaint();
}
