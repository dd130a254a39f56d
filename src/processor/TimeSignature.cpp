/*
 * Packs a time signature into one int and back, checks its range and turns it into quarter-note
 * lengths.
 */
#include "processor/TimeSignature.h"

#include <cstdint>

int packTimeSignature (int numerator, int denominator) noexcept
{
    // 6/8 becomes 6 x 65536 + 8 = 393224. The mask keeps a denominator wider than 16 bits out of
    // the numerator's half.
    const auto packed = (static_cast<std::uint32_t> (numerator) << 16)
                      | (static_cast<std::uint32_t> (denominator) & 0xFFFFu);
    return static_cast<int> (packed);
}

TimeSignature unpackTimeSignature (int packed) noexcept
{
    const auto bits = static_cast<std::uint32_t> (packed);
    return { static_cast<int> (bits >> 16), static_cast<int> (bits & 0xFFFFu) };
}

bool isValidTimeSignature (int numerator, int denominator) noexcept
{
    if (numerator < 1 || numerator > 32)
        return false;

    switch (denominator)
    {
        case 1: case 2: case 4: case 8: case 16: case 32:
            return true;
        default:
            return false;
    }
}

double barLengthInQuarters (int numerator, int denominator) noexcept
{
    // The 4.0 makes the division a floating-point one, so 7/8 gives 3.5.
    return numerator * 4.0 / denominator;
}

double beatLengthInQuarters (int denominator) noexcept
{
    return 4.0 / denominator;
}
