#pragma once

#include "model/CurvePoint.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

struct Note;

/** One thing the note layer draws, in the order of the layer: what it is, a key that changes
    whenever how it looks changes, and (kept from frame to frame) the pixels it inks. */
struct NoteLayerItem
{
    /** What draws the item. */
    enum class Kind : std::uint8_t { baseLine, sharedBends, body, points, endHandle, preQuantize };

    Kind kind = Kind::body;
    /** Which item it is from frame to frame: its kind and its note's id. */
    std::uint64_t id = 0;
    /** Everything its look depends on, hashed. */
    std::uint64_t key = 0;
    const Note* note = nullptr;
    bool selected = false;

    /** Filled by the cache: the pixels the item inks, in the roll's coordinates. */
    juce::Rectangle<int> ink;
};

/** Draws the items of a NoteLayerCache; the note layer implements it. */
struct NoteLayerItemPainter
{
    virtual ~NoteLayerItemPainter() = default;
    /** measuring: g only notes where the item would ink (nothing reaches the picture), so
        counters of work done should not count it. */
    virtual void paintItem (juce::Graphics& g, const NoteLayerItem& item, bool measuring) = 0;
};

/** The note layer's picture: everything the layer draws from the notes and the view (base lines,
    pitch-wheel previews, bodies, points, end handles, pre-quantize outlines), composed once into an
    image the size of the grid and reused while nothing in it changes.

    Each frame the layer lists its items in drawing order with their keys. An item whose key and
    place in the order held keeps its pixels; one that changed, appeared or vanished marks the
    pixels it inked before and inks now as damaged, and only the damaged pixels are cleared and
    drawn again, from every item that reaches into them, in order. So a hovered point or an edited
    note redraws a few notes' worth of pixels, and a frame in which nothing changed draws one
    picture. When most items change (a scroll, a zoom, a new theme) the whole picture is drawn
    again in one pass that measures as it draws.

    The picture is composed over transparency and then laid over the frame, which blends each pixel
    once instead of once per shape: the result matches drawing straight onto the frame to within
    the rounding of 8-bit blending. Message thread only. */
class NoteLayerCache
{
public:
    /** Off: the layer draws straight onto the frame every time (and the cache keeps nothing). */
    bool enabled = true;

    /** The list to fill for this frame, emptied. */
    std::vector<NoteLayerItem>& beginFrame();

    /** Brings the picture of `area` (the grid, whole pixels, roll coordinates) up to date with the
        listed items. False when the layer should rather be drawn straight onto the frame this
        time: in the second and later frames in a row in which most items changed (a scroll, a
        zoom), where a picture would be drawn only to be thrown away. */
    bool update (juce::Rectangle<int> area, NoteLayerItemPainter& painter);

    /** Lays the picture over the frame, under g's clip. */
    void paint (juce::Graphics& g) const;

    /** Forgets the picture: the next update draws everything. */
    void invalidate() noexcept;

    /** What the last update did, for tests and benchmarks. */
    struct UpdateStats
    {
        bool redrewAll = false;
        /** The picture was left alone: the layer is to be drawn straight onto the frame. */
        bool drewDirectly = false;
        int itemsDrawn = 0;
        int itemsMeasured = 0;
        /** Damaged pixels redrawn (the whole area when everything was). */
        std::int64_t pixelsRedrawn = 0;
    };

    const UpdateStats& lastUpdate() const noexcept { return stats; }

    /** Past this share of items changed, or of the area damaged, drawing everything in one pass is
        cheaper than measuring the changed items first. */
    static constexpr int kRedrawAllItemsPercent = 25;
    static constexpr int kRedrawAllAreaPercent = 50;

private:
    void redrawAll (juce::Rectangle<int> area, NoteLayerItemPainter& painter);
    /** Matches the items with the last frame's: keeps the ink of the unchanged ones, lists the
        changed ones and the pixels they and the vanished ones inked. False when too many changed,
        or the order or the names do not allow telling what changed. */
    bool compareWithPrevious (juce::Rectangle<int> area);
    /** Returns false when the damage is large enough to redraw everything instead. */
    bool redrawDamaged (juce::Rectangle<int> area, NoteLayerItemPainter& painter);
    /** The damaged rectangles gathered into a region of the area, and the clip to redraw it under:
        the region and a margin around it. */
    void gatherDamage (juce::Rectangle<int> area, juce::RectangleList<int>& region, juce::RectangleList<int>& clip);

    static constexpr size_t kExactDamageRects = 16;
    static constexpr int kDamageTile = 32;
    static constexpr std::uint8_t kClipTile = 1, kDamagedTile = 2;
    /** How far beyond the damage the clip of a redraw reaches. */
    static constexpr int kClipMargin = 4;

    juce::Image picture, scratch;
    juce::Rectangle<int> pictureArea;
    bool valid = false;
    bool previousRedrewForChange = false;

    std::vector<NoteLayerItem> items, previous;
    std::unordered_map<std::uint64_t, int> previousIndex;
    std::vector<int> matched;
    std::vector<int> dirty;
    std::vector<juce::Rectangle<int>> damaged;
    std::vector<std::uint8_t> damagedTiles;
    UpdateStats stats;
};

/** A 64-bit hash built from values in turn, for the keys of NoteLayerItem. */
class LookHash
{
public:
    LookHash& add (std::uint64_t v) noexcept
    {
        // One round of a strong 64-bit mix per value: cheap, and no two ordinary key lists of a
        // frame collide.
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        return *this;
    }

    LookHash& add (double v) noexcept;
    LookHash& add (float v) noexcept { return add ((double) v); }
    LookHash& add (int v) noexcept { return add ((std::uint64_t) (std::int64_t) v); }
    LookHash& add (std::int64_t v) noexcept { return add ((std::uint64_t) v); }
    LookHash& add (juce::uint32 v) noexcept { return add ((std::uint64_t) v); }
    LookHash& add (bool v) noexcept { return add ((std::uint64_t) (v ? 1 : 0)); }
    LookHash& add (juce::Colour c) noexcept { return add ((std::uint64_t) c.getARGB()); }
    LookHash& add (juce::Rectangle<float> r) noexcept { return add (r.getX()).add (r.getY()).add (r.getWidth()).add (r.getHeight()); }

    std::uint64_t get() const noexcept { return h; }

private:
    std::uint64_t h = 0xCBF29CE484222325ull;
};

/** Adds every field of every point of a curve. */
void hashCurvePoints (LookHash& h, const CurvePointList& points) noexcept;

/** Everything of a note that its drawn look can depend on, hashed: pitch, place, curves, LFOs,
    expression, colours, chop and flags. Two notes with the same fingerprint look the same in the
    same view. */
std::uint64_t noteLookFingerprint (const Note& note) noexcept;
