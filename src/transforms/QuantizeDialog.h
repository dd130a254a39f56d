#pragma once

#include "transforms/DialogHeaderDrag.h"
#include "transforms/QuantizeSettings.h"
#include "ui/foundation/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The Quantize dialog as the roll sees it while it is open: the settings it edits, the grids the
    engine picked for them (ringed while a grid is on auto), and the roll's three callbacks: a
    preview with the current settings on every change, apply (the settings become the roll's and
    the notes are quantized for good) and cancel (the notes go back to how they were). Both apply
    and cancel close the dialog; it never touches the notes itself.

    It is laid out and painted in design units (568 x 300) under the UI scale: its bounds are the
    design size times the scale, mouse positions are divided by it. */
class QuantizeDialog : public juce::Component,
                       public juce::TooltipClient
{
public:
    static constexpr int designWidth = 568;
    static constexpr int designHeight = 300;

    QuantizeDialog();
    ~QuantizeDialog() override;

    QuantizeSettings settings;
    /** The grids the last preview used; 4 and 4 until the first preview reports them. */
    int pickedStartGrid = 4;
    int pickedEndGrid = 4;

    std::function<void (const QuantizeSettings&)> onChange;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    /** What lies under a point of the panel. */
    enum class Area
    {
        none, close, cancel, apply,
        startAuto, startFixed, endAuto, endFixed, // the fixed pills carry their index 0..3
        tuplet, anchor,                           // with their index
        startKnob, endKnob
    };

    struct Hit
    {
        Area area = Area::none;
        int index = 0;
    };

    /** Every control's rectangle, in design units. */
    struct Layout
    {
        juce::Rectangle<float> close, cancel, apply, startKnob, endKnob;
        std::array<juce::Rectangle<float>, 5> startPills, endPills; // "Auto", "1/4" .. "1/32"
        std::array<juce::Rectangle<float>, 3> tupletPills, anchorPills;
        float tupletLabelX = 0.0f;
    };

    static Layout getLayout();
    /** The scale the panel is drawn at: the UI scale, never below 0.5. */
    static float getPanelScale();
    /** The control at a point in design units; knobs are hit 8 units outside their square. */
    static Hit hitAt (juce::Point<float> designPoint);
    /** The tooltip for a point in design units; empty where there is none. */
    juce::String tooltipAt (juce::Point<float> designPoint) const;
    /** The pill "1/4" .. "1/32" (0..3) ringed for a picked grid: 1, 2, 4, anything else. */
    static int ringedPillOf (int pickedGrid) noexcept;

    /** A setting changed: the roll previews it. */
    void pushPreview();

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    juce::String getTooltip() override;

private:
    enum class Drag { none, startKnob, endKnob, panel };

    Drag drag = Drag::none;
    float dragStartY = 0.0f;
    float dragStartValue = 0.0f;
    bool closeHovered = false;

    VoiceStyleLnF::TipLnF tipLook;
    std::unique_ptr<juce::TooltipWindow> tooltips;
    DialogHeaderDrag headerDrag;

    void choose (const Hit&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuantizeDialog)
};
