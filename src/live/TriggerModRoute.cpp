#include "live/TriggerModRoute.h"

#include "model/CurveEval.h"

#include <algorithm>

double TriggerModRoute::normalisedInput (int raw) const noexcept
{
    return isFourteenBitSource() ? (double) raw / 16383.0 : (double) raw / 127.0;
}

double TriggerModRoute::shaped (double x) const noexcept
{
    if (Curve.size() < 2)
        return x;

    return std::clamp (evalCurveBezierRaw (Curve, x), 0.0, 1.0);
}

void TriggerModRoute::apply (const TriggerModRoute& route, int raw, NoteMidiEngine::ExpressionMod& mod) noexcept
{
    const double out = route.outputAt (route.shaped (route.normalisedInput (raw)));
    const double anchorOut = route.outputAt (route.shaped (route.Anchor));
    const auto delta = (float) (out - anchorOut);

    switch (route.Tgt)
    {
        case kTgtPitch:
            mod.pitchOffset = route.Ovr ? (float) out : mod.pitchOffset + delta;
            break;

        case kTgtPressure:
            if (route.Ovr) { mod.pressureOverride = true; mod.pressureValue = (float) out; }
            else           { mod.pressureOffset += delta; }
            break;

        case kTgtSlide:
            if (route.Ovr) { mod.slideOverride = true; mod.slideValue = (float) out; }
            else           { mod.slideOffset += delta; }
            break;

        case kTgtVelocity:
            if (route.Ovr) { mod.velocityOverride = true; mod.velocityValue = (float) out; }
            else           { mod.velocityOffset += delta; }
            break;

        default:
            break;
    }
}

void TriggerModRoute::addDefaultCurveIfEmpty (TriggerModRoute& route)
{
    if (! route.Curve.empty())
        return;

    route.Curve.emplace_back (0.0, 0.0);
    route.Curve.emplace_back (1.0, 1.0);
}
