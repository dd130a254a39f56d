/*
 * Builds the Recording sheet's changing captions from plain values; no state is kept between
 * calls.
 */
#include "roll/panels/settings/RecordingSheetTexts.h"

#include <cmath>

namespace RecordingSheetTexts
{
MidiStatus midiStatus (bool standalone, bool ignoresHostMidi, const juce::StringArray& inputs, bool receiving)
{
    const juce::String receivingText = receiving ? "Receiving MIDI" : "Waiting for MIDI";

    if (standalone)
        return { inputs.isEmpty() ? juce::String ("No MIDI inputs enabled") : "Inputs: " + inputs.joinIntoString (", "), receivingText,
                 inputs.isEmpty() };

    // Here the warning follows ignoresHostMidi alone, and the names of direct inputs take the
    // place of the receiving text.
    return { ignoresHostMidi ? "DAW MIDI: ignored" : "DAW MIDI: on (keys / piano roll pass through)",
             inputs.isEmpty() ? receivingText : "Also direct: " + inputs.joinIntoString (", "), ignoresHostMidi };
}

juce::String offset (int ms)
{
    // A negative number brings its own sign, and 0 gets none.
    return (ms > 0 ? "+" : "") + juce::String (ms) + " ms";
}

juce::String pitchDetail (float strength)
{
    // The limit grows tenfold along the slider: strength 0 gives 0.8, shown as 1 cent, 0.5 gives
    // 2.53, shown as 3, and 1 gives 8.
    const int cents = (int) std::lround (std::pow (10.0, (double) strength) * 0.008 * 100.0);
    return juce::String ((int) (strength * 100.0f)) + "% - keeps pitch detail above ~" + juce::String (cents) + " cents";
}

juce::String expressionDetail (float strength)
{
    return juce::String ((int) (strength * 100.0f)) + "% - pressure / slide / pan lanes";
}

juce::String autoRange (int semitones)
{
    return "Auto (" + juce::String (semitones) + ")";
}
} // namespace RecordingSheetTexts
