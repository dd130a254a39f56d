#pragma once

#include "voice/RelaxedAtomic.h"

#include <array>

/** One percussive voice sound the engine listens for: the taught feature vectors of a pad, the
    weights and threshold of its similarity, the windows a burst's level, brightness and spectral
    tilt must fall in, and the note it fires on channel 16.

    The engine holds eight; the trigger bank (built from the pads on the message thread) rewrites
    them while frames run, only through VoiceEngine::rewriteTriggerBank. Every field is a relaxed
    atomic: the bank's version counter, not the fields, tells the detector whether what it read
    belongs together. A new engine's slots carry the defaults below; an entry the bank rebuild
    writes starts from makeFresh(). */
struct TriggerSlot
{
    /** 16 band means, 16 band deltas and a quarter of the brightness. */
    static constexpr int kFeatures = 33;
    static constexpr int kMaxTemplates = 12;
    static constexpr int kShapeBands = 16;

    using Features = std::array<RelaxedAtomic<float>, kFeatures>;

    Features weights {};
    std::array<Features, kMaxTemplates> templates {};
    RelaxedAtomic<int> templateCount { 0 };
    /** The pad's mean band shape, compared when it has no templates. */
    std::array<RelaxedAtomic<float>, kShapeBands> fallbackShape {};

    RelaxedAtomic<float> levelDb { -30.0f }, loudDb { -6.0f }, velOffsetDb { 6.0f };
    RelaxedAtomic<float> brightLo { 0.0f }, brightHi { 1.0f }, brightTolerance { 0.08f };
    RelaxedAtomic<float> tiltLo { -2.0f }, tiltHi { 2.0f };
    RelaxedAtomic<float> matchThreshold { 0.7f };
    /** After firing, the slot stays blocked this many frames (at least 1). */
    RelaxedAtomic<int> refireGuardFrames { 5 };
    /** Frames after the onset before a clear hit may fire early. */
    RelaxedAtomic<int> minFrames { 2 };
    /** A burst whose pitch confidence reaches this is sung voice, not a hit. */
    RelaxedAtomic<float> vetoConfidence { 0.8f };
    /** dB under `levelDb` below which a burst is ignored. */
    RelaxedAtomic<float> levelRange { 20.0f };
    /** Above 0: the level at the decision must still reach this share of the burst's peak. */
    RelaxedAtomic<float> holdRatio { 0.0f };
    /** A sound that must never fire. */
    RelaxedAtomic<bool> reject { false };
    RelaxedAtomic<bool> cutSelf { false };
    RelaxedAtomic<int> note { 36 };
    RelaxedAtomic<bool> velocityFromHit { true };
    RelaxedAtomic<bool> active { false };

    /** The values of an entry before the bank rebuild fills it: a new engine's, with unit weights. */
    void makeFresh() noexcept;

    /** Takes every field of other, as the rebuild copies its finished entries into the engine. */
    void copyFrom (const TriggerSlot& other) noexcept;
};
