// The sketch as a MIDI file, for the Export commands and the Export panel's drag-out: the inputs
// are the roll's, the writing is SketchMidiExport's.

#include "roll/view/PianoRollEditor.h"

#include "io/SketchMidiExport.h"

namespace
{
TimeSignature meterOf (const RollTimelineState& timeline) noexcept
{
    return { timeline.timeSigNumerator, timeline.timeSigDenominator };
}
} // namespace

juce::String PianoRollEditor::exportMidiFile() const
{
    return SketchMidiExport::exportMidiFile (noteStore, processor, meterOf (timeline));
}

juce::String PianoRollEditor::exportMpeMidiFile() const
{
    return SketchMidiExport::exportMpeMidiFile (noteStore, processor, meterOf (timeline));
}

void PianoRollEditor::appendCcLaneEvents (juce::MidiMessageSequence& seq) const
{
    SketchMidiExport::appendCcLaneEvents (seq, noteStore);
}
