#pragma once

#include "model/NoteTimeBounds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace nvtest
{
/** A sketch of one note whose start and length are written as given, with the bounded values
    every reader must load it with. */
struct BoundedSketchCase
{
    const char* name;       // also the file name of its samples
    const char* startText;
    const char* lengthText;
    double start, length;
};

inline std::vector<BoundedSketchCase> boundedSketchCases()
{
    return {
        { "start_1e300", "1e300", "1", NoteTimeBounds::kMaxStartBeat, 1.0 },
        { "start_1e12", "1e12", "2", NoteTimeBounds::kMaxStartBeat, 1.0 },
        { "length_1e12", "0", "1e12", 0.0, NoteTimeBounds::kMaxBeat },
        { "length_1e7", "2", "1e7", 2.0, NoteTimeBounds::kMaxBeat - 2.0 },
        { "start_nan", "nan", "1", 0.0, 1.0 },
        { "length_nan", "4", "NaN", 4.0, 1.0 },
    };
}

/** A state block holding one note, 60, with the texts as its "start" and "len" and a pitch curve
    rising two semitones, so the exports sample it all along. */
inline juce::MemoryBlock stateWithOneNote (const char* startText, const char* lengthText)
{
    juce::XmlElement root ("Norvalento");
    auto* note = root.createNewChildElement ("Notes")->createNewChildElement ("Note");
    note->setAttribute ("nn", 60);
    note->setAttribute ("start", startText);
    note->setAttribute ("len", lengthText);

    for (const auto& [t, p] : { std::pair<const char*, const char*> { "0", "0" }, { "1", "2" } })
    {
        auto* point = note->createNewChildElement ("PP");
        point->setAttribute ("t", t);
        point->setAttribute ("p", p);
    }

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}
} // namespace nvtest
