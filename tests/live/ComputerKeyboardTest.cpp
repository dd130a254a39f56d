#include "live/ComputerKeyboard.h"

#include <gtest/gtest.h>

namespace
{
struct KeyCase
{
    int layout;
    int keyCode;
    int octave;
    int note;
};

// The rows' ends, a key each layout places differently, the upper row over the lower one, and
// keys in neither row.
const KeyCase kCases[] {
    { ComputerKeyboard::qwerty, 'Z', 3, 36 },
    { ComputerKeyboard::qwerty, 'z', 3, 36 },     // a letter in either case
    { ComputerKeyboard::qwerty, '/', 3, 52 },     // the lower row's last key: 16 semitones up
    { ComputerKeyboard::qwerty, 'Q', 3, 48 },
    { ComputerKeyboard::qwerty, 'P', 3, 64 },     // the upper row's last key: 28 semitones up
    { ComputerKeyboard::qwerty, ',', 0, 12 },     // in the lower row first, though never in the upper
    { ComputerKeyboard::qwerty, 'Y', 3, 57 },
    { ComputerKeyboard::qwerty, 'A', 3, -1 },
    { ComputerKeyboard::qwerty, '=', 3, -1 },
    { ComputerKeyboard::azerty, 'W', 3, 36 },
    { ComputerKeyboard::azerty, 'A', 3, 48 },
    { ComputerKeyboard::azerty, '!', 3, 52 },
    { ComputerKeyboard::azerty, 'Z', 3, 50 },
    { ComputerKeyboard::qwertz, 'Y', 3, 36 },
    { ComputerKeyboard::qwertz, 'Z', 3, 57 },
    { ComputerKeyboard::qwertz, 'P', 8, 124 },
    { 7, 'Z', 3, 36 },                            // an unknown layout plays as QWERTY
};
} // namespace

TEST (ComputerKeyboard, KeysOfTheThreeLayoutsGiveTheirNotes)
{
    for (const auto& c : kCases)
        EXPECT_EQ (ComputerKeyboard::computerKeyToNote (c.keyCode, c.layout, c.octave), c.note)
            << "layout " << c.layout << ", key " << static_cast<char> (c.keyCode) << ", octave " << c.octave;
}
