#pragma once

#include "roll/view/notes/NoteBodyGeometry.h"
#include "roll/view/notes/NoteBodyScratch.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

struct Note;

/** The body of a note with pitch points: one closed path along its pitch curve, LFO waves
    included, for the note painter to shadow, fill and edge; with the numbers that decided it.

    Two shapes:
    - the tube: the curve sampled column by column with a round pen, so every wiggle of a fast LFO
      stays visible even when a cycle is narrower than a pixel; rounded ends;
    - the ribbon: a smoothed band whose width follows the width source, along a lighter polyline;
      round caps and a centre line. It is used only when the width source is active and no pitch
      LFO is finer than kTubeCycleWidth, since its smoothing would blur a fine wave. */
struct CurveNoteBody
{
    enum class Shape { tube, ribbon };

    /** Below this many pixels per LFO cycle a note is always drawn as a tube. */
    static constexpr double kTubeCycleWidth = 8.0;
    /** A long curve is sampled only inside the grid and at least this far beyond it on each side. */
    static constexpr float kGridMargin = 32.0f;
    /** The cut ends lie on whole blocks of this many pixels counted from the curve's start. */
    static constexpr double kCutBlock = 256.0;

    /** The part of a note's curve that is sampled, in pixels: the curve runs from
        noteX + firstTime * noteW to the note's end. A long curve is cut to the grid and a margin
        (at least kGridMargin), widened to whole blocks counted from its start. The body samples
        the part at the places the whole curve would be sampled, so its look within the part does
        not depend on where the cut lies. `cut` is clear when the whole curve is sampled. */
    struct Window
    {
        double left = 0.0, right = 0.0;
        bool cut = false;
        /** The same ends measured from the curve's start, free of the rounding of where it lies. */
        double fromOffset = 0.0, toOffset = 0.0;
    };

    static Window sampledWindow (float noteX, float noteW, double firstTime, juce::Rectangle<float> grid,
                                 float margin = kGridMargin) noexcept;
    static constexpr int kMaxColumns = 6000;
    static constexpr int kMaxRibbonSamples = 2000;

    Shape shape = Shape::tube;
    /** The closed body. */
    juce::Path path;
    /** Ribbon only: the open polyline along the curve that the painter strokes thinly. */
    juce::Path centreLine;

    /** The part of the curve that was sampled: its start and span in note time 0..1 and where it
        lies in pixels (the cut to the grid narrows them on a long note zoomed in). */
    double t0 = 0.0;
    double u = 0.0;
    double curveX0 = 0.0;
    double spanW = 0.0;
    /** Segments of the centre polyline. */
    int centreSegments = 0;
    /** The width in pixels of the narrowest pitch-LFO cycle (4e9 when there is nothing to tell). */
    double minCycleW = 0.0;

    /** Pen sizes: the row height the tube is scaled to (one pitch step under an equal division
        other than 12), the fixed thickness, and the range the width source spans. */
    float rowT = 0.0f;
    float baseT = 0.0f;
    float minT = 0.0f;
    float maxT = 0.0f;

    struct TubeNumbers
    {
        int columns = 0;
        int samplesPerColumn = 0;
        float columnWidth = 0.0f;
        /** Every exactPointStride-th pitch or LFO point is folded into its column, so a column
            never misses a peak that fell between samples; how many were folded. */
        int exactPointStride = 0;
        int exactPointsFolded = 0;
        /** How many columns to each side a column's round pen can reach. */
        int reach = 0;
        float minRadius = 0.0f;
        float maxRadius = 0.0f;
        float capLength = 0.0f;
        /** Points of the outline (columns + 2); the edge bands run along it. */
        int outlinePoints = 0;
    };

    struct RibbonNumbers
    {
        int samples = 0;
        double spacing = 0.0;
        int smoothingRadius = 0;
        /** The widths at a width value of 0 and 1 (the ribbon keeps the whole row height). */
        float minWidth = 0.0f;
        float maxWidth = 0.0f;
    };

    TubeNumbers tube;
    RibbonNumbers ribbon;
};

/** Builds the body of a note that has pitch points (a note without any gets an empty result).
    Records the top edge of each pitch LFO's wave in scratch.lfoTopCache. */
CurveNoteBody buildCurveNoteBody (const Note& note, const NoteBodyGeometry& geometry,
                                  const WidthSource& widthSource, NoteBodyScratch& scratch);

/** The same, built into `body`, whose paths keep their storage from the note built in it before:
    a paint of thousands of notes then grows them once instead of making two paths a note. */
void buildCurveNoteBody (const Note& note, const NoteBodyGeometry& geometry, const WidthSource& widthSource,
                         NoteBodyScratch& scratch, CurveNoteBody& body);

/** One light or dark band along the tube's top or bottom edge. */
struct EdgeBand
{
    bool upper = true;
    /** How far inwards the band reaches, as a fraction of the tube's local thickness... */
    float fraction = 0.0f;
    /** ...and at most this many pixels. */
    float cap = 0.0f;
};

/** The tube's four bands in the order the painter fills them: top highlight, bottom shade, top rim,
    bottom rim. */
std::array<EdgeBand, 4> tubeEdgeBands (float baseT) noexcept;

/** A closed band along the outline of the tube last built with this scratch: forward along its top
    (upper) or bottom edge, back along the same edge moved inwards by
    min (local thickness x fraction, cap). Empty when there is no tube outline. */
juce::Path buildEdgeBandPath (const NoteBodyScratch& scratch, bool upper, float fraction, float cap);

/** The same, built into `band` (emptied first), which keeps its storage from band to band. */
void buildEdgeBandPath (const NoteBodyScratch& scratch, bool upper, float fraction, float cap, juce::Path& band);
