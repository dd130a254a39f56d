#include "transforms/CustomNoteSettingsDialog.h"

#include "ui/foundation/Settings.h"

CustomNoteSettingsDialog::CustomNoteSettingsDialog (int note, const juce::String& label, const juce::String& keyName,
                                                    bool overrideColour, juce::uint32 keyColour)
    : midiNote (note), keyLabel (label), name (keyName), colourOverride (overrideColour), colour (keyColour)
{
}

int CustomNoteSettingsDialog::scaledHeight (bool withColour)
{
    const int height = withColour ? kHeightWithColour : kHeightWithoutColour;
    return juce::roundToInt (static_cast<float> (height) * Settings::get().getUiScale());
}
