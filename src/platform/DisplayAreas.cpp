/*
 * Copies JUCE's display list into plain values and answers lookups on it. The lookups call the
 * virtual getDisplays() anew each time and keep nothing, so a changed list shows at the next call
 * and a subclass with a fixed list goes through the same rules.
 */
#include "platform/DisplayAreas.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class SystemDisplayAreas final : public DisplayAreas
{
public:
    std::vector<Display> getDisplays() const override
    {
        std::vector<Display> result;

        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            result.push_back ({ display.totalArea, display.userArea, display.scale, display.isMain });

        return result;
    }
};
} // namespace

std::optional<DisplayAreas::Display> DisplayAreas::getMainDisplay() const
{
    const auto displays = getDisplays();

    for (const auto& display : displays)
        if (display.isMain)
            return display;

    if (! displays.empty())
        return displays.front();

    return std::nullopt;
}

std::optional<DisplayAreas::Display> DisplayAreas::findDisplayAt (juce::Point<int> point) const
{
    for (const auto& display : getDisplays())
        if (display.totalArea.contains (point))
            return display;

    return std::nullopt;
}

std::optional<DisplayAreas::Display> DisplayAreas::findDisplayFor (juce::Rectangle<int> area) const
{
    std::optional<Display> best;
    juce::int64 bestOverlap = 0;

    for (const auto& display : getDisplays())
    {
        const auto overlap = display.totalArea.getIntersection (area);
        // The cast applies before the multiplication, so the product is formed in 64 bits and
        // cannot overflow an int.
        const auto size = (juce::int64) overlap.getWidth() * overlap.getHeight();

        // Strictly greater, so a zero overlap is never picked and a tie stays with the earlier
        // display. With two 1920-wide displays side by side, a 100 by 100 area at x 1900 shares
        // 2000 with the left and 8000 with the right: the right one wins.
        if (size > bestOverlap)
        {
            bestOverlap = size;
            best = display;
        }
    }

    return best;
}

juce::Rectangle<int> DisplayAreas::getUnionArea() const
{
    juce::Rectangle<int> area;

    for (const auto& display : getDisplays())
    {
        if (display.totalArea.getWidth() <= 0 || display.totalArea.getHeight() <= 0)
            continue;

        area = area.isEmpty() ? display.totalArea : area.getUnion (display.totalArea);
    }

    return area;
}

DisplayAreas& DisplayAreas::system()
{
    static SystemDisplayAreas instance;
    return instance;
}
