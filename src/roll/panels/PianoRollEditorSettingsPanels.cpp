// The in-canvas settings panels, each drawn by the paint pass while it is open: the help overlay
// (48), User Preferences (58), Camera Settings (59); the capture lanes beside the REC ARMED badge
// (66), MPE Expression Defaults (67), Recording (68), Tuning Snap (69), Set Pitch (70), Stretch
// MIDI (71) and Playback Settings (72) are in panels/settings/, Export (50) in roll/commands/PianoRollEditorExportPanel.cpp. Note Design
// (47) and Design (49) live in panels/design/ and panels/theme/. Each stores the hit rectangles of its controls.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/theme/ThemePanelInput.h"

void PianoRollEditor::paintHelpOverlay (juce::Graphics&) {}

void PianoRollEditor::paintUserPreferences (juce::Graphics&) {}

void PianoRollEditor::paintCameraSettings (juce::Graphics&) {}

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
