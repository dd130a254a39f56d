// The Design panel's hex colour field. The other in-canvas settings panels (help, User Preferences,
// Camera Settings, the capture lanes, MPE Expression Defaults, Recording, Tuning Snap, Set Pitch,
// Stretch MIDI, Playback Settings) live in panels/settings/.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/theme/ThemePanelInput.h"

//==================================================================================================
// The Design panel's hex colour field: Return applies the typed colour to the edited role, Escape
// and a press elsewhere close it without applying.

void PianoRollEditor::applyHexColourEntry (bool apply)
{
    // Taken out first: removing the field takes its focus, and the close its loss asks for then
    // finds no field.
    auto& theme = floatingPanels.theme;
    std::shared_ptr<juce::TextEditor> field (theme.hexEditor.release());
    textEntry.hexEntryActive = false;

    if (field == nullptr)
        return;

    const auto digits = field->getText().trim();

    if (apply && theme.editingColourRole >= 0 && (digits.length() == 6 || digits.length() == 8))
    {
        const auto colour = juce::Colour (static_cast<juce::uint32> (digits.getHexValue64()) | (digits.length() == 6 ? 0xFF000000u : 0u));
        theme.roleHue = colour.getHue();
        theme.roleSat = colour.getSaturation();
        theme.roleBright = colour.getBrightness();
        ThemePanelInput::writeRoleColour (*this);
    }

    removeChildComponent (field.get());

    // The field may be ending itself from one of its own key callbacks: it goes once that returned.
    postAsync ([field] {});
    repaintRoll();
}
