#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the mapping strip's controls go, as a plain function of the strip's size, the UI scale,
    its flags and the text widths its fonts give, so it is tested without a window. */
namespace ParamMappingStripLayout
{
struct Input
{
    int width = 0;
    int height = 0;
    float scale = 1.0f;
    bool hasSynth = false;
    bool detached = false;
    bool learnControlsBorrowed = false;
    int synthNameWidth = 0; // the name's width in its font, as painted (int of text width + 10s)

    // tw(): each text's width in its button's font, rounded, plus the button's padding.
    int newSynthWidth = 0;
    int redockWidth = 0;
    int resetSizeWidth = 0;
    int spaceWidth = 0;
    int learnWidth = 0; // the widest of the Learn button's transient captions
};

struct Bounds
{
    juce::Rectangle<int> guide, help, box, clear, learn, newSynth, detach, resetSize, space;
};

inline int rnd (float x) { return juce::roundToInt (x); }

/** The parameter box's width: a quarter of the strip, kept between 90 and 180 at scale 1. */
inline int boxWidth (int stripWidth, float scale)
{
    return juce::jmin (juce::jmax (rnd (90.0f * scale), stripWidth / 4), rnd (180.0f * scale));
}

/** The padding tw() adds to a text's width. */
inline int textPadding (float scale) { return rnd (22.0f * scale); }

inline Bounds compute (const Input& in)
{
    Bounds out;
    const float s = in.scale;
    const int pad = rnd (6.0f * s);
    const int gap = rnd (4.0f * s);
    const int bh = juce::jmax (0, in.height - 2 * gap);
    const int side = rnd (24.0f * s);

    if (in.hasSynth)
    {
        // Placed from the right edge leftwards; a narrow strip squeezes them to nothing.
        int a = juce::jmax (0, in.width - 2 * pad);
        const auto place = [&] (juce::Rectangle<int>& r, int textWidth, bool gapAfter)
        {
            const int w = juce::jmin (a, textWidth);
            a -= w;
            r = { pad + a, gap, w, bh };

            if (gapAfter)
                a -= juce::jmin (a, gap);
        };

        place (out.newSynth, in.newSynthWidth, true);
        place (out.detach, in.redockWidth, true);

        if (! in.detached)
            place (out.resetSize, in.resetSizeWidth, true);

        const int w = juce::jmin (a, in.spaceWidth);
        out.space = { pad + a - w, gap, w, bh };
        out.guide = { pad + in.synthNameWidth + gap, gap, side, bh };
    }

    if (! in.learnControlsBorrowed)
    {
        const int boxW = boxWidth (in.width, s);
        const int total = 2 * side + 3 * gap + boxW + in.learnWidth;
        int x0 = in.width / 2 - total / 2;

        // Centred unless that runs into the synth actions on the right: then it moves left, up
        // to the MPE guide button, so no control covers another while the strip has the room.
        if (in.hasSynth && out.space.getWidth() > 0)
            x0 = juce::jmax (juce::jmin (x0, out.space.getX() - gap - total), out.guide.getRight() + gap);

        out.help = { x0, gap, side, bh };
        out.box = { x0 + side + gap, gap, boxW, bh };
        out.clear = { x0 + side + 2 * gap + boxW, gap, side, bh };
        out.learn = { x0 + 2 * side + 3 * gap + boxW, gap, in.learnWidth, bh };
    }

    return out;
}
} // namespace ParamMappingStripLayout
