#include "transforms/lfo_groove_tuning/Tuning.h"

#include <cmath>

namespace
{
constexpr double kReferenceHz = 440.0;
constexpr double kReferenceTolerance = 0.01;
constexpr double kMinSoundingLength = 1e-4;
constexpr double kCentsPerOctave = 1200.0;
constexpr double kCentsPerSemitone = 100.0;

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
    // How far the key lies from the semitone its degree is measured from: a key of a scale with
    // other than twelve degrees sounds its degree, not the degree's offset laid on the key.
    double keyToDegreeCents = 0.0;

    if (rootDependent)
    {
        degree = positiveModulo ((int) (((long long) note - root) % n), n);
    }
    else
    {
        const int pc = positiveModulo (note, 12);
        degree = pc;

        if (n != 12)
        {
            const auto nearest = std::lround ((double) pc * kCentsPerSemitone / (kCentsPerOctave / (double) n));
            degree = positiveModulo ((int) nearest, n);
            const double octaves = std::floor ((double) nearest / (double) n);

            if ((size_t) degree < centOffsets.size())
                keyToDegreeCents = degreeCents (degree) - centOffsets[(size_t) degree] + octaves * kCentsPerOctave
                                   - pc * kCentsPerSemitone;
        }
    }

    // A degree past the table tunes nothing, not even by the reference pitch.
    if ((size_t) degree >= centOffsets.size())
        return 0.0;

    double cents = centOffsets[(size_t) degree] + keyToDegreeCents;

    if (std::abs (refHz - kReferenceHz) > kReferenceTolerance && refHz > 0.0)
        cents += 1200.0 * std::log2 (refHz / kReferenceHz);

    return cents;
}

double Tuning::degreeCents (int degree) const noexcept
{
    if (numIntervals < 1)
        return 0.0;

    const double equalStep = (double) degree * kCentsPerOctave / (double) numIntervals;
    const double semitone = std::round (equalStep / kCentsPerSemitone) * kCentsPerSemitone;
    const double offset = degree >= 0 && (size_t) degree < centOffsets.size() ? centOffsets[(size_t) degree] : 0.0;
    return semitone + offset;
}

double Tuning::nearestScalePitch (double semitones) const noexcept
{
    if (numIntervals < 1 || centOffsets.empty() || ! std::isfinite (semitones))
        return semitones;

    const double cents = semitones * kCentsPerSemitone;
    const double octave = std::floor (cents / kCentsPerOctave);
    double best = cents;
    double bestDistance = -1.0;

    // Degrees may lie a little outside their octave, so the octaves on each side are looked at too.
    for (int degree = 0; degree < numIntervals; ++degree)
    {
        for (double o = octave - 1.0; o <= octave + 1.0; o += 1.0)
        {
            const double candidate = o * kCentsPerOctave + degreeCents (degree);
            const double distance = std::abs (candidate - cents);

            if (bestDistance < 0.0 || distance < bestDistance)
            {
                best = candidate;
                bestDistance = distance;
            }
        }
    }

    return best / kCentsPerSemitone;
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
