#include "transforms/ArpDialog.h"

#include "transforms/Arpeggiator.h"
#include "ui/foundation/VoiceStyle.h"

#include <array>

namespace
{
struct RateStep
{
    const char* label;
    double beats; // 0: a bar
};

constexpr std::array<RateStep, 7> kRates { { { "1 Bar", 0.0 }, { "1/2", 2.0 }, { "1/4", 1.0 }, { "1/8", 0.5 },
                                             { "1/16", 0.25 }, { "1/32", 0.125 }, { "1/64", 0.0625 } } };

int ratePosition (int position) noexcept
{
    return juce::jlimit (0, (int) kRates.size() - 1, position);
}
} // namespace

void ArpKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                           float startAngle, float endAngle, juce::Slider&)
{
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (4.0f);
    const float radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f;
    const auto centre = bounds.getCentre();
    const float angle = startAngle + position * (endAngle - startAngle);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour (juce::Colour (0xFF334155));
    g.strokePath (track, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path value;
    value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, angle, true);
    g.setColour (juce::Colour (0xFF00E5FF));
    g.strokePath (value, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto tip = centre.getPointOnCircumference (radius * 0.7f, angle);
    g.drawLine ({ centre, tip }, 2.0f);
}

juce::String ArpDialog::rateLabel (int position)
{
    return kRates[(size_t) ratePosition (position)].label;
}

double ArpDialog::rateBeats (int position, double barBeats) noexcept
{
    const double beats = kRates[(size_t) ratePosition (position)].beats;
    return beats > 0.0 ? beats : barBeats;
}

ArpDialog::ArpDialog()
{
    arpeggiator = arpeggiateNotes;

    const auto setUpKnob = [this] (juce::Slider& knob, double low, double high, double initial)
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (low, high, 1.0);
        knob.setLookAndFeel (&knobLook);
        knob.onValueChange = [this] { pushPreview(); };
        // Announced on the message loop, so the first preview reaches callbacks installed after this.
        knob.setValue (initial, juce::sendNotificationAsync);
        addAndMakeVisible (knob);
    };

    setUpKnob (rateKnob, 0.0, 6.0, 3.0);
    setUpKnob (gateKnob, 5.0, 100.0, 80.0);

    const auto setUpLabel = [this] (juce::Label& label, const juce::String& text, juce::Font font, juce::uint32 colour)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, juce::Colour (colour));
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);
    };

    setUpLabel (rateTitle, "Rate", VoiceStyle::juraMedium (13.0f), 0xFFCBD5E1);
    setUpLabel (gateTitle, "Gate", VoiceStyle::juraMedium (13.0f), 0xFFCBD5E1);
    setUpLabel (rateValue, "1/8", VoiceStyle::juraSemiBold (13.0f), 0xFF94A3B8);
    setUpLabel (gateValue, "80%", VoiceStyle::juraSemiBold (13.0f), 0xFF94A3B8);

    applyButton.setText ("Apply");
    applyButton.setGlowColour (juce::Colour (0xFF22C55E));
    applyButton.setMode (1);
    applyButton.onClick = [this] { if (onApply) onApply(); };
    cancelButton.setText ("Cancel");
    cancelButton.setGlowColour (juce::Colour (0xFFEF4444));
    cancelButton.setMode (2);
    cancelButton.onClick = [this] { if (onCancel) onCancel(); };
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);
}

ArpDialog::~ArpDialog()
{
    rateKnob.setLookAndFeel (nullptr);
    gateKnob.setLookAndFeel (nullptr);
}

void ArpDialog::pushPreview()
{
    const int position = (int) rateKnob.getValue();
    const int gatePercent = (int) gateKnob.getValue();

    rateValue.setText (rateLabel (position), juce::dontSendNotification);
    gateValue.setText (juce::String (gatePercent) + "%", juce::dontSendNotification);

    auto notes = arpeggiator ? arpeggiator (sourceNotes, rateBeats (position, beatsPerBar), type, gatePercent / 100.0,
                                            pattern, seed)
                             : std::vector<Note>();

    if (onPreview)
        onPreview (std::move (notes));
}

void ArpDialog::resized()
{
    auto area = getLocalBounds().reduced (16);
    auto buttons = area.removeFromBottom (36);
    cancelButton.setBounds (buttons.removeFromRight (100));
    buttons.removeFromRight (8);
    applyButton.setBounds (buttons.removeFromRight (100));

    auto knobs = area.removeFromTop (120);
    auto left = knobs.removeFromLeft (knobs.getWidth() / 2);
    rateTitle.setBounds (left.removeFromTop (18));
    rateValue.setBounds (left.removeFromBottom (18));
    rateKnob.setBounds (left);
    gateTitle.setBounds (knobs.removeFromTop (18));
    gateValue.setBounds (knobs.removeFromBottom (18));
    gateKnob.setBounds (knobs);
}

void ArpDialog::mouseDown (const juce::MouseEvent& event)
{
    dragger.startDraggingComponent (this, event);
}

void ArpDialog::mouseDrag (const juce::MouseEvent& event)
{
    dragger.dragComponent (this, event, nullptr);
}
