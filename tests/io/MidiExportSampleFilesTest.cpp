#include "io/BoundedSketches.h"
#include "io/MidiExportEvents.h"
#include "io/MidiExportFiles.h"
#include "io/MidiExportTestSupport.h"
#include "io/MpeMidiExport.h"
#include "io/StandardMidiExport.h"
#include "model/PlaybackExpansion.h"
#include "processor/FakeMidiPorts.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

using namespace nvtest;

// One exported file of each kind for each of two sketches, with the note-ons, note-offs and bends
// this test's parser finds in it, written to the build's test output (or to the folder NV_MIDI_EXPORT_SAMPLES names). A
// third-party reader checks the same files against these listings
// (tests/io/check_midi_export_with_mido.py, run by ctest, which gives its own folder so that the
// plain run of this test in parallel never rewrites a file it is reading).

namespace
{
/** A sketch that exercises every kind of event: curves, micro-pitch, expression, a chop,
    touching notes of one pitch, overlapping notes, a ghost and three kinds of lane. */
MidiExportInputs richSketch()
{
    std::vector<Note> notes;

    auto glide = plainNote (1, 60, 0.0, 2.0);
    glide.pitchPoints = { { 0.0, 0.0 }, { 0.5, 2.5 }, { 1.0, -1.0 } };
    glide.pressurePoints = { { 0.0, 0.2 }, { 1.0, 0.9 } };
    glide.slidePoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    notes.push_back (glide);

    auto micro = plainNote (2, 64, 1.0, 1.5);
    micro.microPitch = 0.3;
    micro.panPoints = { { 0.0, 1.0 }, { 1.0, 0.0 } };
    micro.releaseVelocity = 90;
    notes.push_back (micro);

    notes.push_back (plainNote (3, 67, 3.0, 1.0));   // stored before the note it touches
    notes.push_back (plainNote (4, 67, 2.0, 1.0));

    auto chopped = plainNote (5, 72, 4.0, 4.0);
    chopped.hasChop = true;
    chopped.chop.rangeStart = 0.25;
    chopped.chop.rangeEnd = 0.75;
    chopped.chop.slicePositions = { 0.0, 0.5, 1.0 };
    chopped.chop.gap = 0.1;
    chopped.pitchPoints = { { 0.0, 0.0 }, { 1.0, 3.0 } };
    notes.push_back (chopped);

    for (int i = 0; i < 17; ++i)
        notes.push_back (plainNote (10 + i, 40 + i, 8.0 + i * 0.01, 2.0));

    auto ghost = plainNote (30, 90, 1.0, 1.0);
    ghost.ghosted = true;
    notes.push_back (ghost);

    auto shortCurved = plainNote (31, 50, 10.5, 0.03);
    shortCurved.pitchPoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    notes.push_back (shortCurved);

    MidiExportInputs inputs;
    inputs.notes = expandNotesForExport (notes);
    inputs.tempoBpm = 96.0;
    inputs.timeSignature = { 7, 8 };

    CcLane everyChannel;
    everyChannel.ccNumber = 1;
    everyChannel.channel = 0;
    everyChannel.points = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    CcLane bend;
    bend.ccNumber = CcLane::kPitchBend;
    bend.channel = 1;
    bend.points = { { 2.0, 0.5 }, { 3.0, 0.8 } };
    CcLane pressure;
    pressure.ccNumber = CcLane::kChannelPressure;
    pressure.channel = 4;
    pressure.points = { { 0.0, 1.0 }, { 0.5, 0.0 } };
    inputs.lanes = { everyChannel, bend, pressure };
    return inputs;
}

/** Notes that meet on one channel and key, on a triplet grid in 5/4: two chromatic chains that
    cross, a note inside another of its key and one overlapping that one's end, the slices of a
    curved chop over a held note of the same key, and eighteen overlapping notes of one key, more
    than there are member channels, so that the MPE export shares channels at the rotation
    position. */
MidiExportInputs crossingSketch()
{
    std::vector<Note> notes;

    auto rising = plainNote (1, 60, 0.0, 2.0);
    rising.pitchPoints = { { 0.0, 0.0 }, { 1.0, 3.0 } };
    notes.push_back (rising);

    auto falling = plainNote (2, 63, 1.0 / 3.0, 2.0);
    falling.pitchPoints = { { 0.0, 0.0 }, { 1.0, -3.0 } };
    notes.push_back (falling);

    notes.push_back (plainNote (3, 64, 3.0, 2.0));
    notes.push_back (plainNote (4, 64, 3.0 + 2.0 / 3.0, 0.5));
    notes.push_back (plainNote (5, 64, 4.5, 1.0));

    auto chopped = plainNote (6, 67, 6.0, 3.0);
    chopped.hasChop = true;
    chopped.chop.rangeStart = 0.0;
    chopped.chop.rangeEnd = 1.0;
    chopped.chop.slicePositions = { 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0 };
    chopped.chop.gap = 0.2;
    chopped.pitchPoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    notes.push_back (chopped);
    notes.push_back (plainNote (7, 67, 6.0 + 1.0 / 3.0, 2.0));

    for (int i = 0; i < 18; ++i)
        notes.push_back (plainNote (10 + i, 48, 10.0 + i / 3.0, 8.0));

    MidiExportInputs inputs;
    inputs.notes = expandNotesForExport (notes);
    inputs.tempoBpm = 133.0;
    inputs.timeSignature = { 5, 4 };
    return inputs;
}

/** One line per note-on, note-off and bend: "tick on|off|bend channel data...". */
juce::String listingOf (const std::vector<SmfEvent>& track)
{
    juce::StringArray lines;

    for (const auto& e : eventsOfKind (track, { 0x80, 0x90, 0xE0 }))
    {
        const auto channel = juce::String (channelOf (e));

        if ((e.bytes[0] & 0xF0) == 0xE0)
            lines.add (juce::String (e.tick) + " bend " + channel + " " + juce::String (bendValueOf (e)));
        else
            lines.add (juce::String (e.tick) + (isNoteOn (e) ? " on " : " off ") + channel + " "
                       + juce::String (e.bytes[1]) + " " + juce::String (e.bytes[2]));
    }

    return lines.joinIntoString ("\n") + "\n";
}
} // namespace

TEST (MidiExportSampleFiles, WritesOneFileOfEachKindWithWhatTheParserFindsInIt)
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("NV_MIDI_EXPORT_SAMPLES", {});
    const auto folder = named.isNotEmpty() ? juce::File (named) : testOutputFolder().getChildFile ("midi-export");
    ASSERT_TRUE (folder.createDirectory());

    auto inPitchWheelMode = [] (MidiExportInputs inputs)
    {
        inputs.midiOutputMode = 1;
        inputs.monoBendRange = 24;
        return inputs;
    };

    // The Export panel's MPE choices: a member range of 12 and no pressure; no lanes, so that no
    // channel pressure is expected anywhere in the file.
    auto panelChoices = richSketch();
    panelChoices.lanes.clear();
    panelChoices.mpePitchBendRange = 12;
    panelChoices.includePressure = false;

    struct Kind
    {
        juce::String name;
        juce::MidiMessageSequence seq;
    };

    std::vector<Kind> kinds {
        { "standard", StandardMidiExport::buildSequence (inPitchWheelMode (richSketch())) },
        { "mpe", MpeMidiExport::buildSequence (richSketch()) },
        { "mpe_mode_standard", StandardMidiExport::buildSequence (richSketch()) },
        { "crossing_standard", StandardMidiExport::buildSequence (inPitchWheelMode (crossingSketch())) },
        { "crossing_mpe", MpeMidiExport::buildSequence (crossingSketch()) },
        { "crossing_mpe_mode_standard", StandardMidiExport::buildSequence (crossingSketch()) },
        { "mpe_range12_no_pressure", MpeMidiExport::buildSequence (panelChoices) },
    };

    // Sketches that named starts and lengths past what a roll can show, as the state reader
    // loads them: each kind of file of each.
    FakeMidiPorts ports;
    NorvalentoAudioProcessor processor { ports };

    for (const auto& bounded : boundedSketchCases())
    {
        const auto state = stateWithOneNote (bounded.startText, bounded.lengthText);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        const auto inputs = inputsWith (expandNotesForExport (processor.noteStore.copyNotes()));
        const juce::String base = juce::String ("bounded_") + bounded.name;

        kinds.push_back ({ base + "_standard", StandardMidiExport::buildSequence (inPitchWheelMode (inputs)) });
        kinds.push_back ({ base + "_mpe", MpeMidiExport::buildSequence (inputs) });
        kinds.push_back ({ base + "_mpe_mode_standard", StandardMidiExport::buildSequence (inputs) });
    }

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name.toStdString());
        const auto file = folder.getChildFile (kind.name + ".mid");
        ASSERT_TRUE (writeMidiFileToDisk (MidiExportEvents::toMidiFile (kind.seq), file));

        const auto contents = readSmfFile (file);
        ASSERT_EQ (contents.tracks.size(), 1u);

        // Every note-off closes a note-on of its channel and key, and nothing is left sounding.
        EXPECT_EQ (notePairingFaults (contents.tracks[0]), std::vector<std::string>());

        const auto listing = listingOf (contents.tracks[0]);
        EXPECT_GT (listing.length(), kind.name.startsWith ("bounded_") ? 20 : 100);
        ASSERT_TRUE (folder.getChildFile (kind.name + ".txt").replaceWithText (listing));
    }
}
