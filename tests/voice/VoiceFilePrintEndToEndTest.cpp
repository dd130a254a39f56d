// Real audio files made by sox and espeak-ng, analysed by the recorder's file print, printed into
// notes and lanes at 120 bpm, exported by the sketch's MIDI export and read back by python3-mido.

#include "io/SketchMidiExport.h"
#include "model/Note.h"
#include "model/NoteStore.h"
#include "voice/FramesToNotes.h"
#include "voice/InputRecorder.h"
#include "voice/VoiceEngine.h"
#include "voice/VoiceFrameConversion.h"
#include "voice/VoiceRouteExtractors.h"

#include "support/MessageQueue.h"
#include "support/TempFolder.h"
#include "voice/InputRecorderTestRig.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kPrintHop = 128;
constexpr double kTempo = 120.0;

bool run (const juce::StringArray& command, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    const auto text = process.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    return process.waitForProcessToFinish (30000) && process.getExitCode() == 0;
}

/** Tones (frequency, seconds; frequency 0 is silence) one after the other in one 48 kHz file. */
juce::File soxTones (const nvtest::TempFolder& temp, const juce::String& name,
                     const std::vector<std::pair<double, double>>& tones, const char* wave = "sine")
{
    juce::StringArray join { "sox" };

    for (size_t i = 0; i < tones.size(); ++i)
    {
        const auto part = temp.file (name + juce::String ((int) i) + ".wav");
        juce::StringArray make { "sox", "-n", "-r", "48000", "-b", "16", "-c", "1", part.getFullPathName(),
                                 "synth", juce::String (tones[i].second) };
        if (tones[i].first > 0.0)
            make.addArray ({ wave, juce::String (tones[i].first), "vol", "0.5" });
        else
            make.addArray ({ "sine", "100", "vol", "0" });
        EXPECT_TRUE (run (make)) << "sox makes the tones (scripts/deps.sh installs it)";
        join.add (part.getFullPathName());
    }

    const auto file = temp.file (name + ".wav");
    join.add (file.getFullPathName());
    EXPECT_TRUE (run (join));
    return file;
}

/** The file's frames as the print hands them on, from beat 0 at 120 bpm. */
std::vector<VoiceFrameIn> analyse (const juce::File& file)
{
    InputRecorder recorder;
    recorder.prepareForHostInput (kRate, false);
    juce::String message;
    if (! recorder.loadFileIntoBuffer (file, kRate, message))
    {
        ADD_FAILURE() << message;
        return {};
    }

    std::shared_ptr<std::vector<PitchTracker::Frame>> frames;
    recorder.printLoadedAudio (kPrintHop, [&frames] (auto result) { frames = result; });
    if (! nvtest::eventually ([&] { nvtest::dispatchPendingMessages(); return frames != nullptr; }))
        return {};

    return toVoiceFrames (*frames, kRate, 0.0, kTempo);
}

/** A file print's parameters, from a fresh engine: its gates, correction, shift, velocity window,
    scale and routes for pressure, slide and pan, and the -34..-8 dB velocity range. */
FramesToNotesParams printParams (VoiceEngine& engine)
{
    FramesToNotesParams p;
    p.startGate = engine.gateOn.load();
    p.holdGate = engine.gateOff.load();
    p.correctionAmount = engine.autoTuneAmount.load();
    p.retuneMs = engine.retuneMs.load();
    p.transposition = engine.semitoneShift.load() + 12 * engine.octaveShift.load();
    p.velocityWindowMs = engine.velLookaheadMs.load();
    p.scaleMask = engine.tuneScaleMask.load();
    p.scaleRoot = engine.tuneRoot.load();
    p.pressure = VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, -1, kTempo);
    p.slide = VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, 74, kTempo);
    p.pan = VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, 10, kTempo);
    return p;
}

struct FileNote
{
    int number;
    double start, length;
    int velocity;
};

/** The notes of a Standard MIDI file as python3-mido reads them, in beats. */
std::vector<FileNote> readWithMido (const juce::String& path)
{
    const char* script = R"(
import sys, mido
f = mido.MidiFile(sys.argv[1])
t, on = 0, {}
for m in mido.merge_tracks(f.tracks):
    t += m.time
    if m.type == 'note_on' and m.velocity > 0:
        on[(m.channel, m.note)] = (t, m.velocity)
    elif m.type in ('note_off', 'note_on') and (m.channel, m.note) in on:
        s, v = on.pop((m.channel, m.note))
        print(m.note, s / f.ticks_per_beat, (t - s) / f.ticks_per_beat, v)
)";
    juce::String out;
    // Debian's python3, which has python3-mido, whatever python3 comes first on the path.
    EXPECT_TRUE (run ({ "/usr/bin/python3", "-c", script, path }, &out)) << out << " (scripts/deps.sh installs python3-mido)";

    std::vector<FileNote> notes;
    for (const auto& line : juce::StringArray::fromLines (out.trim()))
    {
        const auto f = juce::StringArray::fromTokens (line, " ", "");
        if (f.size() == 4)
            notes.push_back ({ f[0].getIntValue(), f[1].getDoubleValue(), f[2].getDoubleValue(), f[3].getIntValue() });
    }

    std::sort (notes.begin(), notes.end(), [] (const FileNote& a, const FileNote& b) { return a.start < b.start; });
    return notes;
}

/** One line per note for bench/voice_print_notes.sh, which sets them beside aubionotes. */
void report (const char* file, const std::vector<FileNote>& notes)
{
    for (const auto& n : notes)
        std::cout << "voice-print " << file << " note " << n.number << " start " << n.start * 60.0 / kTempo
                  << " s end " << (n.start + n.length) * 60.0 / kTempo << " s velocity " << n.velocity << "\n";
}

} // namespace

TEST (VoiceFilePrintEndToEnd, FourSungTonesBecomeFourNotesInTheExportedFile)
{
    nvtest::TempFolder temp;
    const auto file = soxTones (temp, "arpeggio", { { 261.63, 0.5 }, { 0, 0.2 }, { 329.63, 0.5 }, { 0, 0.2 },
                                                    { 392.0, 0.5 }, { 0, 0.2 }, { 523.25, 0.5 }, { 0, 0.3 } });
    const auto frames = analyse (file);
    ASSERT_FALSE (frames.empty());

    VoiceEngine engine;
    NoteStore store;
    const auto ids = printFramesAsNotes (store, VoiceCaptureSettings {}, frames, printParams (engine));
    ASSERT_EQ (ids.size(), 4u);

    for (const auto& note : store.copyNotes())
        for (const auto& p : note.pitchPoints)
            EXPECT_NEAR (p.value, 0.0, 0.1) << "note " << note.noteNumber;

    const auto path = SketchMidiExport::exportMidiFile (&store, nullptr, TimeSignature {});
    ASSERT_TRUE (path.isNotEmpty());
    const auto read = readWithMido (path);
    juce::File (path).deleteFile();
    report ("arpeggio", read);

    ASSERT_EQ (read.size(), 4u);
    const int numbers[] = { 60, 64, 67, 72 };
    for (size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ (read[i].number, numbers[i]);
        EXPECT_NEAR (read[i].start, 1.4 * (double) i, 0.1) << numbers[i];
        EXPECT_NEAR (read[i].length, 1.0, 0.15) << numbers[i];
        // The same level each time: a velocity within 3 of the note before.
        if (i > 0)
        {
            EXPECT_NEAR (read[i].velocity, read[i - 1].velocity, 3) << numbers[i];
        }
    }
}

// A note that moves a whole step: with splitting on it becomes two notes, the first reaching one
// frame into the second so they play legato (the analysis window reads the step as a 40 ms glide
// through 58, which is no note of its own); without (the per-note bends of MPE) it stays one note
// whose pitch curve climbs the two semitones.
TEST (VoiceFilePrintEndToEnd, AWholeStepSplitsInTwoOrBendsOneNote)
{
    nvtest::TempFolder temp;
    const auto file = soxTones (temp, "step", { { 220.0, 0.9 }, { 246.94, 0.3 }, { 0, 0.3 } });
    const auto frames = analyse (file);
    ASSERT_GT (frames.size(), 10u);
    const double frameBeats = frames[1].time - frames[0].time;

    for (const bool split : { true, false })
    {
        SCOPED_TRACE (split ? "split" : "bend");
        VoiceEngine engine;
        NoteStore store;
        VoiceCaptureSettings capture;
        capture.renote.split = split;
        EXPECT_EQ (printFramesAsNotes (store, capture, frames, printParams (engine)).size(), 1u);

        // The bending note goes out as MPE: a plain file would spell its bend as steps.
        const auto path = split ? SketchMidiExport::exportMidiFile (&store, nullptr, TimeSignature {})
                                : SketchMidiExport::exportMpeMidiFile (&store, nullptr, TimeSignature {});
        ASSERT_TRUE (path.isNotEmpty());
        const auto read = readWithMido (path);
        juce::File (path).deleteFile();
        report (split ? "step-split" : "step-bend", read);

        if (split)
        {
            ASSERT_EQ (read.size(), 2u);
            EXPECT_EQ (read[0].number, 57);
            EXPECT_EQ (read[1].number, 59);
            EXPECT_NEAR (read[0].start, 0.0, 0.1);
            EXPECT_NEAR (read[1].start, 1.8, 0.1);
            // One frame of overlap, to the tick the file can hold (480 to the beat).
            EXPECT_NEAR (read[0].start + read[0].length - read[1].start, frameBeats, 1.5 / 480.0);
        }
        else
        {
            ASSERT_EQ (read.size(), 1u);
            EXPECT_EQ (read[0].number, 57);
            EXPECT_NEAR (read[0].length, 2.4, 0.15);
            const auto notes = store.copyNotes();
            ASSERT_EQ (notes.size(), 1u);
            ASSERT_FALSE (notes[0].pitchPoints.empty());
            EXPECT_NEAR (notes[0].pitchPoints.front().value, 0.0, 0.1);
            EXPECT_NEAR (notes[0].pitchPoints.back().value, 2.0, 0.1);
        }
    }
}

TEST (VoiceFilePrintEndToEnd, TheTongueRouteRisesFromOoToEe)
{
    nvtest::TempFolder temp;
    const auto file = temp.file ("vowels.wav");
    ASSERT_TRUE (run ({ "espeak-ng", "-w", file.getFullPathName(), "oooooo. eeeeee." }))
        << "espeak-ng speaks the vowels (scripts/deps.sh installs it)";
    const auto frames = analyse (file);
    ASSERT_FALSE (frames.empty());

    VoiceEngine engine;
    engine.tongueRouteOn = true;
    NoteStore store;
    VoiceRoutePrint::Settings settings;
    EXPECT_EQ (VoiceRoutePrint::printVoiceRoutesToCCLanes (engine, store, frames, settings), 1);

    const auto lanes = store.copyCcLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].name, "Voice TONGUE (global CC75)");

    // The voiced stretch: its first two fifths are "oo", its last two fifths "ee".
    double first = -1.0, last = -1.0;
    for (const auto& f : frames)
        if (f.confidence > 0.5f && f.peakLevel > engine.gateOn.load())
        {
            if (first < 0.0) first = f.time;
            last = f.time;
        }
    ASSERT_GT (last, first);

    const double fifth = (last - first) / 5.0;
    double oo = 0.0, ee = 0.0;
    int ooCount = 0, eeCount = 0;
    for (const auto& p : lanes[0].points)
    {
        if (p.time >= first && p.time <= first + 2.0 * fifth) { oo += p.value; ++ooCount; }
        if (p.time >= last - 2.0 * fifth && p.time <= last) { ee += p.value; ++eeCount; }
    }

    ASSERT_GT (ooCount, 0);
    ASSERT_GT (eeCount, 0);
    EXPECT_GT (ee / eeCount, oo / ooCount);
}
