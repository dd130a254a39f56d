#pragma once

/** The computer keyboard as a piano: two rows of letter, digit and punctuation keys, the lower
    row an octave and a third from C (semitones 0..16), the upper row the same an octave higher
    (12..28), laid out for the three keyboard layouts the preference "keyboardLayout" offers. */
namespace ComputerKeyboard
{
enum Layout
{
    qwerty = 0,
    azerty = 1,
    qwertz = 2
};

/** The note of a key: octave x 12 + the key's semitone, or -1 for a key in neither row and for
    an octave that puts the key outside 0..127. The lower row is searched first. A key is named by
    its key code; a letter counts in either case. An unknown layout counts as QWERTY. */
int computerKeyToNote (int keyCode, int layout, int octave) noexcept;
} // namespace ComputerKeyboard
