#pragma once

#include "voice/TriggerSlot.h"
#include "voice/panel/TriggerPad.h"

#include <array>
#include <vector>

class VoiceEngine;

/** The voice engine's trigger bank built from the panel's pads: each pad's taught takes become
    one entry's templates, with weights and a similarity threshold learned from them, the ranges
    of level, brightness and tilt the takes span, and the detection settings of the pad's type.
    GUI-free; the rebuild runs on the message thread. */
namespace triggerbank
{
static constexpr int kMaxEntries = 8;
static constexpr int kDims = TriggerSlot::kFeatures;

/** The detection settings a type gives its entry (any value outside 1..5 reads as Auto). */
struct TypeSettings
{
    float maxConfidence, brightTolerance, thresholdMargin, quietMarginDb;
    int confirmFrames;
    float minLevelRatio;
    bool isReject;
};

TypeSettings settingsForType (int effectiveType) noexcept;

/** Low bands against high bands of a row's 16-band shape. */
float tiltOf (const float* row) noexcept;

/** Σ w·a·b / max(√(Σ w·b²) × √(Σ w·a²), 1e-9) over the 33 dimensions, in double precision. */
double weightedCosine (const float* a, const float* b, const float* w) noexcept;

/** guardMs in analysis frames of periodMs: at least 1, halves rounded away from zero. */
int guardFramesFor (float guardMs, double periodMs) noexcept;

/** The entries of the first 8 pads, built into entries[0 .. result); the rest are left as they
    were. The scratch rows live in per-thread storage, so a rebuild takes no memory. */
int buildEntries (const std::vector<TriggerPad>& pads, double periodMs,
                  std::array<TriggerSlot, kMaxEntries>& entries) noexcept;

/** Copies the built entries into the engine between the two increments of its `bankVersion`,
    then stores `triggersActive`: the switch is on and a built entry is active. */
void publish (VoiceEngine& engine, const std::array<TriggerSlot, kMaxEntries>& entries, int count,
              bool switchOn) noexcept;

/** buildEntries then publish. */
void rebuild (VoiceEngine& engine, const std::vector<TriggerPad>& pads, double periodMs, bool switchOn) noexcept;
} // namespace triggerbank
