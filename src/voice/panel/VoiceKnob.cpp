#include "voice/panel/VoiceKnob.h"

VoiceKnob::VoiceKnob (const juce::String& captionText)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), caption (captionText)
{
}

VoiceKnob::Layout VoiceKnob::layoutFor (int, int) noexcept { return {}; }
float VoiceKnob::proportionOf (double, double, double) noexcept { return 0.0f; }
float VoiceKnob::angleFor (float p) noexcept { return startAngle + p * (endAngle - startAngle); }
bool VoiceKnob::drawsValueArc (float) noexcept { return false; }
bool VoiceKnob::isActive() const { return false; }
juce::String VoiceKnob::getShownText() const { return caption; }
void VoiceKnob::mouseEnter (const juce::MouseEvent& e) { juce::Slider::mouseEnter (e); }
void VoiceKnob::mouseExit (const juce::MouseEvent& e) { juce::Slider::mouseExit (e); }
void VoiceKnob::mouseDoubleClick (const juce::MouseEvent& e) { juce::Slider::mouseDoubleClick (e); }
void VoiceKnob::paint (juce::Graphics&) {}

juce::String knobHelpText (const juce::String& d, const juce::String&, const juce::String&, const juce::String&) { return d; }
void setKnobHelp (juce::Slider& knob, const juce::String& d, const juce::String& lo, const juce::String& hi, const juce::String& tip)
{
    knob.setTooltip (knobHelpText (d, lo, hi, tip));
}

const std::array<KnobHelpEntry, 19>& knobHelpTable() noexcept
{
    static const std::array<KnobHelpEntry, 19> table {};
    return table;
}

const char* const autoGainTooltip = "";
const char* const octaveTransposeTooltip = "";
const char* const semitoneTransposeTooltip = "";

void installKnobHelp (const KnobHelpTargets&) {}
