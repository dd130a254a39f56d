#include "transforms/QuantizeDialog.h"

QuantizeDialog::QuantizeDialog()
{
    setWantsKeyboardFocus (true);
    tooltips = std::make_unique<juce::TooltipWindow> (this, 450);
    tooltips->setLookAndFeel (&tipLook);
}

QuantizeDialog::~QuantizeDialog()
{
    tooltips->setLookAndFeel (nullptr);
}

void QuantizeDialog::pushPreview()
{
    if (onPreview)
        onPreview (settings);
}

void QuantizeDialog::mouseDown (const juce::MouseEvent& event)
{
    dragger.startDraggingComponent (this, event);
}

void QuantizeDialog::mouseDrag (const juce::MouseEvent& event)
{
    constrainer.setMinimumOnscreenAmounts (getHeight(), getWidth(), getHeight(), getWidth());
    dragger.dragComponent (this, event, &constrainer);
}
