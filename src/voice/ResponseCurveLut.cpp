#include "voice/ResponseCurveLut.h"

#include <juce_core/juce_core.h>

ResponseCurveLut::ResponseCurveLut()
{
    const float identity[] = { 0.0f, 1.0f };

    // Two publications fill both halves, leaving the second one active.
    publish (identity, 2);
    publish (identity, 2);
}

bool ResponseCurveLut::publish (const float* values, int count)
{
    if (values == nullptr || count < 2)
        return false;

    Table next {};

    for (int i = 0; i < kPoints; ++i)
    {
        const double e = (double) i / (kPoints - 1) * (count - 1);
        const int k = juce::jmin ((int) e, count - 2);
        const double v = values[k] + (values[k + 1] - values[k]) * (e - k);
        next[(size_t) i] = (float) juce::jlimit (0.0, 1.0, v);
    }

    if (! tables.tryPublish (next))
        return false;

    published = next;
    return true;
}

// analysis thread: no allocation, no waiting
float ResponseCurveLut::lookup (float x) noexcept
{
    const auto* table = tables.acquire();

    if (table == nullptr)
        return x;

    // Written so that a NaN input reads the curve's start.
    const float scaled = (x > 0.0f ? juce::jmin (x, 1.0f) : 0.0f) * (kPoints - 1);
    const int k = juce::jmin ((int) scaled, kPoints - 2);
    const auto& t = *table;
    const float result = t[(size_t) k] + (t[(size_t) k + 1] - t[(size_t) k]) * (scaled - (float) k);
    tables.release();
    return result;
}
