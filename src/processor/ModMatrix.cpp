/*
 * Turns the enabled trigger routes into the note engine's modulation records for one block.
 * applyModRoutes first resets those records and leaves them neutral outside trigger mode or while
 * no trigger is active. Otherwise it walks the routes in order and reads each raw input through
 * one of two readers: voice fields for follow-trigger routes, playback-wide atomics for global and
 * cue routes. route.apply then adds the input to the global record or a slot record, and global
 * controller routes also fill the engine's list of CC outputs.
 */
#include "processor/ModMatrix.h"

#include "model/ClampToInt.h"

#include <algorithm>
#include <cmath>

namespace
{
int ccEntry (const TriggerPlayback& playback, int cc) noexcept
{
    // The clamp keeps the index within 0..127 whatever the route holds: 200 reads entry 127 and -1
    // reads entry 0.
    return playback.modCcValues[(size_t) std::clamp (cc, 0, 127)].load();
}

/** Truncated toward zero into 0..127. Clamped while still a double: a range typed as 1e12 must
    not reach an int conversion, which would be undefined; NaN reads as 0. */
int sevenBitOf (double value) noexcept
{
    return clampToInt (value, 0, 127);
}
} // namespace

int ModMatrix::getModRouteSourceValue (const TriggerModRoute& route, const TriggerPlayback::TriggerVoice& voice,
                                       const TriggerPlayback& playback) noexcept
{
    switch (route.source)
    {
        case TriggerModRoute::kSrcNoteBend:    return voice.bend;
        case TriggerModRoute::kSrcPressure:    return voice.pressure;
        case TriggerModRoute::kSrcSlide:       return voice.slide;
        // The wheel and the controllers are read from the shared playback state even for a single
        // voice; only the other sources differ from voice to voice.
        case TriggerModRoute::kSrcPitchWheel:  return playback.modPitchWheel.load();
        case TriggerModRoute::kSrcController:  return ccEntry (playback, route.sourceController);
        case TriggerModRoute::kSrcVelocity:    return voice.velocity;
        default:                               return 0;
    }
}

int ModMatrix::getModRouteGlobalSourceValue (const TriggerModRoute& route, const TriggerPlayback& playback) noexcept
{
    switch (route.source)
    {
        case TriggerModRoute::kSrcNoteBend:    return playback.modNoteBend.load();
        case TriggerModRoute::kSrcPressure:    return playback.modPressure.load();
        case TriggerModRoute::kSrcSlide:       return playback.modSlide.load();
        case TriggerModRoute::kSrcPitchWheel:  return playback.modPitchWheel.load();
        case TriggerModRoute::kSrcController:  return ccEntry (playback, route.sourceController);
        case TriggerModRoute::kSrcVelocity:    return playback.triggerVelocity.load();
        default:                               return 0;
    }
}

void ModMatrix::applyModRoutes (const ModRouteSnapshot& routes, const TriggerPlayback& playback,
                                NoteMidiEngine& engine, bool triggerMode) noexcept
{
    // The reset comes before the early return below, so leaving trigger mode or stopping the
    // trigger drops the last block's modulation instead of leaving it in force.
    engine.ccOutputCount = 0;
    engine.globalMods = NoteMidiEngine::ModAccumulator();
    engine.slotMods.fill (NoteMidiEngine::ModAccumulator());

    if (! triggerMode || ! playback.triggerActive.load())
    {
        engine.perSlotModsEnabled = false;
        return;
    }

    engine.perSlotModsEnabled = playback.triggerPolyMode.load() == 1;

    for (const auto& route : routes.routes)
    {
        if (! route.enabled || route.target == TriggerModRoute::kTgtNone || route.source == TriggerModRoute::kSrcNone)
            continue;

        if (route.binding == TriggerModRoute::kBindGlobal)
        {
            const int raw = getModRouteGlobalSourceValue (route, playback);
            route.apply (raw, engine.globalMods);

            // Once the list is full, further controller routes get no CC output, but their effect
            // on globalMods has already been applied above.
            if (route.target == TriggerModRoute::kTgtController && engine.ccOutputCount < NoteMidiEngine::kMaxCcOutputs)
            {
                const double x = route.shaped (route.normalisedInput (raw));
                // The anchor goes through the same shaping and output mapping as the live input,
                // so value and anchorValue are on one scale.
                const double a = route.shaped (route.anchor);
                auto& cc = engine.ccOutputs[(size_t) engine.ccOutputCount++];
                cc.active = true;
                cc.controller = route.targetController;
                cc.value = sevenBitOf (route.outputAt (x));
                cc.overrideMode = route.overrideMode;
                cc.anchorValue = sevenBitOf (route.outputAt (a));
            }
        }
        else if (route.binding == TriggerModRoute::kBindFollowTrigger)
        {
            for (int i = 0; i < TriggerPlayback::kNumVoices; ++i)
            {
                const auto& voice = playback.triggerVoices[(size_t) i];

                // Slot i of slotMods belongs to triggerVoices[i]. Inactive voices are skipped and
                // keep the neutral record from the reset.
                if (voice.active)
                    route.apply (getModRouteSourceValue (route, voice, playback), engine.slotMods[(size_t) i]);
            }
        }
        else if (route.binding == TriggerModRoute::kBindCue)
        {
            for (int i = 0; i < TriggerPlayback::kNumVoices; ++i)
            {
                const auto& voice = playback.triggerVoices[(size_t) i];

                if (voice.active && voice.cueIndex == route.boundCue)
                {
                    // A cue route modulates one voice but reads the shared sources, not that
                    // voice's own key. The search stops at the first active voice playing the cue.
                    route.apply (getModRouteGlobalSourceValue (route, playback), engine.slotMods[(size_t) i]);
                    break;
                }
            }
        }
    }
}
