#pragma once

#include "platform/DisplayAreas.h"

namespace nvtest
{
/** Displays that exist only in the test: one main 1920 x 1080 display (user area without a 40-pixel
    panel) until the test changes the list. */
class FakeDisplayAreas final : public DisplayAreas
{
public:
    std::vector<Display> displays { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, 1.0, true } };

    std::vector<Display> getDisplays() const override { return displays; }

    /** One main display with the given user area (its whole area the same, plus 40 below). */
    void setSingle (int width, int height, double scale = 1.0)
    {
        displays = { { { 0, 0, width, height + 40 }, { 0, 0, width, height }, scale, true } };
    }
};
} // namespace nvtest
