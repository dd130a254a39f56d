#pragma once

#include "model/CurveLfo.h"
#include "model/CurvePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The LFO generator dialog as the roll's mouse code sees it while one is open: the note and the
    span of its pitch curve the dialog designs an LFO over, the dialog's working copy of that curve,
    and a change callback. The roll keeps it in its LFO dialog slot; the dialog counts as open while
    it is there and visible. The generator itself (controls, shapes, presets, rendering) builds on
    this class; here a preview refresh does nothing.

    Message thread only. */
class LFODialog : public juce::Component
{
public:
    LFODialog() = default;
    ~LFODialog() override = default;

    /** The note whose pitch curve the dialog edits; -1 none. */
    int noteId = -1;
    /** The note's length in beats that the span's times refer to. */
    double noteBeats = 1.0;

    /** The span in note time (0..1) and the curve's values at its ends. */
    double t0 = 0.0;
    double t1 = 1.0;
    double p0 = 0.0;
    double p1 = 0.0;

    /** The pitch points the span runs between: indices into workingCurve. */
    int firstPoint = -1;
    int lastPoint = -1;
    /** The dialog's copy of the note's whole pitch curve, on which it previews the LFO. */
    CurvePointList workingCurve;
    /** The span's ends take the handles of the note's points they sit on. */
    bool endHandlesFollowNote = true;

    /** Escape in the roll calls it first; empty: nothing. */
    std::function<void()> onCancel;

    /** The LFO the dialog designs: range, cycles, depth, shape and envelopes. */
    CurveLfo settings;

    /** Fills the dialog from an existing LFO so that it edits that LFO: its settings and its span. */
    void loadSettings (const CurveLfo& lfo);

    /** Stores the span in this argument order, then refreshes the preview. */
    void setRange (double newT0, double newP0, double newT1, double newP1);

    void setOnChange (std::function<void()> callback) { onChange = std::move (callback); }
    bool hasChangeCallback() const noexcept             { return onChange != nullptr; }
    /** Calls the change callback when one is set. */
    void notifyChange();

    /** Renders the LFO over the span anew; nothing to render here. */
    virtual void refreshPreview() {}

private:
    std::function<void()> onChange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFODialog)
};
