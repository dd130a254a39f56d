#pragma once

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "model/Note.h"
#include "roll/view/notes/NoteBodyGeometry.h"

#include <algorithm>

// Notes and geometry for the note body builders' tests (header only: the undefined-behaviour
// build compiles it too).
namespace nvtest
{
/** A note of one beat in a row 100 px down, the row's height rowH; the grid spans 0..2000 px. */
inline NoteBodyGeometry bodyGeometry (float x, float w, float rowH = 20.0f)
{
    NoteBodyGeometry g;
    g.x = x;
    g.w = w;
    g.rowTop = 100.0f;
    g.rowH = rowH;
    g.centreY = g.rowTop + rowH / 2.0f;
    g.gridArea = { 0.0f, 0.0f, 2000.0f, 600.0f };
    return g;
}

/** A note whose pitch curve runs through the (time, semitones) points. */
inline Note curveNote (std::initializer_list<std::pair<double, double>> points)
{
    Note note;
    note.id = 7;

    for (const auto& p : points)
        note.pitchPoints.emplace_back (p.first, p.second);

    return note;
}

/** A triangle-wave pitch LFO over startT..endT with the given cycles and depth (semitones),
    rendered over a flat baseline at 0, or over the given pitch curve. */
inline CurveLfo pitchLfo (double startT, double endT, double cycles, double depth, const CurvePointList* over = nullptr)
{
    CurveLfo lfo;
    lfo.startT = startT;
    lfo.endT = endT;
    lfo.cycles = cycles;
    lfo.depth = depth;
    lfo.shapePoints = { CurvePoint (0, 0), CurvePoint (0.25, 1), CurvePoint (0.5, 0), CurvePoint (0.75, -1), CurvePoint (1, 0) };
    lfo.generatedPoints = over == nullptr ? renderCurveLfo (lfo)
                                          : renderCurveLfo (lfo, [over] (double t) { return evalPitchCurve (*over, t); });
    return lfo;
}

/** Gives the note an edited pressure curve: a straight line from `from` to `to`. */
inline void setPressure (Note& note, double from, double to)
{
    note.pressurePoints = { CurvePoint (0.0, from), CurvePoint (1.0, to) };
    note.pressureEdited = true;
}

/** The bounds of what a path draws (its flattened curves; a path's own bounds include the
    control points of its curves). */
inline juce::Rectangle<float> drawnBounds (const juce::Path& path)
{
    juce::PathFlatteningIterator it (path, {}, 0.01f);
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;

    while (it.next())
    {
        left = std::min ({ left, it.x1, it.x2 });
        right = std::max ({ right, it.x1, it.x2 });
        top = std::min ({ top, it.y1, it.y2 });
        bottom = std::max ({ bottom, it.y1, it.y2 });
    }

    return left > right ? juce::Rectangle<float>() : juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

inline WidthSource pressureWidth (const Note& note)
{
    return WidthSource::forNote (note, WidthSource::kPressure);
}
} // namespace nvtest
