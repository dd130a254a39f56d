#include "transforms/lfo_groove_tuning/TuningLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

// Every key 0..127 of every built-in tuning, under every root, against the pitch the tuning is
// meant to sound: its just ratios, its tempered fifths or its equal steps, computed here from
// those definitions rather than read from the table.

namespace
{
double centsOf (double ratio) { return 1200.0 * std::log2 (ratio); }

int positiveModulo (int a, int n) { return ((a % n) + n) % n; }

const double kPureFifth = centsOf (1.5);
const double kSyntonicComma = centsOf (81.0 / 80.0);
const double kPythagoreanComma = centsOf (531441.0 / 524288.0);
const double kQuarterCommaFifth = kPureFifth - kSyntonicComma / 4.0;

/** A pitch class reached by a chain of fifths (tempered and pure) from the root, folded into
    the octave above it. */
double byFifths (int tempered, double temperedFifth, int pure)
{
    const double c = tempered * temperedFifth + pure * kPureFifth;
    return c - 1200.0 * std::floor (c / 1200.0);
}

/** Cents above the root of each of the twelve degrees of a root-dependent tuning. */
using Degrees = std::function<double (int degree)>;

Degrees ratios (std::vector<double> r)
{
    return [r] (int k) { return centsOf (r[(size_t) k]); };
}

std::vector<double> fiveLimit() { return { 1, 16. / 15, 9. / 8, 6. / 5, 5. / 4, 4. / 3, 45. / 32, 3. / 2, 8. / 5, 5. / 3, 9. / 5, 15. / 8 }; }

std::vector<double> withRatio (std::vector<double> r, std::map<int, double> changes)
{
    for (const auto& [degree, ratio] : changes)
        r[(size_t) degree] = ratio;

    return r;
}

/** Twelve degrees as chains of fifths: {tempered fifths, pure fifths} per degree. */
Degrees fifths (double temperedFifth, std::vector<std::pair<int, int>> chain)
{
    return [temperedFifth, chain] (int k) { return byFifths (chain[(size_t) k].first, temperedFifth, chain[(size_t) k].second); };
}

// Flats by pure fifths down (D-flat, E-flat, F, A-flat, B-flat), as all three tables have them.
const std::vector<std::pair<int, int>> kPythagoreanChain { { 0, 0 }, { 0, -5 }, { 0, 2 }, { 0, -3 }, { 0, 4 }, { 0, -1 },
                                                           { 0, 6 }, { 0, 1 }, { 0, -4 }, { 0, 3 }, { 0, -2 }, { 0, 5 } };
const std::vector<std::pair<int, int>> kMeantoneChain { { 0, 0 }, { -5, 0 }, { 2, 0 }, { -3, 0 }, { 4, 0 }, { -1, 0 },
                                                        { -6, 0 }, { 1, 0 }, { -4, 0 }, { 3, 0 }, { -2, 0 }, { 5, 0 } };
// C-G-D-A tempered by a quarter Pythagorean comma, the rest pure.
const std::vector<std::pair<int, int>> kWerckmeisterChain { { 0, 0 }, { 0, -5 }, { 2, 0 }, { 0, -3 }, { 3, 1 }, { 0, -1 },
                                                            { 4, 2 }, { 1, 0 }, { 0, -4 }, { 3, 0 }, { 0, -2 }, { 3, 2 } };
// C-G-D-A-E tempered by a quarter syntonic comma, E-B-F-sharp pure.
const std::vector<std::pair<int, int>> kKirnbergerChain { { 0, 0 }, { 0, -5 }, { 2, 0 }, { 0, -3 }, { 4, 0 }, { 0, -1 },
                                                          { 4, 2 }, { 1, 0 }, { 0, -4 }, { 3, 0 }, { 0, -2 }, { 4, 1 } };

std::map<juce::String, Degrees> rootDependentDefinitions()
{
    const auto rast = [] (int k)
    {
        // Plain keys, the just second, fourth, fifth and sixth, the neutral third and seventh.
        const std::map<int, double> degrees { { 2, centsOf (9. / 8) }, { 3, 350.0 }, { 5, centsOf (4. / 3) },
                                              { 7, centsOf (1.5) }, { 9, centsOf (27. / 16) }, { 10, 1050.0 } };
        const auto found = degrees.find (k);
        return found != degrees.end() ? found->second : 100.0 * k;
    };

    return {
        { "5-Limit Major", ratios (fiveLimit()) },
        { "5-Limit Minor", ratios (fiveLimit()) },
        { "7-Limit", ratios (withRatio (fiveLimit(), { { 6, 7. / 5 }, { 10, 7. / 4 } })) },
        { "11-Limit", ratios (withRatio (fiveLimit(), { { 6, 11. / 8 }, { 10, 7. / 4 } })) },
        { "13-Limit", ratios (withRatio (fiveLimit(), { { 6, 11. / 8 }, { 8, 13. / 8 }, { 10, 7. / 4 } })) },
        { "Pythagorean", fifths (kPureFifth, kPythagoreanChain) },
        { "Meantone (1/4 comma)", fifths (kQuarterCommaFifth, kMeantoneChain) },
        { "Werckmeister III", fifths (kPureFifth - kPythagoreanComma / 4.0, kWerckmeisterChain) },
        { "Kirnberger III", fifths (kQuarterCommaFifth, kKirnbergerChain) },
        { "Maqam Rast", rast },
        { "Harmonic Series", [] (int k) { return centsOf (k + 1.0); } },
        { "Carlos Harmonic", ratios ({ 1, 17. / 16, 9. / 8, 19. / 16, 5. / 4, 21. / 16, 11. / 8, 3. / 2, 13. / 8, 27. / 16, 7. / 4, 15. / 8 }) },
    };
}

/** The scales looked up by pitch class: each key sounds the step nearest to it. */
std::map<juce::String, Degrees> pitchClassDefinitions()
{
    const auto equal = [] (int n) { return [n] (int k) { return k * 1200.0 / n; }; };
    const std::vector<double> shruti { 1, 256. / 243, 16. / 15, 10. / 9, 9. / 8, 32. / 27, 6. / 5, 5. / 4, 81. / 64, 4. / 3, 27. / 20,
                                       45. / 32, 729. / 512, 3. / 2, 128. / 81, 8. / 5, 5. / 3, 27. / 16, 16. / 9, 9. / 5, 15. / 8, 243. / 128 };
    return {
        { "12-EDO", equal (12) }, { "17-EDO", equal (17) }, { "19-EDO", equal (19) }, { "22-EDO", equal (22) },
        { "24-EDO", equal (24) }, { "31-EDO", equal (31) }, { "53-EDO", equal (53) }, { "7-EDO", equal (7) },
        { "Slendro (Gamelan)", equal (5) },
        { "22 Shruti (Indian)", ratios (shruti) },
    };
}

double sounding (const Tuning& tuning, int key, int root)
{
    return key * 100.0 + tuning.centsOffsetForNote (key, root, 440.0);
}
} // namespace

TEST (TuningIntendedPitches, EveryKeyOfEveryPresetIsWithinACentOfItsDefinition)
{
    const auto rootDependent = rootDependentDefinitions();
    const auto byPitchClass = pitchClassDefinitions();
    int checked = 0;

    for (const auto& tuning : buildPresetTunings())
    {
        SCOPED_TRACE (tuning.name);

        if (const auto found = rootDependent.find (tuning.name); found != rootDependent.end())
        {
            ASSERT_TRUE (tuning.rootDependent);

            for (int root = 0; root < 12; ++root)
                for (int key = 0; key < 128; ++key)
                {
                    const int degree = positiveModulo (key - root, 12);
                    const double intended = (key - degree) * 100.0 + found->second (degree);
                    ASSERT_NEAR (sounding (tuning, key, root), intended, 1.0) << "root " << root << ", key " << key;
                }

            ++checked;
        }
        else if (const auto scale = byPitchClass.find (tuning.name); scale != byPitchClass.end())
        {
            ASSERT_FALSE (tuning.rootDependent);
            const int n = tuning.numIntervals;
            const double step = 1200.0 / n;

            for (int key = 0; key < 128; ++key)
            {
                const int pc = key % 12;
                const auto nearest = std::lround (pc * 100.0 / step);
                const double intended = (key - pc) * 100.0 + 1200.0 * std::floor ((double) nearest / n)
                                        + scale->second (positiveModulo ((int) nearest, n));
                ASSERT_NEAR (sounding (tuning, key, 0), intended, 1.0) << "key " << key;
            }

            ++checked;
        }
    }

    EXPECT_EQ (checked, 22) << "every preset but Pelog, whose own scale has no generator to check against";
}

TEST (TuningIntendedPitches, EveryKeyOfAShortScaleSoundsADegreeOfItInRisingOrder)
{
    // Pelog has no definition to compute; the rule all short scales share is checked instead:
    // each key sounds the degree the grid shows on it, and going up the keys never goes down.
    for (const auto& tuning : buildPresetTunings())
    {
        if (tuning.rootDependent || tuning.numIntervals >= 12)
            continue;

        SCOPED_TRACE (tuning.name);
        std::vector<double> degrees;

        for (int d = 0; d < tuning.numIntervals; ++d)
            degrees.push_back (tuning.degreeCents (d));

        double previous = -1e9;

        for (int key = 0; key < 128; ++key)
        {
            const double c = sounding (tuning, key, 0);
            const double inOctave = c - 1200.0 * std::floor ((c + 0.5) / 1200.0);
            const bool onADegree = std::any_of (degrees.begin(), degrees.end(),
                                                [inOctave] (double d) { return std::abs (d - inOctave) < 1e-6; });
            EXPECT_TRUE (onADegree) << "key " << key << " sounds " << c;
            EXPECT_GE (c, previous) << "key " << key;
            previous = c;
        }
    }
}
