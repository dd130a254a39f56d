#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

/** What the paint pass keeps between frames besides the hit rectangles its painters store. */
struct RollPaintState
{
    /** Paint-time sections, in this order. */
    enum Section
    {
        prepSection = 0, gridSection, ghostsSection, spectroSection, imageSection, headnavSection,
        notesSection, lfoSection, controlSection, exprSection, dialogsSection, numSections
    };

    /** Labels of the sections on the performance display. */
    static constexpr std::array<const char*, numSections> kSectionLabels {
        "paint.prep", "paint.grid", "paint.ghosts", "paint.spectro", "paint.image", "paint.headnav",
        "paint.notes", "paint.lfo", "paint.control", "paint.expr", "paint.dialogs"
    };

    /** Per-section paint times in milliseconds, decaying peaks. */
    std::array<float, numSections> paintTimes {};

    /** Every paint of the roll counted, with the pixels it covered (the area it was asked to
        repaint): what an idle roll must keep at zero, read by tests and the idle check. */
    std::int64_t paintCount = 0;
    std::int64_t paintedPixels = 0;

    /** The millisecond counter at the last paint: the tick redraws a picture the note layer drew
        stretched while the view zoomed once the view has held still for a tick after it. */
    juce::uint32 lastPaintMs = 0;

    /** The registry colour of the instance whose notes feed this one; 0 when not linked. */
    juce::uint32 linkSourceColour = 0;

    /** The grid layer as a picture of the whole component, valid while gridCacheKey (never 0 for
        a picture) matches the key of the current inputs; gridCacheLastKey is the previous frame's
        key, so a picture is only begun once the inputs hold still. gridCacheDrawn is the part of
        the picture drawn so far: the rest is drawn as frames come to show it. */
    juce::Image gridCacheImage;
    juce::RectangleList<int> gridCacheDrawn;
    std::uint64_t gridCacheKey = 0;
    std::uint64_t gridCacheLastKey = 0;

    /** The help overlay fades in over this long. */
    static constexpr double kHelpFadeMs = 150.0;

    /** The help overlay's opacity after elapsedMs of its fade: an ease-out, 1 - (1 - t)^2. */
    static float helpFadeOpacity (double elapsedMs) noexcept
    {
        const double t = juce::jlimit (0.0, 1.0, elapsedMs / kHelpFadeMs);
        return static_cast<float> (1.0 - (1.0 - t) * (1.0 - t));
    }
};
