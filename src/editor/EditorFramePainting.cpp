/*
 * Paints the editor's frame and its export notice straight onto the given Graphics, in window
 * pixels. Both depend on paint order, as later translucent fills blend with what is already there.
 */
#include "editor/EditorFramePainting.h"

void paintEditorBevel (juce::Graphics& g, int w, int h)
{
    g.setColour (juce::Colour (0xff01030a));
    g.drawRect (0, 0, w, h, 1);

    const auto fill = [&g] (juce::Colour colour, float alpha, int x, int y, int fw, int fh)
    {
        g.setColour (colour.withAlpha (alpha));
        g.fillRect (x, y, fw, fh);
    };

    // Two nested rings inside the outline, the outer one stronger. The strips overlap at their
    // ends, so the top-right pixel takes white first and then black.
    fill (juce::Colours::white, 0.17f, 1, 1, w - 2, 1);
    fill (juce::Colours::white, 0.17f, 1, 1, 1, h - 2);
    fill (juce::Colours::black, 0.62f, 1, h - 2, w - 2, 1);
    fill (juce::Colours::black, 0.62f, w - 2, 1, 1, h - 2);
    fill (juce::Colours::white, 0.06f, 2, 2, w - 4, 1);
    fill (juce::Colours::white, 0.06f, 2, 2, 1, h - 4);
    fill (juce::Colours::black, 0.22f, 2, h - 3, w - 4, 1);
    fill (juce::Colours::black, 0.22f, w - 3, 2, 1, h - 4);
}

void paintRenderingNotice (juce::Graphics& g, int w, int h)
{
    constexpr int boxWidth = 280, boxHeight = 70;
    constexpr float corner = 10.0f;

    // The uint8 cast selects the 0 to 255 overload of withAlpha: 0xcc is 204, or 80 % opaque.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.fillRect (0, 0, w, h);

    // Halving in integers keeps the box on whole pixels: a width of 901 puts it at x = 310.
    const juce::Rectangle<float> box ((float) ((w - boxWidth) / 2), (float) ((h - boxHeight) / 2),
                                      (float) boxWidth, (float) boxHeight);
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (box, corner);
    g.setColour (juce::Colour (0xff3a3a48));
    g.drawRoundedRectangle (box, corner, 1.0f);

    g.setColour (juce::Colour (0xff22c55e));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText ("Rendering Audio...", box.toNearestInt(), juce::Justification::centred, false);
}
