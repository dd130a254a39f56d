#pragma once

/** The last stage of both built-in instruments: the output gain glides per sample toward its
    target, so a level change never steps, and a soft clip bends peaks above 0.8 toward (never
    past) 1, so a full chord rounds off instead of clipping hard against the host. */
namespace InstrumentOutputStage
{
/** Output samples up to this magnitude pass the soft clip untouched. */
constexpr float kSoftClipThreshold = 0.8f;
/** Per-sample share of the way the output gain keeps from its old value. */
constexpr float kGainGlideKeep = 0.995f;

/** |x| <= 0.8 passes; above, sign (x) x (0.8 + 0.2 tanh ((|x| - 0.8) x 5)). */
float softClip (float sample) noexcept;

/** Moves `currentGain` toward `targetGain` once per sample, scales both channels by it, then
    soft-clips them. `currentGain` carries over to the next block.
    audio thread: no allocation, no waiting */
void apply (float* left, float* right, int numSamples, float targetGain, float& currentGain) noexcept;
} // namespace InstrumentOutputStage
