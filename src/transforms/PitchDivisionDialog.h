#pragma once

#include "ui/foundation/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

/** Asks for the pitch division, the number of equal steps per octave, over a dark veil that covers
    its owner: a centred card with a digits-only box, a badge naming the division ("19-EDO"), a help
    line that says whether the number is usable, "Apply" and "Cancel".

    It changes nothing itself: finish() hands the typed value (or -1 for a cancel) to onResult once,
    and the owner decides what it takes. Every key is swallowed while it is up, so nothing typed
    here reaches the roll behind it. */
class PitchDivisionDialog : public juce::Component
{
public:
    explicit PitchDivisionDialog (int currentDivisions);
    ~PitchDivisionDialog() override;

    static constexpr int kMinDivisions = 2;
    static constexpr int kMaxDivisions = 128;

    /** The typed value, or -1 for a cancel; called at most once. */
    std::function<void (std::int32_t)> onResult;

    /** The card's geometry at the current UI scale, for painting, placing and hit-testing. */
    struct Layout
    {
        float margin = 0.0f;
        juce::Rectangle<float> card, title, prompt, labelRow, numberBox, helpLine, apply, cancel;
    };

    Layout computeLayout() const;

    /** The leading decimal integer of the box's text; 0 when it has none. */
    int parsedValue() const;

    /** "19-EDO" for a usable value; empty otherwise (no badge). */
    juce::String badgeText() const;
    /** The help line under the box, which says whether the value will be taken. */
    juce::String helpText() const;

    static bool isUsable (int divisions) noexcept { return divisions >= kMinDivisions && divisions <= kMaxDivisions; }

    /** The single way out: hides the dialog, reports the result, leaves the parent and is deleted
        on a later turn of the message loop. Later calls do nothing. */
    void finish (std::int32_t result);

    bool isFinished() const noexcept { return finished; }
    juce::TextEditor& getNumberBox() noexcept { return numberBox; }
    GlowButton& getApplyButton() noexcept { return applyButton; }
    GlowButton& getCancelButton() noexcept { return cancelButton; }

    void mouseDown (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void parentSizeChanged() override;

private:
    juce::TextEditor numberBox;
    GlowButton applyButton, cancelButton;
    bool finished = false;

    void focusNumberBox();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchDivisionDialog)
};
