#include "roll/view/PitchText.h"


#include <cmath>

#include <vector>

namespace
{
constexpr int kDefaultOctave = 5;
constexpr juce::juce_wchar kCentSign = 0x00A2;

bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

/** Semitones above C of a note letter; -1 for any other character. */
int pitchClassOfLetter (juce::juce_wchar c) noexcept
{
    switch (c)
    {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default:  return -1;
    }
}

/** A sign, digits and an optional fraction; whatever follows the number is ignored, and a text
    without digits reads as 0. */
double readDecimal (const std::vector<juce::juce_wchar>& chars, size_t pos) noexcept
{
    double sign = 1.0;

    if (pos < chars.size() && (chars[pos] == '+' || chars[pos] == '-'))
        sign = chars[pos++] == '-' ? -1.0 : 1.0;

    double value = 0.0;

    for (; pos < chars.size() && isDigit (chars[pos]); ++pos)
        value = value * 10.0 + (chars[pos] - '0');

    if (pos < chars.size() && chars[pos] == '.')
        for (double scale = 0.1; ++pos < chars.size() && isDigit (chars[pos]); scale *= 0.1)
            value += (chars[pos] - '0') * scale;

    return sign * value;
}
} // namespace

double parsePitchText (const juce::String& text)
{
    // Positions count characters: the cent sign is one character but two bytes.
    const auto upper = text.trim().toUpperCase();
    std::vector<juce::juce_wchar> chars;

    for (auto p = upper.getCharPointer(); ! p.isEmpty();)
        chars.push_back (p.getAndAdvance());

    const auto at = [&chars] (size_t i) noexcept -> juce::juce_wchar { return i < chars.size() ? chars[i] : 0; };

    if (chars.empty())
        return -1.0;

    int pitchClass = pitchClassOfLetter (chars[0]);

    if (pitchClass < 0)
        return -1.0;

    size_t pos = 1;
    const auto next = at (2);

    if (at (1) == '#')
    {
        ++pitchClass;
        pos = 2;
    }
    else if (at (1) == 'B' && chars[0] != 'B' && (next == 0 || isDigit (next) || next == ' ' || next == '+' || next == '-'))
    {
        // A "b" is a flat only where an octave, cents or the end follow, and never after the
        // letter B: "Bb4" reads as B in the default octave ("A#4" names that key).
        --pitchClass;
        pos = 2;
    }

    int octave = kDefaultOctave;
    const bool negative = at (pos) == '-' && isDigit (at (pos + 1));

    if (negative || isDigit (at (pos)))
    {
        if (negative)
            ++pos;

        // One digit: "G#10" is G# in octave 1, the rest ignored.
        const int value = at (pos++) - '0';
        octave = negative ? -value : value;
    }

    while (at (pos) == ' ' || at (pos) == '\t')
        ++pos;

    double cents = 0.0;

    if (at (pos) == '+' || at (pos) == '-')
    {
        while (! chars.empty() && chars.back() == kCentSign)
            chars.pop_back();

        cents = readDecimal (chars, pos);
    }

    return pitchClass + 12.0 * octave + cents / 100.0;
}
