#pragma once

#include "transforms/CancellableTransformDialog.h"

/** The Ramp dialog, which bends the selected notes' pitch into or out of a ramp: while it is open the roll's
    Escape calls its cancel callback. */
class RampDialog : public CancellableTransformDialog
{
public:
    RampDialog() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RampDialog)
};
