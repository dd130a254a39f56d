#pragma once

#include "transforms/CancellableTransformDialog.h"

/** The Chop dialog, which cuts the selected notes into repeated slices: while it is open the roll's
    Escape calls its cancel callback. */
class ChopDialog : public CancellableTransformDialog
{
public:
    ChopDialog() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChopDialog)
};
