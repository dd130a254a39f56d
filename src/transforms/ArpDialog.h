#pragma once

#include "model/Note.h"
#include "transforms/DialogHeaderDrag.h"
#include "ui/foundation/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

/** The look of the arpeggiator's two rotary knobs: a glowing dark disc with an accent value arc,
    a thumb on the arc and a dark cap. */
class ArpKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider&) override;
};

/** The Arpeggiator dialog: Rate and Gate knobs with their value labels, the TYPE and PATTERN
    strips and a random seed over a copy of the source notes. Every change makes a new arpeggio
    of the sources and hands it to the preview callback; Apply and Cancel hand the decision back to
    the roll, which owns the notes. */
class ArpDialog : public juce::Component
{
public:
    ArpDialog();
    ~ArpDialog() override;

    /** The step of the Rate knob's position: its label and its length in beats ("1 Bar" is a bar). */
    static juce::String rateLabel (int position);
    static double rateBeats (int position, double barBeats) noexcept;

    static constexpr const char* typeNames[] = { "Note", "Dot", "Trip" };
    static constexpr const char* patternNames[] = { "Up", "Down", "U/D", "D/U", "Conv", "Rand" };
    static constexpr int randPattern = 5;
    /** A press this far below the top (pixels, not scaled) grabs the dialog to move it. */
    static constexpr int headerHeight = 34;

    std::function<void (std::vector<Note>)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    double barLengthBeats = 4.0;
    std::vector<Note> sourceNotes;
    /** The selected TYPE (0 "Note", 1 "Dot", 2 "Trip") and PATTERN segments. */
    int noteType = 0;
    int pattern = 0;
    int seed = 42;
    /** Makes the arpeggio: sources, step in beats, note type, gate 0..1, pattern, seed. */
    std::function<std::vector<Note> (const std::vector<Note>&, double, int, double, int, int)> arpeggiator;
    /** Where "Rand" draws a new seed: the system's random source unless a test sets one. */
    std::function<int()> drawSeed;

    juce::Slider rateKnob, gateKnob;
    juce::Label rateTitle, gateTitle, rateValue, gateValue;
    GlowButton applyButton, cancelButton;

    /** The segments' areas and the rules' heights, set by resized. */
    std::array<juce::Rectangle<int>, 3> typeSegments;
    std::array<juce::Rectangle<int>, 6> patternSegments;
    juce::Rectangle<int> typeCaptionArea, patternCaptionArea;
    std::array<int, 3> rulePositions {};
    DialogHeaderDrag headerDrag;

    /** Reads the knobs, updates the value labels, arpeggiates the sources and calls the preview
        callback when it is set. */
    void pushPreview();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    ArpKnobLookAndFeel knobLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpDialog)
};
