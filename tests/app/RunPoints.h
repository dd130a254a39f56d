#pragma once

#include <juce_graphics/juce_graphics.h>

#include <iostream>
#include <vector>

namespace nvtest
{
/** Prints the points an end-to-end script clicks, as it reads them: "NV_E2E_POINTS=x,y,x,y...". */
inline void printRunPoints (const std::vector<juce::Point<int>>& points)
{
    std::cout << "NV_E2E_POINTS=";

    for (size_t i = 0; i < points.size(); ++i)
        std::cout << (i == 0 ? "" : ",") << points[i].x << "," << points[i].y;

    std::cout << std::endl;
}
} // namespace nvtest
