#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The product's wordmark in the toolbar. The artwork is an SVG in a 2172 x 724 box whose parts
    are painted in three marker colours that the editor swaps for the skin's. */
struct EditorLogo
{
    static constexpr juce::uint32 kBackgroundMarker = 0xFF000A1D;
    static constexpr juce::uint32 kAccentMarker = 0xFF62D230;
    static constexpr juce::uint32 kLetterMarker = 0xFFFDFDFD;

    /** The artwork's point that lands at (18 s, toolbar height / 2). */
    static constexpr float kAnchorX = 144.0f;
    static constexpr float kAnchorY = 338.5f;
    /** The drawn wordmark's width in artwork units, from the anchor. */
    static constexpr float kDesignWidth = 1888.0f;
    /** The artwork is scaled by 11 s / 193: the wordmark is 11 s high per 193 units. */
    static constexpr float kScaleNumerator = 11.0f;
    static constexpr float kScaleDenominator = 193.0f;
};

/** The embedded SVG text. */
const char* getEditorLogoSvg() noexcept;

/** The wordmark without its background rectangle, with the letters in text, the accent parts in
    accent and anything left in the background marker in background; null when it cannot be read. */
std::unique_ptr<juce::Drawable> buildEditorLogo (juce::Colour accent, juce::Colour text, juce::Colour background);
