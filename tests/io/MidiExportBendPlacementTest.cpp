#include "io/MidiExportEvents.h"
#include "io/MidiExportFiles.h"
#include "io/MidiExportTestSupport.h"
#include "io/MpeMidiExport.h"
#include "io/StandardMidiExport.h"
#include "support/ComponentSnapshot.h"
#include "transforms/lfo_groove_tuning/ApplyGroove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace nvtest;

// Every note-on of an export has its bend in place: the last bend of its channel before it, at
// or before its tick and none after it at the same tick, within 0.6 cent of the note's pitch at
// its start, for the pitch-wheel file and the MPE file at bend ranges 2, 12, 48 and 96. The same
// files, with what each note-on must sound, are read back by a third-party reader
// (tests/io/check_midi_bends_with_mido.py), and so is a sketch whose live groove was taken out.

namespace
{
constexpr int kPitchWheelMode = 1;
constexpr double kMaxCentsOff = 0.6;

/** One line of notes that never overlap, so that in pitch-wheel mode each note leads the wheel
    when it starts: starts on whole beats reached after many 0.05-beat steps, starts between steps
    and between ticks, scoops from below, falls, micro-pitch, all within 1.8 semitones. */
std::vector<Note> melody()
{
    std::vector<Note> notes;
    double start = 0.0;

    for (int k = 0; k < 40; ++k)
    {
        const double length = k % 4 == 0 ? 1.0 : 0.37 + 0.011 * k;
        auto note = plainNote (k + 1, 55 + (k * 7) % 17, start, length * 0.97);
        const double first = 1.7 * std::sin (k * 1.3);

        if (k % 5 == 1)
            note.microPitch = 0.013 * k - 0.2;
        else if (k % 3 == 0)
            note.pitchPoints = { { 0.0, -1.0 }, { 0.25, 0.0 }, { 1.0, 0.0 } };   // a scoop
        else
            note.pitchPoints = { { 0.0, first }, { 0.5, first }, { 1.0, first - 1.5 * (first > 0 ? 1 : -1) } };

        notes.push_back (note);
        start += length;
    }

    return notes;
}

double centsOfBend (int value, int range)
{
    return (value - MidiExportEvents::kBendCentre) / 8192.0 * range * 100.0;
}

struct NoteOnCheck
{
    int tick;
    int noteNumber;
    double cents;
};

/** What each note must sound at its note-on, keyed as the file shows it. */
std::vector<NoteOnCheck> expectedNoteOns (const std::vector<Note>& notes)
{
    std::vector<NoteOnCheck> out;

    for (const auto& n : notes)
        out.push_back ({ (int) MidiExportEvents::noteTick (n.startBeat), n.noteNumber,
                         100.0 * (n.pitchOffsetAt (n.startBeat) + n.microPitch) });

    return out;
}

/** The faults of the file's note-ons against what they must sound. */
std::vector<std::string> bendPlacementFaults (const std::vector<SmfEvent>& track, const std::vector<NoteOnCheck>& expected,
                                              int range)
{
    std::vector<std::string> faults;
    std::map<int, const SmfEvent*> lastBend;
    std::map<int, int> noteOnTick;   // channel -> tick of its latest note-on
    size_t found = 0;

    for (const auto& e : track)
    {
        if (e.bytes.empty() || e.bytes[0] >= 0xF0)
            continue;

        const int channel = channelOf (e);

        if ((e.bytes[0] & 0xF0) == 0xE0)
        {
            if (const auto on = noteOnTick.find (channel); on != noteOnTick.end() && on->second == e.tick)
                faults.push_back ("tick " + std::to_string (e.tick) + ": a bend after the note-on of its tick");

            lastBend[channel] = &e;
        }
        else if (isNoteOn (e))
        {
            noteOnTick[channel] = e.tick;
            const auto match = std::find_if (expected.begin(), expected.end(), [&e] (const NoteOnCheck& c)
                                             { return c.tick == e.tick && c.noteNumber == e.bytes[1]; });

            if (match == expected.end())
                continue;

            ++found;
            const auto bend = lastBend.find (channel);
            const double sounding = bend != lastBend.end() ? centsOfBend (bendValueOf (*bend->second), range) : 0.0;

            if (std::abs (sounding - match->cents) > kMaxCentsOff)
                faults.push_back ("tick " + std::to_string (e.tick) + " note " + std::to_string (match->noteNumber)
                                  + ": sounds " + std::to_string (sounding) + " cents, not " + std::to_string (match->cents));
        }
    }

    if (found != expected.size())
        faults.push_back (std::to_string (found) + " of " + std::to_string (expected.size()) + " note-ons found");

    return faults;
}

MidiExportInputs melodyInputs (int mode, int range)
{
    auto inputs = inputsWith (melody());
    inputs.midiOutputMode = mode;
    inputs.monoBendRange = range;
    inputs.mpePitchBendRange = range;
    return inputs;
}

/** 32 notes on 16th steps, grooved live by a swing and then straightened by taking it out, as
    the roll does when the live groove is removed. */
std::vector<Note> grooveRemovedNotes()
{
    std::vector<Note> notes;

    for (int k = 0; k < 32; ++k)
        notes.push_back (plainNote (k + 1, 60 + k % 12, k * 0.25, 0.2));

    GrooveSettings groove;
    groove.enabled = true;
    groove.stepsPerBeat = 4;
    groove.swing = 0.57f;
    groove.tighten = 0.3f;
    applyGroove (notes, groove, false);
    applyGroove (notes, groove, true);
    return notes;
}
} // namespace

TEST (MidiExportBendPlacement, EveryNoteOnHasItsBendInPlaceAtEveryRange)
{
    const auto expected = expectedNoteOns (melody());

    for (const int range : { 2, 12, 48, 96 })
    {
        SCOPED_TRACE ("range " + std::to_string (range));
        const auto pitchWheel = standardTrack (melodyInputs (kPitchWheelMode, range));
        EXPECT_EQ (bendPlacementFaults (pitchWheel, expected, range), std::vector<std::string>()) << "pitch wheel";

        const auto mpe = mpeTrack (melodyInputs (0, range));
        EXPECT_EQ (bendPlacementFaults (mpe, expected, range), std::vector<std::string>()) << "MPE";
    }
}

TEST (MidiExportBendPlacement, RoundedBendValuesStayWithinHalfAStep)
{
    // At range 96 one step is 1.17 cents: truncating left up to a whole step flat.
    for (const int range : { 2, 12, 48, 96 })
        for (double cents = -180.0; cents <= 180.0; cents += 0.37)
            ASSERT_LE (std::abs (centsOfBend (MidiExportEvents::bendValue (cents / 100.0, range), range) - cents),
                       range * 100.0 / 8192.0 / 2.0 + 1e-9) << "range " << range << ", " << cents << " cents";
}

TEST (MidiExportBendPlacement, NotesOnStepsStayOnTheirTicksWhenTheLiveGrooveIsTakenOut)
{
    const auto notes = grooveRemovedNotes();

    for (const int mode : { 0, kPitchWheelMode })
    {
        auto inputs = inputsWith (notes);
        inputs.midiOutputMode = mode;
        std::vector<int> ticks;

        for (const auto& e : standardTrack (inputs))
            if (isNoteOn (e))
                ticks.push_back (e.tick);

        ASSERT_EQ (ticks.size(), 32u);

        for (size_t k = 0; k < ticks.size(); ++k)
            EXPECT_EQ (ticks[k], (int) k * 120) << "note " << k;
    }
}

/** Writes the files and what their note-ons must sound for the third-party check
    (check_midi_bends_with_mido.py). Runs only when that check names a folder. */
TEST (MidiExportBendSampleFiles, WritesEachModeAtEachRangeWithItsNoteOns)
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("NV_MIDI_BEND_SAMPLES", {});

    if (named.isEmpty())
        GTEST_SKIP() << "run by the third-party check";

    const juce::File folder (named);
    ASSERT_TRUE (folder.createDirectory());

    const auto write = [&folder] (const juce::String& name, const juce::MidiMessageSequence& seq, const juce::String& listing)
    {
        ASSERT_TRUE (writeMidiFileToDisk (MidiExportEvents::toMidiFile (seq), folder.getChildFile (name + ".mid")));
        ASSERT_TRUE (folder.getChildFile (name + ".txt").replaceWithText (listing));
    };

    juce::String listing;

    for (const auto& c : expectedNoteOns (melody()))
        listing << c.tick << " " << c.noteNumber << " " << juce::String (c.cents, 6) << "\n";

    for (const int range : { 2, 12, 48, 96 })
    {
        write ("pitchwheel_" + juce::String (range), StandardMidiExport::buildSequence (melodyInputs (kPitchWheelMode, range)), listing);
        write ("mpe_" + juce::String (range), MpeMidiExport::buildSequence (melodyInputs (0, range)), listing);
    }

    juce::String steps;

    for (const auto& n : grooveRemovedNotes())
        steps << (int) std::llround (n.startBeat * 4.0) * 120 << " " << n.noteNumber << " 0\n";

    write ("groove_removed", StandardMidiExport::buildSequence (inputsWith (grooveRemovedNotes())), steps);
}
