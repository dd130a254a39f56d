/*
 * Stateless rules that turn a zoom, a tool number or a note count into a cursor step, the next
 * tool or the menu's entries.
 */
#include "roll/commands/RollGamepadMapping.h"

namespace RollGamepadMapping
{
double stepForPixelsPerBeat (double pixelsPerBeat) noexcept
{
    if (pixelsPerBeat > 200.0)
        return 1.0 / 16.0;

    if (pixelsPerBeat > 100.0)
        return 1.0 / 8.0;

    if (pixelsPerBeat > 40.0)
        return 0.25;

    return pixelsPerBeat >= 6.0 ? 1.0 : 4.0;
}

int cycledTool (int currentTool, int step) noexcept
{
    constexpr int kCycle = 6;

    if (currentTool < 0 || currentTool >= kCycle)
        return step < 0 ? kCycle - 1 : 1;

    // The second modulo lifts negative remainders: tool 0 with step -1 gives -1, then 5.
    return ((currentTool + step) % kCycle + kCycle) % kCycle;
}

std::vector<std::pair<int, juce::String>> quickMenuItems (int n)
{
    const juce::String notes = juce::String (n) + (n > 1 ? " notes" : " note");
    return { { 1, "Delete " + notes }, { 2, "Copy " + notes }, { 0, {} }, { 3, "Ghost " + notes },
             { 4, "Simplify Pitch Points" }, { 0, {} }, { 5, "Join notes" } };
}
} // namespace RollGamepadMapping
