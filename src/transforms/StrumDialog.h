#pragma once

#include "model/CurvePoint.h"
#include "transforms/CancellableTransformDialog.h"

#include <cstdint>
#include <functional>

/** The Strum dialog, which staggers the starts of the selected chords' notes: its settings and the
    roll's callbacks. While it is open the roll's Escape calls its cancel callback. Its controls and
    painter are not built yet (isPainted), so the roll does not open it in the app; the roll's
    sessions are driven through this state. */
class StrumDialog : public CancellableTransformDialog
{
public:
    StrumDialog();

    static constexpr bool isPainted() noexcept { return false; }

    std::function<void()> onPreview;
    std::function<void()> onApply;

    /** 0 pitch ascending, 1 descending, 2 random. */
    int direction = 0;
    /** 0 "Maintain" (the ends stay), 1 "Extend" (the lengths stay). */
    int endMode = 0;
    double amount = 0.125;
    std::int32_t seed = 0;
    /** Offset curve over the chord (empty: even spacing). */
    CurvePointList curve;
    double bpm = 120.0;
    /** The amount's readout at the tempo ("63ms"). */
    juce::String amountLabelText;

    /** Direction 2 draws a new seed, as choosing it in the dialog does. */
    void setDirection (int newDirection);
    /** Rewrites the amount's readout from the amount and the tempo. */
    void updateAmountLabel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrumDialog)
};
