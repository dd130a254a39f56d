/*
 * Lets a JUCE dragger move a dialog between begin() and end(), with the on-screen limits set anew
 * at each begin().
 */
#include "transforms/DialogHeaderDrag.h"

#include <cmath>

DialogHeaderDrag::DialogHeaderDrag() = default;

void DialogHeaderDrag::begin (juce::Component& dialog, const juce::MouseEvent& press, float marginScale)
{
    const auto scaled = [marginScale] (int margin) { return (int) std::lround ((float) margin * marginScale); };
    // The arguments run top, left, bottom, right; a scale of 1.5 gives 60, 90, 60 and 90 pixels.
    constrainer.setMinimumOnscreenAmounts (scaled (kKeepInsideVertical), scaled (kKeepInsideHorizontal),
                                           scaled (kKeepInsideVertical), scaled (kKeepInsideHorizontal));
    dragger.startDraggingComponent (&dialog, press);
    active = true;
}

void DialogHeaderDrag::follow (juce::Component& dialog, const juce::MouseEvent& drag)
{
    if (active)
        dragger.dragComponent (&dialog, drag, &constrainer);
}
