#pragma once

#include "model/Note.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <vector>

namespace nvtest
{
/** A plain note at the pitch and beat. */
inline Note noteAt (int noteNumber, double startBeat)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = startBeat;
    return note;
}

/** The pitches of the store's notes, in its order. */
inline std::vector<int> noteNumbers (NoteStore& store)
{
    std::vector<int> numbers;

    for (const auto& n : store.copyNotes())
        numbers.push_back (n.noteNumber);

    return numbers;
}

/** The processor's saved state. */
inline juce::MemoryBlock stateOf (NorvalentoAudioProcessor& processor)
{
    juce::MemoryBlock bytes;
    processor.getStateInformation (bytes);
    return bytes;
}
} // namespace nvtest
