// Sketches that name starts and lengths no roll could show (a start of 1e300 beats, a length of
// 1e12) load inside the bounded range, and every export and the render of them ends and writes a
// whole file. tests/io/check_midi_export_with_mido.py and check_audio_export_with_sox.sh read the
// files that the sample tests write from these sketches.

#include "io/BoundedSketches.h"

#include "io/AudioFileTestSupport.h"
#include "io/MidiExportTestSupport.h"
#include "io/MpeJsonFile.h"
#include "io/MpeMidiExport.h"
#include "io/OfflineAudioRender.h"
#include "io/StandardMidiExport.h"
#include "model/NoteTimeBounds.h"
#include "model/PlaybackExpansion.h"
#include "processor/FakeMidiPorts.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace nvtest;

TEST (BoundedSketches, EveryReaderKeepsStartAndLengthInTheBoundedRange)
{
    FakeMidiPorts ports;
    NorvalentoAudioProcessor processor { ports };

    for (const auto& c : boundedSketchCases())
    {
        SCOPED_TRACE (c.name);

        // The state reader (sketch files and templates load through it).
        const auto state = stateWithOneNote (c.startText, c.lengthText);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        const auto notes = processor.noteStore.copyNotes();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].startBeat, c.start);
        EXPECT_EQ (notes[0].lengthBeats, c.length);

        // MPE JSON, with what the import makes fit for the sketch.
        const auto fromJson = limitImportedNotes (readMpeJsonText (
            "{\"notes\":[{\"noteNumber\":60,\"startBeat\":" + juce::String (c.startText) + ",\"lengthBeats\":"
            + juce::String (c.lengthText) + "}]}"));

        if (std::isfinite (std::atof (c.startText)) && std::isfinite (std::atof (c.lengthText)))
        {
            ASSERT_EQ (fromJson.size(), 1u);
            EXPECT_LE (fromJson[0].getEndBeat(), NoteTimeBounds::kMaxBeat);
            EXPECT_EQ (fromJson[0].startBeat, c.start);
        }
    }

    // Numbers a double cannot hold, or that are not numbers: nothing past the range, ever.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { double start, length, boundedStart, boundedLength; } values[] = {
        { inf, 1.0, NoteTimeBounds::kMaxStartBeat, 1.0 },
        { -inf, 1.0, 0.0, 1.0 },
        { nan, nan, 0.0, 1.0 },
        { -5.0, -2.0, 0.0, 0.0 },
        { 100.0, inf, 100.0, NoteTimeBounds::kMaxBeat - 100.0 },
        { 1.5, 0.25, 1.5, 0.25 },
    };

    for (const auto& v : values)
    {
        Note note;
        note.startBeat = v.start;
        note.lengthBeats = v.length;
        NoteTimeBounds::bound (note);
        EXPECT_EQ (note.startBeat, v.boundedStart);
        EXPECT_EQ (note.lengthBeats, v.boundedLength);
    }
}

TEST (BoundedSketches, ExportsAndTheRenderOfThemEndWithWholeFiles)
{
    FakeMidiPorts ports;
    NorvalentoAudioProcessor processor { ports };
    TempFolder temp;

    for (const auto& c : boundedSketchCases())
    {
        SCOPED_TRACE (c.name);
        const auto state = stateWithOneNote (c.startText, c.lengthText);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        const auto inputs = inputsWith (expandNotesForExport (processor.noteStore.copyNotes()));

        auto pitchWheel = inputs;
        pitchWheel.midiOutputMode = 1;

        for (const auto& track : { standardTrack (pitchWheel), standardTrack (inputs), mpeTrack (inputs) })
        {
            EXPECT_FALSE (eventsOfKind (track, { 0x90 }).empty());
            EXPECT_EQ (notePairingFaults (track), std::vector<std::string>());
        }

        // The render of the note's first beats: the engine places it at its bounded beat.
        const auto& note = inputs.notes.front();
        auto options = renderOptionsFor (0.0, 0.1, 48000.0, 16, false);
        options.startBeat = note.startBeat;
        options.endBeat = note.startBeat + std::min (1.0, note.lengthBeats);
        int events = 0;
        options.midiEventCountOut = &events;

        const auto file = temp.file ("render.wav");
        ASSERT_TRUE (renderAudioToFile (file, [] (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}, inputs.notes, options, nullptr));
        EXPECT_GT (events, 0);
        EXPECT_EQ (readAudioBack (file).frames, options.getTotalSamples());
    }
}

TEST (BoundedSketches, ARenderRangeNoSketchCanReachNeverOverflowsItsLength)
{
    auto options = renderOptionsFor (0.0, 1.0, 48000.0, 24, false);

    for (const double end : { 1.0e300, 1.0e12, std::numeric_limits<double>::infinity() })
    {
        options.endBeat = end;
        const auto total = options.getTotalSamples();
        EXPECT_GT (total, 0);
        EXPECT_LE (total, (juce::int64) ((NoteTimeBounds::kMaxBeat * 0.5 + 1.0) * 48000.0) + 1);
    }

    options.endBeat = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (options.getTotalSamples(), 0);
}
