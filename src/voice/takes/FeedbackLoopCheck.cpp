#include "voice/takes/FeedbackLoopCheck.h"

#include <algorithm>
#include <cmath>

std::optional<double> FeedbackLoopCheck::score (const History& in, const History& out) noexcept
{
    double inEnergy = 0.0, outEnergy = 0.0;

    for (int k = 0; k < kWindow; ++k)
    {
        inEnergy += (double) in[(size_t) k] * in[(size_t) k];
        outEnergy += (double) out[(size_t) k] * out[(size_t) k];
    }

    if (inEnergy <= kMinEnergy || outEnergy <= kMinEnergy)
        return std::nullopt;

    // Every second entry: half the products for the same answer on audio this smooth, and
    // the input's energy halved to match.
    double best = 0.0;

    for (int lag = 0; lag <= kMaxLag; lag += kLagStep)
    {
        double cross = 0.0, lagEnergy = 0.0;

        for (int j = 0; j < kWindow; j += 2)
        {
            const double o = out[(size_t) (lag + j)];
            cross += (double) in[(size_t) j] * o;
            lagEnergy += o * o;
        }

        if (lagEnergy > 1.0e-9)
            best = std::max (best, std::abs (cross) / std::sqrt (inEnergy * 0.5 * lagEnergy));
    }

    return best;
}
