/*
 * Both exports run through exportWith, which gathers one set of inputs, hands it to the builder
 * passed as a function pointer and writes the sequence to a file. Without notes an empty result
 * comes back before anything is built or written. CC lanes can also be added to a sequence the
 * caller already holds, bypassing that path.
 */
#include "io/SketchMidiExport.h"

#include "io/CcLaneExport.h"
#include "io/MidiExportFiles.h"
#include "io/MpeMidiExport.h"
#include "io/StandardMidiExport.h"
#include "model/NoteStore.h"
#include "model/PlaybackExpansion.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace
{
using SequenceBuilder = juce::MidiMessageSequence (*) (const MidiExportInputs&);

juce::String exportWith (SequenceBuilder build, const char* base, const NoteStore* store,
                         const NorvalentoAudioProcessor* processor, TimeSignature timeSignature,
                         const std::optional<MpeExportChoices>& choices = std::nullopt)
{
    auto inputs = SketchMidiExport::gatherInputs (store, processor, timeSignature);

    if (! inputs)
        return {};

    // Applied after gathering, so that the chosen bend range wins over the processor's. Without
    // choices the three include flags keep the defaults of MidiExportInputs.
    if (choices)
    {
        inputs->mpePitchBendRange = choices->bendRange;
        inputs->includePressure = choices->includePressure;
        inputs->includeSlide = choices->includeSlide;
        inputs->includePan = choices->includePan;
    }

    return writeTempMidiExport (build (*inputs), base);
}
} // namespace

std::optional<MidiExportInputs> SketchMidiExport::gatherInputs (const NoteStore* store,
                                                                const NorvalentoAudioProcessor* processor,
                                                                TimeSignature timeSignature)
{
    if (store == nullptr)
        return std::nullopt;

    const auto notes = store->copyNotes();

    // Lanes alone make no file: a sketch with CC lanes but no notes ends here.
    if (notes.empty())
        return std::nullopt;

    MidiExportInputs inputs;
    inputs.notes = expandNotesForExport (notes);
    inputs.lanes = store->copyCcLanes();
    inputs.timeSignature = timeSignature;

    // Each setting is loaded separately, so the four are not one joint snapshot.
    if (processor != nullptr)
    {
        inputs.tempoBpm = processor->tempoBpm.load();
        inputs.midiOutputMode = processor->midiOutputMode.load();
        inputs.monoBendRange = processor->monoBendRange.load();
        inputs.mpePitchBendRange = processor->mpePitchBendRange.load();
    }

    return inputs;
}

juce::String SketchMidiExport::exportMidiFile (const NoteStore* store, const NorvalentoAudioProcessor* processor,
                                               TimeSignature timeSignature)
{
    // The builder reads midiOutputMode: pitch wheel mode bends one shared channel, any other value
    // turns curved notes into chromatic runs.
    return exportWith (&StandardMidiExport::buildSequence, kStandardBase, store, processor, timeSignature);
}

juce::String SketchMidiExport::exportMpeMidiFile (const NoteStore* store, const NorvalentoAudioProcessor* processor,
                                                  TimeSignature timeSignature, std::optional<MpeExportChoices> choices)
{
    return exportWith (&MpeMidiExport::buildSequence, kMpeBase, store, processor, timeSignature, choices);
}

// Needs no notes, unlike gatherInputs. Events::finish is not called here, so completing the
// sequence stays with the caller.
void SketchMidiExport::appendCcLaneEvents (juce::MidiMessageSequence& seq, const NoteStore* store)
{
    if (store != nullptr)
        CcLaneExport::appendEvents (seq, store->copyCcLanes());
}
