/*
 * Intersects the graphics clip with the columns of the grid already played and reports which case
 * applied, so the caller knows whether to draw.
 */
#include "roll/view/notes/RollRevealClip.h"

#include "roll/view/notes/RollNotePainting.h"

namespace RollRevealClip
{
Result clipOverlaysToRevealedArea (juce::Graphics& g, const RollGeometry& geometry, bool revealMode, bool isPlaying,
                                   double playheadBeat)
{
    if (! revealMode || ! isPlaying || playheadBeat < 0.0)
        return Result::notInReveal;

    const auto grid = geometry.getGridArea();
    const int x = juce::roundToInt (grid.getX());
    const int width = RollNotePainting::revealClipWidth (revealMode, isPlaying, playheadBeat,
                                                         geometry.beatToX (playheadBeat), (float) x);

    // The clip is untouched here, so the caller itself has to skip drawing.
    if (width <= 0)
        return Result::nothingRevealed;

    // The narrowed clip lasts until the caller restores its saved graphics state.
    g.reduceClipRegion (x, juce::roundToInt (grid.getY()), width, juce::roundToInt (grid.getHeight()));
    return Result::clipped;
}
} // namespace RollRevealClip
