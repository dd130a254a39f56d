#pragma once

#include "io/MidiExportInputs.h"
#include "processor/TimeSignature.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>

class NoteStore;
class NorvalentoAudioProcessor;

/** The sketch's two MIDI file exports as the roll asks for them: the inputs are read once from
    the note store, the processor (which may be absent) and the roll's time signature, then built
    into events and written to a fresh file in the temporary folder. */
struct SketchMidiExport
{
    static constexpr const char* kStandardBase = "Norvalento_export";
    static constexpr const char* kMpeBase = "Norvalento_mpe_export";

    /** The notes (copied under the store's lock and expanded so that chopped notes become their
        slices), the lanes, and the processor's tempo, output mode and bend ranges (the defaults of
        MidiExportInputs without a processor). Nothing when there is no store or it has no notes. */
    static std::optional<MidiExportInputs> gatherInputs (const NoteStore* store,
                                                         const NorvalentoAudioProcessor* processor,
                                                         TimeSignature timeSignature);

    /** Path of the written Standard MIDI file; "" when there are no notes (no file is touched) or
        writing failed. */
    static juce::String exportMidiFile (const NoteStore* store, const NorvalentoAudioProcessor* processor,
                                        TimeSignature timeSignature);

    /** Path of the written MPE MIDI file; "" as for exportMidiFile. The choices, when given,
        replace the processor's member bend range and pick the curves the file carries. */
    static juce::String exportMpeMidiFile (const NoteStore* store, const NorvalentoAudioProcessor* processor,
                                           TimeSignature timeSignature,
                                           std::optional<MpeExportChoices> choices = std::nullopt);

    /** Appends the store's CC lanes (copied under its lock) as file events; nothing without a store. */
    static void appendCcLaneEvents (juce::MidiMessageSequence& seq, const NoteStore* store);
};
