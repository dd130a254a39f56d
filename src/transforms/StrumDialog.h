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

/** The "Strum Generator" panel: the direction of the strum (up, down or random), its amount in
    beats (slider or preset), the end mode and, on a curve editor, how the delays spread across a
    chord. It holds only these settings: every change calls onChange and the roll strums its saved
    notes again; Apply and Cancel hand the decision back. While it is open the roll's Escape calls
    its cancel callback. */
class StrumDialog : public CancellableTransformDialog
{
public:
    StrumDialog();
    ~StrumDialog() override;

    static constexpr int curveCount = 3;
    static constexpr int presetCount = 6;
    static constexpr std::array<double, presetCount> amountPresets { 0.03125, 0.0625, 0.125, 0.25, 0.5, 1.0 };
    static constexpr std::array<const char*, presetCount> amountPresetNames { "1/32", "1/16", "1/8", "1/4", "1/2", "1" };
    static constexpr std::array<const char*, 3> directionNames { "Up", "Down", "Random" };
    /** The dialog's fixed size before the UI scale. */
    static constexpr int baseWidth = 480;
    static constexpr int baseHeight = 430;

    /** Timing curve k's canvas points (k 0..2). */
    static CurvePointList curvePoints (int k);
    static std::vector<juce::Point<float>> curveIconPoints (int k);

    std::function<void()> onChange;
    std::function<void()> onApply;

    /** 0 "Up", 1 "Down", 2 "Random". */
    int direction = 0;
    /** 0 "Maintain" (the ends stay), 1 "Extend" (the lengths stay). */
    int endMode = 0;
    double amountBeats = 0.125;
    /** The amount came from the slider, so no preset is lit. */
    bool amountIsCustom = false;
    double bpm = 120.0;
    std::int32_t seed = 42;
    /** Where "Random" draws its seed: the system's random source unless a test sets one. */
    std::function<std::int32_t()> drawSeed;

    WaveformCanvas canvas;
    std::array<WaveformIconButton, curveCount> curveButtons;
    juce::Label amountCaption, amountReadout;
    juce::Slider amountSlider;
    GlowButton applyButton, cancelButton;

    std::array<juce::Rectangle<int>, 3> directionAreas;
    /** "Maintain", "Extend" and the "End Mode" caption. */
    std::array<juce::Rectangle<int>, 3> endModeAreas;
    juce::Rectangle<int> presetRow;
    int directionRowTop = 0;
    std::array<int, 3> rulePositions {};
    DialogHeaderDrag headerDrag;

    /** The preset cell k of the preset row. */
    juce::Rectangle<int> presetCell (int k) const;
    /** The lit preset, -1 for none. */
    int litPreset() const;
    /** What a click on curve button k does. */
    void chooseCurve (int k);
    /** Rewrites the amount readout from the amount and the tempo. */
    void updateAmountLabel();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    PitchPointSliderLookAndFeel sliderLook;

    void changed();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrumDialog)
};
