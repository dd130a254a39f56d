/*
 * Renders notes through the built-in synth into real files, reads each one back and adds a line
 * about it to a list for the outside checker. The first loop renders one bent note in three
 * combinations of format, depth and rate; the second loads each bounded sketch through the
 * processor's state and renders the start of its note. Each file must have the frame count its
 * options predict and must not be silent. The list is written last, once every file has passed its
 * ASSERT checks.
 */
#include "io/AudioFileTestSupport.h"
#include "io/BoundedSketches.h"
#include "io/OfflineAudioRender.h"
#include "io/RenderCallbacks.h"
#include "instruments/BuiltInSynth.h"
#include "model/PlaybackExpansion.h"
#include "processor/FakeMidiPorts.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

// One rendered file of each format for third-party tools: tests/io/check_audio_export_with_sox.sh
// runs this test into a folder of its own (NV_AUDIO_EXPORT_SAMPLES) and checks every file listed
// in "expected.txt" with Debian's soxi (rate, depth, channels, length) and flac -t (integrity).

using namespace nvtest;

TEST (AudioExportSampleFiles, WritesAWavAndAFlacRenderOfTheBuiltInSynth)
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("NV_AUDIO_EXPORT_SAMPLES", {});
    // Without the variable the files go to the tests' own output folder, so the test also runs
    // outside the script.
    const auto folder = named.isNotEmpty() ? juce::File (named) : testOutputFolder().getChildFile ("audio-export");
    ASSERT_TRUE (folder.createDirectory());

    Note chord;
    chord.noteNumber = 57;
    chord.lengthBeats = 1.5;
    chord.pitchPoints = { { 0.0, 0.0 }, { 1.0, 5.0 } };
    const auto notes = expandNotesForExport ({ chord });

    const struct
    {
        const char* name;
        bool flac;
        int bits;
        double rate;
        bool normalize;
    } files[] = { { "render_24bit_48k.wav", false, 24, 48000.0, false },
                  { "render_16bit_44k1_normalized.flac", true, 16, 44100.0, true },
                  { "render_24bit_96k.flac", true, 24, 96000.0, false } };

    juce::String expected;

    for (const auto& f : files)
    {
        SCOPED_TRACE (f.name);
        // Two beats at 120 bpm last 1 s and the tail adds 0.5 s, so each file runs 1.5 s, about
        // 72000 frames at 48 kHz.
        auto options = renderOptionsFor (2.0, 0.5, f.rate, f.bits, f.flac);
        options.normalize = f.normalize;
        // A new synth for each file, prepared at that file's rate, so no sound or rate carries
        // over.
        BuiltInSynth synth;
        synth.prepare (f.rate);

        const auto file = folder.getChildFile (f.name);
        ASSERT_TRUE (renderAudioToFile (file, makeBuiltInSynthRenderCallback (synth, options, nullptr), notes, options, nullptr));

        const auto back = readAudioBack (file);
        ASSERT_TRUE (back.read);
        ASSERT_EQ (back.frames, options.getTotalSamples());
        EXPECT_GT (back.peak(), 0.05f);

        // The fields are name, rate, bits, channels and frames, separated by spaces, so a file
        // name must not contain one.
        expected << f.name << " " << (int) f.rate << " " << f.bits << " 2 " << (int) back.frames << "\n";
    }

    // Sketches that named starts and lengths past the bounded range, as the state reader loads
    // them: the first beat of the note at its bounded place, and the tail.
    FakeMidiPorts ports;
    NorvalentoAudioProcessor processor { ports };

    for (const auto& bounded : boundedSketchCases())
    {
        SCOPED_TRACE (bounded.name);
        const auto state = stateWithOneNote (bounded.startText, bounded.lengthText);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        const auto loaded = expandNotesForExport (processor.noteStore.copyNotes());
        ASSERT_EQ (loaded.size(), 1u);

        auto options = renderOptionsFor (0.0, 0.25, 44100.0, 16, false);
        // The range starts at the note and covers one beat at most, so a note placed very far
        // along still gives a file of 0.75 s or less, not one that begins at beat 0.
        options.startBeat = loaded[0].startBeat;
        options.endBeat = loaded[0].startBeat + std::min (1.0, loaded[0].lengthBeats);
        BuiltInSynth synth;
        synth.prepare (options.sampleRate);

        const juce::String name = juce::String ("render_bounded_") + bounded.name + ".wav";
        const auto file = folder.getChildFile (name);
        ASSERT_TRUE (renderAudioToFile (file, makeBuiltInSynthRenderCallback (synth, options, nullptr), loaded, options, nullptr));

        const auto back = readAudioBack (file);
        ASSERT_TRUE (back.read);
        ASSERT_EQ (back.frames, options.getTotalSamples());
        EXPECT_GT (back.peak(), 0.05f);
        expected << name << " 44100 16 2 " << (int) back.frames << "\n";
    }

    // The last argument asks for plain line feeds in place of JUCE's default line ends, which
    // suits a shell script.
    ASSERT_TRUE (folder.getChildFile ("expected.txt").replaceWithText (expected, false, false, "\n"));
}
