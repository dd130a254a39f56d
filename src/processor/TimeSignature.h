#pragma once

/** A time signature as the document and the audio block keep it: numerator over denominator.

    The packed form (one int, numerator in the high 16 bits, denominator in the low 16 bits) lets
    the message thread and the audio thread exchange it through one atomic.
*/
struct TimeSignature
{
    int numerator = 4;
    int denominator = 4;

    bool operator== (const TimeSignature& other) const noexcept
    {
        return numerator == other.numerator && denominator == other.denominator;
    }
    bool operator!= (const TimeSignature& other) const noexcept { return ! operator== (other); }
};

/** numerator << 16 | (denominator & 0xFFFF). */
int packTimeSignature (int numerator, int denominator) noexcept;

/** The two halves of a packed value (the numerator taken from the high bits as unsigned). */
TimeSignature unpackTimeSignature (int packed) noexcept;

/** A numerator 1..32 over a denominator 1, 2, 4, 8, 16 or 32. */
bool isValidTimeSignature (int numerator, int denominator) noexcept;

/** Quarter notes in one bar: numerator x 4 / denominator. */
double barLengthInQuarters (int numerator, int denominator) noexcept;

/** Quarter notes in one beat: 4 / denominator. */
double beatLengthInQuarters (int denominator) noexcept;
