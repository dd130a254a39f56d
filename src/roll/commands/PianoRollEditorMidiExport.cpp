// The sketch as a MIDI file, for the Export commands and the Export panel's drag-out: the inputs
// are the roll's (the MPE file takes the Export panel's settings), the writing is SketchMidiExport's.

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
    // The Export panel's MPE settings: its drag-out and its "Export to File..." both come here.
    MpeExportChoices choices;
    choices.bendRange = panels.exportBendRange;
    choices.includePressure = panels.exportIncludePressure;
    choices.includeSlide = panels.exportIncludeSlide;
    choices.includePan = panels.exportIncludePan;
    return SketchMidiExport::exportMpeMidiFile (noteStore, processor, meterOf (timeline), choices);
}

void PianoRollEditor::appendCcLaneEvents (juce::MidiMessageSequence& seq) const
{
    SketchMidiExport::appendCcLaneEvents (seq, noteStore);
}
