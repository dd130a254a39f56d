#pragma once

#include "model/CurvePoint.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

struct Note;

/** One thing the note layer draws, in the order of the layer: what it is, a key that changes
    whenever how it looks changes, and (kept from frame to frame) the pixels it inks. */
struct NoteLayerItem
{
    /** What draws the item. */
    enum class Kind : std::uint8_t { baseLine, sharedBends, body, points, endHandle, preQuantize, chopRange };

    Kind kind = Kind::body;
    /** Which item it is from frame to frame: its kind and its note's id. */
    std::uint64_t id = 0;
    /** Everything its look depends on, hashed, its place taken unscrolled: a scroll keeps the key,
        an edit or a zoom changes it. */
    std::uint64_t key = 0;
    const Note* note = nullptr;
    bool selected = false;

    /** Where the item may ink in this frame, in the roll's coordinates: its place grown by what
        its look can add. Empty: anywhere. Used to tell which items reach into pixels that came
        into view. */
    juce::Rectangle<int> reach;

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

/** How the view lays the layer out in one frame. */
struct NoteLayerPlacement
{
    /** The scroll in whole pixels: what lies at (x, y) on screen lies at (x, y) + origin before
        scrolling (RollGeometry::getScrollPixelsX and Y). */
    juce::Point<int> origin;
    /** The zoom. */
    double pixelsPerBeat = 0.0;
    double rowHeight = 0.0;
    /** Where beat 0 and the top of pitch 127's row lie before scrolling. */
    float left = 0.0f;
    float top = 0.0f;

    bool hasSameZoom (const NoteLayerPlacement& other) const noexcept
    {
        return pixelsPerBeat == other.pixelsPerBeat && rowHeight == other.rowHeight && left == other.left
            && top == other.top;
    }
};

/** The note layer's picture: everything the layer draws from the notes and the view (base lines,
    pitch-wheel previews, bodies, points, end handles, pre-quantize outlines), composed once into an
    image the size of the grid and reused while nothing in it changes.

    Each frame the layer lists its items in drawing order with their keys. An item whose key and
    place in the order held keeps its pixels; one that changed, appeared or vanished marks the
    pixels it inked before and inks now as damaged, and only the damaged pixels are cleared and
    drawn again, from every item that reaches into them, in order. So a hovered point or an edited
    note redraws a few notes' worth of pixels, and a frame in which nothing changed draws one
    picture.

    While the view moves, what was drawn is still right, only elsewhere:
    - a scroll (the view moves by whole pixels, RollGeometry::wholePixelScroll) moves the picture
      by as many pixels and draws the strips that came into view and the items at the edges, whose
      pixels the picture did not hold whole;
    - a zoom stretches the picture of the last sharp frame to the new zoom and draws, sharp, only
      what the stretched picture does not cover. The picture is then approximate until a frame at
      an unmoved view draws it sharp again (the roll's tick asks for that frame once the view has
      held still for a tick).
    So a moving frame's work follows what changed on screen, not the notes in view. When the look
    of everything changes (a new theme, the scanned audio's dimming) the whole picture is drawn
    again.

    The picture is composed over transparency and then laid over the frame, which blends each pixel
    once instead of once per shape: the result matches drawing straight onto the frame to within
    the rounding of 8-bit blending. Message thread only. */
class NoteLayerCache
{
public:
    NoteLayerCache();
    ~NoteLayerCache();

    NoteLayerCache (const NoteLayerCache&) = delete;
    NoteLayerCache& operator= (const NoteLayerCache&) = delete;

    /** Off: the layer draws straight onto the frame every time (and the cache keeps nothing). */
    bool enabled = true;

    /** The list to fill for this frame, emptied. */
    std::vector<NoteLayerItem>& beginFrame();

    /** Brings the picture of `area` (the grid, whole pixels, roll coordinates) up to date with the
        listed items laid out by `placement`; lookKey stands for everything the items' looks share
        besides their places (the theme, the preferences, the tool). False when the layer should
        rather be drawn straight onto the frame this time: in the second and later frames in a row
        in which the look of everything changed, where a picture would be drawn only to be thrown
        away. */
    bool update (juce::Rectangle<int> area, const NoteLayerPlacement& placement, std::uint64_t lookKey,
                 NoteLayerItemPainter& painter);

    /** Lays the picture over the frame, under g's clip. */
    void paint (juce::Graphics& g) const;

    /** Forgets the picture: the next update draws everything. */
    void invalidate() noexcept;

    /** The picture was stretched from another zoom's and waits to be drawn sharp. */
    bool isApproximate() const noexcept;

    /** What the last update did, for tests and benchmarks. */
    struct UpdateStats
    {
        bool redrewAll = false;
        /** The picture was left alone: the layer is to be drawn straight onto the frame. */
        bool drewDirectly = false;
        /** The picture moved with the scroll (or the grid's size changed). */
        bool moved = false;
        /** The picture was stretched to a new zoom. */
        bool stretched = false;
        int itemsDrawn = 0;
        int itemsMeasured = 0;
        /** Damaged pixels redrawn (the whole area when everything was). */
        std::int64_t pixelsRedrawn = 0;
    };

    const UpdateStats& lastUpdate() const noexcept;

    /** Past this share of items changed, or of the area damaged, drawing everything in one pass is
        cheaper than measuring the changed items first. */
    static constexpr int kRedrawAllItemsPercent = 25;
    static constexpr int kRedrawAllAreaPercent = 50;
    /** While a zoom leaves less than this share of the area uncovered by the last sharp picture,
        the next frame is stretched from that picture again; past it, from the frame just made, so
        a long zoom out does not draw ever more of the view from the items. */
    static constexpr int kRestretchAreaPercent = 25;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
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
