/*
 * Builds two short display strings for pitches, one for a tuning preview and one for a note with a
 * fractional offset. Both start from the same pitch label and append signed cents only when these
 * pass a threshold. Nothing is stored between calls.
 */
#include "transforms/lfo_groove_tuning/TuningText.h"

#include "model/ChordNaming.h"

#include <cmath>

namespace
{
constexpr juce::juce_wchar kCentSign = 0x00A2;
constexpr double kUnchangedCents = 0.01;
constexpr double kShownCents = 0.5;

/** "C5" for 60: the pitch class and the pitch divided by twelve, as the roll labels keys. */
juce::String pitchLabel (int pitch)
{
    // Integer division drops the remainder, so 60 to 71 share octave 5 and 59 falls to 4.
    return noteNameForPitchClass (pitch) + juce::String (pitch / 12);
}
} // namespace

juce::String tuningPreviewText (const Note& note, const Tuning& tuning, int root, double referenceHz, int pitch)
{
    const int p = pitch < 0 ? note.noteNumber : pitch;
    const double x = tuning.centsOffsetForNote (p, root, referenceHz);
    auto text = pitchLabel (p);

    if (std::abs (x) < kUnchangedCents)
        return text + "   no change";

    text << "   " << (x > 0.0 ? "+" : "") << juce::String (x, 1) << juce::String::charToString (kCentSign) << "  ("
         << (x > 0.0 ? "sharper" : "flatter") << ")";
    return text;
}

juce::String formatPitchWithCents (int noteNumber, double offset)
{
    // For (64, 0.5) the pitch is 64.5; std::round takes halves away from zero, so the nearest note
    // is 65 and the rest is -50: "F5 -50¢".
    const double pitch = (double) noteNumber + offset;
    const double nearest = std::round (pitch);
    auto text = pitchLabel ((int) nearest);
    const double cents = (pitch - nearest) * 100.0;

    // From half a cent upwards the rounding below gives at least 1, so a zero is not printed.
    if (std::abs (cents) >= kShownCents)
        text << (cents > 0.0 ? " +" : " ") << juce::String ((int) std::round (cents)) << juce::String::charToString (kCentSign);

    return text;
}
