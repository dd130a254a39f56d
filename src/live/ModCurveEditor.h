#pragma once

#include "live/TriggerModRoute.h"
#include "ui/foundation/WaveformCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The floating panel in which the musician shapes one mod route's transfer curve and output range,
    with a live marker that shows where the incoming gesture sits on the curve.

    It edits copies: the owner reads the points and the range in onCurveEdited, which every edit
    calls, and restores the route on Cancel. Message thread only. */
class ModCurveEditor : public juce::Component,
                       private juce::Timer
{
public:
    static constexpr int kTimerIntervalMs = 33;
    static constexpr int kDefaultSteps = 8;
    static constexpr int kMinPitchRows = 2;
    static constexpr int kMaxPitchRows = 48;

    ModCurveEditor();
    ~ModCurveEditor() override;

    std::function<void()> onApply;
    std::function<void()> onCancel;
    /** After every edit of the points or of the range. */
    std::function<void()> onCurveEdited;
    /** The route's current input 0..1; without it no live marker is drawn. */
    std::function<double()> getLiveInput;

    juce::String inputLabel { "Input" };
    juce::String outputLabel { "Output" };
    double anchor = 0.5;
    bool overrideMode = false;

    /** Loads a route's curve (the identity curve when it has none) and range, for a target code. */
    void setRoute (const TriggerModRoute& route, int targetCode);

    const CurvePointList& getPoints() const noexcept { return canvas.getPoints(); }
    double getOutMin() const noexcept { return outMin; }
    double getOutMax() const noexcept { return outMax; }
    int getTargetKind() const noexcept { return targetKind; }

    enum class Preset { linear, invert, sCurve, steps };
    static constexpr int kNumPresets = 4;
    /** Replaces the curve by a preset through the canvas, so the route follows at once. */
    void applyPreset (Preset preset);
    static CurvePointList presetPoints (Preset preset, int steps);

    /** One grid row per semitone for a pitch route (2..48), else 8. */
    void updateGridRows();
    /** A range field's number: only a finite number counts, anything else reads 0. */
    static double readRangeText (const juce::String& text);
    /** A range end as the fields and the scale show it: whole numbers without decimals. */
    static juce::String formatRangeValue (double value);
    /** The line under the canvas for an input 0..1. */
    juce::String readoutText (double input) const;

    WaveformCanvas& getCanvas() noexcept { return canvas; }
    juce::Label& getMinField() noexcept { return minField; }
    juce::Label& getMaxField() noexcept { return maxField; }
    juce::Rectangle<float> getPresetButton (int index) const noexcept { return presetButtons[(size_t) index]; }
    juce::Rectangle<float> getApplyButton() const noexcept { return applyButton; }
    juce::Rectangle<float> getCancelButton() const noexcept { return cancelButton; }
    int getHeaderHeight() const noexcept { return headerHeight; }
    bool isDraggingPanel() const noexcept { return dragging; }

    //==============================================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** A press on the panel itself (not on the canvas or a field): presets, Apply, Cancel. */
    void pressAt (juce::Point<float> position);

private:
    void timerCallback() override;
    void rangeTextChanged (juce::Label& field, double& value);
    juce::String valueScaleText (double value) const;
    /** The curve at x clamped to 0..1; 0 with fewer than two points. */
    double curveAt (double x) const noexcept;

    WaveformCanvas canvas;
    juce::Label minField;
    juce::Label maxField;
    int targetKind = TriggerModRoute::kTgtPitch;
    double outMin = -12.0;
    double outMax = 12.0;
    int rangeRowY = 0;
    int rangeLabelWidth = 95;
    int valueGutter = 28;
    int valueLabelWidth = 28;
    int headerHeight = 42;
    std::array<juce::Rectangle<float>, kNumPresets> presetButtons {};
    juce::Rectangle<float> applyButton;
    juce::Rectangle<float> cancelButton;
    juce::ComponentDragger dragger;
    bool dragging = false;
    bool loadingRoute = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModCurveEditor)
};
