#pragma once

#include "roll/view/RollPaintTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace nvtest
{
/** The default view of a 1000 x 600 roll at 100 %: keyboard 46 px, grid from y 100 to 560, 29.8125
    px per beat, rows of 20 px, pitch 72 at the top (the row of pitch p starts at
    100 + 20 x (72 - p)). */
inline RollGeometry defaultRollGeometry()
{
    RollGeometry g;
    g.width = 1000.0f;
    g.height = 600.0f;
    return g;
}

constexpr float kPixelsPerBeat = 954.0f / 32.0f;
constexpr float kRowHeight = 20.0f;

/** The centre y of a pitch's row in the default view. */
constexpr float rowCentre (double pitch) { return 100.0f + 20.0f * static_cast<float> (72.0 - pitch) + 10.0f; }

/** The x of a beat in the default view. */
constexpr float beatX (double beat) { return 46.0f + kPixelsPerBeat * static_cast<float> (beat); }

inline Note plainNote (int pitch, double start, double length, std::initializer_list<CurvePoint> points = {})
{
    Note note;
    note.noteNumber = pitch;
    note.startBeat = start;
    note.lengthBeats = length;
    note.pitchPoints = points;
    return note;
}

/** A pitch LFO over note times t0..t1 on a flat curve with its generated points: a zigzag of
    whole cycles 0, +depth, 0, -depth, ..., so its peak is `depth` at a quarter of the first cycle. */
inline CurveLfo renderedLfo (double t0, double t1, double cycles = 2.0, double depth = 1.0,
                             std::initializer_list<CurvePoint> depthEnvelope = {})
{
    CurveLfo lfo;
    lfo.startT = t0;
    lfo.endT = t1;
    lfo.cycles = cycles;
    lfo.depth = depth;
    lfo.depthPoints = depthEnvelope;

    const int quarters = static_cast<int> (cycles * 4.0);
    const double shape[] = { 0.0, 1.0, 0.0, -1.0 };

    for (int i = 0; i <= quarters; ++i)
        lfo.generatedPoints.emplace_back (t0 + (t1 - t0) * i / quarters, depth * shape[i % 4]);

    return lfo;
}

/** A roll on its own store for painting the overlays, at the default view. */
struct OverlayRig
{
    OverlayRig() { roll.notePaint.bodyScratch.lfoTopCache.clear(); }

    /** Adds a note to the store and brings the roll's copy up to date; returns its id. */
    int add (Note note)
    {
        const int id = base.ownStore.addNoteWithData (std::move (note));
        roll.syncNoteCache();
        return id;
    }

    const Note& cached (int id) const
    {
        for (const auto& note : roll.noteCache)
            if (note.id == id)
                return note;

        throw std::runtime_error ("no such note");
    }

    juce::Image paint() { return snapshotOf (roll); }

    ScopedFrameSettings restore;
    StandaloneRollRig base;
    PianoRollEditor& roll = base.rig.roll;
    FakeRollClocks& clocks = base.rig.clocks;
};

/** The plain colour the layers are drawn over when drawn alone. */
inline const juce::Colour kLayerBackground { 0xFF141820 };

using Painter = void (PianoRollEditor::*) (juce::Graphics&);

/** What some of the roll's painters draw, and only that: a frame is painted first, so the note
    copy, the view and the hit rectangles are as a paint pass leaves them, then the painters run
    in order over a plain kLayerBackground image of the roll's size. Other layers (the notes
    among them) read the same selection and hover state, so comparing whole frames would see
    their changes too. */
inline juce::Image paintAlone (PianoRollEditor& roll, std::initializer_list<Painter> painters,
                               const std::function<void()>& afterFrame = {})
{
    snapshotOf (roll);

    if (afterFrame)
        afterFrame();

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (kLayerBackground);

    for (const auto painter : painters)
        (roll.*painter) (g);

    return image;
}

inline juce::Image paintAlone (PianoRollEditor& roll, Painter painter, const std::function<void()>& afterFrame = {})
{
    return paintAlone (roll, { painter }, afterFrame);
}

/** The curve overlays drawn alone, with the tops of the LFO waves forgotten first, so that the
    band they draw (not the note layer's wave) sets where brackets and controls go. */
inline juce::Image curveOverlaysFromTheirOwnBand (PianoRollEditor& roll)
{
    return paintAlone (roll, &PianoRollEditor::paintCurveOverlays, [&roll] { roll.notePaint.bodyScratch.lfoTopCache.clear(); });
}

/** A colour as it shows over the layer background. */
inline juce::Colour overBackground (juce::Colour colour) { return kLayerBackground.overlaidWith (colour); }

/** The bounding box of the pixels that differ between two images of one size; empty when none. */
inline juce::Rectangle<int> differenceBounds (const juce::Image& a, const juce::Image& b, int tolerance = 2)
{
    juce::Rectangle<int> bounds;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! closeTo (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

/** Where a layer drawn alone drew anything. */
inline juce::Rectangle<int> drawnBounds (const juce::Image& layer, int tolerance = 2)
{
    juce::Image plain (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), false);
    juce::Graphics g (plain);
    g.fillAll (kLayerBackground);
    return differenceBounds (plain, layer, tolerance);
}
} // namespace nvtest
