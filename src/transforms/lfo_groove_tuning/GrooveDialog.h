#pragma once

#include "transforms/CancellableTransformDialog.h"
#include "transforms/DialogHeaderDrag.h"
#include "transforms/lfo_groove_tuning/GrooveSettings.h"
#include "ui/foundation/LookAndFeels.h"

#include <array>
#include <functional>
#include <memory>

/** The Groove dialog: swing, tighten, accent and tail dialled on four knobs while the roll
    previews every change on the notes and the grid. It edits its copy of the groove and hands
    every decision back through five callbacks; it never touches the notes.

    It is laid out and painted in design units (520 x 286) under the UI scale: its bounds are the
    design size times the scale, mouse positions are divided by it. */
class GrooveDialog : public CancellableTransformDialog,
                     public juce::TooltipClient
{
public:
    static constexpr int designWidth = 520;
    static constexpr int designHeight = 286;

    GrooveDialog();
    ~GrooveDialog() override;

    static constexpr bool isPainted() noexcept { return true; }

    /** The working groove: a copy of the live one, switched on. */
    GrooveSettings settings;
    bool selectionAvailable = false;
    bool applyToSelection = false;
    /** The second APPLY TO choice: "Selection - 3 notes". */
    juce::String selectionLabel;
    bool hasNotes = false;
    /** Some note is chopped: its slices keep their own timing. */
    bool hasChops = false;

    std::function<void (const GrooveSettings&)> onChange;
    std::function<void (bool)> onApplyToChanged;
    /** "Keep live" (or "Apply" to the selection). */
    std::function<void()> onApply;
    std::function<void()> onBake;

    /** The tooltip window the roll gives it (450 ms, the style kit's look). */
    void installTooltips();

    enum class Knob { none = -1, swing, tighten, accent, tail };

    /** What lies under a point of the panel. */
    enum class Area
    {
        none, close, cancel, bake, primary,
        wholeTrack, selection, eighthPairs, sixteenthPairs,
        swingKnob, tightenKnob, accentKnob, tailKnob
    };

    /** Every control's rectangle, in design units. */
    struct Layout
    {
        juce::Rectangle<float> close, cancel, bake, primary;
        std::array<juce::Rectangle<float>, 2> applyToPills, gridPills;
        std::array<juce::Rectangle<float>, 4> knobs; // swing, tighten, accent, tail
    };

    static Layout getLayout();
    /** The scale the panel is drawn at: the UI scale, never below 0.5. */
    static float getPanelScale();
    /** The control at a point in design units, in the order a press tests them; Bake only in
        whole-track mode, the APPLY TO pills only with a selection, knobs 8 units outside. */
    Area hitAt (juce::Point<float> designPoint) const;
    /** The tooltip for a point in design units; empty where there is none. */
    juce::String tooltipAt (juce::Point<float> designPoint) const;

    /** Whether the primary button reads "Apply" (to the selection) rather than "Keep live". */
    bool isSelectionMode() const noexcept { return selectionAvailable && applyToSelection; }
    juce::String getPrimaryText() const { return isSelectionMode() ? "Apply" : "Keep live"; }

    /** A knob's value as its face shows it: "+100%", "-30%", "0%" (tighten has no sign). */
    juce::String knobText (Knob knob) const;
    /** Under SWING: "\u2248 MPC 66.7", or "straight" while the swing is within 0.001. */
    juce::String swingReadout() const;

    float getKnobValue (Knob knob) const noexcept;
    void setKnobValue (Knob knob, float value);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    juce::String getTooltip() override;

private:
    Knob dragKnob = Knob::none;
    float dragStartY = 0.0f;
    float dragStartValue = 0.0f;
    bool closeHovered = false;

    VoiceStyleLnF::TipLnF tipLook;
    std::unique_ptr<juce::TooltipWindow> tooltips;
    DialogHeaderDrag headerDrag;

    void pushChange();
    void paintKnob (juce::Graphics&, juce::Rectangle<float> area, Knob knob, const char* caption, juce::Colour accent) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveDialog)
};
