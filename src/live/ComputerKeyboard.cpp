#include "live/ComputerKeyboard.h"

#include <cstdint>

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
    int semitone = semitoneInRow (rows.lower, keyCode);

    if (semitone < 0)
        if (const int upper = semitoneInRow (rows.upper, keyCode); upper >= 0)
            semitone = kUpperRowFirstSemitone + upper;

    if (semitone < 0)
        return -1;

    // The octave comes from the saved sketch unchecked: in 64 bits a huge one cannot wrap round
    // into a playable note, it only leaves the key unmapped.
    const auto note = static_cast<std::int64_t> (octave) * 12 + semitone;
    return note >= 0 && note <= 127 ? static_cast<int> (note) : -1;
}
} // namespace ComputerKeyboard
