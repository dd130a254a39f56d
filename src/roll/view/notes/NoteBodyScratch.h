#pragma once

#include "roll/view/notes/RibbonShaping.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

/** The working memory of the note body builders, owned by the roll and reused for every note it
    paints. The arrays are only ever grown, so once they have reached the size of the longest note a
    paint pass no longer allocates for each note. Message thread only.

    It also keeps `lfoTopCache`, which the body builders fill while they paint and the curve
    overlay reads to place LFO labels above the wave. */
class NoteBodyScratch
{
public:
    /** (note id, index of the pitch LFO in the note) -> the top edge of that LFO's drawn wave, in
        pixels (the smallest y). */
    using LfoTopKey = std::pair<int, int>;
    std::map<LfoTopKey, float> lfoTopCache;

    /** Past this many entries the cache starts again empty: notes come and go, and a cache that
        only grew would keep every note ever painted. */
    static constexpr std::size_t kLfoTopCacheLimit = 4096;

    /** Stores an LFO's top edge; empties the cache when that leaves more than kLfoTopCacheLimit. */
    void storeLfoTop (int noteId, int lfoIndex, float top);

    /** The tube's columns, outline and edges. */
    struct Tube
    {
        std::vector<float> sampleY;
        std::vector<float> minY, minX, maxY, maxX;
        std::vector<float> radius;
        /** The outline: x, top edge and bottom edge of each of its points. */
        std::vector<float> outlineX, outlineTop, outlineBottom;
        int outlinePoints = 0;
    };

    /** The ribbons' width samples and edge points. */
    struct Ribbon
    {
        std::vector<float> value, smoothed, weights;
        /** Curve ribbon: the sampled centre line and its two offset edges. */
        std::vector<juce::Point<float>> centre, sideA, sideB;
        /** Flat ribbon: its samples across. */
        std::vector<RibbonPoint> flat;
    };

    Tube tube;
    Ribbon ribbon;

    /** Makes sure the vector holds at least `size` elements; never shrinks it. */
    template <typename T>
    static void grow (std::vector<T>& v, std::size_t size)
    {
        if (v.size() < size)
            v.resize (size);
    }
};
