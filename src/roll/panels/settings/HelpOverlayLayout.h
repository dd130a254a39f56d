#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** Where the help overlay's parts lie: the card anchored by its bottom right corner to the help
    button's, the title and close button, the seven tabs, the hint cells in two columns, and the
    strip of quick settings with the renderer row under it while that is open. The painter draws
    from it and the presses and the pointer test the same rectangles. In the roll's pixels; s is
    the UI scale. A part that is not drawn is empty. */
struct HelpOverlayLayout
{
    juce::Rectangle<float> card, title, close;
    std::array<juce::Rectangle<float>, 7> tabs;
    /** A cell per hint: the dot's column left and the row, 30 s high. */
    std::vector<juce::Rectangle<float>> hints;
    juce::Rectangle<float> strip;
    juce::Rectangle<float> startupBox, startupLabel, showOnStartup;
    std::array<juce::Rectangle<float>, 2> themeSegments;
    /** Both Dark / Light segments: either one switches the skin. */
    juce::Rectangle<float> themeToggle;
    /** "100%" to "200%". */
    std::array<juce::Rectangle<float>, 5> scales;
    /** "Laggy or glitchy?": empty when its gap is too narrow to show it. */
    juce::Rectangle<float> rendererLink;
    /** The compatibility renderer's row under the strip; empty unless open. */
    juce::Rectangle<float> rendererRow, rendererBox;


    /** helpButton is the "?" button's rectangle, rollWidth the roll's width, hintCount the number of
        hints on the current tab. */
    static HelpOverlayLayout make (juce::Rectangle<float> helpButton, float rollWidth, float s, int hintCount,
                                   bool rendererRowOpen);

    /** The part of the card that answers a press: everything on it but the hints and the gaps. */
    bool isOnControl (juce::Point<float> p) const noexcept;
};
