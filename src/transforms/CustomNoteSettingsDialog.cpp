#include "transforms/CustomNoteSettingsDialog.h"

#include "ui/foundation/Settings.h"

CustomNoteSettingsDialog::CustomNoteSettingsDialog (int note, const juce::String& title, const juce::String& initialName,
                                                    bool initialColourOn, juce::uint32 initialColour)
    : midiNote (note), label (title), name (initialName), colourOn (initialColourOn), colour (initialColour)
{
    addAndMakeVisible (closeButton);

    // The owner deletes the dialog in this callback's reach: it must post the deletion, never
    // delete at once (the button's own click is still running).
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

int CustomNoteSettingsDialog::scaledHeight (bool on)
{
    return juce::roundToInt ((on ? 260.0f : 190.0f) * layoutScale());
}

void CustomNoteSettingsDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF1E293B));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (14.0f * layoutScale(), juce::Font::bold));
    g.drawText (label, getLocalBounds().reduced (10).removeFromTop (juce::roundToInt (24.0f * layoutScale())),
                juce::Justification::centredLeft);
}

void CustomNoteSettingsDialog::resized()
{
    const int side = juce::roundToInt (22.0f * layoutScale());
    closeButton.setBounds (getWidth() - side - 6, 6, side, side);
}
