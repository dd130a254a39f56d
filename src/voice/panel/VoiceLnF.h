#pragma once

#include "ui/foundation/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The voice panel's look: dark, flat cards with the skin's accent on whatever is active, for
    the panel's buttons, tabs, tick boxes, sliders, combo boxes, menus and text editors, and its
    tooltips drawn as small formatted cards (VoiceTipCard.h).

    Standard widgets pick a special drawing through boolean component properties rather than
    subclasses: tabProperty makes a text button a tab, tabOnProperty marks the selected tab and
    glyphProperty gives a text button the large glyph font.

    Fixed colours are set once, by the constructor, with the accent of the skin current then;
    the parts that ask the theme while painting (tab and button outlines, tick boxes, the text
    editor's focus outline, card outlines) follow a later skin change. The decisions the painters
    make are plain static functions so they can be checked without painting. Every font is the
    style kit's Jura SemiBold at a size given at 100 % scale. Message thread only; it must
    outlive every component that points to it.
*/
class VoiceLnF : public juce::LookAndFeel_V4
{
public:
    VoiceLnF();
    ~VoiceLnF() override = default;

    static constexpr const char* tabProperty   = "vsTab";
    static constexpr const char* tabOnProperty = "vsTabOn";
    static constexpr const char* glyphProperty = "vsGlyph";

    /** The tooltip cards' layout scale; the panel keeps it equal to its own scale. */
    void setTipScale (float newScale) noexcept   { tipScale = newScale; }
    float getTipScale() const noexcept           { return tipScale; }

    //==============================================================================
    // Button
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    /** As the framework's, but the record and stop marks ("●", "■"), which the panel's font does
        not have, are drawn as shapes in the text's colour. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // TextEditor
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // PopupMenu
    juce::Font getPopupMenuFont() override;

    // ComboBox
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // Label
    juce::Font getLabelFont (juce::Label&) override;

    // Slider
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           const juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // TooltipWindow: the formatted cards of VoiceTipCard.h at tipScale.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    //==============================================================================
    // The painters' decisions.

    /** The text button font size at 100 % scale: 18 for a glyph button, else 0.46 x the height
        kept within 9..12.5. */
    static float textButtonFontSize (int buttonHeight, bool glyph) noexcept;

    /** A background that is neither the default card colour nor fully transparent tints the
        flat button's gradient and outline. */
    static bool isCustomBackground (juce::Colour background) noexcept;

    /** How a flat (non-tab) button is painted. */
    struct FlatButtonLook
    {
        float y0 = 0.5f;                    // a pressed button sinks half a pixel
        juce::Colour top, bottom;           // the fill's vertical gradient
        juce::Colour highlight;             // the one-pixel line along the top
        juce::Colour outline;
        float outlineWidth = 0.8f;
        bool dimmed = false;                // disabled: a dark veil over the whole button
    };

    static FlatButtonLook flatButtonLook (juce::Colour background, bool highlighted, bool down, bool toggledOn,
                                          bool enabled, juce::Colour accent) noexcept;

    /** The tab's outline: rounded top corners, square bottom ones, open to the panel below. */
    static juce::Path tabPath (float width, float height);

    /** The tick box's well: a square of min(w, h) - 2 centred in the area. */
    static juce::Rectangle<float> tickBoxWell (float x, float y, float w, float h) noexcept;

    /** The tick inside a well: three points of a checkmark. */
    static juce::Path tickPath (juce::Rectangle<float> well);

    /** The linear slider's value bar: from x to the thumb, never shorter than 4 pixels. */
    static juce::Rectangle<float> sliderValueBar (int x, int y, int height, float sliderPos) noexcept;

    /** The combo box's chevron for a box of this size. */
    static juce::Path comboChevron (int width, int height);

    static inline const juce::Colour cardColour       { 0xff0f0f14 };
    static inline const juce::Colour paleTextColour   { 0xffcbd5e1 };
    static inline const juce::Colour dimTextColour    { 0xff555568 };
    static inline const juce::Colour outlineColour    { 0xff252530 };
    static inline const juce::Colour outlineHotColour { 0xff3a3a48 };

private:
    float tipScale = 1.0f;

    // Kept between paints so that painting a control again builds no new shapes.
    juce::Path scratchPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceLnF)
};
