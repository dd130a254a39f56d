#pragma once

#include "ui/foundation/VoiceStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The program's dark card style for framework widgets, painted with the style kit. Each class
// overrides only the methods it restyles; everything else keeps the framework's V4 look. A
// look-and-feel must outlive the widgets that point to it.

namespace VoiceStyleLnF
{
/** The link toggle: a chain-link icon, green while on. */
class LinkLnF : public juce::LookAndFeel_V4
{
public:
    LinkLnF() = default;
    ~LinkLnF() override = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** Combo boxes, labels, buttons, tick boxes and menus of the audio settings dialog. */
class AudioSetupLnF : public juce::LookAndFeel_V4
{
public:
    AudioSetupLnF() = default;
    ~AudioSetupLnF() override = default;

    /** The one instance the audio settings dialog uses, created on first use. */
    static AudioSetupLnF& getShared();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
};

/** Buttons of modal dialogs: a cut-corner card, optionally outlined in an accent colour. */
class ModalBtnLF : public juce::LookAndFeel_V4
{
public:
    ModalBtnLF (juce::Colour accentColour, bool useAccent);
    ~ModalBtnLF() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour getAccentColour() const noexcept   { return accentColour; }
    bool usesAccent() const noexcept                { return useAccent; }
    float getFontSize() const noexcept              { return fontSize; }

private:
    juce::Colour accentColour;
    bool useAccent = false;
    float fontSize = 11.0f;
};

/** Tooltips of several lines: titles, "Name: explanation" headings and "TIP:" lines. */
class TipLnF : public juce::LookAndFeel_V4
{
public:
    TipLnF() = default;
    ~TipLnF() override = default;

    enum class LineKind
    {
        tip,        // begins with "TIP:"; drawn after a rule, without the "TIP:"
        heading,    // a short name and a colon, then its explanation
        title       // anything else, drawn whole
    };

    static LineKind classifyLine (const juce::String& line);

    /** The line's text as drawn, with its fonts and colours, left-justified and wrapped by word. */
    static juce::AttributedString layoutTooltipText (const juce::String& line, LineKind kind);

    /** The width left for text inside a tooltip of the given width. */
    static int getTextWidth (int tooltipWidth);

    /** The tooltip's width for the text, kept within a parent area of the given width. */
    static int getTooltipWidth (const juce::String& text, int parentWidth);

    /** The tooltip's height for the text at the given tooltip width. */
    static int getTooltipHeight (const juce::String& text, int tooltipWidth);

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    //==============================================================================
    // The card every formatted tooltip of the program shares, whatever its line rules.

    /** A card of the given size beside the pointer, away from it towards the middle of the area
        (left of it in the area's right half, above it in the lower half), then kept inside the
        area and no larger than it. */
    static juce::Rectangle<int> placeTooltip (int width, int height, juce::Point<int> screenPos,
                                              juce::Rectangle<int> parentArea);

    /** The card's body: a dark vertical gradient with a rounded outline. */
    static void drawTooltipCard (juce::Graphics&, int width, int height);

    /** The rule that sets a "TIP:" line apart, from left to width - left at y. */
    static void drawTipRule (juce::Graphics&, int left, int y, int width);

    static inline const juce::Colour labelNameColour { 0xff7c8aa0 };   // the dimmed "Name:" of a line
    static inline const juce::Colour labelTextColour { 0xffcbd5e1 };   // what follows it
    static inline const juce::Colour tipTextColour   { 0xffeab308 };   // "TIP:" lines, amber
};

} // namespace VoiceStyleLnF

/** The thin linear sliders of the generator dialogs: a hairline track and a small pill thumb. */
class PitchPointSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PitchPointSliderLookAndFeel() = default;
    ~PitchPointSliderLookAndFeel() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           const juce::Slider::SliderStyle, juce::Slider&) override;
};
