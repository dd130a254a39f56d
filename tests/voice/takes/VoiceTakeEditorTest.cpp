#include "editor/EditorTestRig.h"

#include "support/FakeAudioDevice.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"
#include "support/TempFolder.h"
#include "support/VoiceSignals.h"
#include "voice/InputRecorderTestRig.h"
#include "voice/VoiceEngineTestRig.h"
#include "voice/takes/VoiceTakeSession.h"

// Voice takes driven through the editor's tick: the standalone's WAV take on a fake device from its
// start to each of its endings, and the plug-in's take that follows the host's transport.

namespace
{
using nvtest::EditorTestRig;

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

/** A standalone editor whose device is a fake one the test pumps, whose takes go to a temporary
    folder under a fixed time, and whose audio settings dialogs are counted. */
struct StandaloneTake
{
    StandaloneTake()
    {
        editor.voiceInputSeams.deviceManager = [this] { return manager.get(); };
        editor.voiceInputSeams.hasAudioInputAvailable = [] { return true; };
        editor.voiceInputSeams.showAudioSettingsDialog = [this] { ++audioDialogs; };
        editor.takeSession().takeFolder = [this] { return folder.file ("takes"); };
        editor.takeSession().now = [] { return juce::Time (2026, 11, 16, 20, 30, 5, 0, true); };
    }

    /** Microphone on and takes armed, the own transport playing from beat 0, one tick. */
    void startTake()
    {
        editor.setMicEnabled (true, false);
        editor.setRecordArmed (true);
        rig.processor.transport.togglePlayback (0.0);
        rig.tick();
    }

    /** Seconds of input through the device, the analysis given the time to keep up with it as
        a real device's pace would (a burst faster than that is audio the analysis drops). */
    void pump (double seconds, float level = 0.0f)
    {
        const std::vector<float> block ((size_t) kBlock, level);
        const auto& recorder = rig.processor.recorder;
        juce::int64 pumped = 0;

        for (int n = (int) std::lround (seconds * kRate); n > 0; n -= kBlock)
        {
            nvtest::fakeDeviceOf (*manager).pump (block.data(), std::min (n, kBlock));
            pumped += std::min (n, kBlock);

            if (pumped % 4800 == 0 && editor.liveTraceOn)
            {
                ASSERT_TRUE (nvtest::eventually ([&] { return recorder.getTakeFrameCount() >= pumped / 128 - 24; }));
            }
        }
    }

    void stopTake()
    {
        rig.processor.transport.stopPlayback();
        rig.tick();
    }

    juce::String title() const { return editor.roll.notices.bannerLine1; }
    juce::String subtitle() const { return editor.roll.notices.bannerLine2; }

    const nvtest::ScopedIgnoreXErrors xErrors;
    EditorTestRig rig { 100, EditorTestRig::Wrapper::standalone };
    NorvalentoAudioProcessorEditor& editor = rig.open();
    std::unique_ptr<juce::AudioDeviceManager> manager = nvtest::openFakeDevice();
    nvtest::TempFolder folder;
    int audioDialogs = 0;
};

const juce::String kTakeName = "take_20261216_203005.wav";
} // namespace

TEST (VoiceTakeEditor, AStandaloneTakeIsSavedUnderItsTimeAndSaysSo)
{
    StandaloneTake take;
    auto& recorder = take.rig.processor.recorder;
    take.startTake();
    ASSERT_TRUE (recorder.isTakeRecording()) << recorder.getLastError();
    take.pump (4.2);
    take.stopTake();

    EXPECT_FALSE (recorder.isTakeRecording());
    const auto file = take.folder.file ("takes").getChildFile (kTakeName);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (take.editor.lastTakeFile.get(), file.getFullPathName());
    EXPECT_EQ (take.title(), "Take saved: " + kTakeName + "  (4.2s)");
    EXPECT_EQ (take.subtitle(), "Analyzing spectrogram at beat 0.00...");
    EXPECT_TRUE (take.rig.processor.audioScan.getImportRequest().path.isEmpty()) << "no scan asked for";

    // A second take in the same second is kept beside the first, under the name the recorder chose.
    take.startTake();
    take.pump (1.0);
    take.stopTake();
    const auto second = juce::File (take.editor.lastTakeFile.get());
    EXPECT_NE (second, file);
    EXPECT_TRUE (second.existsAsFile());
    EXPECT_EQ (take.title(), "Take saved: " + second.getFileName() + "  (1.0s)");
}

TEST (VoiceTakeEditor, TriggerHitsWithoutNotesArePlacedAsOneUndoStep)
{
    StandaloneTake take;
    auto& engine = take.rig.processor.voiceEngine;
    auto& store = take.rig.processor.noteStore;
    store.clearUndoHistory();
    take.editor.voicePanel.recNotes = false;
    take.editor.voicePanel.recTrigs = true;

    // Three hits logged at beats 1, 2 and 3 before the take's frames reach the engine.
    nvtest::useTriggerBank (engine, 1, [] (int, TriggerSlot& slot) {
        nvtest::teachSlot (slot, nvtest::lowBands(), 38);
    });
    engine.processFrame (nvtest::silentFrame());
    for (int beat = 1; beat <= 3; ++beat)
    {
        engine.beatPosition = (double) beat;
        engine.fireTrigger (0);
    }

    take.startTake();
    take.pump (0.5);
    take.stopTake();

    EXPECT_EQ (take.title(), "3 trigger hits placed");
    EXPECT_EQ (take.subtitle(), "The RECORD matrix in OUTPUT chooses what a take prints.");
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 3u);
    for (const auto& note : notes)
    {
        EXPECT_EQ (note.noteNumber, 38);
        EXPECT_DOUBLE_EQ (note.lengthBeats, 0.15);
        EXPECT_TRUE (note.pitchPoints.empty());
    }
    EXPECT_TRUE (take.rig.processor.audioScan.getImportRequest().path.isEmpty());

    ASSERT_TRUE (store.canUndo());
    store.undo();
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_FALSE (store.canUndo()) << "one undo entry for the take";
}

TEST (VoiceTakeEditor, AFailedStartSaysWhyOnceAndDisarms)
{
    StandaloneTake take;
    juce::AudioDeviceManager closed;
    take.editor.setMicEnabled (true, false);
    take.editor.voiceInputSeams.deviceManager = [&closed] { return &closed; };
    take.editor.setRecordArmed (true);
    take.rig.processor.midiTakeRecorder.recordMidiNotes = true;
    take.rig.processor.transport.togglePlayback (0.0);

    for (int tick = 0; tick < 30; ++tick)
        take.rig.tick();

    EXPECT_EQ (take.title(), "Audio record failed: No audio device open");
    EXPECT_EQ (take.subtitle(), "Enable an input in File > Audio Settings...");
    EXPECT_EQ (take.audioDialogs, 1);
    EXPECT_FALSE (take.editor.recordArmed);
    EXPECT_FALSE (take.editor.micButton.armed);
    EXPECT_FALSE (take.rig.processor.midiTakeRecorder.recordMidiNotes.load());
    EXPECT_FALSE (take.rig.processor.recorder.isTakeRecording());
}

TEST (VoiceTakeEditor, AShortTakeLeavesNoFileAndDroppedAudioIsReported)
{
    StandaloneTake take;
    auto& recorder = take.rig.processor.recorder;
    take.editor.roll.showBanner ("before", "");

    take.startTake();
    take.pump (0.04);
    take.stopTake();
    EXPECT_TRUE (take.editor.lastTakeFile.get().isEmpty());
    EXPECT_EQ (take.folder.file ("takes").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (take.title(), "before");

    take.startTake();
    take.pump (0.5);
    recorder.droppedSamples = 480;
    take.stopTake();
    EXPECT_EQ (take.title(), "Take analysis dropped 10 ms of audio");
    EXPECT_EQ (take.subtitle(), "The analysis thread could not keep up. Turn off live preview while recording, "
                                "or raise the audio buffer size.");
    EXPECT_TRUE (juce::File (take.editor.lastTakeFile.get()).existsAsFile());
}

TEST (VoiceTakeEditor, APluginTakeStalledWithTheHostStillPlayingClosesOnceAndPrintsItsLanes)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& processor = rig.processor;
    auto& recorder = processor.recorder;
    auto& engine = processor.voiceEngine;
    editor.voiceInputSeams.voiceBusHasSender = [] { return true; };
    processor.prepareToPlay (kRate, 256);
    processor.noteStore.clearUndoHistory();
    engine.pressureEnabled = true;
    engine.loudTarget = 1;

    editor.setRecordArmed (true);
    processor.effectivePlaying = true;
    processor.transport.hostPpq = 2.0;
    rig.tick();
    ASSERT_TRUE (recorder.isCapturingHostTake());

    // Half a second of voice while the position moves.
    nvtest::feedHost (recorder, nvtest::sineWave (261.63, kRate, 24000, 0.5f));
    ASSERT_TRUE (nvtest::eventually ([&] { return recorder.getTakeFrameCount() > 100; }));

    for (int tick = 1; tick <= 10; ++tick)
    {
        processor.transport.hostPpq = 2.0 + 0.06 * tick;
        rig.clocks.advance (33);
        rig.tick();
    }

    // The host stands still and still says it plays.
    for (int tick = 0; tick < 60 && recorder.isCapturingHostTake(); ++tick)
    {
        rig.clocks.advance (40);
        rig.tick();
    }

    EXPECT_FALSE (recorder.isCapturingHostTake());
    EXPECT_EQ (editor.roll.notices.bannerLine1, "Voice take closed - transport stopped");
    EXPECT_EQ (editor.roll.notices.bannerLine2, "The take was still capturing after the transport stopped.");

    const auto lanes = processor.noteStore.copyCcLanes();
    ASSERT_EQ (lanes.size(), 1u) << "the LOUD route's global controller, printed when the take ended";
    EXPECT_FALSE (lanes[0].points.empty());

    // No new take, and no banner again, until the position moves.
    editor.roll.showBanner ("quiet", "");
    for (int tick = 0; tick < 100; ++tick)
    {
        rig.clocks.advance (33);
        rig.tick();
    }
    EXPECT_FALSE (recorder.isCapturingHostTake());
    EXPECT_EQ (editor.roll.notices.bannerLine1, "quiet");

    processor.transport.hostPpq = 3.0;
    rig.tick();
    EXPECT_TRUE (recorder.isCapturingHostTake());

    // Stopped: the take ends.
    processor.effectivePlaying = false;
    rig.tick();
    EXPECT_FALSE (recorder.isCapturingHostTake());
}
