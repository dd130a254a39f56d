#pragma once

#include <juce_core/juce_core.h>

#include <array>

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

    /** The registry colour of the instance whose notes feed this one; 0 when not linked. */
    juce::uint32 linkSourceColour = 0;
};
