#include "live/RoutingDialog.h"

RoutingDialog::RoutingDialog()
{
    setName ("MIDI Settings");
    setWantsKeyboardFocus (true);
}

void RoutingDialog::mouseDown (const juce::MouseEvent&)
{
    if (onClose)
        onClose();
}

bool RoutingDialog::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    if (onClose)
        onClose();

    return true;
}
