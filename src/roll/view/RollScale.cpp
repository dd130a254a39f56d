/*
 * Answers scale and pitch-name questions from constant tables, keeping no state between calls.
 * Membership turns a pitch into semitones above the root and tests that bit of the row's mask;
 * snapping repeats that test outwards from the pitch. Labels take a mask directly instead of a
 * row, so they also work for scales outside the table.
 */
#include "roll/view/RollScale.h"

#include <array>
#include <cmath>

namespace
{
struct ScaleRow
{
    const char* shortLabel;
    const char* name;
    int mask; // bit k: pitch class k above the root is in the scale
};

// The row's position is the mode number callers pass, so reordering rows changes what an existing
// number means. 0xAB5 has bits 0, 2, 4, 5, 7, 9 and 11 set: the major scale's semitones above its
// root.
constexpr std::array<ScaleRow, RollScale::kNumScaleModes> kScaleTable { {
    { "Maj", "Major (Ionian)", 0xAB5 },
    { "Min", "Natural Minor",  0x5AD },
    { "Dor", "Dorian",         0x6AD },
    { "Phr", "Phrygian",       0x5AB },
    { "Lyd", "Lydian",         0xAD5 },
    { "Mix", "Mixolydian",     0x6B5 },
    { "Loc", "Locrian",        0x56B },
    { "HMi", "Harmonic Minor", 0x9AD },
    { "MMi", "Melodic Minor",  0xAAD },
    { "PMj", "Pentatonic Maj", 0x295 },
    { "PMn", "Pentatonic Min", 0x4A9 },
    { "Blu", "Blues",          0x4E9 },
} };

constexpr std::array<const char*, 12> kPitchClassNames { "C", "C#", "D", "D#", "E", "F",
                                                         "F#", "G", "G#", "A", "A#", "B" };

constexpr juce::juce_wchar kFlatSign = 0x266D;
constexpr juce::juce_wchar kSharpSign = 0x266F;
constexpr juce::juce_wchar kMiddleDot = 0x00B7;

using RollScale::positiveModulo;

/** How strongly a scale degree pulls a pitch that lies midway between two scale notes. */
int degreeStrength (int degree) noexcept
{
    switch (degree)
    {
        case 0:  return 7;  // root
        case 7:  return 6;  // fifth
        case 3:
        case 4:  return 5;  // thirds
        default: return 3;
    }
}
} // namespace

juce::String RollScale::getScaleName (int mode)
{
    return juce::isPositiveAndBelow (mode, kNumScaleModes) ? juce::String (kScaleTable[(size_t) mode].name)
                                                           : juce::String();
}

juce::String RollScale::getScaleShortLabel (int mode)
{
    return juce::isPositiveAndBelow (mode, kNumScaleModes) ? juce::String (kScaleTable[(size_t) mode].shortLabel)
                                                           : juce::String();
}

juce::String RollScale::getPitchClassName (int pitchClass)
{
    return juce::isPositiveAndBelow (pitchClass, 12) ? juce::String (kPitchClassNames[(size_t) pitchClass])
                                                     : juce::String();
}

int RollScale::getScaleMask (int mode) noexcept
{
    // Unlike the name lookups, which return empty text, a bad mode is clamped: -1 reads the first
    // row and 40 the last.
    return kScaleTable[(size_t) juce::jlimit (0, kNumScaleModes - 1, mode)].mask;
}

bool RollScale::isPitchInScale (int pitch, int root, int mode) noexcept
{
    // The outer modulo wraps pitches below the root's class: pitch 61 with root 2 gives 1 - 2 =
    // -1, hence degree 11, which is in the major mask.
    const int degree = positiveModulo (positiveModulo (pitch, 12) - root, 12);
    return (getScaleMask (mode) >> degree & 1) != 0;
}

int RollScale::snapPitchToScale (int pitch, int root, int mode) noexcept
{
    if (isPitchInScale (pitch, root, mode))
        return pitch;

    int down = -1;
    for (int p = pitch - 1; p >= 0; --p)
        if (isPitchInScale (p, root, mode)) { down = p; break; }

    int up = -1;
    for (int p = pitch + 1; p <= 127; ++p)
        if (isPitchInScale (p, root, mode)) { up = p; break; }

    if (down < 0 && up < 0)
        return pitch;
    if (down < 0)
        return up;
    if (up < 0)
        return down;

    const int downDistance = pitch - down;
    const int upDistance = up - pitch;

    // Strength matters only at equal distance. In C major, 66 lies between 65 (degree 5, strength
    // 3) and 67 (degree 7, strength 6), so it goes up to 67.
    if (downDistance != upDistance)
        return downDistance < upDistance ? down : up;

    const int downStrength = degreeStrength (positiveModulo (positiveModulo (down, 12) - root, 12));
    const int upStrength = degreeStrength (positiveModulo (positiveModulo (up, 12) - root, 12));
    // The strict comparison leaves full ties to the lower pitch: in C major, 70 lies between
    // degrees 9 and 11, both of strength 3, and becomes 69.
    return upStrength > downStrength ? up : down;
}

juce::String RollScale::getMidiNoteName (int note)
{
    return juce::String (kPitchClassNames[(size_t) positiveModulo (note, 12)]) + juce::String (note / 12);
}

bool RollScale::isBlackKey (int pitch) noexcept
{
    constexpr int blackClasses = (1 << 1) | (1 << 3) | (1 << 6) | (1 << 8) | (1 << 10);
    return (blackClasses >> positiveModulo (pitch, 12) & 1) != 0;
}

juce::String RollScale::getPitchLabel (int note, const juce::String& customLabel, bool nameByDegree, int root,
                                       int scaleMask)
{
    if (customLabel.isNotEmpty())
        return customLabel;

    if (! nameByDegree)
        return getMidiNoteName (note);

    return getScaleDegreeLabel (note, root, scaleMask) + juce::String::charToString (kMiddleDot) + getMidiNoteName (note);
}

juce::String RollScale::getScaleDegreeLabel (int note, int root, int scaleMask)
{
    // Degrees count the scale's classes upwards from the root: the k-th set bit is degree k.
    std::array<int, 12> degreeOf {};
    // Degrees start at 1, so a 0 left in the array marks a class outside the scale; the tests
    // below rely on that.
    for (int pitchClass = 0, degree = 0; pitchClass < 12; ++pitchClass)
        if ((scaleMask >> pitchClass & 1) != 0)
            degreeOf[(size_t) pitchClass] = ++degree;

    // Wrapping lets a neighbour lookup cross the octave: in a major scale without class 10's upper
    // neighbour it would reach step 12, the root.
    const auto degreeAt = [&degreeOf] (int steps) { return degreeOf[(size_t) positiveModulo (steps, 12)]; };
    const int i = positiveModulo (positiveModulo (note, 12) - root, 12);

    if (degreeAt (i) > 0)
        return juce::String (degreeAt (i));

    // The nearer class above is tried first. In the major pentatonic, class 5 finds nothing at 6
    // but degree 4 at 7, giving a flat 4.
    if (const int upper = degreeAt (i + 1) > 0 ? degreeAt (i + 1) : degreeAt (i + 2); upper > 0)
        return juce::String::charToString (kFlatSign) + juce::String (upper);

    // Reached only when both classes above are absent, which takes a gap of four semitones or
    // more. With bits 0, 4 and 7 set, class 8 becomes a sharp 3.
    if (const int lower = degreeAt (i - 1) > 0 ? degreeAt (i - 1) : degreeAt (i - 2); lower > 0)
        return juce::String::charToString (kSharpSign) + juce::String (lower);

    return juce::String (i + 1);
}

double RollScale::snapPitchToDivision (double pitch, int divisions) noexcept
{
    if (divisions < 2 || divisions == 12)
        return std::round (pitch);

    const double step = 12.0 / divisions;
    // With 5 divisions the step is 2.4: pitch 63 is 1.25 steps above 60, rounds to 1 and gives
    // 62.4. Clamping can end off the steps, as 127.2 becomes 127.
    return juce::jlimit (0.0, 127.0, std::round ((pitch - 60.0) / step) * step + 60.0);
}
