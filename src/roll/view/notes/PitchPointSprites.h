#pragma once

#include "roll/view/notes/RollNotePainting.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <unordered_map>

/** Draws one pitch point: a highlighted dot (drop shadow, fill, rims and, when large, a glint) or
    a ring, as RollNotePainting decided. */
void paintPitchPointShape (juce::Graphics& g, const RollNotePainting::PlacedPitchPoint& point);

/** Pitch points drawn from small pictures: every point of a look (kind, colour, opacity and size)
    and of a quarter-pixel position is drawn once into a picture and then copied, which costs a
    fraction of stroking its circles again for each of the thousands of points of a sketch. The
    picture is the same drawing composed first, so a point looks as if drawn directly, placed to
    within an eighth of a pixel. Message thread only. */
class PitchPointSprites
{
public:
    /** Past this many pictures the cache starts again empty (a theme or zoom change leaves the
        old ones unused). */
    static constexpr size_t kMaxSprites = 1024;

    void draw (juce::Graphics& g, const RollNotePainting::PlacedPitchPoint& point);

    size_t size() const noexcept { return sprites.size(); }

private:
    std::unordered_map<std::uint64_t, juce::Image> sprites;
};
