#include "transforms/lfo_groove_tuning/Tuning.h"

#include <cmath>

namespace
{
constexpr double kReferenceHz = 440.0;
constexpr double kReferenceTolerance = 0.01;
constexpr double kMinSoundingLength = 1e-4;

/** a mod n, never negative (n > 0). */
int positiveModulo (int a, int n) noexcept
{
    const int m = a % n;
    return m < 0 ? m + n : m;
}
} // namespace

double Tuning::centsOffsetForNote (int note, int root, double refHz) const noexcept
{
    if (centOffsets.empty())
        return 0.0;

    // A tuning read from a damaged file may carry no usable degree count: it then tunes nothing.
    if (numIntervals < 1)
        return 0.0;

    const int n = numIntervals;
    int degree = 0;

    if (rootDependent)
    {
        degree = positiveModulo ((int) (((long long) note - root) % n), n);
    }
    else
    {
        degree = positiveModulo (note, 12);

        if (n != 12)
            degree = positiveModulo ((int) std::lround ((double) degree * 100.0 / (1200.0 / (double) n)), n);
    }

    // A degree past the table tunes nothing, not even by the reference pitch.
    if ((size_t) degree >= centOffsets.size())
        return 0.0;

    double cents = centOffsets[(size_t) degree];

    if (std::abs (refHz - kReferenceHz) > kReferenceTolerance && refHz > 0.0)
        cents += 1200.0 * std::log2 (refHz / kReferenceHz);

    return cents;
}

int lowestPitchClassAt (const std::vector<Note>& notes, double beat, int id) noexcept
{
    const Note* lowest = nullptr;
    double lowestPitch = 0.0;

    for (const auto& n : notes)
    {
        const double start = n.startBeat;
        const double end = n.startBeat + n.lengthBeats;
        const bool sounds = start <= beat && (n.id == id ? beat <= end : beat < end);

        if (! sounds)
            continue;

        const double pitch = n.noteNumber + (n.lengthBeats < kMinSoundingLength ? 0.0 : n.pitchOffsetAt (beat));

        if (lowest == nullptr || pitch < lowestPitch)
        {
            lowest = &n;
            lowestPitch = pitch;
        }
    }

    if (lowest == nullptr)
        return 0;

    return positiveModulo ((int) std::lround (lowestPitch), 12);
}
