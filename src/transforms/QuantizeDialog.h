#pragma once

#include "transforms/QuantizeSettings.h"
#include "ui/foundation/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The Quantize dialog as the roll sees it while it is open: the settings it edits, the grids the
    engine inferred for them (shown while a grid is on auto), and the roll's three callbacks: a
    preview with the current settings on every change, apply (the settings become the roll's and
    the notes are quantized for good) and cancel (the notes go back to how they were). Both apply
    and cancel close the dialog; it never touches the notes itself. Its rows build on this class. */
class QuantizeDialog : public juce::Component
{
public:
    QuantizeDialog();
    ~QuantizeDialog() override;

    QuantizeSettings settings;
    /** The grids the last preview used; 4 and 4 until the first preview reports them. */
    int detectedStartGrid = 4;
    int detectedEndGrid = 4;

    std::function<void (const QuantizeSettings&)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    /** A setting changed: the roll previews it. */
    void pushPreview();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    VoiceStyleLnF::TipLnF tipLook;
    std::unique_ptr<juce::TooltipWindow> tooltips;
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuantizeDialog)
};
