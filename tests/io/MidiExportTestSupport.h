#pragma once

#include "io/MidiExportInputs.h"
#include "io/SmfTestReader.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace nvtest
{
/** Points TMPDIR at a fresh folder for its lifetime (or at a given path), so exports land where
    a test can see them and never in the real temporary folder. */
class ScopedTmpDir
{
public:
    ScopedTmpDir();
    explicit ScopedTmpDir (const juce::File& pointAt);
    ~ScopedTmpDir();

    ScopedTmpDir (const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator= (const ScopedTmpDir&) = delete;

    const juce::File& folder() const { return target; }

    /** The files directly in the folder. */
    juce::Array<juce::File> files() const;

private:
    juce::File owned, target;
    juce::String oldValue;
    bool hadValue;
};

/** Writes the sequence through the export's own file writer into a temporary file and parses the
    file back with the test's reader; the file is removed again. */
SmfContents writeAndRead (const juce::MidiMessageSequence& seq);

/** The single track of the Standard or MPE file built from these inputs. */
std::vector<SmfEvent> standardTrack (const MidiExportInputs& inputs);
std::vector<SmfEvent> mpeTrack (const MidiExportInputs& inputs);

/** A plain note: id, note number, start and length in beats, velocity 100. */
Note plainNote (int id, int noteNumber, double startBeat, double lengthBeats);

/** Inputs holding these notes and nothing else (defaults otherwise). */
MidiExportInputs inputsWith (std::vector<Note> notes);
} // namespace nvtest
