/*
 * Scales a stereo block by a gain gliding to its target, then soft-clips every sample; the caller
 * keeps the gain between calls.
 */
#include "instruments/InstrumentOutputStage.h"

#include <cmath>

namespace InstrumentOutputStage
{
float softClip (float sample) noexcept
{
    const float magnitude = std::abs (sample);

    if (magnitude <= kSoftClipThreshold)
        return sample;

    // The slope at the threshold is 0.2 x 5 = 1, so the curve joins without a kink; magnitude 1
    // gives about 0.952.
    const float bent = kSoftClipThreshold + 0.2f * std::tanh ((magnitude - kSoftClipThreshold) * 5.0f);
    return sample < 0.0f ? -bent : bent;
}

// audio thread: no allocation, no waiting
void apply (float* left, float* right, int numSamples, float targetGain, float& currentGain) noexcept
{
    const float glide = 1.0f - kGainGlideKeep;
    float gain = currentGain;

    for (int k = 0; k < numSamples; ++k)
    {
        gain += (targetGain - gain) * glide;
        left[k] *= gain;
        right[k] *= gain;
    }

    currentGain = gain;

    for (int k = 0; k < numSamples; ++k)
    {
        left[k] = softClip (left[k]);
        right[k] = softClip (right[k]);
    }
}
} // namespace InstrumentOutputStage
