#include "transforms/lfo_groove_tuning/GrooveDialog.h"

namespace
{
constexpr int kTooltipDelayMs = 450;
}

GrooveDialog::GrooveDialog() = default;

GrooveDialog::~GrooveDialog()
{
    if (tooltips != nullptr)
        tooltips->setLookAndFeel (nullptr);
}

void GrooveDialog::installTooltips()
{
    tooltips = std::make_unique<juce::TooltipWindow> (this, kTooltipDelayMs);
    tooltips->setLookAndFeel (&tipLook);
}
