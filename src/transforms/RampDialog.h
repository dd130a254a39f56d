#pragma once

#include "model/CurvePoint.h"
#include "transforms/CancellableTransformDialog.h"

#include <cstdint>
#include <functional>

/** The Ramp dialog, which bends the selected notes' pitch into or out of a ramp: its settings, the
    reference note the opener gives it and the roll's callbacks. While it is open the roll's Escape
    calls its cancel callback. Its controls and painter are not built yet (isPainted), so the roll
    does not open it in the app; the roll's sessions are driven through this state. */
class RampDialog : public CancellableTransformDialog
{
public:
    RampDialog();

    static constexpr bool isPainted() noexcept { return false; }

    std::function<void (CurvePointList)> onPreview;
    std::function<void()> onApply;

    /** The Depth slider's value, semitones (1..48). */
    double depth = 7.0;
    double timeBeats = 0.25;
    bool extendMidi = false;
    bool atEnd = false;
    bool randomDepth = false;
    /** Seed of the per-note depth factors. */
    std::int32_t seed = 0;
    /** The canvas's shape: time 0..1, value -1..1. */
    CurvePointList shape;

    /** The reference note (the first target): its length and its pitch at time 0. */
    double refLength = 4.0;
    double refBase = 0.0;
    /** Tempo of the time readout. */
    double bpm = 120.0;
    /** The time readout ("125ms", "1.5s", "12.0s"). */
    juce::String timeLabelText;

    /** The dialog's ramp laid onto a note of that length joining the pitch base. */
    CurvePointList buildRampCurve (double noteLength, double base) const;
    /** Hands the reference note's ramp to onPreview, when set. */
    void pushPreview();
    /** Rewrites the time readout from the time and the tempo. */
    void updateTimeLabel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RampDialog)
};
