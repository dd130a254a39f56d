#include "transforms/CustomNoteSettingsDialog.h"

#include "ui/foundation/Settings.h"

CustomNoteSettingsDialog::CustomNoteSettingsDialog (int note, const juce::String& label, const juce::String& keyName,
                                                    bool overrideColour, juce::uint32 keyColour)
    : midiNote (note), keyLabel (label), name (keyName), colourOverride (overrideColour), colour (keyColour)
{
    addAndMakeVisible (closeButton);

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };

    setWantsKeyboardFocus (true);
}

float CustomNoteSettingsDialog::layoutScale()
{
    return static_cast<float> (juce::jlimit (100, 200, Settings::get().getUiScalePercent())) / 100.0f;
}

int CustomNoteSettingsDialog::scaledHeight (bool withColour)
{
    const int height = withColour ? kHeightWithColour : kHeightWithoutColour;
    return juce::roundToInt (static_cast<float> (height) * layoutScale());
}

void CustomNoteSettingsDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF1E293B));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (14.0f * layoutScale(), juce::Font::bold));
    g.drawText (keyLabel, getLocalBounds().reduced (10).removeFromTop (juce::roundToInt (24.0f * layoutScale())),
                juce::Justification::centredLeft);
}

void CustomNoteSettingsDialog::resized()
{
    const int side = juce::roundToInt (22.0f * layoutScale());
    closeButton.setBounds (getWidth() - side - 6, 6, side, side);
}
