// The synth browser's button looks: a dark bevel with an accent outline on hover, and the gear.

#include "hosting/scan/HostedPluginEditor.h"

#include "hosting/scan/SvgArcPath.h"

// Fills a seven-slot palette that the paint methods read by index, so the order here has to match
// the indices below: slot 5 is the pressed fill and slot 6 the hovered text. The gear look keeps
// this background and replaces only the text step with a stroked icon.
HostedPluginEditor::BevelLF::BevelLF (juce::Colour accent)
    : colours { juce::Colour (0xFF10151F), juce::Colour (0xFF161D2B), accent,
                juce::Colour (0xFF2A3648), juce::Colour (0xFFB9C4D0), juce::Colour (0xFF11151F), juce::Colours::white }
{
}

void HostedPluginEditor::BevelLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                        bool hovered, bool down)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    // Pressed is tested before hovered, since a button held down under the mouse is both.
    g.setColour (down ? colours[5] : hovered ? colours[1] : colours[0]);
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 4.0f);
    g.setColour (hovered ? getAccent().withAlpha ((juce::uint8) 0xE6) : colours[3]);
    g.drawRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, 4.0f, 1.0f);
}

void HostedPluginEditor::BevelLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool hovered, bool)
{
    g.setColour (hovered ? colours[6] : colours[4]);
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText (button.getButtonText(), button.getLocalBounds().reduced (1), juce::Justification::centred, true);
}

HostedPluginEditor::GearBtnLF::GearBtnLF() : BevelLF (juce::Colour (0xFF0F172A)) {}

void HostedPluginEditor::GearBtnLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool hovered, bool)
{
    // The gear's 24-unit design box, scaled to a little over half the button and centred on it.
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const float f = juce::jmin (w - 2.0f, h - 2.0f) * 0.58f / 24.0f;
    // The box's middle goes to the origin first so that scaling happens about it: a 26 by 26
    // button gives f = 0.58 and puts that middle at (13, 13).
    const auto placed = juce::AffineTransform::translation (-12.0f, -12.0f).scaled (f).translated (w / 2.0f, h / 2.0f);

    auto gear = makeGearIconPath();
    gear.applyTransform (placed);
    g.setColour (hovered ? juce::Colours::white : juce::Colour (0xFFCBD5E1));
    // The path is already scaled, so the stroke width needs the same factor.
    g.strokePath (gear, juce::PathStrokeType (1.5f * f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
