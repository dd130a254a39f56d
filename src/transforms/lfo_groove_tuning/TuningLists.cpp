/*
 * Builds the fixed list of built-in scales, storing each as cents away from twelve-tone semitones
 * instead of as absolute pitches. Some scales are typed in as offsets, others are worked out from
 * frequency ratios or from equal steps of the octave. Typed-in and ratio scales end in literal,
 * which takes the degree count from the number of offsets, so adding or dropping a value changes
 * the scale's size; equal divisions fill a Tuning themselves.
 */
#include "transforms/lfo_groove_tuning/TuningLists.h"

#include <array>
#include <cmath>

namespace
{
constexpr double kCentsPerOctave = 1200.0;
constexpr double kSemitoneCents = 100.0;

/** The deviation of a pitch in cents from its nearest semitone (halves away from zero). */
double deviationFromSemitone (double cents) noexcept
{
    // 350 cents rounds up to 400 and gives -50, so results run from -50 to 50.
    return cents - std::round (cents / kSemitoneCents) * kSemitoneCents;
}

double ratioCents (double ratio) noexcept
{
    return kCentsPerOctave * std::log2 (ratio);
}

Tuning literal (const char* name, const char* category, bool rootDependent, std::vector<double> offsets)
{
    Tuning t;
    t.name = name;
    t.category = category;
    t.rootDependent = rootDependent;
    // Read before the move below, which takes the values out of the vector.
    t.numIntervals = (int) offsets.size();
    t.centOffsets = std::move (offsets);
    return t;
}

/** The twelve keys above the root on harmonics 1..12, not folded into one octave. */
Tuning harmonicSeries()
{
    std::vector<double> offsets;

    // Key i carries harmonic i + 1, less the key's own semitones: key 1 gets 1200 - 100 = 1100
    // cents, so it sounds a full octave above the root.
    for (int i = 0; i < 12; ++i)
        offsets.push_back (ratioCents (i + 1.0) - kSemitoneCents * i);

    return literal ("Harmonic Series", "Special", true, std::move (offsets));
}

Tuning carlosHarmonic()
{
    // Listed in key order, one ratio for each semitone above the root, since the loop subtracts
    // 100 cents per index: 11/8 at index 6 gives 551.3 - 600 = -48.7.
    static constexpr std::array<std::array<double, 2>, 12> ratios { { { 1, 1 }, { 17, 16 }, { 9, 8 }, { 19, 16 },
                                                                      { 5, 4 }, { 21, 16 }, { 11, 8 }, { 3, 2 },
                                                                      { 13, 8 }, { 27, 16 }, { 7, 4 }, { 15, 8 } } };
    std::vector<double> offsets;

    for (size_t i = 0; i < ratios.size(); ++i)
        offsets.push_back (ratioCents (ratios[i][0] / ratios[i][1]) - kSemitoneCents * (double) i);

    return literal ("Carlos Harmonic", "Special", true, std::move (offsets));
}

Tuning shruti()
{
    static constexpr std::array<std::array<double, 2>, 22> ratios {
        { { 1, 1 },    { 256, 243 }, { 16, 15 }, { 10, 9 },   { 9, 8 },  { 32, 27 },  { 6, 5 },  { 5, 4 },
          { 81, 64 },  { 4, 3 },     { 27, 20 }, { 45, 32 },  { 729, 512 }, { 3, 2 }, { 128, 81 }, { 8, 5 },
          { 5, 3 },    { 27, 16 },   { 16, 9 },  { 9, 5 },    { 15, 8 }, { 243, 128 } }
    };
    std::vector<double> offsets;

    // With 22 degrees the index is no semitone count, so each offset is taken from the nearest
    // semitone: 256/243 is 90.2 cents and gives -9.8.
    for (const auto& r : ratios)
        offsets.push_back (deviationFromSemitone (ratioCents (r[0] / r[1])));

    return literal ("22 Shruti (Indian)", "World", false, std::move (offsets));
}
} // namespace

Tuning buildEdoTuning (int n)
{
    Tuning t;
    t.name = juce::String (n) + "-EDO";
    t.category = "EDO";
    t.rootDependent = false;
    t.numIntervals = n;

    const double step = kCentsPerOctave / (double) n;

    // Tuning::degreeCents rounds the same step to a semitone and adds the offset back: degree 1 of
    // 19-EDO is stored as 63.16 - 100 = -36.84 and read as 63.16.
    for (int i = 0; i < n; ++i)
        t.centOffsets.push_back (deviationFromSemitone (step * i));

    return t;
}

std::vector<Tuning> buildPresetTunings()
{
    // Inserting an entry, even at the end, shifts the remembered positions of the custom tunings.
    // In the twelve-value rows the index is the semitone above the root: -31.2 at index 10 of
    // 7-Limit is 7/4, 968.8 cents against 1000.
    return {
        literal ("5-Limit Major", "Just Intonation", true, { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -10.3, 2.0, 13.7, -15.6, 18.2, -11.7 }),
        // The minor seventh is 9/5 (1017.6 cents).
        literal ("5-Limit Minor", "Just Intonation", true, { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -10.3, 2.0, 13.7, -15.6, 17.6, -11.7 }),
        literal ("7-Limit", "Just Intonation", true, { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -17.5, 2.0, 13.7, -15.6, -31.2, -11.7 }),
        literal ("11-Limit", "Just Intonation", true, { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -48.7, 2.0, 13.7, -15.6, -31.2, -11.7 }),
        literal ("13-Limit", "Just Intonation", true, { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -48.7, 2.0, 40.5, -15.6, -31.2, -11.7 }),
        buildEdoTuning (12),
        buildEdoTuning (17),
        buildEdoTuning (19),
        buildEdoTuning (22),
        buildEdoTuning (24),
        buildEdoTuning (31),
        buildEdoTuning (53),
        literal ("Pythagorean", "Historical", true, { 0, -9.8, 3.9, -5.9, 7.8, -2.0, 11.7, 2.0, -7.8, 5.9, -3.9, 9.8 }),
        // Every degree a whole number of quarter-comma fifths (696.578 cents) from C, G-flat to B.
        literal ("Meantone (1/4 comma)", "Historical", true, { 0, 17.1, -6.8, 10.3, -13.7, 3.4, 20.5, -3.4, 13.7, -10.3, 6.8, -17.1 }),
        literal ("Werckmeister III", "Historical", true, { 0, -10.1, -7.8, -5.9, -9.8, -2.0, -11.7, -3.9, -7.8, -11.7, -3.9, -7.8 }),
        // A lies a quarter-comma fifth above D (889.7 cents), not at a pure 5/3.
        literal ("Kirnberger III", "Historical", true, { 0, -10.1, -6.8, -5.9, -13.7, -2.0, -10.1, -3.4, -7.8, -10.3, -3.9, -11.7 }),
        literal ("Slendro (Gamelan)", "World", false, { 0, 40, -20, 20, -40 }),
        literal ("Pelog (Gamelan)", "World", false, { 0, -30, 14.3, -14.3, 42.9, -42.9, 28.6 }),
        // The E-flat and B-flat keys carry the neutral third (349) and seventh (1050).
        literal ("Maqam Rast", "World", true, { 0, 0, 4, 49, 0, -2, 0, 2, 0, 6, 50, 0 }),
        buildEdoTuning (7),
        harmonicSeries(),
        carlosHarmonic(),
        shruti(),
    };
}
