#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The custom pitch division: a veil over its owner with a small card holding a number field,
    "OK" and "Cancel". It knows nothing of the roll: its opener sets onResult and places it.

    onResult gets the typed whole number on "OK" or Return (-1 when the text is no number), and -1
    on "Cancel" or Escape; the owner decides which values it takes and closes the dialog. */
class PitchDivisionDialog : public juce::Component
{
public:
    explicit PitchDivisionDialog (int currentDivisions);

    std::function<void (int)> onResult;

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
    juce::TextEditor numberField;
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };

    juce::Rectangle<int> getCardBounds() const;
    void answer (int value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchDivisionDialog)
};
