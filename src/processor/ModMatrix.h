#pragma once

#include "processor/NoteMidiEngine.h"
#include "processor/TriggerPlayback.h"
#include "processor/TriggerSnapshots.h"

/** The trigger mod routes turned into the engine's modulation records for one block. */
class ModMatrix
{
public:
    /** A route's raw input from one POLY voice's own key. */
    static int getModRouteSourceValue (const TriggerModRoute& route, const TriggerPlayback::TriggerVoice& voice,
                                       const TriggerPlayback& playback) noexcept;

    /** A route's raw input from the last trigger key and the shared sources. */
    static int getModRouteGlobalSourceValue (const TriggerModRoute& route, const TriggerPlayback& playback) noexcept;

    /** Neutral records, no forwarded controllers; then, in trigger mode while a cue plays, every
        enabled route in order into the global record, a cue's voice or every voice. */
    // audio thread: no allocation, no waiting
    static void applyModRoutes (const ModRouteSnapshot& routes, const TriggerPlayback& playback,
                                NoteMidiEngine& engine, bool triggerMode) noexcept;
};
