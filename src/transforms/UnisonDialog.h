#pragma once

#include "transforms/CancellableTransformDialog.h"

/** The Unison dialog, which adds detuned copies of the selected notes: while it is open the roll's
    Escape calls its cancel callback. */
class UnisonDialog : public CancellableTransformDialog
{
public:
    UnisonDialog() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonDialog)
};
