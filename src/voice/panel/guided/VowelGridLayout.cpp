/*
 * Turns a grid rectangle and a panel scale into pixel positions for the vowel circles and the
 * parts under them, and finds the circle a point falls on. layout gives height to the circle row
 * first, then the gap, the name and the hint, so a short grid loses its lower parts first. The
 * painter keeps the resulting cells, and the click handler passes them to cellAt, so clicks follow
 * what was last painted.
 */
#include "voice/panel/guided/VowelGridLayout.h"

#include <cmath>

namespace vowelgrid
{
namespace
{
/** A nominal length times the scale, halves away from zero. */
int scaledLength (float scale, int length) noexcept
{
    return (int) std::lround ((double) scale * (double) length);
}

/** A rectangle to whole pixels, halves away from zero as every length of the panel. */
juce::Rectangle<int> nearestPixels (juce::Rectangle<float> r) noexcept
{
    const auto round = [] (float v) { return (int) std::lround (v); };
    return { round (r.getX()), round (r.getY()), round (r.getWidth()), round (r.getHeight()) };
}

/** The two circles sit 0.7 diameters either side of the column's centre. */
constexpr float kCircleOffset = 0.7f;
constexpr float kLetterShare = 0.55f, kSmallestLetter = 6.0f;
} // namespace

std::optional<Geometry> layout (juce::Rectangle<int> grid, float scale)
{
    const int w = grid.getWidth(), h = grid.getHeight();

    if (w <= 0 || h <= 0)
        return std::nullopt;

    Geometry g;
    const float x = (float) grid.getX(), y = (float) grid.getY();
    const float column = (float) w / (float) kVowels;
    const float inner = std::max (std::max (column, 0.0f) - (float) kColumnInset, 0.0f);
    const int rowHeight = std::min (h, scaledLength (scale, kRowHeight));
    const int d = std::min (rowHeight, scaledLength (scale, kDiameter));
    g.diameter = d;
    g.letterSize = std::max (kLetterShare * (float) d, kSmallestLetter);

    // At scale 1 a grid 35 high gives 24 to the circles, 6 to the gap, 5 to the name and nothing
    // to the hint.
    int remaining = h - rowHeight;
    g.gap = std::max (0, std::min (remaining, scaledLength (scale, kGap)));
    remaining -= g.gap;
    g.nameHeight = std::max (0, std::min (remaining, scaledLength (scale, kNameHeight)));
    remaining -= g.nameHeight;

    const float top = (float) rowHeight / 2.0f + y - (float) d / 2.0f;
    const float rowsTop = y + (float) rowHeight;

    for (int v = 0; v < kVowels; ++v)
    {
        auto& c = g.columns[(size_t) v];
        c.left = (float) v * column + x + 4.0f;
        c.innerWidth = inner;
        c.centreX = c.left + inner / 2.0f;
        c.ruleY = rowsTop + (float) g.gap / 2.0f;
        c.nameRow = { c.left, rowsTop + (float) g.gap, inner, (float) g.nameHeight };
        c.hintArea = { c.left, c.nameRow.getBottom(), inner, (float) std::max (0, remaining) };

        for (int k = 0; k < 2; ++k)
        {
            // With d = 15 the centres lie 10.5 either side of the middle, which leaves 6 between
            // the two circles.
            const float centre = c.centreX + (k == 0 ? -kCircleOffset : kCircleOffset) * (float) d;
            const juce::Rectangle<float> circle { centre - (float) d / 2.0f, top, (float) d, (float) d };
            g.cells[(size_t) (2 * v + k)] = nearestPixels (circle);
        }
    }

    return g;
}

int cellAt (const std::array<juce::Rectangle<int>, kCells>& cells, juce::Point<int> p, int grow) noexcept
{
    // Emptiness is tested before growing, since a grown empty cell would have an area. Where grown
    // cells overlap, the lower index wins.
    for (int i = 0; i < kCells; ++i)
        if (! cells[(size_t) i].isEmpty() && cells[(size_t) i].expanded (grow).contains (p))
            return i;

    return -1;
}
} // namespace vowelgrid
