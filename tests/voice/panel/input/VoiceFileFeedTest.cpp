/*
 * Feeds audio files to a real voice panel and checks what reaches the recorder, the engine, the
 * panel's buttons and the notice banner. FeedRig opens an editor, builds the panel on it and stops
 * the panel's timer, so the panel moves only when a test calls it or pumps messages. After a load,
 * settle() alternates between waiting for the recorder's job, dispatching its answers and running
 * the delayed range retries. Tests that need a busy recorder occupy it with a job that waits on a
 * promise, and release it before anything waits for the recorder. Steady tones are written in
 * process, while sweeps come from sox.
 */
#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/MessageQueue.h"
#include "support/TempFolder.h"
#include "support/VoiceSignals.h"
#include "voice/InputRecorderTestRig.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <future>

// The voice panel's audio-file feed against a real processor and recorder: the MIC / FILE switch,
// drops, loads and their failures, the range scan of a loaded file, and a panel closed while the
// recorder still works for it.

namespace
{
using nvtest::EditorTestRig;

// Shared by the recorder and the files tone() writes, so a default tone of 22050 samples lasts
// half a second and loads as exactly 22050 frames.
constexpr double kRate = 44100.0;

// Owns the editor, the panel under test and the folder of its audio files. Tests may reset or
// rebuild the panel at any point, and the destructor copes with a panel that is already gone.
struct FeedRig
{
    FeedRig() : editor (rig.open())
    {
        // Sets the rate by hand to match the test files, before the first panel is built.
        recorder.storeSampleRate (kRate);
        build();
    }

    ~FeedRig()
    {
        // The recorder's worker may still answer: it finds no panel, and no job outlives the test.
        panel.reset();
        // Waits before dispatching: a job still running could post its answer after the queue was
        // emptied.
        waitForRecorder();
        nvtest::dispatchPendingMessages();
    }

    // Also usable after a test has closed the panel. If one is still open, the new panel is
    // constructed before the old one is destroyed.
    VoiceSettingsComponent& build()
    {
        panel = std::make_unique<VoiceSettingsComponent> (editor, 1.0f, std::nullopt);
        // Discards whatever the panel hands to this hook, so nothing deferred that way runs during
        // a test.
        panel->postAsync = [] (std::function<void()>) {};
        panel->uiScaleSource = [] { return 1.0f; };
        // With the timer stopped, dispatching messages cannot run the panel's periodic callback
        // between an action and its check.
        panel->stopTimer();
        return *panel;
    }

    // Joins both lines so that one comparison covers title and detail; expected strings use the
    // same " | " separator.
    juce::String banner() const { return editor.roll.notices.bannerLine1 + " | " + editor.roll.notices.bannerLine2; }

    // A timeout marks the test as failed but returns only from this helper, so the caller carries
    // on.
    void waitForRecorder() { ASSERT_TRUE (nvtest::eventually ([this] { return ! recorder.isJobBusy(); })); }

    // Recognises a range retry by its delay alone, so other scheduled work is ignored unless it
    // uses the same delay.
    int pendingRangeRetries()
    {
        // Guards the scheduled list while it is counted. The lock ends with this function and is
        // not held when the caller goes on to run the scheduled calls.
        const std::lock_guard<std::mutex> lock (rig.scheduledLock);
        return (int) std::count_if (rig.scheduled.begin(), rig.scheduled.end(), [] (const auto& s)
                                    { return s.delayMs == VoiceSettingsComponent::kRangeRetryMs; });
    }

    /** Lets the recorder finish what the panel asked of it, delivering its answers and the range
        scan's retries, until nothing is left to do. */
    void settle()
    {
        // The cap stops an endless chain of retries from hanging the test. A scan asks nine times
        // at most, so 20 rounds leave room for the load before it.
        for (int round = 0; round < 20; ++round)
        {
            waitForRecorder();
            nvtest::dispatchPendingMessages();

            // A delivered answer may itself have started a job. Go round again and wait for it
            // before deciding that all is done.
            if (recorder.isJobBusy())
                continue;

            if (pendingRangeRetries() == 0)
                return;

            // Runs the retries now instead of after their real delay. Each may ask the recorder
            // again, hence the next round.
            rig.runScheduled();
        }
    }

    /** A mono 16-bit sine file of the format its extension names. */
    juce::File tone (const juce::String& name, double hz = 440.0, int samples = 22050)
    {
        const auto file = folder.file (name);
        std::unique_ptr<juce::AudioFormat> format;
        // Only FLAC is picked out by name; any other extension gets WAV content.
        if (file.hasFileExtension ("flac"))
            format = std::make_unique<juce::FlacAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();

        const auto sine = nvtest::sineWave (hz, kRate, samples);
        // The writer takes over the raw stream, and both close when this function returns, so the
        // file is complete before a caller loads it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (new juce::FileOutputStream (file), kRate, 1, 16, {}, 0));
        const float* channels[] = { sine.data() };
        writer->writeFromFloatArrays (channels, 1, samples);
        return file;
    }

    // Must stay the first member: the references below are bound to objects inside it, and members
    // are initialised in declaration order.
    EditorTestRig rig;
    NorvalentoAudioProcessorEditor& editor;
    NorvalentoAudioProcessor& processor = rig.processor;
    InputRecorder& recorder = rig.processor.recorder;
    VoiceEngine& engine = rig.processor.voiceEngine;
    std::unique_ptr<VoiceSettingsComponent> panel;
    // Destroyed before the other members, by which time the destructor body has waited for any job
    // that may still read a file in it.
    nvtest::TempFolder folder;
};

/** A sox-made file, or nothing when sox is not installed. */
std::optional<juce::File> soxFile (const juce::File& file, const juce::StringArray& synth)
{
    juce::ChildProcess sox;
    // With -n sox reads no input file: the synth arguments appended below make the sound, -r sets
    // the output rate, and the extension picks the container.
    juce::StringArray args { "sox", "-n", "-r", "44100", file.getFullPathName() };
    args.addArray (synth);

    if (! sox.start (args))
        return std::nullopt;

    // Gives sox up to 30 seconds; whether the file exists then decides the result.
    sox.waitForProcessToFinish (30000);
    return file.existsAsFile() ? std::optional<juce::File> (file) : std::nullopt;
}

// The order of the three checks matters: the exit code means something only once the process has
// started and finished.
bool haveSox()
{
    juce::ChildProcess probe;
    return probe.start (juce::StringArray { "sox", "--version" }) && probe.waitForProcessToFinish (10000)
           && probe.getExitCode() == 0;
}
} // namespace

// The drop lists text, FLAC and WAV in that order, so taking the first path or the last one would
// both fail.
TEST (VoiceFileFeed, TakesTheFirstDecodableFileOfADrop)
{
    FeedRig r;
    auto& panel = *r.panel;
    const auto text = r.folder.file ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    const auto flac = r.tone ("take.flac");
    const auto wav = r.tone ("other.wav");

    // One decodable path anywhere in the list is enough to accept the drag, but text alone is not.
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_TRUE (panel.isInterestedInFileDrag ({ text.getFullPathName(), flac.getFullPathName() }));

    // Text alone: refused and ignored.
    const auto before = r.banner();
    // Called although the drag was refused above, so filesDropped has to filter the paths itself.
    panel.filesDropped ({ text.getFullPathName() }, 10, 10);
    EXPECT_FALSE (r.recorder.isJobBusy());
    EXPECT_EQ (r.banner(), before);

    panel.filesDropped ({ text.getFullPathName(), flac.getFullPathName(), wav.getFullPathName() }, 10, 10);
    // Read before settle(), while the load's answer is still undelivered; the answer replaces this
    // banner.
    EXPECT_EQ (r.banner(), "Loading take.flac... | Long files decode in the background.");
    r.settle();

    EXPECT_EQ (r.recorder.getLoadedFilePath(), flac.getFullPathName());
    EXPECT_EQ (r.recorder.getFileLength(), 22050);
    // No test code switched the source: a successful load selects FILE by itself.
    EXPECT_TRUE (r.recorder.fileInputMode.load());
    EXPECT_TRUE (panel.printButton.isEnabled());
    // A steady tone gives no range: the load's own banner stays.
    EXPECT_EQ (r.banner(), "Loaded: take.flac | Play + PRINT, or arm record to place sections at the playhead.");
}

TEST (VoiceFileFeed, OnlyARealSourceSwitchStopsTheFileAndItsNote)
{
    FeedRig r;
    auto& panel = *r.panel;
    // Playback and its note are faked without a loaded file, so a later change to either can only
    // come from setInputSource.
    r.recorder.filePlaying.store (true);
    r.engine.previewNote = 64;

    // The rig starts on MIC, so this selects the source that is already active and must leave
    // playback alone.
    panel.setInputSource (false);
    EXPECT_TRUE (r.recorder.filePlaying.load()) << "MIC to MIC";
    EXPECT_EQ (r.engine.previewNote.load(), 64);
    EXPECT_FALSE (panel.printButton.isEnabled());

    panel.setInputSource (true);
    EXPECT_TRUE (r.recorder.fileInputMode.load());
    EXPECT_FALSE (r.recorder.filePlaying.load()) << "MIC to FILE";
    EXPECT_EQ (r.engine.previewNote.load(), -1);
    // PRINT needs file mode and samples together. This is file mode without samples; further down
    // come file mode with samples, then samples in mic mode.
    EXPECT_FALSE (panel.printButton.isEnabled()) << "file mode, nothing loaded";
    EXPECT_TRUE (panel.playButton.isVisible());
    EXPECT_EQ (panel.micButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff1a2235));
    // The alpha byte 0x40 is 64 of 255, so the active source gets a green tint at about a quarter
    // opacity.
    EXPECT_EQ (panel.fileButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0x4022c55e));

    panel.loadInputFile (r.tone ("tone.wav").getFullPathName());
    r.settle();
    EXPECT_TRUE (panel.printButton.isEnabled()) << "file mode with samples";

    panel.setInputSource (false);
    EXPECT_FALSE (panel.printButton.isEnabled()) << "mic mode";
    EXPECT_FALSE (panel.playButton.isVisible());
}

// The two flags have opposite senses: the file is heard when its mute flag is off, the mic when
// its monitor flag is on.
TEST (VoiceFileFeed, TheSpeakerShowsTheSourcesOwnMonitorFlag)
{
    FeedRig r;
    auto& panel = *r.panel;
    // Rows two and three use the same flags with different sources and expect opposite glyphs, as
    // do rows one and four. A button that read the other source's flag would fail.
    const struct { bool file, muted, micMonitor; int glyph; juce::uint32 colour; } cases[] = {
        { true, false, false, GlyphButton::speaker, 0xff14532d },
        { true, true, true, GlyphButton::speakerMuted, 0xff1a2235 },
        { false, true, true, GlyphButton::speaker, 0xff14532d },
        { false, false, false, GlyphButton::speakerMuted, 0xff1a2235 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.file ? "file" : "mic") + (c.muted ? " muted" : "") + (c.micMonitor ? " monitored" : ""));
        r.recorder.muteFilePreview.store (c.muted);
        r.recorder.monitorInput.store (c.micMonitor);
        // Rows two and four select the source that is already active, so the button must refresh
        // even when the source does not change.
        panel.setInputSource (c.file);
        EXPECT_EQ (panel.speakerButton.getGlyph(), c.glyph);
        EXPECT_EQ (panel.speakerButton.findColour (juce::TextButton::buttonColourId), juce::Colour (c.colour));
        EXPECT_TRUE (panel.speakerButton.getTooltip().startsWith (c.file ? "Monitor the file's own audio" : "Hear your own processed mic"));
    }
}

TEST (VoiceFileFeed, AFailedLoadSaysWhyAndKeepsTheLoadedFile)
{
    FeedRig r;
    auto& panel = *r.panel;
    const auto good = r.tone ("good.wav");
    panel.loadInputFile (good.getFullPathName());
    r.settle();
    ASSERT_EQ (r.recorder.getLoadedFilePath(), good.getFullPathName());
    // The good load switched to FILE. Going back to MIC makes it visible if a failed load changes
    // the source.
    panel.setInputSource (false);

    juce::MemoryBlock header;
    ASSERT_TRUE (good.loadFileAsData (header));
    const auto truncated = r.folder.file ("truncated.wav");
    // Twenty bytes hold the 12-byte RIFF header and one 8-byte chunk header, but none of that
    // chunk's data.
    ASSERT_TRUE (truncated.replaceWithData (header.getData(), 20));
    // The extension promises FLAC, so the failure has to come from reading the content and not
    // from the name.
    const auto text = r.folder.file ("text.flac");
    ASSERT_TRUE (text.replaceWithText ("this is not a recording"));

    for (const auto& broken : { truncated, text })
    {
        SCOPED_TRACE (broken.getFileName());
        panel.loadInputFile (broken.getFullPathName());
        r.settle();
        EXPECT_EQ (r.banner(), "Could not load " + broken.getFileName() + " | Unreadable audio file");
        EXPECT_EQ (r.recorder.getLoadedFilePath(), good.getFullPathName());
        EXPECT_EQ (r.recorder.getFileLength(), 22050);
        EXPECT_FALSE (r.recorder.fileInputMode.load()) << "the source stays";
    }

    // A second file while the first still decodes is turned away at once.
    std::promise<void> go;
    // A shared_future can be copied into the job's lambda, which a plain future cannot.
    auto held = go.get_future().share();
    ASSERT_TRUE (r.recorder.startJob ([held] { held.wait(); }));
    panel.loadInputFile (good.getFullPathName());
    // No settle() comes before this check: the refusal must show during the call itself.
    EXPECT_EQ (r.banner(), "Could not load good.wav | Still busy with the previous file - try again in a moment");
    // Frees the worker, which the rig's destructor waits for.
    go.set_value();
}

TEST (VoiceFileFeed, TheRangeScanAsksNineTimesAtMost)
{
    FeedRig r;
    auto& panel = *r.panel;

    // A worker that stays busy hands no frames: each answer asks again 900 ms later.
    std::promise<void> go;
    auto held = go.get_future().share();
    ASSERT_TRUE (r.recorder.startJob ([held] { held.wait(); }));

    // Counts the direct call on the next line; each round of the loop adds one retry.
    int requests = 1;
    panel.analyseFileForRange (0);

    // The limit of 20 ends the loop even if the scan never gives up, and the count below then
    // fails.
    while (r.pendingRangeRetries() > 0 && requests < 20)
    {
        // Exactly one retry may be queued at a time, or the requests would multiply.
        EXPECT_EQ (r.pendingRangeRetries(), 1);
        r.rig.runScheduled();
        ++requests;
    }

    // The first request plus eight retries; the ninth busy answer schedules nothing, which ends
    // the loop.
    EXPECT_EQ (requests, 9);
    go.set_value();
}

TEST (VoiceFileFeed, AClosedPanelIgnoresLateAnswers)
{
    FeedRig r;
    const auto file = r.tone ("late.wav", 220.0);
    const float lowBefore = r.engine.pitchRangeLo.load();

    // A load answered after the panel closed: the recorder keeps the file, nothing else moves.
    r.panel->loadInputFile (file.getFullPathName());
    // The load has been asked for but its answer not yet dispatched, so that answer will find no
    // panel.
    r.panel.reset();
    r.settle();
    EXPECT_EQ (r.recorder.getLoadedFilePath(), file.getFullPathName());
    // The recorder finishes the load, but the switch to FILE is left undone because it belongs to
    // the panel's handling of the answer.
    EXPECT_FALSE (r.recorder.fileInputMode.load());
    EXPECT_EQ (r.banner(), "Loading late.wav... | Long files decode in the background.");

    // A range retry pending when the panel closed asks nothing more.
    r.build();
    std::promise<void> go;
    auto held = go.get_future().share();
    ASSERT_TRUE (r.recorder.startJob ([held] { held.wait(); }));
    r.panel->analyseFileForRange (0);
    ASSERT_EQ (r.pendingRangeRetries(), 1);
    r.panel.reset();
    // The worker is freed and finished before the retry runs, so a retry that still acted would
    // find an idle recorder and could start a job.
    go.set_value();
    r.waitForRecorder();
    r.rig.runScheduled();
    EXPECT_FALSE (r.recorder.isJobBusy());
    EXPECT_EQ (r.pendingRangeRetries(), 0);
    EXPECT_EQ (r.engine.pitchRangeLo.load(), lowBefore);
}

TEST (VoiceFileFeed, ASungSweepSetsTheRangeAndAHeldNoteDoesNot)
{
    if (! haveSox())
        GTEST_SKIP() << "sox is not installed: the sweep files cannot be made";

    FeedRig r;
    auto& panel = *r.panel;

    // An exponential sweep 110 -> 440 Hz (notes 45 -> 69) over 6 s: the 4th and 96th percentiles
    // lie near 46 and 68, so the range with its margins is 43..71, in every container.
    for (const auto* name : { "sweep.flac", "sweep.ogg", "sweep.WAV" })
    {
        // The upper-case extension checks that the container is recognised whatever the case of
        // its name.
        SCOPED_TRACE (name);
        const auto sweep = soxFile (r.folder.file (name), { "synth", "6", "sine", "110/440" });
        ASSERT_TRUE (sweep.has_value());
        // Reset for each container, so the range set by the previous file cannot satisfy the
        // checks.
        r.engine.pitchRangeLo.store (36.0f);
        r.engine.pitchRangeHi.store (84.0f);

        panel.loadInputFile (sweep->getFullPathName());
        r.settle();

        // The sweep spans 24 notes: 45 + 0.04 * 24 = 45.96 and 45 + 0.96 * 24 = 68.04. Three notes
        // of margin on each side give 42.96 and 71.04.
        EXPECT_NEAR (r.engine.pitchRangeLo.load(), 43.0f, 0.5f);
        EXPECT_NEAR (r.engine.pitchRangeHi.load(), 71.0f, 0.5f);
        // The editor's voice profile must receive the same limits as the engine.
        EXPECT_FLOAT_EQ (r.editor.voiceProfile.pitchLoNote, r.engine.pitchRangeLo.load());
        EXPECT_FLOAT_EQ (r.editor.voiceProfile.pitchHiNote, r.engine.pitchRangeHi.load());
        EXPECT_EQ (r.editor.roll.notices.bannerLine1, "Range set from file");
        EXPECT_TRUE (r.editor.roll.notices.bannerLine2.endsWith (", with margin. The RANGE knobs on TUNE adjust it."));
    }

    // One held A: the range stays and no range banner shows.
    const auto steady = soxFile (r.folder.file ("a440.flac"), { "synth", "6", "sine", "440" });
    ASSERT_TRUE (steady.has_value());
    r.engine.pitchRangeLo.store (36.0f);
    r.engine.pitchRangeHi.store (84.0f);
    panel.loadInputFile (steady->getFullPathName());
    r.settle();
    EXPECT_EQ (r.recorder.getLoadedFilePath(), steady->getFullPathName());
    // Exact comparison is right here: the values must be the ones stored above, untouched.
    EXPECT_EQ (r.engine.pitchRangeLo.load(), 36.0f);
    EXPECT_EQ (r.engine.pitchRangeHi.load(), 84.0f);
    EXPECT_EQ (r.editor.roll.notices.bannerLine1, "Loaded: a440.flac");
}
