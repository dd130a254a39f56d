#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Asks for the pitch division (equal steps per octave) with a number field, starting from the
    current one: a veil over its owner with a small card holding the field, "OK" and "Cancel". It
    knows nothing of the roll: its opener sets onDivisionChosen and places it.

    onDivisionChosen gets the typed whole number on "OK" or Return (-1 when the text is no number),
    and -1 on "Cancel" or Escape; the owner decides which values it takes (the roll accepts
    2..128) and closes the dialog. */
class PitchDivisionDialog : public juce::Component
{
public:
    explicit PitchDivisionDialog (int currentDivision);

    /** The division the dialog was opened with. */
    int getDivision() const noexcept { return division; }

    /** The division the user chose. */
    std::function<void (int division)> onDivisionChosen;

    /** The number field takes the keyboard focus with its text selected. */
    void focusNumberField();

    juce::TextEditor& getNumberField() noexcept { return numberField; }
    /** "OK" with the field's number, as Return does. */
    void confirm();
    void cancel();

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    int division;
    juce::TextEditor numberField;
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };

    juce::Rectangle<int> getCardBounds() const;
    void answer (int value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchDivisionDialog)
};
