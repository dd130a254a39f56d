/*
 * Connects the curve pads to the recorder and the engine by filling each pad's callback slots.
 * Curves leave through onCurveChanged into a publisher made for the input dynamics or for one
 * route's table, while live levels, gates and held outputs are read afresh whenever the pad calls
 * its lambdas. Those lambdas hold references, so the recorder and engine must outlive the pads'
 * use of them. Gate and level values pass through dB on their way to and from the pad's 0..1 axis.
 */
#include "voice/panel/CurvePadCallbacks.h"

#include "voice/InputRecorder.h"
#include "voice/VoiceEngine.h"
#include "voice/panel/CurvePad.h"
#include "voice/panel/CurvePublishing.h"

namespace CurvePadCallbacks
{
namespace
{
constexpr float kFloorDb = -60.0f;
constexpr float kLevelFloor = 0.001f;
constexpr int kRoutesWithHeldOutput = 8;
} // namespace

//==================================================================================================
int routeForPad (int padIndex) noexcept
{
    // The pads follow the preset file's order; the engine's routes have their own.
    switch (padIndex)
    {
        case padLoud:   return VoiceEngine::loudRoute;
        case padMouth:  return VoiceEngine::openRoute;
        case padNoise:  return VoiceEngine::noiseRoute;
        case padTongue: return VoiceEngine::tongueRoute;
        case padJaw:    return VoiceEngine::jawRoute;
        case padPitch:  return VoiceEngine::pitchRoute;
        case padGrowl:  return VoiceEngine::growlRoute;
        case padReso:   return VoiceEngine::resoRoute;
        case padBend:   return VoiceEngine::bendRoute;
        case padClip:   return VoiceEngine::clipRoute;
        case padPunch:  return VoiceEngine::punchRoute;
        default:        return -1;
    }
}

bool routeShowsHeldOutput (int route) noexcept
{
    return route >= 0 && route < kRoutesWithHeldOutput;
}

float levelToPadUnit (float linearLevel) noexcept
{
    // The floor keeps log10 away from zero and negative levels, and a NaN or infinity reads as
    // silence. A level of 0.1 is -20 dB, so it lands at (-20 + 60) / 60 = 0.667.
    const float level = std::isfinite (linearLevel) ? juce::jmax (linearLevel, kLevelFloor) : kLevelFloor;
    return (juce::jmax (20.0f * std::log10 (level), kFloorDb) - kFloorDb) / -kFloorDb;
}

float gateToPadUnit (float gate) noexcept
{
    // Written as a negated test so that a NaN gate also returns 0.
    if (! (gate > 0.0f))
        return 0.0f;

    return (juce::jmax (20.0f * std::log10 (gate), kFloorDb) - kFloorDb) / -kFloorDb;
}

float padUnitToDb (float unit) noexcept
{
    // Inverse of the two converters above within -60..0 dB: 0.5 gives -30 dB, and 0 gives -60 dB.
    return unit * -kFloorDb + kFloorDb;
}

//==================================================================================================
void installInputPad (CurvePad& pad, InputRecorder& recorder, VoiceEngine& engine, MoveGateKnob moveGateKnob)
{
    pad.showAxisLabels = true;
    pad.onCurveChanged = CurvePublishing::toInputDynamics (recorder);
    pad.liveInput = [&recorder] { return levelToPadUnit (recorder.levelEnvelope.load()); };
    pad.markerLevel = [&engine] (int which) { return gateToPadUnit (which == 0 ? engine.gateOn.load() : engine.gateOff.load()); };

    // With no knob mover the slot stays empty. The clamp limits what the knob receives to -60..0
    // dB.
    if (moveGateKnob)
        pad.setMarkerLevel = [move = std::move (moveGateKnob)] (int which, float level)
        { move (which, padUnitToDb (juce::jlimit (0.0f, 1.0f, level))); };
}

void installRoutePad (CurvePad& pad, VoiceEngine& engine, int route)
{
    // Rejects the -1 of routeForPad before it can index the engine's arrays; the pad is then left
    // as it was.
    if (route < 0 || route >= VoiceEngine::kNumRoutes)
        return;

    pad.onCurveChanged = CurvePublishing::toRouteTable (engine.responseCurves[(size_t) route]);
    pad.liveInput = [&engine, route] { return engine.routeIn[(size_t) route].load(); };

    // On the other routes both slots stay empty, which makes paintGuides go straight to the live
    // input guides.
    if (routeShowsHeldOutput (route))
    {
        // The engine holds a route's last output while no voice note sounds.
        pad.isHolding = [&engine] { return engine.getHeldNote() < 0; };
        pad.heldOutput = [&engine, route] { return engine.routeOut[(size_t) route].load(); };
    }
}

void installAll (const std::array<CurvePad*, kNumPads>& pads, std::array<VoicePanelState::PadCurve, kNumPads>& curvePadPoints,
                 InputRecorder& recorder, VoiceEngine& engine, MoveGateKnob moveGateKnob)
{
    for (int i = 0; i < kNumPads; ++i)
    {
        if (pads[(size_t) i] == nullptr)
            continue;

        if (i == padDyn)
            installInputPad (*pads[(size_t) i], recorder, engine, moveGateKnob);
        else
            installRoutePad (*pads[(size_t) i], engine, routeForPad (i));
    }

    // A separate pass, because binding may publish and needs onCurveChanged in place.
    for (int i = 0; i < kNumPads; ++i)
        if (pads[(size_t) i] != nullptr)
            pads[(size_t) i]->bindPoints (curvePadPoints[(size_t) i]);
}

void applyInputCurvePreset (CurvePad& inputPad, int presetItemId)
{
    // Item id 2 picks row 1, for example; an id outside the box still yields a valid row.
    const auto& preset = CurvePadMaths::kPadDynPresets[(size_t) CurvePadMaths::padDynPresetRow (presetItemId)];
    inputPad.resetPoints (preset.xs, preset.ys);
}
} // namespace CurvePadCallbacks
