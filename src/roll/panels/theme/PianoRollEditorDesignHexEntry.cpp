// The Design panel's hex colour entry: a one-line field over the hex box. Return writes the typed
// colour into the selected slot, Escape and any other press in the panel close it unchanged.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/theme/DesignPanelTexts.h"
#include "roll/panels/theme/ThemePanelInput.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr int kMaxHexCharacters = 9;
}

void PianoRollEditor::showHexColourEditor()
{
    auto& theme = floatingPanels.theme;

    if (theme.hexColourEditor != nullptr)
        return;

    const auto picked = juce::Colour::fromHSV (theme.pickerHue, theme.pickerSaturation, theme.pickerBrightness, 1.0f);
    auto field = std::make_unique<juce::TextEditor> ("designHex");
    field->setMultiLine (false);
    field->setInputRestrictions (kMaxHexCharacters, "#0123456789abcdefABCDEF");
    field->setFont (VoiceStyle::juraMedium (11.0f));
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0D1117));
    field->setColour (juce::TextEditor::textColourId, juce::Colour (0xFFF1F5F9));
    field->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF60A5FA));
    field->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF60A5FA));
    field->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF3B82F6));
    field->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    field->setText ("#" + picked.toDisplayString (false).toUpperCase(), false);
    field->selectAll();

    // Losing the focus keeps the entry: only Return, Escape or another press ends it.
    field->onReturnKey = [this] { applyHexColourEntry (true); };
    field->onEscapeKey = [this] { applyHexColourEntry (false); };

    field->setBounds (ThemePanelInput::layoutFor (*this).hexField.toNearestInt());
    addAndMakeVisible (*field);
    field->grabKeyboardFocus();
    field->selectAll();
    theme.hexColourEditor = std::move (field);
    textEntry.hexEntryActive = true;
}

void PianoRollEditor::applyHexColourEntry (bool apply)
{
    // Taken out first: removing the field moves its focus, and nothing may find it half gone.
    auto& theme = floatingPanels.theme;
    std::shared_ptr<juce::TextEditor> field (theme.hexColourEditor.release());
    textEntry.hexEntryActive = false;

    if (field == nullptr)
        return;

    if (apply && theme.selectedColourSlot >= 0)
        if (const auto colour = DesignPanelTexts::parseHexColour (field->getText()))
        {
            const juce::Colour c (*colour);
            theme.pickerHue = c.getHue();
            theme.pickerSaturation = c.getSaturation();
            theme.pickerBrightness = c.getBrightness();
            setCustomThemeColour (theme.selectedColourSlot, *colour);
            ThemePanelInput::repaintAbove (*this);
        }

    field->setVisible (false);
    removeChildComponent (field.get());

    // The field may be ending itself from one of its own key callbacks: it goes once that returned.
    postAsync ([field] {});
    repaintRoll();
}
