#include "roll/view/notes/NoteLayerCache.h"

#include "model/Note.h"
#include "roll/view/notes/InkBoundsRecorder.h"

#include <algorithm>
#include <cmath>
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

/** Makes the pixels of `r` (in the image's own coordinates) transparent. Written straight into the
    pixels: a graphics context made to clear a strip would cost a renderer and its clip every frame
    of a scroll. */
void clearPixels (juce::Image& image, juce::Rectangle<int> r)
{
    r = r.getIntersection (image.getBounds());

    if (r.isEmpty())
        return;

    const juce::Image::BitmapData pixels (image, r.getX(), r.getY(), r.getWidth(), r.getHeight(),
                                          juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < r.getHeight(); ++y)
        std::memset (pixels.getLinePointer (y), 0, (size_t) r.getWidth() * (size_t) pixels.pixelStride);
}

void addRect (std::vector<juce::Rectangle<int>>& damage, juce::Rectangle<int> r, juce::Rectangle<int> area)
{
    r = r.getIntersection (area);

    if (! r.isEmpty())
        damage.push_back (r);
}

/** Where one pixel of a stretched picture takes its colour from along one axis: a blend of two
    source pixels, by weights out of 256. A weight of 0 means the pixel lies beyond the source. */
struct StretchTap
{
    int first = 0, second = 0;
    std::uint32_t firstWeight = 0, secondWeight = 0;

    bool isEmpty() const noexcept { return firstWeight == 0 && secondWeight == 0; }
};

/** The taps of `count` target pixels from `sourceCount` source pixels, when target pixel centre c
    lies at source position (c - offset) / scale, sampled linearly between pixel centres. Returns
    true when every pixel that takes anything takes one whole source pixel, the next one each time:
    the axis is only moved by whole pixels, not stretched. */
bool stretchTaps (int count, int sourceCount, double scale, double offset, std::vector<StretchTap>& taps)
{
    taps.resize ((size_t) count);
    bool moved = true;
    int previous = -1;

    for (int d = 0; d < count; ++d)
    {
        const double at = ((double) d + 0.5 - offset) / scale - 0.5;
        const double below = std::floor (at);
        const int i = (int) below;
        const int upper = juce::jlimit (0, 256, (int) std::lround ((at - below) * 256.0));
        StretchTap t;
        t.first = juce::jlimit (0, sourceCount - 1, i);
        t.second = juce::jlimit (0, sourceCount - 1, i + 1);
        t.firstWeight = i >= 0 && i < sourceCount ? (std::uint32_t) (256 - upper) : 0u;
        t.secondWeight = i + 1 >= 0 && i + 1 < sourceCount ? (std::uint32_t) upper : 0u;
        taps[(size_t) d] = t;

        if (! t.isEmpty())
        {
            moved = moved && t.firstWeight == 256 && (previous < 0 || t.first == previous + 1);
            previous = t.first;
        }
    }

    return moved;
}

/** Two premultiplied 32-bit pixels blended by weights out of 256 (together at most 256), every
    channel rounded: the red and blue channels and the alpha and green ones each in one multiply. */
inline std::uint32_t blendPixels (std::uint32_t p, std::uint32_t q, std::uint32_t wp, std::uint32_t wq) noexcept
{
    const auto rb = (((p & 0x00FF00FFu) * wp + (q & 0x00FF00FFu) * wq + 0x00800080u) >> 8) & 0x00FF00FFu;
    const auto ag = (((p >> 8) & 0x00FF00FFu) * wp + ((q >> 8) & 0x00FF00FFu) * wq + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

/** Draws `source` into `target` (both 32-bit premultiplied) scaled by (sx, sy) and moved by
    (tx, ty), filtered linearly; what lies beyond the source is left transparent. A zoom only ever
    scales along the axes, mostly along one, and this costs a small part of a general transformed
    draw: each frame of a zoom stretches the whole picture. */
void stretchImage (const juce::Image& source, juce::Image& target, double sx, double tx, double sy, double ty)
{
    thread_local std::vector<StretchTap> columns, rows;
    const bool columnsMoved = stretchTaps (target.getWidth(), source.getWidth(), sx, tx, columns);
    stretchTaps (target.getHeight(), source.getHeight(), sy, ty, rows);

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
    jassert (from.pixelStride == 4 && to.pixelStride == 4);

    // The columns that take anything from the source: the rest of each row is cleared.
    int firstColumn = 0, endColumn = (int) columns.size();

    while (firstColumn < endColumn && columns[(size_t) firstColumn].isEmpty())
        ++firstColumn;

    while (endColumn > firstColumn && columns[(size_t) endColumn - 1].isEmpty())
        --endColumn;

    const auto width = (size_t) target.getWidth();
    const auto pixelAt = [] (const juce::uint8* line, int x) {
        std::uint32_t p;
        std::memcpy (&p, line + 4 * x, sizeof (p));
        return p;
    };

    for (int y = 0; y < target.getHeight(); ++y)
    {
        auto* out = reinterpret_cast<std::uint32_t*> (to.getLinePointer (y));
        const auto& r = rows[(size_t) y];

        if (r.isEmpty() || firstColumn >= endColumn)
        {
            std::fill (out, out + width, 0u);
            continue;
        }

        std::fill (out, out + firstColumn, 0u);
        std::fill (out + endColumn, out + width, 0u);

        const auto* a = from.getLinePointer (r.first);
        const auto* b = from.getLinePointer (r.second);
        const int count = endColumn - firstColumn;
        const int start = columns[(size_t) firstColumn].first;

        if (columnsMoved)
        {
            // A zoom in pitch: each row blends two source rows, the columns only move.
            if (r.firstWeight == 256)
                std::memcpy (out + firstColumn, a + 4 * start, 4 * (size_t) count);
            else
                for (int k = 0; k < count; ++k)
                    out[firstColumn + k] = blendPixels (pixelAt (a, start + k), pixelAt (b, start + k), r.firstWeight, r.secondWeight);

            continue;
        }

        for (int x = firstColumn; x < endColumn; ++x)
        {
            const auto& c = columns[(size_t) x];
            const auto top = blendPixels (pixelAt (a, c.first), pixelAt (a, c.second), c.firstWeight, c.secondWeight);

            // A zoom in time keeps the rows where they were: one source row per row.
            if (r.firstWeight == 256)
            {
                out[x] = top;
                continue;
            }

            const auto bottom = blendPixels (pixelAt (b, c.first), pixelAt (b, c.second), c.firstWeight, c.secondWeight);
            out[x] = blendPixels (top, bottom, r.firstWeight, r.secondWeight);
        }
    }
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
        .add (n.curveOriginBeat).add (n.ghosted).add (n.hasCustomColours).add (n.colourA).add (n.colourB)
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
struct NoteLayerCache::Impl
{
    /** The picture on screen, of pictureArea, laid out by pictureAt with the look pictureLook. It
        holds the items of `previous` with their inks while `valid`; while `approximate` it was
        stretched from another zoom and no ink is known. */
    juce::Image picture, scratch;
    juce::Rectangle<int> pictureArea;
    NoteLayerPlacement pictureAt;
    std::uint64_t pictureLook = 0;
    bool valid = false;
    bool approximate = false;
    bool previousRedrewForChange = false;
    /** The look of the previous frame, whether or not it was drawn into the picture. */
    std::uint64_t lastLook = 0;
    bool hadFrame = false;

    /** The picture a zoom stretches: the last sharp one (or the last stretched one, once a zoom
        out has uncovered much of the view). */
    juce::Image source;
    juce::Rectangle<int> sourceArea;
    NoteLayerPlacement sourceAt;
    bool sourceValid = false;

    std::vector<NoteLayerItem> items, previous;
    /** previous's items by id, in open addressing: each slot holds an index into previous or -1.
        Only ever grown, so a frame whose items differ from the last frame's finds them without
        taking memory. */
    std::vector<int> previousSlots;
    std::vector<int> matched;
    std::vector<int> dirty;
    std::vector<juce::Rectangle<int>> damaged;
    /** The pixels that came into view with a move, in roll coordinates. */
    std::vector<juce::Rectangle<int>> exposed;
    juce::RectangleList<int> exposedRegion;
    std::vector<std::uint8_t> damagedTiles;
    /** The last damage was gathered on damagedTiles, over tiledArea. */
    bool damageOnTiles = false;
    juce::Rectangle<int> tiledArea;
    /** The working lists of an exact union of the damage (addUnion). */
    std::vector<int> unionXs, unionYs, unionCover;
    std::vector<juce::Rectangle<int>> unionOpen, unionNext;
    /** The damage of one frame and the clip it is redrawn under, kept so they reuse their storage. */
    juce::RectangleList<int> damageRegion, damageClip;
    UpdateStats stats;

    /** Up to this many damaged rectangles are merged exactly. A change that reaches notes all
        over the view (a new pitch range recolours every note coloured by pitch) damages a
        rectangle or two per note; gathered on tiles, each grown to whole tiles and ringed by one
        more, they would have neighbours drawn again that the change never touched. */
    static constexpr size_t kExactDamageRects = 256;
    static constexpr int kDamageTile = 32;
    static constexpr std::uint8_t kClipTile = 1, kDamagedTile = 2;
    /** How far beyond the damage the clip of a redraw reaches. */
    static constexpr int kClipMargin = 4;

    bool hasPicture() const noexcept { return valid || approximate; }

    /** The items listed are the last frame's, in the same order and with the same looks. */
    bool sameItemsAsPrevious() const noexcept
    {
        if (items.size() != previous.size())
            return false;

        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].id != previous[i].id || items[i].key != previous[i].key)
                return false;

        return true;
    }

    void ensurePicture (juce::Rectangle<int> area, juce::Image& image)
    {
        if (! image.isValid() || image.getWidth() != area.getWidth() || image.getHeight() != area.getHeight())
        {
            image = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
            // A new image's memory is mapped page by page as it is first written; written now,
            // the thousands of page faults fall here and not in the frame that first uses it.
            image.clear (image.getBounds());
        }
    }

    //==============================================================================================
    void redrawAll (juce::Rectangle<int> area, NoteLayerItemPainter& painter)
    {
        ensurePicture (area, picture);
        picture.clear (picture.getBounds());

        // The pictures a move, a repair and a zoom work in are made with the first picture of this
        // size, so the first frame of any motion finds them ready.
        ensurePicture (area, scratch);
        ensurePicture (area, source);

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

        pictureArea = area;
        valid = true;
        approximate = false;
        stats.redrewAll = true;
        stats.itemsDrawn = (int) items.size();
        stats.pixelsRedrawn = (std::int64_t) area.getWidth() * area.getHeight();
    }

    //==============================================================================================
    // A move: the picture's pixels go where the scroll takes them, the old area's pixels that
    // leave the new one are dropped and what came into view is cleared and listed in `exposed`.
    // Returns how far the content moved.
    juce::Point<int> move (juce::Rectangle<int> area, const NoteLayerPlacement& placement)
    {
        const auto shift = pictureAt.origin - placement.origin;
        const auto kept = (pictureArea + shift).getIntersection (area);
        exposed.clear();

        if (shift.isOrigin() && area == pictureArea)
            return shift;

        stats.moved = true;

        // The pixels that stay, moved, into a picture of the new area.
        const bool sameSize = area.getWidth() == pictureArea.getWidth() && area.getHeight() == pictureArea.getHeight();
        auto& target = sameSize ? picture : scratch;

        if (! sameSize)
        {
            ensurePicture (area, target);
            clearPixels (target, target.getBounds());
        }

        // A picture whose columns hold still on the sketch moves with its area: nothing to copy.
        if (! kept.isEmpty() && (! sameSize || shift != area.getPosition() - pictureArea.getPosition()))
        {
            const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
            const auto src = kept - shift - pictureArea.getPosition();
            const auto dst = kept - area.getPosition();
            const auto rowBytes = (size_t) dst.getWidth() * (size_t) from.pixelStride;

            // Rows are copied in the order that never reads a row already overwritten.
            if (dst.getY() <= src.getY())
                for (int r = 0; r < dst.getHeight(); ++r)
                    std::memmove (to.getPixelPointer (dst.getX(), dst.getY() + r), from.getPixelPointer (src.getX(), src.getY() + r), rowBytes);
            else
                for (int r = dst.getHeight(); --r >= 0;)
                    std::memmove (to.getPixelPointer (dst.getX(), dst.getY() + r), from.getPixelPointer (src.getX(), src.getY() + r), rowBytes);
        }

        if (! sameSize)
            std::swap (picture, scratch);

        // What the kept pixels leave of the area: the rows above and below them, and beside them.
        const auto expose = [this, area] (juce::Rectangle<int> r) {
            if (r.isEmpty())
                return;

            clearPixels (picture, r - area.getPosition());
            exposed.push_back (r);
        };

        if (kept.isEmpty())
        {
            expose (area);
        }
        else
        {
            expose (area.withBottom (kept.getY()));
            expose (area.withTop (kept.getBottom()));
            expose (kept.withLeft (area.getX()).withRight (kept.getX()));
            expose (kept.withLeft (kept.getRight()).withRight (area.getRight()));
        }

        pictureArea = area;
        return shift;
    }

    /** Draws, under a clip of the exposed rectangles together, the items that reach into any of
        them: an item reaching into two strips (a long note at a corner) is drawn once. */
    void drawExposed (juce::Rectangle<int> area, NoteLayerItemPainter& painter)
    {
        if (exposed.empty())
            return;

        exposedRegion.clear();

        for (const auto& r : exposed)
            exposedRegion.addWithoutMerging (r);

        const auto bounds = exposedRegion.getBounds();
        juce::LowLevelGraphicsSoftwareRenderer renderer (picture);
        renderer.setOrigin (-area.getPosition());
        juce::Graphics g (renderer);
        g.reduceClipRegion (exposedRegion);

        for (const auto& item : items)
        {
            if (! item.reach.isEmpty()
                && (! item.reach.intersects (bounds) || ! exposedRegion.intersectsRectangle (item.reach)))
                continue;

            juce::Graphics::ScopedSaveState saved (g);

            if (! item.reach.isEmpty())
                g.reduceClipRegion (item.reach);

            painter.paintItem (g, item, false);
            ++stats.itemsDrawn;
        }
    }

    //==============================================================================================
    // A zoom: the source picture stretched to the new zoom, and what it does not cover drawn from
    // the items.
    void stretch (juce::Rectangle<int> area, const NoteLayerPlacement& placement, NoteLayerItemPainter& painter)
    {
        if (! approximate || ! sourceValid)
        {
            // The sharp picture becomes the one every frame of this zoom is stretched from.
            std::swap (source, picture);
            sourceArea = pictureArea;
            sourceAt = pictureAt;
            sourceValid = true;
        }

        const double sx = placement.pixelsPerBeat / sourceAt.pixelsPerBeat;
        const double sy = placement.rowHeight / sourceAt.rowHeight;
        // Roll x of the source's pixel column c: c + sourceArea.x; unscrolled, beats: ...; again on
        // screen at the new zoom and scroll.
        const double tx = sx * ((double) sourceArea.getX() + sourceAt.origin.x - sourceAt.left) + placement.left
                        - placement.origin.x - area.getX();
        const double ty = sy * ((double) sourceArea.getY() + sourceAt.origin.y - sourceAt.top) + placement.top
                        - placement.origin.y - area.getY();
        const auto transform = juce::AffineTransform ((float) sx, 0.0f, (float) tx, 0.0f, (float) sy, (float) ty);

        ensurePicture (area, picture);
        stretchImage (source, picture, sx, tx, sy, ty);

        // What the stretched picture leaves uncovered is drawn sharp from the items.
        const auto covered = source.getBounds().toFloat().transformedBy (transform).getSmallestIntegerContainer()
                           + area.getPosition();
        // The stretched picture's outermost pixels blend with what lay beyond it: they are drawn
        // again, along the axes that were stretched (an axis the zoom left alone keeps its edges).
        juce::RectangleList<int> uncovered (area);
        uncovered.subtract (covered.reduced (sx != 1.0 ? 1 : 0, sy != 1.0 ? 1 : 0));
        exposed.clear();
        std::int64_t uncoveredPixels = 0;

        for (const auto& r : uncovered)
        {
            exposed.push_back (r);
            uncoveredPixels += (std::int64_t) r.getWidth() * r.getHeight();
        }

        pictureArea = area;
        drawExposed (area, painter);

        // Far enough out, this frame becomes the picture the next ones stretch.
        if (uncoveredPixels * 100 > (std::int64_t) area.getWidth() * area.getHeight() * kRestretchAreaPercent)
        {
            source = picture.createCopy();
            sourceArea = area;
            sourceAt = placement;
        }

        stats.stretched = true;
        valid = false;
        approximate = true;

        for (auto& item : items)
            item.ink = {};
    }

    //==============================================================================================
    /** Matches the items with the last frame's: keeps the ink of the unchanged ones (moved by
        `shift`), lists the changed ones and the pixels they and the vanished ones inked. False
        when too many changed, or the order or the names do not allow telling what changed. */
    bool compareWithPrevious (juce::Rectangle<int> area, juce::Rectangle<int> previousArea, juce::Point<int> shift)
    {
        const int count = (int) items.size();
        const int previousCount = (int) previous.size();
        matched.assign ((size_t) previousCount, -1);
        dirty.clear();

        damaged.assign (exposed.begin(), exposed.end());
        bool indexed = false;
        int lastClean = -1;
        const bool moved = ! exposed.empty() || ! shift.isOrigin();

        // On a move an item's pixels are still right, only moved: an item draws the same wherever
        // the view lies as long as its key holds (a long curve's cut is in its key). What the
        // picture did not hold of it (it was cut at an edge, or drew nothing and may reach into
        // what came into view) lies in the exposed strips, drawn anew. Only the edges across the
        // move count: a note cut by the top edge while the view moves sideways keeps its cut part
        // out of view.
        const bool sameSize = area.getWidth() == previousArea.getWidth() && area.getHeight() == previousArea.getHeight();
        const bool acrossX = shift.x != 0 || ! sameSize;
        const bool acrossY = shift.y != 0 || ! sameSize;
        const auto touchesEdge = [acrossX, acrossY] (juce::Rectangle<int> ink, juce::Rectangle<int> edges) {
            return (acrossX && (ink.getX() <= edges.getX() || ink.getRight() >= edges.getRight()))
                || (acrossY && (ink.getY() <= edges.getY() || ink.getBottom() >= edges.getBottom()));
        };
        const auto reachesExposed = [this] (const NoteLayerItem& item) {
            for (const auto& r : exposed)
                if (item.reach.isEmpty() || item.reach.intersects (r))
                    return true;

            return false;
        };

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
                    if (! indexPrevious())
                        return false;     // two items by one name: no telling which is which

                    indexed = true;
                }

                p = findPrevious (item.id);
            }

            if (p >= 0)
            {
                if (matched[(size_t) p] >= 0)
                    return false;

                matched[(size_t) p] = i;
            }

            bool clean = p >= 0 && previous[(size_t) p].key == item.key;
            const auto before = p >= 0 ? previous[(size_t) p].ink : juce::Rectangle<int>();

            auto ink = before + shift;

            if (clean && moved)
            {
                const bool cut = before.isEmpty() ? reachesExposed (item)
                                                  : touchesEdge (before, previousArea) || touchesEdge (ink, area);

                // The exposed strips are drawn anew from every item whose ink may reach them, so
                // the ink of an item cut by an edge is taken as far as it may reach.
                if (cut)
                    ink = ink.getUnion (item.reach.isEmpty() ? area : item.reach.getIntersection (area));
            }

            if (clean)
            {
                // Kept items must keep their order, or where they overlap the other would be on top.
                if (p < lastClean)
                    return false;

                lastClean = p;
                item.ink = ink;
            }
            else
            {
                dirty.push_back (i);

                if (p >= 0)
                    addRect (damaged, before + shift, area);
            }
        }

        if ((std::int64_t) dirty.size() * 100 > (std::int64_t) count * kRedrawAllItemsPercent)
            return false;

        for (int p = 0; p < previousCount; ++p)
            if (matched[(size_t) p] < 0)
                addRect (damaged, previous[(size_t) p].ink + shift, area);

        return true;
    }

    static std::size_t slotOf (std::uint64_t id, std::size_t mask) noexcept
    {
        return (std::size_t) ((id * 0x9E3779B97F4A7C15ull) >> 17) & mask;
    }

    /** Fills previousSlots from previous; false when two items share an id. */
    bool indexPrevious()
    {
        std::size_t size = 16;

        while (size < 2 * previous.size())
            size *= 2;

        if (previousSlots.size() < size)
            previousSlots.resize (size);

        std::fill (previousSlots.begin(), previousSlots.end(), -1);
        const auto mask = previousSlots.size() - 1;

        for (int j = 0; j < (int) previous.size(); ++j)
        {
            const auto id = previous[(size_t) j].id;
            auto slot = slotOf (id, mask);

            for (; previousSlots[slot] >= 0; slot = (slot + 1) & mask)
                if (previous[(size_t) previousSlots[slot]].id == id)
                    return false;

            previousSlots[slot] = j;
        }

        return true;
    }

    /** The index in previous of the item with this id, or -1. */
    int findPrevious (std::uint64_t id) const noexcept
    {
        const auto mask = previousSlots.size() - 1;

        for (auto slot = slotOf (id, mask); previousSlots[slot] >= 0; slot = (slot + 1) & mask)
            if (previous[(size_t) previousSlots[slot]].id == id)
                return previousSlots[slot];

        return -1;
    }

    /** Returns false when the damage is large enough to redraw everything instead. */
    bool redrawDamaged (juce::Rectangle<int> area, NoteLayerItemPainter& painter)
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

        auto& region = damageRegion;
        auto& clip = damageClip;
        region.clear();
        clip.clear();
        gatherDamage (area, region, clip);
        const auto redrawn = pixelsOf (region);
        const auto areaPixels = (std::int64_t) area.getWidth() * area.getHeight();

        if (redrawn * 100 > areaPixels * kRedrawAllAreaPercent)
            return false;

        // The damaged pixels are drawn into a scratch picture under a clip a little wider than the
        // damage and then copied: a shape cut by a clip rounds its antialiasing along the clip's edge
        // differently, and this way no edge of a clip falls on a pixel that is kept.
        ensurePicture (area, scratch);

        for (const auto& r : clip)
            clearPixels (scratch, r - area.getPosition());

        {
            juce::LowLevelGraphicsSoftwareRenderer renderer (scratch);
            renderer.setOrigin (-area.getPosition());
            juce::Graphics g (renderer);
            g.reduceClipRegion (clip);
            const auto damageBounds = region.getBounds();

            for (const auto& item : items)
            {
                if (! item.ink.intersects (damageBounds) || ! touchesDamage (region, item.ink))
                    continue;

                // Held to where the item may ink, its shapes are rasterised over that alone rather
                // than over the whole damage.
                juce::Graphics::ScopedSaveState saved (g);

                if (! item.reach.isEmpty())
                    g.reduceClipRegion (item.reach);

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

    /** Whether `ink` reaches into the damaged region. Gathered on tiles, the region holds
        hundreds of runs: the tiles under the ink are read instead of the runs, for every item. */
    bool touchesDamage (const juce::RectangleList<int>& region, juce::Rectangle<int> ink) const
    {
        if (! damageOnTiles)
            return region.intersectsRectangle (ink);

        const auto local = (ink - tiledArea.getPosition()).getIntersection (tiledArea.withZeroOrigin());

        if (local.isEmpty())
            return false;

        const int columns = (tiledArea.getWidth() + kDamageTile - 1) / kDamageTile;

        for (int ty = local.getY() / kDamageTile; ty <= (local.getBottom() - 1) / kDamageTile; ++ty)
            for (int tx = local.getX() / kDamageTile; tx <= (local.getRight() - 1) / kDamageTile; ++tx)
                if (damagedTiles[(size_t) (ty * columns + tx)] == kDamagedTile)
                    return true;

        return false;
    }

    /** Adds to `out` the union of the damaged rectangles, each grown by `grow` and held to
        `area`, as rectangles that do not overlap. Their edges cut the area into cells, counted
        covered through sums over a grid of differences; each band of cells between two
        horizontal edges gives its runs of covered cells, and a run spanning the same columns as
        one of the band above lengthens it. Takes no memory once its lists have grown, as
        RectangleList::add would for every rectangle that crosses another. */
    void addUnion (juce::Rectangle<int> area, int grow, juce::RectangleList<int>& out)
    {
        auto& xs = unionXs;
        auto& ys = unionYs;
        xs.clear();
        ys.clear();

        for (const auto& r : damaged)
        {
            const auto g = r.expanded (grow).getIntersection (area);

            if (g.isEmpty())
                continue;

            xs.push_back (g.getX());
            xs.push_back (g.getRight());
            ys.push_back (g.getY());
            ys.push_back (g.getBottom());
        }

        std::sort (xs.begin(), xs.end());
        std::sort (ys.begin(), ys.end());
        xs.erase (std::unique (xs.begin(), xs.end()), xs.end());
        ys.erase (std::unique (ys.begin(), ys.end()), ys.end());

        if (xs.size() < 2 || ys.size() < 2)
            return;

        const int columns = (int) xs.size() - 1, rows = (int) ys.size() - 1;
        const auto stride = (size_t) columns + 1;
        const auto at = [stride] (int x, int y) { return (size_t) y * stride + (size_t) x; };
        const auto edge = [] (const std::vector<int>& edges, int v) {
            return (int) (std::lower_bound (edges.begin(), edges.end(), v) - edges.begin());
        };
        auto& cover = unionCover;
        cover.assign (stride * ((size_t) rows + 1), 0);

        for (const auto& r : damaged)
        {
            const auto g = r.expanded (grow).getIntersection (area);

            if (g.isEmpty())
                continue;

            const int x0 = edge (xs, g.getX()), x1 = edge (xs, g.getRight());
            const int y0 = edge (ys, g.getY()), y1 = edge (ys, g.getBottom());
            ++cover[at (x0, y0)];
            --cover[at (x1, y0)];
            --cover[at (x0, y1)];
            ++cover[at (x1, y1)];
        }

        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                cover[at (x, y)] += (x > 0 ? cover[at (x - 1, y)] : 0) + (y > 0 ? cover[at (x, y - 1)] : 0)
                                    - (x > 0 && y > 0 ? cover[at (x - 1, y - 1)] : 0);

        auto& open = unionOpen;
        auto& next = unionNext;
        open.clear();

        for (int y = 0; y < rows; ++y)
        {
            next.clear();
            const int top = ys[(size_t) y], bottom = ys[(size_t) y + 1];
            size_t o = 0;

            for (int x = 0; x < columns;)
            {
                if (cover[at (x, y)] <= 0)
                {
                    ++x;
                    continue;
                }

                const int first = x;

                while (x < columns && cover[at (x, y)] > 0)
                    ++x;

                auto run = juce::Rectangle<int>::leftTopRightBottom (xs[(size_t) first], top, xs[(size_t) x], bottom);

                // The open rectangles, all ending where this band starts, lie in order of x.
                while (o < open.size() && open[o].getX() < run.getX())
                    out.addWithoutMerging (open[o++]);

                if (o < open.size() && open[o].getX() == run.getX() && open[o].getWidth() == run.getWidth())
                    run = open[o++].withBottom (bottom);

                next.push_back (run);
            }

            while (o < open.size())
                out.addWithoutMerging (open[o++]);

            std::swap (open, next);
        }

        for (const auto& r : open)
            out.addWithoutMerging (r);
    }

    void gatherDamage (juce::Rectangle<int> area, juce::RectangleList<int>& region, juce::RectangleList<int>& clip)
    {
        // Up to a few hundred rectangles are merged exactly; past that they are gathered on a grid
        // of tiles, which redraws a little more. The lists' rectangles never overlap, or a shape
        // would be blended twice where they do.
        damageOnTiles = false;

        if (damaged.size() <= kExactDamageRects)
        {
            addUnion (area, kClipMargin, clip);
            addUnion (area, 0, region);
            return;
        }

        damageOnTiles = true;
        tiledArea = area;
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
};

//==================================================================================================
NoteLayerCache::NoteLayerCache() : impl (std::make_unique<Impl>()) {}
NoteLayerCache::~NoteLayerCache() = default;

std::vector<NoteLayerItem>& NoteLayerCache::beginFrame()
{
    impl->items.clear();
    return impl->items;
}

void NoteLayerCache::invalidate() noexcept
{
    impl->valid = false;
    impl->approximate = false;
    impl->sourceValid = false;
}

bool NoteLayerCache::isApproximate() const noexcept
{
    return impl->approximate;
}

const NoteLayerCache::UpdateStats& NoteLayerCache::lastUpdate() const noexcept
{
    return impl->stats;
}

bool NoteLayerCache::update (juce::Rectangle<int> area, const NoteLayerPlacement& placement, std::uint64_t lookKey,
                             NoteLayerItemPainter& painter)
{
    auto& d = *impl;
    d.stats = {};
    d.exposed.clear();
    bool usePicture = true;
    bool redrewForChange = false;
    const bool lookHeld = d.hadFrame && lookKey == d.lastLook;
    const bool sameLook = d.hasPicture() && lookKey == d.pictureLook;

    if (area.isEmpty())
    {
        d.valid = d.approximate = false;
        usePicture = false;
    }
    else if (! sameLook)
    {
        // Everything changed again, as in every frame of an animation of the whole look, or most
        // items changed again since the last frame was drawn straight onto the frame: drawing it
        // into the picture first would only add a copy. It is drawn once more when it settles.
        const bool changedAgain = lookHeld ? ! d.hasPicture() && ! d.sameItemsAsPrevious() : true;

        if (changedAgain && d.previousRedrewForChange)
        {
            d.valid = d.approximate = false;
            usePicture = false;
        }
        else
        {
            d.redrawAll (area, painter);
        }

        redrewForChange = changedAgain;
    }
    else if (! placement.hasSameZoom (d.pictureAt))
    {
        d.stretch (area, placement, painter);
    }
    else if (d.approximate)
    {
        // Held still: drawn sharp. Moving still: the stretched picture moves along, and what came
        // into view is drawn from the items.
        if (placement.origin == d.pictureAt.origin && area == d.pictureArea)
        {
            d.redrawAll (area, painter);
            d.sourceValid = false;
        }
        else
        {
            d.move (area, placement);
            d.drawExposed (area, painter);

            for (auto& item : d.items)
                item.ink = {};
        }
    }
    else
    {
        const auto previousArea = d.pictureArea;
        const auto shift = d.move (area, placement);
        const bool fewChanged = d.compareWithPrevious (area, previousArea, shift);

        if (! fewChanged && d.previousRedrewForChange)
        {
            // Most of it changed again (a selection swept over the sketch): drawn straight onto
            // the frame until it holds still.
            d.valid = d.approximate = false;
            usePicture = false;
        }
        else if (! fewChanged || ! d.redrawDamaged (area, painter))
        {
            d.redrawAll (area, painter);
        }

        redrewForChange = ! fewChanged;
    }

    if (! usePicture)
        for (auto& item : d.items)
            item.ink = {};

    d.pictureAt = placement;
    d.pictureLook = lookKey;
    d.lastLook = lookKey;
    d.hadFrame = true;
    d.stats.drewDirectly = ! usePicture;
    d.previousRedrewForChange = redrewForChange;
    d.items.swap (d.previous);
    return usePicture;
}

void NoteLayerCache::paint (juce::Graphics& g) const
{
    if (impl->hasPicture())
        g.drawImageAt (impl->picture, impl->pictureArea.getX(), impl->pictureArea.getY());
}
