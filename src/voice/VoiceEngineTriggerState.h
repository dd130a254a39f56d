#pragma once

#include "voice/VoiceEngine.h"

#include <limits>

/** What the trigger detector keeps between frames: the burst it follows, the timers a fired hit
    starts, and its own copy of the bank.

    The copy is taken whenever `bankVersion` has moved and kept only when the version held still
    (and even) over the whole copy, so one burst is matched against one whole bank. The copy also
    holds each template's weighted length, which the similarity of every frame needs. */
struct VoiceEngine::TriggerState
{
    static constexpr int kFeatures = TriggerSlot::kFeatures;
    static constexpr int kBands = TriggerSlot::kShapeBands;
    static constexpr int kMaxTemplates = TriggerSlot::kMaxTemplates;
    /** Odd, so no published version (even) ever equals it. */
    static constexpr std::uint32_t kNoCopy = std::numeric_limits<std::uint32_t>::max();

    using Features = std::array<double, kFeatures>;
    using Bands = std::array<float, kBands>;

    struct Slot
    {
        Features weights {};
        std::array<Features, kMaxTemplates> templates {};
        /** √(Σ weight × template²) of each template. */
        std::array<double, kMaxTemplates> templateLength {};
        int templateCount = 0;
        Bands fallbackShape {};
        float levelDb = -30.0f, loudDb = -6.0f, velOffsetDb = 6.0f;
        float brightLo = 0.0f, brightHi = 1.0f, brightTolerance = 0.08f;
        float tiltLo = -2.0f, tiltHi = 2.0f;
        float matchThreshold = 0.7f;
        int refireGuardFrames = 5, minFrames = 2;
        float vetoConfidence = 0.8f, levelRange = 20.0f, holdRatio = 0.0f;
        bool reject = false, cutSelf = false;
        int note = 36;
        bool velocityFromHit = true, active = false;
    };

    /** A burst's best slot and the runner-up, by margin over their thresholds. */
    struct Match
    {
        static constexpr double kNoRunnerUp = -1.0e9;

        int best = -1;
        double similarity = 0.0, margin = 0.0, runnerUp = kNoRunnerUp;
    };

    /** Takes a new copy of the bank when its version moved; false when the bank is being
        rewritten or was rewritten during the copy, and no whole copy is at hand. */
    bool refreshBank (const VoiceEngine& engine) noexcept;

    /** The active slots' best and runner-up for the burst's features x. */
    Match matchSlots (const Features& x) const noexcept;

    /** The level a burst must pass to start: the quietest active slot's, less a headroom. */
    float onsetThresholdOfBank() const noexcept;

    static double similarityOf (const Slot& slot, const Features& x) noexcept;
    static void copySlot (const TriggerSlot& from, Slot& to) noexcept;

    // The bank as the detector reads it.
    std::array<Slot, kMaxTriggerSlots> slots {};
    int slotCount = 0;
    std::uint32_t copiedVersion = kNoCopy;
    /** The onset threshold of the copied bank's active slots. */
    float bankOnsetThreshold = 0.1f;

    // The burst.
    bool capturing = false;
    /** -2 while the burst is being decided; -1 when decided, or idle. */
    int captureState = -1;
    float capturePeak = 0.0f;
    int captureFrames = 0;
    Bands firstBands {}, bandSums {};
    float brightnessSum = 0.0f;
    int brightnessFrames = 0;
    float maxConfidence = 0.0f;
    int framesSinceOnset = 0, belowCount = 0;

    // Its summary, made once the identity wait's frames are summed.
    Bands summaryMeans {}, summaryDeltas {};
    float summaryBrightness = 0.0f, summaryPeak = 0.0f;
    bool summaryReady = false;

    // What a fired hit starts.
    std::array<int, kMaxTriggerSlots> slotCooldown {};
    int triggerNote = -1, triggerNoteOff = 0;
};
