/*
 * Creates the field once and afterwards only refreshes its text, so a repeated call does not stack
 * a second field on the parent.
 */
#include "roll/panels/settings/NumberEntryField.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

void showNumberEntryField (juce::Component& parent, std::unique_ptr<juce::TextEditor>& slot, const juce::String& name,
                           double value)
{
    if (slot == nullptr)
    {
        // The slot owns the field; the parent only shows it, and resetting the slot takes it off
        // the parent.
        slot = std::make_unique<juce::TextEditor> (name);
        auto& field = *slot;
        field.setMultiLine (false);
        field.setInputRestrictions (7, "0123456789.");
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0E1220));
        field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF334155));
        // Read at creation only: a field that is reused keeps its old accent.
        field.setColour (juce::TextEditor::focusedOutlineColourId, ThemeStore::get().getAccent());
        field.setFont (VoiceStyle::juraMedium (15.0f));
        field.setJustification (juce::Justification::centred);
        parent.addAndMakeVisible (field);
    }

    slot->setText (juce::String (value, 2), true);
}
