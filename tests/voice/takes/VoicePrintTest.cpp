#include "editor/EditorTestRig.h"

#include "support/FakeAudioDevice.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"
#include "support/TempFolder.h"
#include "support/VoiceSignals.h"
#include "voice/InputRecorderTestRig.h"
#include "voice/takes/ExtractedScanNotes.h"
#include "voice/takes/VoiceTakeSession.h"

#include <regex>

// Audio files into notes: PRINT of the recorder's loaded file at the playhead, the scan panel's
// extracted notes, and, end to end, a sung arpeggio played through the standalone's fake device
// as a WAV take, then printed again from the same file.

namespace
{
using nvtest::EditorTestRig;

constexpr double kPrintRate = 48000.0;

/** The four tones C5, E5, G5, C6 of half a second each, 0.2 s apart, from 0 (beats 0, 1.4, 2.8
    and 4.2 at 120 bpm), then silence up to seconds. */
std::vector<float> arpeggio (double seconds)
{
    std::vector<float> audio ((size_t) (seconds * kPrintRate), 0.0f);
    const double hz[] = { 261.63, 329.63, 392.0, 523.25 };

    for (int i = 0; i < 4; ++i)
    {
        const auto tone = nvtest::sineWave (hz[i], kPrintRate, (int) (0.5 * kPrintRate), 0.5f);
        std::copy (tone.begin(), tone.end(), audio.begin() + (std::ptrdiff_t) (i * 0.7 * kPrintRate));
    }

    return audio;
}

juce::File writeWav (const juce::File& file, const std::vector<float>& audio)
{
    juce::WavAudioFormat wav;
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), kPrintRate, 1, 16, {}, 0));
    const float* channels[] = { audio.data() };
    writer->writeFromFloatArrays (channels, 1, (int) audio.size());
    return file;
}

/** The file in the recorder, as the voice panel's drop loads it. */
void loadIntoRecorder (NorvalentoAudioProcessor& processor, const juce::File& file)
{
    processor.recorder.prepareForHostInput (kPrintRate, false);
    juce::String message;
    ASSERT_TRUE (processor.recorder.loadFileIntoBuffer (file, kPrintRate, message)) << message;
}

/** PRINT, and the answer of its background analysis. */
void printAndWait (NorvalentoAudioProcessorEditor& editor)
{
    editor.startBackgroundPrint();
    ASSERT_TRUE (nvtest::eventually ([&] {
        nvtest::dispatchPendingMessages();
        return ! editor.roll.notices.bannerLine1.startsWith ("Printing ");
    }));
}

struct PrintedNote
{
    int number;
    double start;
};

std::vector<PrintedNote> notesOf (const NoteStore& store)
{
    std::vector<PrintedNote> notes;
    for (const auto& n : store.copyNotes())
        notes.push_back ({ n.noteNumber, n.startBeat });
    std::sort (notes.begin(), notes.end(), [] (auto& a, auto& b) { return a.start < b.start; });
    return notes;
}

void expectArpeggio (const std::vector<PrintedNote>& notes)
{
    ASSERT_EQ (notes.size(), 4u);
    const int numbers[] = { 60, 64, 67, 72 };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (notes[i].number, numbers[i]);
        EXPECT_NEAR (notes[i].start, 1.4 * (double) i, 0.1) << numbers[i];
    }
}
} // namespace

TEST (VoicePrint, PrintSaysWhatItCouldNotDo)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    editor.startBackgroundPrint();
    EXPECT_EQ (editor.roll.notices.bannerLine1, "No audio file loaded");
    EXPECT_EQ (editor.roll.notices.bannerLine2, "Drop an audio file on the voice panel first");

    editor.printLoadedAudioAtPlayhead (nullptr);
    EXPECT_EQ (editor.roll.notices.bannerLine1, "Recorder is busy");
    EXPECT_EQ (editor.roll.notices.bannerLine2, "A file is still loading - try again.");

    editor.printLoadedAudioAtPlayhead (std::make_shared<std::vector<PitchTracker::Frame>>());
    EXPECT_EQ (editor.roll.notices.bannerLine1, "Print produced nothing");
    EXPECT_TRUE (rig.processor.noteStore.copyNotes().empty());
}

TEST (VoicePrint, NothingVoicedPrintsNoNoteAndNoUndoStep)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    nvtest::TempFolder folder;
    auto& store = rig.processor.noteStore;
    store.clearUndoHistory();
    loadIntoRecorder (rig.processor, writeWav (folder.file ("hush.wav"), std::vector<float> (48000, 0.0f)));

    printAndWait (editor);
    EXPECT_EQ (editor.roll.notices.bannerLine1, "0 note(s) printed from hush.wav");
    EXPECT_EQ (editor.roll.notices.bannerLine2, "Placed at the playhead with the current settings");
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_FALSE (store.canUndo());

    // The same with the scan on, the file now unreadable: the import fails and says so, and the
    // sketch is as it was.
    editor.voicePanel.scan = true;
    folder.file ("hush.wav").replaceWithText ("not a wave file at all");
    printAndWait (editor);
    rig.processor.audioScan.waitForImport();
    EXPECT_EQ (editor.roll.notices.bannerLine2, "Placed at the playhead + spectrogram scanning...");
    EXPECT_TRUE (rig.processor.audioScan.hasFailed() || rig.processor.audioScan.getImportFailure().isNotEmpty());
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_FALSE (store.canUndo());
}

TEST (VoicePrint, WithTheScanOnAPathThatIsAFolderPrintsNotesButImportsNothing)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    nvtest::TempFolder folder;
    const auto file = writeWav (folder.file ("sung.wav"), arpeggio (3.0));
    loadIntoRecorder (rig.processor, file);
    file.deleteFile();
    file.createDirectory();
    editor.voicePanel.scan = true;

    printAndWait (editor);
    EXPECT_EQ (editor.roll.notices.bannerLine1, "4 note(s) printed from sung.wav");
    EXPECT_EQ (editor.roll.notices.bannerLine2, "Placed at the playhead + spectrogram scanning...");
    EXPECT_TRUE (rig.processor.audioScan.getImportRequest().path.isEmpty());
    expectArpeggio (notesOf (rig.processor.noteStore));
}

TEST (VoicePrint, AFileLoadedWithoutADevicePrintsAtTheRateItWasDecodedAt)
{
    // No device and no host: the panel decodes at its fallback rate, which the analysis and the
    // notes' places must then use (the device's rate is 0).
    EditorTestRig rig;
    auto& editor = rig.open();
    nvtest::TempFolder folder;
    ASSERT_EQ (rig.processor.recorder.getSampleRate(), 0.0);
    juce::String message;
    ASSERT_TRUE (rig.processor.recorder.loadFileIntoBuffer (writeWav (folder.file ("sung.wav"), arpeggio (3.0)), 44100.0,
                                                            message))
        << message;
    EXPECT_EQ (rig.processor.recorder.getFileSampleRate(), 44100.0);
    EXPECT_NEAR (rig.processor.recorder.getFileLengthSeconds(), 3.0, 0.01);

    printAndWait (editor);
    EXPECT_EQ (editor.roll.notices.bannerLine1, "4 note(s) printed from sung.wav");
    expectArpeggio (notesOf (rig.processor.noteStore));
}

TEST (VoicePrint, ExtractedNotesAreSelectedAndOneUndoRemovesThemAll)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    store.clearUndoHistory();

    std::vector<Note> notes (3);
    for (int i = 0; i < 3; ++i)
    {
        notes[(size_t) i].noteNumber = 60 + i;
        notes[(size_t) i].startBeat = i;
        notes[(size_t) i].lengthBeats = 0.5;
    }

    addExtractedScanNotes (nullptr, notes);
    addExtractedScanNotes (&editor.roll, {});
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_FALSE (store.canUndo());

    addExtractedScanNotes (&editor.roll, notes);
    EXPECT_EQ (store.copyNotes().size(), 3u);
    EXPECT_EQ (editor.roll.selection.selectedNoteIds.size(), 3u);
    for (const auto& note : store.copyNotes())
        EXPECT_TRUE (editor.roll.selection.selectedNoteIds.count (note.id) == 1);
    EXPECT_EQ (editor.roll.notices.bannerLine1, "3 notes extracted");
    EXPECT_EQ (editor.roll.notices.bannerLine2, "Cleaned like a voice take - undo to revert");

    store.undo();
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_FALSE (store.canUndo());
}

TEST (VoicePrint, ASungTakeOnTheStandaloneDeviceBecomesItsNotesAndPrintsTheSameAgain)
{
    constexpr double kTakeSeconds = 6.0;
    constexpr int kDeviceBlock = 480;
    const nvtest::ScopedIgnoreXErrors xErrors;
    EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& processor = rig.processor;
    auto& recorder = processor.recorder;
    auto manager = nvtest::openFakeDevice();
    nvtest::TempFolder folder;
    editor.voiceInputSeams.deviceManager = [&manager] { return manager.get(); };
    editor.voiceInputSeams.hasAudioInputAvailable = [] { return true; };
    editor.voiceInputSeams.showAudioSettingsDialog = [] { ADD_FAILURE() << "no dialog"; };
    const auto sung = writeWav (folder.file ("four-tones-48k.wav"), arpeggio (kTakeSeconds));
    const auto audio = arpeggio (kTakeSeconds);

    // Mic on, armed, the own transport from beat 0.
    editor.setMicEnabled (true, false);
    editor.setRecordArmed (true);
    processor.transport.togglePlayback (0.0);
    rig.tick();
    ASSERT_TRUE (recorder.isTakeRecording()) << recorder.getLastError();

    // The device plays the file in blocks; the tick runs every 33 ms of audio, and the analysis is
    // given the time to keep up, as a real device's pace would.
    auto& device = nvtest::fakeDeviceOf (*manager);
    int sinceTick = 0;

    for (size_t at = 0; at < audio.size(); at += kDeviceBlock)
    {
        device.pump (audio.data() + at, (int) std::min<size_t> (kDeviceBlock, audio.size() - at));
        sinceTick += kDeviceBlock;

        if (sinceTick >= 1600)
        {
            sinceTick = 0;
            const auto expected = (juce::int64) (at / 128) - 24;
            ASSERT_TRUE (nvtest::eventually ([&] { return recorder.getTakeFrameCount() >= expected; }));
            rig.tick();
        }
    }

    const int printedWhileSinging = (int) processor.noteStore.copyNotes().size();
    processor.transport.stopPlayback();
    rig.tick();

    EXPECT_GE (printedWhileSinging, 3) << "segments print as the singing goes";
    EXPECT_EQ (recorder.droppedSamples.load(), 0);
    EXPECT_EQ (editor.roll.notices.bannerLine1, "4 notes placed from voice  (6.0s take)");
    expectArpeggio (notesOf (processor.noteStore));

    // The take's file: mono, 24-bit, at the device's rate, six seconds, named by its date and time
    // in the recordings folder of the user's documents.
    const juce::File take (editor.lastTakeFile.get());
    ASSERT_TRUE (take.existsAsFile());
    EXPECT_EQ (take.getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Norvalento Recordings"));
    EXPECT_TRUE (std::regex_match (take.getFileName().toStdString(), std::regex ("take_[0-9]{8}_[0-9]{6}( \\([0-9]+\\))?\\.wav")))
        << take.getFileName();

    const auto soxi = [&take] (const char* option) {
        juce::ChildProcess child;
        EXPECT_TRUE (child.start (juce::StringArray { "soxi", option, take.getFullPathName() }));
        return child.readAllProcessOutput().trim();
    };
    EXPECT_EQ (soxi ("-c"), "1");
    EXPECT_EQ (soxi ("-b"), "24");
    EXPECT_EQ (soxi ("-r"), "48000");
    EXPECT_NEAR (soxi ("-D").getDoubleValue(), kTakeSeconds, 0.01);

    // The same WAV printed at beat 0 gives the same notes.
    processor.noteStore.clearNotes();
    loadIntoRecorder (processor, sung);
    processor.transportBeat = 0.0;
    printAndWait (editor);
    EXPECT_EQ (editor.roll.notices.bannerLine1, "4 note(s) printed from four-tones-48k.wav");
    expectArpeggio (notesOf (processor.noteStore));
    take.deleteFile();
}
