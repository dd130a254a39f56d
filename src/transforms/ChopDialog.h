#pragma once

#include "model/ChopSettings.h"
#include "transforms/CancellableTransformDialog.h"
#include "transforms/DialogHeaderDrag.h"
#include "ui/foundation/WaveformCanvas.h"

#include <functional>
#include <vector>

/** A rhythm of the Chop dialog's "Rhythm" mode: a length in beats and its hits, (start, end) in
    beats from the pattern's start, sorted by start. */
struct RhythmPattern
{
    double lengthBeats = 4.0;
    std::vector<std::pair<double, double>> hits;
};

/** The Chop dialog, which cuts the selected notes into repeated slices: while it is open the roll's
    Escape calls its cancel callback. It holds the controls the roll reads and the slicing the
    controls give; it never touches the notes itself. Its drawing and mouse handling are not built
    yet, so the roll does not open it (isPainted). */
class ChopDialog : public CancellableTransformDialog
{
public:
    ChopDialog();

    /** Whether the dialog draws itself: until it does, nothing opens it in the app. */
    static constexpr bool isPainted() noexcept { return false; }

    /** Any control changed; given the current slice boundaries. */
    std::function<void (const std::vector<double>&)> onPreview;
    std::function<void()> onSave;
    std::function<void()> onBake;

    /** 0 "Slices", 1 "Rhythm" (the DIVIDE INTO choice). */
    int mode = 0;
    juce::Slider slicesSlider;
    juce::Label slicesValue;
    /** The gap in percent, 0..99. */
    juce::Slider gapSlider;
    juce::Label gapValue;
    /** Follow Curve. */
    bool followCurve = true;
    WaveformCanvas speedCanvas, velocityCanvas, gapCanvas;
    /** The rhythm's Rate, 0.1..8. */
    juce::Slider rateSlider;
    juce::Label rateValue;
    std::vector<RhythmPattern> rhythms;
    int selectedRhythm = 0;

    /** What the dialog shows of the chopped note. */
    double noteLengthBeats = 4.0;
    double tempoBpm = 120.0;

    /** The slice boundaries, 0..1 of the chop range: equal shares of the speed curve's area in the
        "Slices" mode, the rhythm's range ends in the "Rhythm" mode; empty when there are none. */
    std::vector<double> sliceBoundaries() const;

    /** One range per rhythm hit laid along the chop range, in the "Rhythm" mode; else empty. */
    std::vector<ChopSettings::RhythmRange> computeSliceRanges() const;

    /** Shows the controls of the current mode and hides the other mode's. */
    void updateModeVisibility();

    /** Calls onPreview with the current boundaries. */
    void updatePreview();

    /** The selected rhythm, or null when the index names none. */
    const RhythmPattern* getSelectedRhythm() const noexcept;

    /** A press this far from the top (unscaled) moves the dialog. */
    static constexpr float kHeaderDragHeight = 52.0f;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    DialogHeaderDrag headerDrag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChopDialog)
};
