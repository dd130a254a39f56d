/*
 * Names a pitch by its class and octave, with 60 as C4.
 */
#include "roll/panels/stamps/StampPlacement.h"

juce::String getNoteNameWithOctave (int pitch)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // C++ remainders keep the sign; -1 becomes 11, giving B-2.
    const int pitchClass = ((pitch % 12) + 12) % 12;
    const int octave = (pitch - pitchClass) / 12 - 1;
    return juce::String (names[pitchClass]) + juce::String (octave);
}
