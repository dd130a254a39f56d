/*
 * Narrows the clip to the grid columns the playhead has passed while a playing roll is in reveal
 * mode, and reports which case applied.
 */
#include "roll/view/RollRevealClip.h"

#include <cmath>

namespace RollRevealClip
{
Result clipOverlaysToRevealedArea (juce::Graphics& g, const RollGeometry& geometry, bool revealMode, bool isPlaying,
                                   double playheadBeat)
{
    if (! revealMode || ! isPlaying || playheadBeat < 0.0)
        return Result::notInReveal;

    const auto grid = geometry.getGridArea();
    const int x = juce::roundToInt (grid.getX());
    const int y = juce::roundToInt (grid.getY());
    const int height = juce::roundToInt (grid.getHeight());
    const int width = static_cast<int> (geometry.beatToX (playheadBeat) - static_cast<float> (x));

    // Both early results leave the clip untouched, so only the return value tells the caller.
    if (width <= 0)
        return Result::nothingRevealed;

    g.reduceClipRegion (x, y, width, height);
    return Result::clipped;
}
} // namespace RollRevealClip
