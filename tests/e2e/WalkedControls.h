#pragma once

#include <juce_graphics/juce_graphics.h>

#include <iostream>
#include <utility>
#include <vector>

// The window walk (walk_controls_e2e.sh) asks the test binary where each control it presses lies,
// in the pixels of the standalone window's content at its first size. Every test named
// WalkedControls.SayWhere* prints one line of boxes; the walk reads them all.

namespace nvtest
{
using NamedBox = std::pair<const char*, juce::Rectangle<int>>;

/** One JSON object on one line: "NV_E2E_CONTROLS={"name":[x,y,w,h],...}". */
inline void printControls (const std::vector<NamedBox>& boxes)
{
    std::cout << "NV_E2E_CONTROLS={";

    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto& [name, r] = boxes[i];
        std::cout << (i == 0 ? "" : ",") << '"' << name << "\":[" << r.getX() << ',' << r.getY() << ','
                  << r.getWidth() << ',' << r.getHeight() << ']';
    }

    std::cout << '}' << std::endl;
}

/** Whether the walk asked for the places (the tests that print them skip otherwise). */
inline bool walkAsksForPlaces()
{
    return juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isNotEmpty();
}
} // namespace nvtest
