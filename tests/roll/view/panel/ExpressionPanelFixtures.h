#pragma once

#include "roll/view/RollPaintTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nvtest
{
/** A 1000 x 600 roll at 100 % on its own store, in the dark skin; the skin and settings the
    frame reads are put back afterwards. */
struct ExpressionPanelTest : ::testing::Test
{
    ScopedFrameSettings restore;
    StandaloneRollRig rig;
    PianoRollEditor& roll = rig.rig.roll;
    NoteStore& store = rig.ownStore;

    ExpressionPanelTest()
    {
        ThemeStore::get().setSkinIndex (0);
        roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };
    }
};

/** A roll of 1000 x 600 at 100 % with the EXPRESSION panel fully open on a lane (0 velocity,
    1 pressure, 2 slide, 3 pan, 4 the CC lane `laneId`). The mouse is nowhere over it. */
inline void openExpressionPanel (PianoRollEditor& roll, int kind, int laneId = -1)
{
    roll.view.expressionPanelOpen = true;
    roll.view.expressionPanelAnim = 1.0f;
    roll.view.expressionLaneKind = kind;
    roll.view.expressionLaneIndex = laneId;
    roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };
}

/** A smooth point list over 0..span: n points of a slow wave between lo and hi. */
inline CurvePointList waveCurve (int n, double lo, double hi, double span = 1.0, double phase = 0.0)
{
    CurvePointList points;

    for (int i = 0; i < n; ++i)
    {
        const double t = span * i / (n - 1);
        points.emplace_back (t, lo + (hi - lo) * 0.5 * (1.0 + std::sin (phase + 6.0 * i / (n - 1))));
    }

    return points;
}

/** Ids of the notes of the review sketch. */
struct ExpressionSketch
{
    int focus = -1, chordMate = -1, chopped = -1, plain = -1, ghost = -1;
    int laneId = -1;
};

/** A small sketch that shows every element of the panel: a focus note with shaped curves, a
    handle and a pressure LFO; a selected note on the same beat; a chopped, selected note; an
    unselected and a ghosted note; and a CC lane with handles and an LFO. */
inline ExpressionSketch addExpressionSketch (NoteStore& store, PianoRollEditor& roll)
{
    ExpressionSketch ids;

    const auto addNote = [&] (int pitch, double start, double length, int velocity) {
        const int id = store.createNote (pitch, start, length);
        Note n = storedNote (store, id);
        n.velocity = velocity;
        n.pressurePoints = waveCurve (5, 0.15, 0.9, 1.0, start);
        n.slidePoints = waveCurve (4, 0.3, 0.7, 1.0, start + 1.0);
        n.panPoints = waveCurve (3, 0.2, 0.8, 1.0, start + 2.0);
        store.replaceNote (id, n);
        return id;
    };

    ids.focus = addNote (60, 1.0, 3.0, 100);
    {
        Note n = storedNote (store, ids.focus);
        n.pressurePoints[2].handleInX = -0.08;
        n.pressurePoints[2].handleOutX = 0.08;
        n.pressurePoints[2].handleOutY = 0.15;
        ExprLfo lfo;
        lfo.type = ExprLfo::kPressure;
        lfo.startT = 0.6;
        lfo.endT = 0.95;
        lfo.generatedPoints = waveCurve (24, 0.35, 0.75, 1.0);

        for (auto& p : lfo.generatedPoints)
            p.time = 0.6 + 0.35 * p.time;

        n.exprLfos.push_back (lfo);
        store.replaceNote (ids.focus, n);
    }

    ids.chordMate = addNote (64, 1.0, 2.0, 70);
    ids.chopped = addNote (67, 5.0, 4.0, 110);
    {
        Note n = storedNote (store, ids.chopped);
        n.hasChop = true;
        n.chop.slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
        n.chop.velocityPoints = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.4) };
        n.chop.rangeStart = 0.2;
        n.chop.rangeEnd = 0.8;
        store.replaceNote (ids.chopped, n);
    }

    ids.plain = addNote (55, 10.0, 2.0, 45);
    ids.ghost = addNote (52, 13.0, 1.5, 90);
    {
        Note n = storedNote (store, ids.ghost);
        n.ghosted = true;
        store.replaceNote (ids.ghost, n);
    }

    ids.laneId = store.addCcLane (74, "");
    {
        CurvePointList points;
        const double beats[] = { 0.5, 2.0, 3.5, 6.0, 8.0, 11.0, 14.0 };
        const double values[] = { 0.2, 0.8, 0.5, 0.65, 0.1, 0.9, 0.4 };

        for (size_t i = 0; i < std::size (beats); ++i)
            points.emplace_back (beats[i], values[i]);

        points[3].handleInX = -0.6;
        points[3].handleOutX = 0.6;
        points[3].handleOutY = -0.2;
        store.replaceCcLanePoints (ids.laneId, points);

        auto lanes = store.copyCcLanes();
        CurveLfo lfo;
        lfo.startT = 11.0;
        lfo.endT = 14.0;
        lfo.generatedPoints = waveCurve (30, 0.55, 0.85, 3.0);

        for (auto& p : lfo.generatedPoints)
            p.time += 11.0;

        lanes.back().lfos.push_back (lfo);
        store.replaceCcLanes (lanes);
    }

    roll.selection.focusNoteId = ids.focus;
    roll.selection.selectedNoteIds = { ids.focus, ids.chordMate, ids.chopped };
    roll.syncNoteCache();
    roll.syncCcLanes();
    return ids;
}
} // namespace nvtest
