#include "transforms/DialogHeaderDrag.h"

DialogHeaderDrag::DialogHeaderDrag()
{
    constrainer.setMinimumOnscreenAmounts (kKeepInsideVertical, kKeepInsideHorizontal, kKeepInsideVertical,
                                           kKeepInsideHorizontal);
}

void DialogHeaderDrag::begin (juce::Component& dialog, const juce::MouseEvent& press)
{
    dragger.startDraggingComponent (&dialog, press);
    active = true;
}

void DialogHeaderDrag::follow (juce::Component& dialog, const juce::MouseEvent& drag)
{
    if (active)
        dragger.dragComponent (&dialog, drag, &constrainer);
}
