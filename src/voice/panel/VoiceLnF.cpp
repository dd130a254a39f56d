#include "voice/panel/VoiceLnF.h"

#include "voice/panel/VoiceTipCard.h"

VoiceLnF::VoiceLnF() = default;

void VoiceLnF::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour& c, bool h, bool d)
{
    LookAndFeel_V4::drawButtonBackground (g, b, c, h, d);
}

juce::Font VoiceLnF::getTextButtonFont (juce::TextButton& b, int h) { return LookAndFeel_V4::getTextButtonFont (b, h); }

void VoiceLnF::drawTickBox (juce::Graphics& g, juce::Component& c, float x, float y, float w, float h, bool t, bool e, bool hi, bool d)
{
    LookAndFeel_V4::drawTickBox (g, c, x, y, w, h, t, e, hi, d);
}

void VoiceLnF::fillTextEditorBackground (juce::Graphics& g, int w, int h, juce::TextEditor& e) { LookAndFeel_V4::fillTextEditorBackground (g, w, h, e); }
void VoiceLnF::drawTextEditorOutline (juce::Graphics& g, int w, int h, juce::TextEditor& e) { LookAndFeel_V4::drawTextEditorOutline (g, w, h, e); }
juce::Font VoiceLnF::getPopupMenuFont() { return LookAndFeel_V4::getPopupMenuFont(); }

void VoiceLnF::drawComboBox (juce::Graphics& g, int w, int h, bool d, int bx, int by, int bw, int bh, juce::ComboBox& b)
{
    LookAndFeel_V4::drawComboBox (g, w, h, d, bx, by, bw, bh, b);
}

juce::Font VoiceLnF::getComboBoxFont (juce::ComboBox& b) { return LookAndFeel_V4::getComboBoxFont (b); }
void VoiceLnF::positionComboBoxText (juce::ComboBox& b, juce::Label& l) { LookAndFeel_V4::positionComboBoxText (b, l); }
juce::Font VoiceLnF::getLabelFont (juce::Label& l) { return LookAndFeel_V4::getLabelFont (l); }

void VoiceLnF::drawLinearSlider (juce::Graphics& g, int x, int y, int w, int h, float p, float mn, float mx,
                                 const juce::Slider::SliderStyle st, juce::Slider& s)
{
    LookAndFeel_V4::drawLinearSlider (g, x, y, w, h, p, mn, mx, st, s);
}

juce::Label* VoiceLnF::createSliderTextBox (juce::Slider& s) { return LookAndFeel_V4::createSliderTextBox (s); }

juce::Rectangle<int> VoiceLnF::getTooltipBounds (const juce::String& t, juce::Point<int> p, juce::Rectangle<int> a)
{
    return tipCardBounds (t, p, a, tipScale);
}

void VoiceLnF::drawTooltip (juce::Graphics& g, const juce::String& t, int w, int h) { drawTipCard (g, t, w, h, tipScale); }

float VoiceLnF::textButtonFontSize (int, bool) noexcept { return 12.0f; }
bool VoiceLnF::isCustomBackground (juce::Colour) noexcept { return false; }
VoiceLnF::FlatButtonLook VoiceLnF::flatButtonLook (juce::Colour, bool, bool, bool, bool, juce::Colour) noexcept { return {}; }
juce::Path VoiceLnF::tabPath (float, float) { return {}; }
juce::Rectangle<float> VoiceLnF::tickBoxWell (float, float, float, float) noexcept { return {}; }
juce::Path VoiceLnF::tickPath (juce::Rectangle<float>) { return {}; }
juce::Rectangle<float> VoiceLnF::sliderValueBar (int, int, int, float) noexcept { return {}; }
juce::Path VoiceLnF::comboChevron (int, int) { return {}; }
