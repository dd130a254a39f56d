#pragma once

#include "transforms/CancellableTransformDialog.h"

/** The Strum dialog, which staggers the starts of the selected chord's notes: while it is open the roll's
    Escape calls its cancel callback. */
class StrumDialog : public CancellableTransformDialog
{
public:
    StrumDialog() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrumDialog)
};
