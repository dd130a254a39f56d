#pragma once

#include "model/Note.h"
#include "transforms/CancellableTransformDialog.h"
#include "transforms/DialogHeaderDrag.h"
#include "ui/foundation/GlowButton.h"
#include "ui/foundation/LookAndFeels.h"
#include "ui/foundation/WaveformCanvas.h"

#include <array>
#include <functional>
#include <vector>

/** The "Detuned Unison" panel: one note stacked into detuned voices. Voices and Detune (in
    semitones or cents) with typed values, a depth envelope over the note's length and a picture of
    the spread. Every change rebuilds the stack from the source note and hands it to onPreview;
    Apply and Cancel hand the decision back to the roll, which owns the notes. Apply stays greyed
    while the stack is empty: the source note left the store when the dialog opened, so keeping an
    empty stack would leave no note at all. While it is open the roll's Escape calls its cancel
    callback. */
class UnisonDialog : public CancellableTransformDialog
{
public:
    /** The detune knob: a drag near a whole semitone (or a multiple of 100 cents) lands on it,
        unless Alt is held; typed and programmatic values are kept. */
    class SemitoneDetentSlider : public juce::Slider
    {
    public:
        SemitoneDetentSlider();

        double detentSpacing = 1.0;
        double snapWindow = 0.1;
        /** Whether Alt is held; reads the keyboard unless a test sets it. */
        std::function<bool()> isAltHeld;

        double snapValue (double attemptedValue, DragMode dragMode) override;
    };

    UnisonDialog();
    ~UnisonDialog() override;

    std::function<void (std::vector<Note>)> onPreview;
    std::function<void()> onApply;

    Note sourceNote;
    bool centsMode = false;

    juce::Slider voicesKnob;
    SemitoneDetentSlider detuneKnob;
    juce::Label voicesCaption, detuneCaption, voicesValue, detuneValue, envelopeCaption;
    WaveformCanvas envelope;
    GlowButton applyButton, cancelButton;

    std::array<int, 2> rulePositions {};
    juce::Rectangle<int> spreadArea;
    int unitSwitchY = 0;
    /** "Semitones" and "Cents", set while painting (and by resized, so presses work unpainted). */
    juce::Rectangle<int> semitonesArea, centsArea;
    DialogHeaderDrag headerDrag;

    /** The detune in semitones, whatever the unit shown. */
    double getDetuneSemitones() const;
    int getVoices() const { return (int) voicesKnob.getValue(); }

    /** Rebuilds the stack and hands it to onPreview, when set. */
    void generate();
    void setCentsMode (bool cents);
    void updateDetuneLabel();
    /** The spread view's caption ("3 VOICES   ±2.00 ST"). */
    juce::String spreadCaption() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    PitchPointSliderLookAndFeel sliderLook;

    void layUnitSwitch (float s);
    void voicesTyped();
    void detuneTyped();
    void paintSpread (juce::Graphics&, float s, juce::Colour accent) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonDialog)
};
