#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** The connected displays as the window code sees them: each display's whole area, the part of it
    that windows may use (without panels and docks), its scale factor and whether it is the main
    one. The system's answer comes from the framework; tests give a fixed list.

    Message thread only. */
class DisplayAreas
{
public:
    struct Display
    {
        juce::Rectangle<int> totalArea;
        juce::Rectangle<int> userArea;
        double scale = 1.0;
        bool isMain = false;
    };

    virtual ~DisplayAreas() = default;

    /** Every connected display; empty when the system reports none (no display server). */
    virtual std::vector<Display> getDisplays() const = 0;

    /** The main display, or the first one when none is marked main; nothing when there is none. */
    std::optional<Display> getMainDisplay() const;

    /** The display whose whole area holds the point; nothing when none does. */
    std::optional<Display> findDisplayAt (juce::Point<int> point) const;

    /** The display sharing the most area with the rectangle; nothing when none touches it. */
    std::optional<Display> findDisplayFor (juce::Rectangle<int> area) const;

    /** The union of the whole areas of all displays with a positive size; empty when none. */
    juce::Rectangle<int> getUnionArea() const;

    /** The framework's displays. */
    static DisplayAreas& system();
};
