#include "voice/panel/CurvePadCallbacks.h"

#include "voice/InputRecorder.h"
#include "voice/VoiceEngine.h"
#include "voice/panel/CurvePad.h"

#include <memory>

namespace CurvePadCallbacks
{
namespace
{
constexpr float kFloorDb = -60.0f;
constexpr float kLevelFloor = 0.001f;
/** How long a refused publish waits before it tries again: the analysis thread holds a table
    half for one frame, far less than this. */
constexpr int kRetryMs = 50;
constexpr int kRoutesWithHeldOutput = 8;

/** Publishes the newest curve into a double-buffered table, and when the reader refuses it (it still
    holds the half the previous publish retired) tries again shortly with whatever is newest then.
    Shared by the pad's callback and the pending retry, which may outlive the pad; the table's owner
    (the processor) outlives both. */
class CurvePublisher : public std::enable_shared_from_this<CurvePublisher>
{
public:
    using Publish = std::function<bool (const float* values, int count)>;

    explicit CurvePublisher (Publish p) : publish (std::move (p)) {}

    void offer (const float* values, int count)
    {
        latest.assign (values, values + count);

        if (! publish (latest.data(), (int) latest.size()))
            scheduleRetry();
    }

private:
    void scheduleRetry()
    {
        if (retryPending)
            return;

        retryPending = true;
        std::weak_ptr<CurvePublisher> weak = shared_from_this();

        juce::Timer::callAfterDelay (kRetryMs, [weak]
        {
            if (auto self = weak.lock())
            {
                self->retryPending = false;
                self->offer (self->latest.data(), (int) self->latest.size());
            }
        });
    }

    Publish publish;
    std::vector<float> latest;
    bool retryPending = false;
};

std::function<void (const float*, int)> publisherCallback (CurvePublisher::Publish publish)
{
    auto publisher = std::make_shared<CurvePublisher> (std::move (publish));
    return [publisher] (const float* values, int count)
    {
        if (values != nullptr && count >= 2)
            publisher->offer (values, count);
    };
}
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
    const float level = std::isfinite (linearLevel) ? juce::jmax (linearLevel, kLevelFloor) : kLevelFloor;
    return (juce::jmax (20.0f * std::log10 (level), kFloorDb) - kFloorDb) / -kFloorDb;
}

float gateToPadUnit (float gate) noexcept
{
    if (! (gate > 0.0f))
        return 0.0f;

    return (juce::jmax (20.0f * std::log10 (gate), kFloorDb) - kFloorDb) / -kFloorDb;
}

float padUnitToDb (float unit) noexcept
{
    return unit * -kFloorDb + kFloorDb;
}

//==================================================================================================
void installInputPad (CurvePad& pad, InputRecorder& recorder, VoiceEngine& engine, MoveGateKnob moveGateKnob)
{
    pad.showAxisLabels = true;
    pad.onCurveChanged = publisherCallback ([&recorder] (const float* values, int count)
                                            { return recorder.publishGainCurve (values, count); });
    pad.liveInput = [&recorder] { return levelToPadUnit (recorder.levelEnvelope.load()); };
    pad.markerLevel = [&engine] (int which) { return gateToPadUnit (which == 0 ? engine.gateOn.load() : engine.gateOff.load()); };

    if (moveGateKnob)
        pad.setMarkerLevel = [move = std::move (moveGateKnob)] (int which, float level)
        { move (which, padUnitToDb (juce::jlimit (0.0f, 1.0f, level))); };
}

void installRoutePad (CurvePad& pad, VoiceEngine& engine, int route)
{
    if (route < 0 || route >= VoiceEngine::kNumRoutes)
        return;

    auto& lut = engine.responseCurves[(size_t) route];
    pad.onCurveChanged = publisherCallback ([&lut] (const float* values, int count) { return lut.publish (values, count); });
    pad.liveInput = [&engine, route] { return engine.routeIn[(size_t) route].load(); };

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

    for (int i = 0; i < kNumPads; ++i)
        if (pads[(size_t) i] != nullptr)
            pads[(size_t) i]->bindPoints (curvePadPoints[(size_t) i]);
}

void applyInputCurvePreset (CurvePad& inputPad, int presetItemId)
{
    const auto& preset = CurvePadMaths::kPadDynPresets[(size_t) CurvePadMaths::padDynPresetRow (presetItemId)];
    inputPad.resetPoints (preset.xs, preset.ys);
}
} // namespace CurvePadCallbacks
