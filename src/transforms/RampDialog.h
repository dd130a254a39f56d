#pragma once

#include "model/CurvePoint.h"
#include "transforms/CancellableTransformDialog.h"
#include "transforms/DialogHeaderDrag.h"
#include "ui/foundation/GlowButton.h"
#include "ui/foundation/LookAndFeels.h"
#include "ui/foundation/WaveformCanvas.h"
#include "ui/foundation/WaveformIconButton.h"

#include <array>
#include <cstdint>
#include <functional>

/** The "Ramp Generator" panel: the shape of a glide into or out of every selected note, drawn on
    a curve editor or picked from five presets, its depth in semitones, its time in beats (a preset
    or FREE with a slider), the side of the note it sits on and the Extend MIDI and Rand. Depth
    toggles. It never touches the notes: every change hands the reference note's ramp to onPreview
    and the roll rebuilds its targets from the dialog's state; Apply and Cancel hand the decision
    back. While it is open the roll's Escape calls its cancel callback. */
class RampDialog : public CancellableTransformDialog
{
public:
    RampDialog();
    ~RampDialog() override;

    static constexpr int shapeCount = 5;
    static constexpr int presetCount = 6;
    /** The time presets after "FREE", in beats. */
    static constexpr std::array<double, presetCount> timePresets { 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0 };
    static constexpr std::array<const char*, presetCount + 1> timeSegmentNames { "FREE", "1/16", "1/8", "1/4",
                                                                                 "1/2", "1", "2" };

    /** Shape k's canvas points (k 0..4; time 0..1, value -1..1). */
    static CurvePointList shapePoints (int k);
    /** Shape k's icon polyline as drawn with the ramp at the start. */
    static std::vector<juce::Point<float>> shapeIconPoints (int k);

    std::function<void (CurvePointList)> onPreview;
    std::function<void()> onApply;

    double timeBeats = 0.25;
    bool extendMidi = false;
    bool freeTime = false;
    bool atEnd = false;
    bool randomDepth = false;
    /** Seed of the per-note depth factors. */
    std::int32_t seed = 0;
    /** The reference note (the first target): its length and its pitch at time 0. */
    double refLength = 4.0;
    double refBase = 0.0;
    /** Tempo of the time readout. */
    double bpm = 120.0;
    /** Where "New Seed" and the first seed come from: the system's random source unless a test
        sets one. */
    std::function<std::int32_t()> drawSeed;

    WaveformCanvas canvas;
    std::array<WaveformIconButton, shapeCount> shapeButtons;
    juce::Label depthCaption, depthValue, timeCaption, timeReadout;
    juce::Slider depthSlider, timeSlider;
    GlowButton applyButton, cancelButton;

    /** An On/Off toggle's caption and halves. */
    struct ToggleAreas
    {
        juce::Rectangle<int> caption, on, off;
    };

    /** The areas laid out by resized. */
    std::array<juce::Rectangle<int>, presetCount + 1> timeSegments;
    ToggleAreas extendAreas, randomAreas;
    juce::Rectangle<int> newSeedArea, startArea, endArea;
    juce::Rectangle<int> titleArea, subtitleArea, hintArea;
    std::array<int, 3> rulePositions {};
    /** A press above this moves the dialog. */
    float dragZoneHeight = 40.0f;
    DialogHeaderDrag headerDrag;

    /** The depth slider's value, semitones (1..48 on a 0.5 grid). */
    double getDepth() const { return depthSlider.getValue(); }

    /** The dialog's ramp laid onto a note of that length joining the pitch base. */
    CurvePointList buildRampCurve (double noteLength, double base) const;
    /** Hands the reference note's ramp to onPreview, when set. */
    void pushPreview();
    /** Rewrites the time readout from the time and the tempo. */
    void updateTimeLabel();
    /** The shape icons drawn on the side the ramp sits on. */
    void updateShapeIcons();
    /** The lit time segment: 0 "FREE", 1..6 the presets, -1 none. */
    int litTimeSegment() const;
    /** What a click on shape button k does. */
    void chooseShape (int k);

    /** The subtitle: the quick-ramp key, with and without Ctrl. */
    static juce::String subtitleText();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    PitchPointSliderLookAndFeel sliderLook;

    void layoutHeader (float s, int width, int& contentTop);
    void depthChanged();
    void depthTyped();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RampDialog)
};
