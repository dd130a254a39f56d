#pragma once

#include "model/Note.h"
#include "ui/foundation/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The look of the arpeggiator's two rotary knobs. */
class ArpKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider&) override;
};

/** The Arpeggiator dialog: Rate and Gate knobs with their value labels, the TYPE and PATTERN
    choices and a random seed over a copy of the source notes. Every change makes a new arpeggio
    of the sources and hands it to the preview callback; Apply and Cancel hand the decision back to
    the roll, which owns the notes. */
class ArpDialog : public juce::Component
{
public:
    ArpDialog();
    ~ArpDialog() override;

    /** The step of the Rate knob's position: its label and its length in beats ("1 Bar" is a bar). */
    static juce::String rateLabel (int position);
    static double rateBeats (int position, double beatsPerBar) noexcept;

    std::function<void (std::vector<Note>)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    double beatsPerBar = 4.0;
    std::vector<Note> sourceNotes;
    /** The first entries of the TYPE and PATTERN rows. */
    int type = 0;
    int pattern = 0;
    int seed = 42;
    /** Makes the arpeggio: sources, step in beats, feel (the type), gate 0..1, pattern, seed. */
    std::function<std::vector<Note> (const std::vector<Note>&, double, int, double, int, int)> arpeggiator;

    juce::Slider rateKnob, gateKnob;
    juce::Label rateTitle, gateTitle, rateValue, gateValue;
    GlowButton applyButton, cancelButton;

    /** Reads the knobs, updates the value labels, arpeggiates the sources and calls the preview
        callback when it is set. */
    void pushPreview();

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    ArpKnobLookAndFeel knobLook;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpDialog)
};
