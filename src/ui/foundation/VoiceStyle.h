#pragma once

#include "platform/HostedWindowHelpers.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace VoiceStyleLnF { class LinkLnF; class AudioSetupLnF; class ModalBtnLF; class TipLnF; }

/** The shared drawing kit of the interface: the embedded typefaces, handed out as fonts already
    scaled by the UI scale; icons stroked from SVG path strings on a 24 x 24 grid; the dark card,
    well and caption painters; and the helpers for plug-in editor windows hosted as native
    children of a placeholder component.

    Callers give every font size at 100 % scale and never multiply by the UI scale themselves;
    the painters' other pixel measures are the caller's to scale. Message thread; each typeface
    is built once, on its first request, in a thread-safe way.
*/
class VoiceStyle
{
public:
    // The shared look-and-feels, reached as VoiceStyle::LinkLnF and so on (defined in LookAndFeels.h).
    using LinkLnF = VoiceStyleLnF::LinkLnF;
    using AudioSetupLnF = VoiceStyleLnF::AudioSetupLnF;
    using ModalBtnLF = VoiceStyleLnF::ModalBtnLF;
    using TipLnF = VoiceStyleLnF::TipLnF;

    VoiceStyle() = delete;

    /** The effective UI scale as a factor 1.0..2.0 (Settings::getUiScale). */
    static float uiScale();

    //==============================================================================
    // Fonts: a size at 100 % scale in, a font of size x typeface factor x UI scale out.
    static juce::Font juraMedium (float size);
    static juce::Font juraSemiBold (float size);
    static juce::Font juraBold (float size);
    static juce::Font sairaRegular (float size);
    static juce::Font sairaSemiBold (float size);
    static juce::Font sairaBold (float size);

    /** The font with the UI scale divided back out (the scale taken as at least 0.5), for
        surfaces that scale their whole drawing themselves and would otherwise apply it twice. */
    static juce::Font fontWithUiScaleRemoved (const juce::Font& font);

    /** The font, or the system's sans-serif face at its height when the font lacks a character
        of the text (a symbol the interface's faces do not carry would show as a box). */
    static juce::Font withGlyphFallback (const juce::Font& font, const juce::String& text);

    /** Saira SemiCondensed sits smaller on its body than Jura: its sizes are raised by this. */
    static constexpr float sairaSizeFactor = 1.14f;

    //==============================================================================
    /** Strokes an SVG path drawn on a 24 x 24 grid, fitted centred into the area; the stroke
        width is in grid units. A path with no line or curve draws nothing. */
    static void drawIcon (juce::Graphics& g, const juce::String& svgPath, juce::Rectangle<float> area,
                          juce::Colour colour, float strokeWidth);

    /** The close cross; hovered, it is white on a faint rounded plate. */
    static void drawCloseIcon (juce::Graphics& g, juce::Rectangle<float> area, bool hovered);

    /** The chain-link icon. */
    static void drawCurveGlyph (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
    /** The closed chain of two links and a bar, in the 24-unit icon box: the curve glyph and the
        tempo display's link toggle draw it. */
    static juce::Path makeLinkPath();

    //==============================================================================
    /** The dark card behind buttons, combo boxes, tick boxes and list rows. Selected, it is
        outlined in the outline colour, or in the skin's accent when that is fully transparent. */
    static void drawCard (juce::Graphics& g, juce::Rectangle<float> area, bool selected, bool hovered,
                          juce::Colour outline);

    /** An inset well, outlined faintly in the outline colour (a standard dark outline when that
        is fully transparent). */
    static void drawWell (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour outline);

    /** A letter-spaced upper-case section caption with a rule to its right. */
    static void drawSpacedLabel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                 float sizeFactor);

    /** A centred upper-case caption with rules on both sides. */
    static void drawRuledCaption (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                  float sizeFactor);

    /** An outline with the top-left and bottom-right corners rounded by radius and the other
        two cut at 45 degrees by cutSize. */
    static juce::Path makeCutCornerPath (juce::Rectangle<float> area, float radius, float cutSize);

    //==============================================================================
    // Plug-in editors hosted as native child windows of a placeholder component.

    /** The native child window whose top-left corner lies within a few pixels of the
        component's, or 0 when there is none (or the component is not on screen). */
    static HostedWindowHelpers::WindowHandle findHostedChildWindow (const juce::Component& component);

    /** Brings that window to the top of its siblings without activating it; false when there
        is none. */
    static bool raiseHostedChildWindow (const juce::Component& component);

    /** True when the keyboard focus is inside that window and its top-level window is the
        active one. */
    static bool hostedChildWindowHasFocus (const juce::Component& component);

    //==============================================================================
    // Constants of the painters.
    static inline const juce::Colour cardTopColour         { 0xff0f0f14 };
    static inline const juce::Colour cardBottomColour      { 0xff0a0a10 };
    static inline const juce::Colour cardHotTopColour      { 0xff141420 };
    static inline const juce::Colour cardHotBottomColour   { 0xff0f0f18 };
    static inline const juce::Colour wellFillColour        { 0xff07070c };
    static inline const juce::Colour captionRuleColour     { 0xff1c1c26 };
};

//==============================================================================
// Fixed colours used across panels.
juce::Colour darkOutlineColour();       // outline of dark wells, rows and cards
juce::Colour darkOutlineHotColour();    // the same outline when hovered
juce::Colour paleTextColour();          // light text on dark cards
juce::Colour sectionLabelColour();      // spaced section captions and dim glyphs
juce::Colour amberColour();             // amber highlight
