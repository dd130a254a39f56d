#pragma once

#include "transforms/CancellableTransformDialog.h"

/** The Tune dialog, which retunes the selected notes to a tuning: while it is open the roll's
    Escape calls its cancel callback. */
class TuneDialog : public CancellableTransformDialog
{
public:
    TuneDialog() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuneDialog)
};
