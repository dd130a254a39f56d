/*
 * Chooses a smoothing radius from how densely a ribbon is sampled and averages the samples with
 * normalised Gaussian weights, working entirely in buffers the caller supplies.
 */
#include "roll/view/notes/RibbonShaping.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kSmoothingSpanPixels = 10.0;
constexpr double kMaxSmoothingRadius = 6.0;
} // namespace

int smoothingRadiusForSpacing (double spacing) noexcept
{
    // The negated test also sends a NaN spacing to 0.
    if (! (spacing > 0.0) || spacing >= kSmoothingSpanPixels)
        return 0;

    // limited before the conversion: a tiny spacing gives a quotient no int can hold
    return std::max (1, (int) std::min (kSmoothingSpanPixels / spacing, kMaxSmoothingRadius));
}

void smoothGaussian (const float* in, float* out, int count, int radius, float* weights) noexcept
{
    if (radius < 1)
    {
        std::copy (in, in + count, out);
        return;
    }

    const int taps = 2 * radius + 1;
    const double r2 = (double) radius * (double) radius;
    double sum = 0.0;

    for (int m = 0; m < taps; ++m)
    {
        const double j = m - radius;
        weights[m] = (float) std::exp (-0.5 * j * j / r2);
        sum += weights[m];
    }

    for (int i = 0; i < count; ++i)
    {
        double acc = 0.0;

        // Past either end the first or last sample is repeated, so all taps count and dividing by
        // the full weight sum stays right at the borders.
        for (int m = 0; m < taps; ++m)
            acc += weights[m] * in[std::clamp (i + m - radius, 0, count - 1)];

        out[i] = (float) (acc / sum);
    }
}
