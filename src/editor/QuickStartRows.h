#pragma once

#include <juce_graphics/juce_graphics.h>

/** The quick-start panel's text rows: headings and bullets stacked from a shared cursor that each
    row moves down. Pixel measures are multiplied by the UI scale; every colour is drawn at the
    panel's fade alpha. */
struct QuickStartRows
{
    juce::Graphics& g;
    /** The panel's current alpha, 0..1. */
    float alpha;
    int left;
    /** The top of the next row, advanced by each one. */
    float& cursor;
    int width;
    float scale;

    /** A heading in the colour: 20 s high, then 22 s down. */
    void drawQuickStartHeading (const juce::String& text, juce::Colour colour);
    /** A dot in the colour and the text in white: 22 s high, then 24 s down. */
    void drawQuickStartBullet (const juce::String& text, juce::Colour colour);

    /** An alpha byte: 0 at or below 0, 255 at or above 1, else the nearest to a x 255. */
    static juce::uint8 alphaByte (float a);
};
