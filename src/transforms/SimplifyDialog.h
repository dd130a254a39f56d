#pragma once

#include "transforms/DialogHeaderDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The small floating panel over the piano roll in which the musician chooses how many points a
    simplified curve keeps: a slider for the amount (2 to maximum), the options "Remove Beziers" and
    "Round to Semitone", and "Apply" and "Cancel". It knows nothing of notes: its opener fills in the
    fields, installs the callbacks and places it; every change calls back at once so the roll can
    preview the result live.

    A callback that is not set is not called. */
class SimplifyDialog : public juce::Component
{
public:
    SimplifyDialog();
    ~SimplifyDialog() override;

    /** The amount after it changed, and the unchanged amount after an option was toggled. */
    std::function<void (int)> onTargetChanged;
    /** "Apply" and Return. */
    std::function<void()> onApply;
    /** "Cancel", the close box and Escape. */
    std::function<void()> onCancel;

    int target = 8;
    int maximum = 64;
    int curveCount = 0;
    int pointCount = 0;
    bool removeBeziers = false;
    bool roundToSemitone = false;

    /** Where each part of the panel lies, in the panel's own coordinates at its UI scale. */
    struct Layout
    {
        juce::Rectangle<float> closeBox, slider, removeBeziersBox, roundToSemitoneBox, apply, cancel;
        /** The band a press moves the panel by. */
        juce::Rectangle<float> header;
        float sliderMargin = 0.0f;
    };

    static Layout layoutFor (juce::Rectangle<float> bounds, float uiScale);
    Layout getLayout() const;

    /** The amount for a pointer at x on the slider: the track maps onto 2..maximum, values beyond
        its ends clamp. */
    int targetForX (float x) const;

    /** Pointer input in the panel's own coordinates (the mouse overrides forward here). */
    void pointerPressed (juce::Point<float> position);
    void pointerDragged (juce::Point<float> position);
    void pointerReleased();

    /** The count line: "40 points on 1 note" or "90 points across 3 notes". */
    juce::String getCountText() const;

    /** The pointing hand over what a press acts on (close box, slider, options, buttons), the
        dragging hand over the rest of the header band, the normal cursor elsewhere. */
    juce::MouseCursor::StandardCursorType cursorAt (juce::Point<float> position) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;

private:
    void setTargetFromX (float x);
    void toggle (bool& option);
    static void call (const std::function<void()>& callback);

    bool draggingSlider = false;
    DialogHeaderDrag headerDrag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimplifyDialog)
};
