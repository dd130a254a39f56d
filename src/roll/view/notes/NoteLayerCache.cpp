#include "roll/view/notes/NoteLayerCache.h"

#include "model/Note.h"
#include "roll/view/notes/InkBoundsRecorder.h"

#include <cstring>

LookHash& LookHash::add (double v) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &v, sizeof (bits));
    return add (bits);
}

void hashCurvePoints (LookHash& h, const CurvePointList& points) noexcept
{
    h.add ((std::uint64_t) points.size());

    for (const auto& p : points)
        h.add (p.time).add (p.value).add (p.handleInX).add (p.handleInY).add (p.handleOutX).add (p.handleOutY)
            .add (p.handlesBroken).add (p.isOrigin);
}

namespace
{
void addPoints (LookHash& h, const CurvePointList& points) noexcept
{
    hashCurvePoints (h, points);
}

template <typename Lfo>
void addLfoShape (LookHash& h, const Lfo& lfo) noexcept
{
    h.add (lfo.startT).add (lfo.endT).add (lfo.startValue).add (lfo.endValue).add (lfo.startAnchor).add (lfo.endAnchor)
        .add (lfo.cycles).add (lfo.depth).add (lfo.tied).add (lfo.perpendicular);
    addPoints (h, lfo.shapePoints);
    addPoints (h, lfo.depthPoints);
    addPoints (h, lfo.speedPoints);
    addPoints (h, lfo.generatedPoints);
}

void addRect (std::vector<juce::Rectangle<int>>& damage, juce::Rectangle<int> r, juce::Rectangle<int> area)
{
    r = r.getIntersection (area);

    if (! r.isEmpty())
        damage.push_back (r);
}

std::int64_t pixelsOf (const juce::RectangleList<int>& list) noexcept
{
    std::int64_t total = 0;

    for (const auto& r : list)
        total += (std::int64_t) r.getWidth() * r.getHeight();

    return total;
}
} // namespace

std::uint64_t noteLookFingerprint (const Note& n) noexcept
{
    LookHash h;
    h.add (n.noteNumber).add (n.microPitch).add (n.startBeat).add (n.lengthBeats).add (n.velocity)
        .add (n.pressureEdited).add (n.slideEdited).add (n.panEdited).add (n.releaseVelocity).add (n.playEndBeat)
        .add (n.curveOriginBeat).add (n.id).add (n.ghosted).add (n.hasCustomColours).add (n.colourA).add (n.colourB)
        .add (n.designDefault).add (n.exprColourMode).add (n.exprGradient).add (n.exprCcLane).add (n.lineWidth)
        .add (n.linkGroup).add (n.opacity).add (n.hasPointColour).add (n.pointColour).add (n.hasChop)
        .add (n.recordedExpression);

    addPoints (h, n.pitchPoints);
    addPoints (h, n.pressurePoints);
    addPoints (h, n.slidePoints);
    addPoints (h, n.panPoints);

    h.add ((std::uint64_t) n.gradientStops.size());

    for (const auto& stop : n.gradientStops)
        h.add (stop.position).add (stop.colour);

    h.add ((std::uint64_t) n.pitchLfos.size());

    for (const auto& lfo : n.pitchLfos)
        addLfoShape (h, lfo);

    h.add ((std::uint64_t) n.exprLfos.size());

    for (const auto& lfo : n.exprLfos)
        addLfoShape (h.add (lfo.type), lfo);

    if (n.hasChop)
    {
        const auto& c = n.chop;
        h.add (c.mode).add (c.sliceCount).add (c.gap).add (c.followCurve).add (c.rhythmLength).add (c.rhythmRate)
            .add (c.rangeStart).add (c.rangeEnd).add (c.rangeStartAnchor).add (c.rangeEndAnchor);
        addPoints (h, c.shapePoints);
        addPoints (h, c.velocityPoints);
        addPoints (h, c.gapPoints);
        h.add ((std::uint64_t) c.slicePositions.size());

        for (const double p : c.slicePositions)
            h.add (p);

        h.add ((std::uint64_t) c.rhythmRanges.size());

        for (const auto& r : c.rhythmRanges)
            h.add (r.start).add (r.end);
    }

    return h.get();
}

//==================================================================================================
std::vector<NoteLayerItem>& NoteLayerCache::beginFrame()
{
    items.clear();
    return items;
}

void NoteLayerCache::invalidate() noexcept
{
    valid = false;
}

bool NoteLayerCache::update (juce::Rectangle<int> area, NoteLayerItemPainter& painter)
{
    stats = {};
    bool usePicture = true;
    bool redrewForChange = false;

    if (area.isEmpty())
    {
        valid = false;
        usePicture = false;
    }
    else if (! picture.isValid() || area != pictureArea)
    {
        if (! picture.isValid() || picture.getWidth() != area.getWidth() || picture.getHeight() != area.getHeight())
            picture = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);

        pictureArea = area;
        redrawAll (area, painter);
        redrewForChange = true;
    }
    else
    {
        const bool fewChanged = compareWithPrevious (area);

        if (! fewChanged && previousRedrewForChange)
        {
            // Most of it moved again, as in every frame of a scroll or a zoom: drawing it into the
            // picture first would only add a copy. It is drawn once more when the view settles.
            usePicture = false;
            valid = false;
            redrewForChange = true;
        }
        else if (! fewChanged || ! valid || ! redrawDamaged (area, painter))
        {
            redrawAll (area, painter);
            redrewForChange = ! fewChanged;
        }
    }

    if (usePicture)
        valid = true;
    else
        for (auto& item : items)
            item.ink = {};

    stats.drewDirectly = ! usePicture;
    previousRedrewForChange = redrewForChange;
    items.swap (previous);
    return usePicture;
}

void NoteLayerCache::paint (juce::Graphics& g) const
{
    if (valid)
        g.drawImageAt (picture, pictureArea.getX(), pictureArea.getY());
}

//==================================================================================================
void NoteLayerCache::redrawAll (juce::Rectangle<int> area, NoteLayerItemPainter& painter)
{
    picture.clear (picture.getBounds());

    juce::LowLevelGraphicsSoftwareRenderer renderer (picture);
    renderer.setOrigin (-area.getPosition());
    InkBoundsRecorder recorder (area, &renderer);
    juce::Graphics g (recorder);

    for (auto& item : items)
    {
        {
            juce::Graphics::ScopedSaveState saved (g);
            painter.paintItem (g, item, false);
        }

        item.ink = recorder.takeInk();
    }

    stats.redrewAll = true;
    stats.itemsDrawn = (int) items.size();
    stats.pixelsRedrawn = (std::int64_t) area.getWidth() * area.getHeight();
}

bool NoteLayerCache::compareWithPrevious (juce::Rectangle<int> area)
{
    const int count = (int) items.size();
    const int previousCount = (int) previous.size();
    matched.assign ((size_t) previousCount, -1);
    dirty.clear();

    damaged.clear();
    bool indexed = false;
    int lastClean = -1;

    for (int i = 0; i < count; ++i)
    {
        auto& item = items[(size_t) i];
        int p = -1;

        // Frame after frame the lists mostly line up; the index is built at the first mismatch.
        if (i < previousCount && previous[(size_t) i].id == item.id)
        {
            p = i;
        }
        else
        {
            if (! indexed)
            {
                previousIndex.clear();

                for (int j = 0; j < previousCount; ++j)
                    if (! previousIndex.emplace (previous[(size_t) j].id, j).second)
                        return false;     // two items by one name: no telling which is which

                indexed = true;
            }

            if (const auto found = previousIndex.find (item.id); found != previousIndex.end())
                p = found->second;
        }

        if (p >= 0)
        {
            if (matched[(size_t) p] >= 0)
                return false;

            matched[(size_t) p] = i;
        }

        if (p >= 0 && previous[(size_t) p].key == item.key)
        {
            // Kept items must keep their order, or where they overlap the other would be on top.
            if (p < lastClean)
                return false;

            lastClean = p;
            item.ink = previous[(size_t) p].ink;
        }
        else
        {
            dirty.push_back (i);

            if (p >= 0)
                addRect (damaged, previous[(size_t) p].ink, area);
        }
    }

    if ((std::int64_t) dirty.size() * 100 > (std::int64_t) count * kRedrawAllItemsPercent)
        return false;

    for (int p = 0; p < previousCount; ++p)
        if (matched[(size_t) p] < 0)
            addRect (damaged, previous[(size_t) p].ink, area);

    return true;
}

bool NoteLayerCache::redrawDamaged (juce::Rectangle<int> area, NoteLayerItemPainter& painter)
{
    if (! dirty.empty())
    {
        InkBoundsRecorder measurer (area);
        juce::Graphics g (measurer);

        for (const int i : dirty)
        {
            auto& item = items[(size_t) i];
            {
                juce::Graphics::ScopedSaveState saved (g);
                painter.paintItem (g, item, true);
            }
            item.ink = measurer.takeInk();
            addRect (damaged, item.ink, area);
        }

        stats.itemsMeasured = (int) dirty.size();
    }

    if (damaged.empty())
        return true;

    juce::RectangleList<int> region, clip;
    gatherDamage (area, region, clip);
    const auto redrawn = pixelsOf (region);
    const auto areaPixels = (std::int64_t) area.getWidth() * area.getHeight();

    if (redrawn * 100 > areaPixels * kRedrawAllAreaPercent)
        return false;

    // The damaged pixels are drawn into a scratch picture under a clip a little wider than the
    // damage and then copied: a shape cut by a clip rounds its antialiasing along the clip's edge
    // differently, and this way no edge of a clip falls on a pixel that is kept.
    if (! scratch.isValid() || scratch.getWidth() != picture.getWidth() || scratch.getHeight() != picture.getHeight())
        scratch = juce::Image (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), false);

    for (const auto& r : clip)
        scratch.clear (r - area.getPosition());

    {
        juce::LowLevelGraphicsSoftwareRenderer renderer (scratch);
        renderer.setOrigin (-area.getPosition());
        juce::Graphics g (renderer);
        g.reduceClipRegion (clip);
        const auto damageBounds = region.getBounds();

        for (const auto& item : items)
        {
            if (! item.ink.intersects (damageBounds) || ! region.intersectsRectangle (item.ink))
                continue;

            juce::Graphics::ScopedSaveState saved (g);
            painter.paintItem (g, item, false);
            ++stats.itemsDrawn;
        }
    }

    const juce::Image::BitmapData from (scratch, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (picture, juce::Image::BitmapData::writeOnly);

    for (const auto& r : region)
    {
        const auto local = r - area.getPosition();

        for (int y = local.getY(); y < local.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (local.getX(), y), from.getPixelPointer (local.getX(), y),
                         (size_t) local.getWidth() * (size_t) from.pixelStride);
    }

    stats.pixelsRedrawn = redrawn;
    return true;
}

void NoteLayerCache::gatherDamage (juce::Rectangle<int> area, juce::RectangleList<int>& region,
                                   juce::RectangleList<int>& clip)
{
    // A few rectangles are merged exactly; merging one by one costs the square of their number,
    // so many are gathered on a grid of tiles instead, which redraws a little more. The lists'
    // rectangles never overlap, or a shape would be blended twice where they do.
    if (damaged.size() <= kExactDamageRects)
    {
        for (const auto& r : damaged)
            region.add (r);

        region.consolidate();

        for (const auto& r : region)
            clip.add (r.expanded (kClipMargin).getIntersection (area));

        return;
    }

    const int columns = (area.getWidth() + kDamageTile - 1) / kDamageTile;
    const int rows = (area.getHeight() + kDamageTile - 1) / kDamageTile;
    const auto cell = [columns] (int tx, int ty) { return (size_t) (ty * columns + tx); };
    damagedTiles.assign ((size_t) (columns * rows), 0);

    for (const auto& r : damaged)
    {
        const auto local = r - area.getPosition();

        for (int ty = local.getY() / kDamageTile; ty <= (local.getBottom() - 1) / kDamageTile; ++ty)
            for (int tx = local.getX() / kDamageTile; tx <= (local.getRight() - 1) / kDamageTile; ++tx)
                damagedTiles[cell (tx, ty)] = kDamagedTile;
    }

    // The clip reaches one tile further, far more than any clip edge's rounding.
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns; ++tx)
            if (damagedTiles[cell (tx, ty)] == kDamagedTile)
                for (int ny = std::max (0, ty - 1); ny <= std::min (rows - 1, ty + 1); ++ny)
                    for (int nx = std::max (0, tx - 1); nx <= std::min (columns - 1, tx + 1); ++nx)
                        if (damagedTiles[cell (nx, ny)] == 0)
                            damagedTiles[cell (nx, ny)] = kClipTile;

    const auto addRuns = [&] (juce::RectangleList<int>& list, std::uint8_t least) {
        for (int ty = 0; ty < rows; ++ty)
        {
            for (int tx = 0; tx < columns;)
            {
                if (damagedTiles[cell (tx, ty)] < least)
                {
                    ++tx;
                    continue;
                }

                const int first = tx;

                while (tx < columns && damagedTiles[cell (tx, ty)] >= least)
                    ++tx;

                list.addWithoutMerging (juce::Rectangle<int> (first * kDamageTile, ty * kDamageTile,
                                                              (tx - first) * kDamageTile, kDamageTile)
                                            .getIntersection (area.withZeroOrigin())
                                        + area.getPosition());
            }
        }
    };

    addRuns (region, kDamagedTile);
    addRuns (clip, kClipTile);
}
