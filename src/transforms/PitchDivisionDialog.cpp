#include "transforms/PitchDivisionDialog.h"

namespace
{
constexpr int kCardWidth = 280, kCardHeight = 150;
} // namespace

PitchDivisionDialog::PitchDivisionDialog (int currentDivision) : division (currentDivision)
{
    numberField.setInputRestrictions (3, "0123456789");
    numberField.setText (juce::String (currentDivision), false);
    numberField.setJustification (juce::Justification::centred);
    numberField.onReturnKey = [this] { confirm(); };
    numberField.onEscapeKey = [this] { cancel(); };
    okButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { cancel(); };

    for (auto* child : { static_cast<juce::Component*> (&numberField), static_cast<juce::Component*> (&okButton),
                         static_cast<juce::Component*> (&cancelButton) })
        addAndMakeVisible (child);

    setWantsKeyboardFocus (true);
}

void PitchDivisionDialog::focusNumberField()
{
    if (isShowing())
        numberField.grabKeyboardFocus();

    numberField.selectAll();
}

void PitchDivisionDialog::confirm()
{
    const auto text = numberField.getText().trim();
    answer (text.containsOnly ("0123456789") && text.isNotEmpty() ? text.getIntValue() : -1);
}

void PitchDivisionDialog::cancel()
{
    answer (-1);
}

void PitchDivisionDialog::answer (int value)
{
    if (onDivisionChosen)
        onDivisionChosen (value);
}

juce::Rectangle<int> PitchDivisionDialog::getCardBounds() const
{
    return getLocalBounds().withSizeKeepingCentre (kCardWidth, kCardHeight);
}

void PitchDivisionDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.55f));

    const auto card = getCardBounds().toFloat();
    g.setColour (juce::Colour (0xff111827));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (card, 8.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText ("Pitch Division", card.withHeight (40.0f).toNearestInt(), juce::Justification::centred);
    g.setFont (juce::Font (12.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText ("Equal steps per octave (2 - 128)", card.withTrimmedTop (34.0f).withHeight (20.0f).toNearestInt(),
                juce::Justification::centred);
}

void PitchDivisionDialog::resized()
{
    const auto card = getCardBounds();
    numberField.setBounds (card.getCentreX() - 50, card.getY() + 60, 100, 28);
    okButton.setBounds (card.getCentreX() - 110, card.getBottom() - 44, 100, 30);
    cancelButton.setBounds (card.getCentreX() + 10, card.getBottom() - 44, 100, 30);
}

bool PitchDivisionDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        cancel();
        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        confirm();
        return true;
    }

    return false;
}
