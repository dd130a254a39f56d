#pragma once

#include <juce_graphics/juce_graphics.h>

/** The decisions behind the editor's background painting, as plain functions over their inputs:
    colours, texts and rectangles that the painter draws and tests check. */

/** The window's background: the skin's background made 5 % darker (each channel / 1.05). */
juce::Colour editorBackgroundColour (juce::Colour skinBackground);

/** Black on a background brighter than one half, else white. */
juce::Colour editorLogoTextColour (juce::Colour background);

/** "STANDALONE" in the standalone application, "PLUGIN" in a host. */
const char* editorBadgeText (bool standalone) noexcept;

/** The transport status chip: "PLAYING" in the play colour while the own transport plays, "DAW" in
    red while only the host plays, else "IDLE" in grey, darker on a light skin. */
struct EditorStatusChip
{
    juce::String text;
    juce::Colour colour;
};

EditorStatusChip editorStatusChip (bool localPlaying, bool hostPlaying, juce::Colour skinBackground,
                                   juce::Colour playColour);

/** The chip at x = chipX needs 100 s + 8 pixels: none when the output-mode pill starts within them. */
bool editorStatusChipFits (float pillX, float chipX, float scale) noexcept;

/** Where the logo takes clicks: 18 s from the left, 1.8 x 11 s high round the toolbar's middle,
    as wide as the drawn wordmark. */
juce::Rectangle<float> editorLogoHitRect (float scale, int toolbarHeight) noexcept;
