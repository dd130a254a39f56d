#pragma once

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "roll/commands/RollNoteMenuFixture.h"
#include "support/MessageQueue.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "ui/foundation/WaveformCanvas.h"

namespace nvtest
{
/** The LFO dialog sessions driven against the dialog's state: the tests fire its callbacks as its
    controls would. */
class LfoSessionFixture : public RollNoteMenuFixture
{
public:
    ~LfoSessionFixture() override { dispatchPendingMessages(); }

    LFODialog* dialog() const { return dynamic_cast<LFODialog*> (roll.dialogs.lfoDialog.get()); }

    static CurvePoint pt (double t, double v) { return { t, v }; }

    /** An LFO over t0..t1 of a flat curve at value v: a sine of the given cycles and depth. */
    static CurveLfo sineLfo (double t0, double t1, double v = 0.0, double cycles = 2.0, double depth = 1.0)
    {
        CurveLfo lfo;
        lfo.startT = t0;
        lfo.endT = t1;
        lfo.startValue = v;
        lfo.endValue = v;
        lfo.cycles = cycles;
        lfo.depth = depth;
        lfo.shapePoints = makeDefaultSinePoints();
        return lfo;
    }

    /** The same LFO with its points rendered over a straight line. */
    static CurveLfo renderedSine (double t0, double t1, double v = 0.0, double cycles = 2.0, double depth = 1.0)
    {
        auto lfo = sineLfo (t0, t1, v, cycles, depth);
        lfo.generatedPoints = renderCurveLfo (lfo);
        return lfo;
    }

    static ExprLfo exprSine (int type, double t0, double t1, double v = 0.5, double depth = 1.2)
    {
        ExprLfo lfo;
        lfo.type = type;
        lfo.startT = t0;
        lfo.endT = t1;
        lfo.startValue = v;
        lfo.endValue = v;
        lfo.depth = depth;
        lfo.shapePoints = makeDefaultSinePoints();
        return lfo;
    }

    static double maxDistanceFrom (const CurvePointList& points, double centre)
    {
        double most = 0.0;
        for (const auto& p : points)
            most = std::max (most, std::abs (p.value - centre));
        return most;
    }

    static bool samePoints (const CurvePointList& a, const CurvePointList& b)
    {
        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].time != b[i].time || a[i].value != b[i].value || a[i].handleInX != b[i].handleInX
                || a[i].handleInY != b[i].handleInY || a[i].handleOutX != b[i].handleOutX
                || a[i].handleOutY != b[i].handleOutY || a[i].handlesBroken != b[i].handlesBroken
                || a[i].isOrigin != b[i].isOrigin)
                return false;

        return true;
    }
};
} // namespace nvtest
