/*
 * Turns one raw gesture value into a change on a note's expressions. The value is scaled to 0..1,
 * bent by the transfer curve and mapped onto the output range; apply then writes the result, or
 * its distance from the anchor's result, into the accumulator it is handed. Nothing is kept
 * between calls.
 */
#include "live/TriggerModRoute.h"

#include "model/CurveEval.h"

#include <algorithm>

double TriggerModRoute::normalisedInput (int raw) const noexcept
{
    return isFourteenBitSource() ? (double) raw / 16383.0 : (double) raw / 127.0;
}

double TriggerModRoute::shaped (double x) const noexcept
{
    if (curve.size() < 2)
        return x;

    return std::clamp (evaluatePitchPointCurve (curve, x), 0.0, 1.0);
}

void TriggerModRoute::resetOutputRange() noexcept
{
    switch (target)
    {
        case kTgtPitch:
            outMin = -12.0;
            outMax = 12.0;
            break;

        case kTgtPressure:
        case kTgtSlide:
        case kTgtController:
        case kTgtVelocity:
            outMin = 0.0;
            outMax = 127.0;
            break;

        default:
            outMin = 0.0;
            outMax = 1.0;
            break;
    }
}

void TriggerModRoute::apply (int raw, NoteMidiEngine::ModAccumulator& mod) const noexcept
{
    const double out = outputAt (shaped (normalisedInput (raw)));
    // The anchor is already a 0..1 input, so it skips normalisedInput but takes the same curve and
    // range. With the identity curve, range -12..12 and anchor 0.5 its output is 0, so full input
    // adds 12.
    const double anchorOut = outputAt (shaped (anchor));
    const auto delta = (float) (out - anchorOut);

    switch (target)
    {
        case kTgtPitch:
            // Pitch has no override flag: the assignment drops what earlier routes added, while a
            // later additive route still adds on top, so the order of routes matters.
            mod.pitchOffset = overrideMode ? (float) out : mod.pitchOffset + delta;
            break;

        case kTgtPressure:
            if (overrideMode) { mod.pressureOverride = true; mod.pressureValue = (float) out; }
            else              { mod.pressureOffset += delta; }
            break;

        case kTgtSlide:
            if (overrideMode) { mod.slideOverride = true; mod.slideValue = (float) out; }
            else              { mod.slideOffset += delta; }
            break;

        case kTgtVelocity:
            if (overrideMode) { mod.velocityOverride = true; mod.velocityValue = (float) out; }
            else              { mod.velocityOffset += delta; }
            break;

        default:
            break;   // controller outputs are collected by the matrix, per block
    }
}

CurvePointList TriggerModRoute::identityCurve()
{
    return { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
}

void TriggerModRoute::addDefaultCurveIfEmpty()
{
    if (curve.empty())
        curve = identityCurve();
}
