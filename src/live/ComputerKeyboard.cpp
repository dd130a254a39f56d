#include "live/ComputerKeyboard.h"

namespace ComputerKeyboard
{
namespace
{
/** The keys of one layout, semitone by semitone from the row's first key. */
struct Rows
{
    const char* lower;
    const char* upper;
};

constexpr int kUpperRowFirstSemitone = 12;

constexpr Rows kRows[] {
    { "ZSXDCVGBHNJM,L.;/", "Q2W3ER5T6Y7UI9O0P" },  // QWERTY
    { "WSXDCVGBHNJ,;L:M!", "A2Z3ER5T6Y7UI9O0P" },  // AZERTY
    { "YSXDCVGBHNJM,L.;/", "Q2W3ER5T6Z7UI9O0P" }   // QWERTZ
};

int semitoneInRow (const char* row, int keyCode) noexcept
{
    for (int i = 0; row[i] != 0; ++i)
        if (static_cast<unsigned char> (row[i]) == keyCode)
            return i;

    return -1;
}
} // namespace

int computerKeyToNote (int keyCode, int layout, int octave) noexcept
{
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode -= 'a' - 'A';

    const auto& rows = kRows[layout >= azerty && layout <= qwertz ? layout : qwerty];

    if (const int semitone = semitoneInRow (rows.lower, keyCode); semitone >= 0)
        return octave * 12 + semitone;

    if (const int semitone = semitoneInRow (rows.upper, keyCode); semitone >= 0)
        return octave * 12 + kUpperRowFirstSemitone + semitone;

    return -1;
}
} // namespace ComputerKeyboard
