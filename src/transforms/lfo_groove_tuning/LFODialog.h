#pragma once

#include "model/CurveLfo.h"
#include "model/CurvePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The LFO generator dialog as the roll sees it while one is open: the span of a curve it designs
    an LFO over (times 0..1, values in semitones; expression and lane values come in as 12 v - 6),
    the curve under the span, the LFO's settings, and the callbacks through which the roll previews,
    applies, bakes, deletes or cancels. The roll keeps it in its LFO dialog slot; the dialog counts
    as open while it is there and visible.

    Its controls are not drawn yet (isDrawn): the roll opens it only where isDrawn or a test allows,
    so that nothing invisible takes input.

    Message thread only. */
class LFODialog : public juce::Component
{
public:
    /** A new dialog designs a sine wave: two cycles, two semitones deep, tied. */
    LFODialog();
    ~LFODialog() override = default;

    /** Whether the dialog paints its controls; until it does, the roll's openers stay closed. */
    static constexpr bool isDrawn() noexcept { return false; }

    /** The note whose pitch curve the dialog edits; -1 none (an expression or lane session). */
    int noteId = -1;
    /** The length in beats that the span's times refer to (a lane session: the span's beats). */
    double noteBeats = 1.0;
    /** The project tempo in BPM; 0 when unknown. */
    double tempo = 0.0;
    /** The fastest rate the engine can follow, in Hz; 0 when unknown. */
    double rateCapHz = 0.0;
    /** It edits an LFO the curve already has, and then offers "Delete". */
    bool editing = false;
    bool deleteButtonVisible = false;

    /** The span in curve time (0..1) and the curve's values at its ends. */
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

    /** The LFO the dialog designs: its Cycles and Depth sliders, the tied and perp flags and the
        shape, depth-envelope and speed-envelope canvases. The span comes from t0..p1. */
    CurveLfo settings;

    /** The roll's callbacks, in this order; an unset one is not called. */
    std::function<void (CurvePointList)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onBake;
    std::function<void()> onDelete;
    /** Escape in the roll calls it first; empty: nothing. */
    std::function<void()> onCancel;

    /** The readout of the LFO's rate, refreshed by updateRateReadout. */
    juce::String rateText;

    /** Fills the dialog from an existing LFO so that it edits that LFO: its settings and its span. */
    void loadSettings (const CurveLfo& lfo);

    /** Stores the span in this argument order, then refreshes the preview. */
    void setRange (double newT0, double newP0, double newT1, double newP1);

    /** The curve under the span, as a function of the span's time 0..1 of the curve. */
    void setBaseCurve (std::function<double (double)> curve) { baseCurve = std::move (curve); }
    const std::function<double (double)>& getBaseCurve() const noexcept { return baseCurve; }

    /** The rate text from the cycles over the span, the note length and the tempo (120 BPM when
        none is known), capped at rateCapHz when one is known. */
    void updateRateReadout();

    void setOnChange (std::function<void()> callback) { onChange = std::move (callback); }
    bool hasChangeCallback() const noexcept             { return onChange != nullptr; }
    /** Calls the change callback when one is set. */
    void notifyChange();

    /** The LFO of the controls over the span, rendered around the base curve. */
    CurvePointList render() const;

    /** Renders the LFO over the span anew and hands the points to the preview callback. */
    virtual void refreshPreview();

private:
    std::function<void()> onChange;
    std::function<double (double)> baseCurve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFODialog)
};

/** The dialog's size: 480 x 430 times the UI scale, truncated. */
int lfoDialogWidth (float uiScale) noexcept;
int lfoDialogHeight (float uiScale) noexcept;
