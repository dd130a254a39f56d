/*
 * Checks what the recorder does with files: decoding and resampling, preview position, background
 * jobs, WAV takes, and the settings that go with them. The helpers write real audio files into a
 * temporary folder, and the tests read back samples, positions and error texts. Jobs run in the
 * background and post their answers to the message thread, so those tests keep dispatching
 * messages while they wait. Takes are pumped through a fake device and then inspected with the
 * external soxi tool, independently of the code that wrote them.
 */
#include "voice/InputRecorder.h"

#include "support/FakeAudioDevice.h"
#include "support/MessageQueue.h"
#include "support/TempFolder.h"
#include "support/VoiceSignals.h"
#include "voice/InputRecorderTestRig.h"

#include <gtest/gtest.h>

#include <future>

using nvtest::kVoiceRate;

namespace
{
// The sample count is taken from the first channel, so the others must be at least as long. The
// writer owns the stream and finishes the file when it is destroyed on return, so callers get a
// file that is ready to read.
juce::File writeWav (const juce::File& file, double rate, const std::vector<std::vector<float>>& channels, int bits = 16)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) channels.size(), bits, {}, 0));
    std::vector<const float*> pointers;
    for (const auto& channel : channels)
        pointers.push_back (channel.data());
    writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels.front().size());
    return file;
}

juce::File writeTone (const juce::File& file, double rate, int samples)
{
    return writeWav (file, rate, { nvtest::sineWave (262.0, rate, samples, 0.4f) });
}

// Returns a copy, so a result taken before a later load can still be compared afterwards. With no
// active preview it is empty.
std::vector<float> activeSamples (const InputRecorder& recorder)
{
    const auto* samples = recorder.getActivePreviewSamples();
    return samples == nullptr ? std::vector<float> {} : std::vector<float> (samples, samples + recorder.getFileLength());
}

// Needs soxi on the search path. If it can't be started, the returned text matches none of the
// expected numbers, so the comparison fails with a readable reason. Trimming removes the line end
// that soxi prints.
juce::String soxi (const juce::String& option, const juce::File& file)
{
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { "soxi", option, file.getFullPathName() }))
        return "soxi did not start";
    return child.readAllProcessOutput().trim();
}
} // namespace

TEST (InputRecorderFiles, LoadsResampledToTheTargetRateAsTheMeanOfItsChannels)
{
    nvtest::TempFolder folder;
    // Every case lasts one second, so the expected length equals the rate loaded to: 44100 samples
    // at 44.1 kHz become 48000 at 48 kHz. The check allows two samples of difference for the
    // resampler's rounding.
    const struct { double fileRate, targetRate; int samples; double expectedLength; } cases[] = {
        { 44100.0, 48000.0, 44100, 48000.0 },
        { 44100.0, 0.0, 44100, 44100.0 }, // no target: 44.1 kHz
        { 48000.0, 24000.0, 48000, 24000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.targetRate);
        InputRecorder recorder;
        juce::String message;
        ASSERT_TRUE (recorder.loadFileIntoBuffer (writeTone (folder.file ("tone.wav"), c.fileRate, c.samples), c.targetRate, message));
        EXPECT_NEAR ((double) recorder.getFileLength(), c.expectedLength, 2.0);
        EXPECT_EQ (recorder.filePlayPosition.load(), 0);
        EXPECT_FALSE (recorder.filePlaying.load());
    }

    // Opposite channels cancel.
    InputRecorder recorder;
    const auto tone = nvtest::sineWave (262.0, kVoiceRate, 4800, 0.5f);
    auto inverted = tone;
    for (auto& x : inverted)
        x = -x;
    juce::String message;
    ASSERT_TRUE (recorder.loadFileIntoBuffer (writeWav (folder.file ("opposite.wav"), kVoiceRate, { tone, inverted }), kVoiceRate, message));
    const auto loaded = activeSamples (recorder);
    // For an empty list max_element returns the end iterator, which must not be dereferenced
    // below, so the test has to end here.
    ASSERT_FALSE (loaded.empty());
    const auto loudest = std::max_element (loaded.begin(), loaded.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    EXPECT_LT (std::abs (*loudest), 1e-4f); // a 16-bit step at most
}

TEST (InputRecorderFiles, AFailedLoadSaysWhyAndKeepsTheLoadedFile)
{
    nvtest::TempFolder folder;
    InputRecorder recorder;
    juce::String message;
    ASSERT_TRUE (recorder.loadFileIntoBuffer (writeTone (folder.file ("good.wav"), kVoiceRate, 9600), kVoiceRate, message));
    // A position other than 0 is needed: a failed load that rewound the preview would otherwise go
    // unnoticed.
    recorder.seekFilePreview (1234);
    const auto before = activeSamples (recorder);

    const auto text = folder.file ("notes.wav");
    text.replaceWithText ("these are words, not audio");

    const auto truncated = folder.file ("cut.wav");
    // A plain WAV header alone takes 44 bytes, so the 40 bytes left can't hold any samples. The
    // inner braces close the stream before the file is loaded.
    writeTone (folder.file ("whole.wav"), kVoiceRate, 48000).copyFileTo (truncated);
    { juce::FileOutputStream cut (truncated); cut.setPosition (40); cut.truncate(); }

    // A FLAC file cut short: its reader gives silence for the missing part and says nothing.
    const auto cutFlac = folder.file ("cut.flac");
    {
        const auto tone = nvtest::sineWave (262.0, kVoiceRate, 48000, 0.4f);
        const float* channel = tone.data();
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            flac.createWriterFor (new juce::FileOutputStream (folder.file ("whole.flac")), kVoiceRate, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromFloatArrays (&channel, 1, (int) tone.size());
    }
    // The writer was destroyed at the closing brace, so the FLAC file is complete by now. Its
    // first half keeps the stream information at the front, which lets the file open although
    // later audio is gone.
    juce::MemoryBlock flacBytes;
    folder.file ("whole.flac").loadFileAsData (flacBytes);
    cutFlac.replaceWithData (flacBytes.getData(), flacBytes.getSize() / 2);

    const struct { juce::File file; const char* why; } cases[] {
        { text, "Unreadable audio file" },
        { truncated, "Unreadable audio file" },
        { folder.file ("missing.wav"), "Unreadable audio file" },
        { cutFlac, "The audio file is cut short" },
    };

    // All cases use the same recorder, so each one also shows that the failures before it left the
    // good file and its position in place.
    for (const auto& bad : cases)
    {
        SCOPED_TRACE (bad.file.getFileName());
        EXPECT_FALSE (recorder.loadFileIntoBuffer (bad.file, kVoiceRate, message));
        EXPECT_EQ (message, bad.why);
        EXPECT_EQ (activeSamples (recorder), before);
        EXPECT_EQ (recorder.filePlayPosition.load(), 1234);
    }

    // The whole FLAC file loads.
    EXPECT_TRUE (recorder.loadFileIntoBuffer (folder.file ("whole.flac"), kVoiceRate, message)) << message;
}

TEST (InputRecorderFiles, ASecondJobWhileOneRunsIsRefusedAndTheFirstCompletes)
{
    nvtest::TempFolder folder;
    InputRecorder recorder;
    const auto first = writeTone (folder.file ("first.wav"), kVoiceRate, 4800);
    const auto second = writeTone (folder.file ("second.wav"), kVoiceRate, 9600);

    // A decode held at its start stands for a long file still decoding.
    std::promise<void> go;
    // A shared future can be copied together with the lambda that captures it, which a plain
    // future can't.
    auto held = go.get_future().share();
    std::atomic<bool> firstLoaded { false };
    // The job refers to the recorder and to firstLoaded, so both must outlive it. The wait for
    // isJobBusy further down makes sure of that on the normal path.
    ASSERT_TRUE (recorder.startJob ([&recorder, held, first, &firstLoaded] {
        held.wait();
        juce::String message;
        firstLoaded = recorder.loadFileIntoBuffer (first, kVoiceRate, message);
    }));

    // The optional tells "not answered yet" from "answered with false".
    std::optional<std::pair<bool, juce::String>> answer;
    recorder.loadAudioFile (second, kVoiceRate, [&answer] (bool ok, juce::String message) { answer.emplace (ok, message); });
    ASSERT_TRUE (answer.has_value()); // at once, not posted
    EXPECT_FALSE (answer->first);
    EXPECT_EQ (answer->second, "Still busy with the previous file - try again in a moment");

    bool printed = false;
    // The flag stays false whether the callback is left out or is handed a null result, so either
    // form of refusal passes.
    recorder.printLoadedAudio (256, [&printed] (auto frames) { printed = frames != nullptr; });
    EXPECT_FALSE (printed);

    go.set_value();
    // The first job has to be finished before its result is read, and before another load can be
    // accepted.
    ASSERT_TRUE (nvtest::eventually ([&] { return ! recorder.isJobBusy(); }));
    EXPECT_TRUE (firstLoaded.load());
    EXPECT_EQ (recorder.getFileLength(), 4800);

    // Once it is done, a load goes through and answers on the message thread.
    answer.reset();
    recorder.loadAudioFile (second, kVoiceRate, [&answer] (bool ok, juce::String message) { answer.emplace (ok, message); });
    // The answer is posted to the message queue, and this thread has to empty that queue itself.
    // Waiting without dispatching would run into the timeout.
    ASSERT_TRUE (nvtest::eventually ([&] { nvtest::dispatchPendingMessages(); return answer.has_value(); }));
    EXPECT_TRUE (answer->first);
    EXPECT_EQ (recorder.getFileLength(), 9600);
}

TEST (InputRecorderFiles, PrintsTheLoadedFileIntoFrames)
{
    nvtest::TempFolder folder;
    InputRecorder recorder;
    recorder.prepareForHostInput (kVoiceRate, false);
    juce::String message;
    ASSERT_TRUE (recorder.loadFileIntoBuffer (writeTone (folder.file ("tone.wav"), kVoiceRate, 48000), kVoiceRate, message));

    std::shared_ptr<std::vector<PitchTracker::Frame>> frames;
    recorder.printLoadedAudio (256, [&frames] (auto result) { frames = result; });
    ASSERT_TRUE (nvtest::eventually ([&] { nvtest::dispatchPendingMessages(); return frames != nullptr; }));

    // A frame covers 1024 samples and the next begins 256 later. In 48000 samples that gives 1 +
    // 46976 / 256 = 184 frames, with the remainder too short for another.
    ASSERT_EQ (frames->size(), (size_t) (1 + (48000 - 1024) / 256));
    EXPECT_EQ (frames->front().startSample, 0);
    // Pitch is counted in semitones with 69 at 440 Hz, so 262 Hz is 69 + 12 * log2 (262 / 440),
    // about 60.02.
    EXPECT_NEAR (frames->at (100).pitch, 60.0f, 0.2f); // 262 Hz
}

TEST (InputRecorderFiles, SeeksAndOverviewsStayInsideTheFile)
{
    nvtest::TempFolder folder;
    InputRecorder recorder;
    recorder.prepareForHostInput (kVoiceRate, false);
    // Each sample holds its own index divided by 1000, so a value read back tells which position
    // it came from. The file is written with 24 bits to keep rounding far below the tolerance of
    // 1e-4.
    std::vector<float> ramp (1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / 1000.0f;
    juce::String message;
    ASSERT_TRUE (recorder.loadFileIntoBuffer (writeWav (folder.file ("ramp.wav"), kVoiceRate, { ramp }, 24), kVoiceRate, message));

    // The end of the range maps to the last valid index, 999, and not to the length, 1000. Values
    // below 0 are held at the first sample.
    recorder.seekFilePreviewNormalised (1.0);
    EXPECT_EQ (recorder.filePlayPosition.load(), 999);
    recorder.seekFilePreviewNormalised (-1.0);
    EXPECT_EQ (recorder.filePlayPosition.load(), 0);

    // The scope shows what leads up to the cursor.
    recorder.seekFilePreview (500);
    // With the cursor at 500 the newest sample shown is index 499, the one just before the cursor,
    // hence 0.499.
    const auto scope = nvtest::latestCaptured (recorder, 3);
    EXPECT_NEAR (scope[2], 0.499f, 1e-4f);

    std::vector<float> buckets;
    // The end lies before the start here. The range then shrinks to its start, sample 800, and all
    // five buckets show its value of 0.8.
    recorder.getFileWaveform (0.8, 0.2, 5, buckets);
    ASSERT_EQ (buckets.size(), 5u);
    for (const float b : buckets)
        EXPECT_NEAR (b, 0.8f, 1e-4f);

    // Asking for no buckets still gives one, holding 0, so a caller never gets an empty list here.
    recorder.getFileWaveform (0.0, 1.0, 0, buckets);
    EXPECT_EQ (buckets, std::vector<float> { 0.0f });

    // The buffer starts out as ones to prove that all of it is written. A request this long is
    // answered with silence throughout, even though the file has nonzero samples before the
    // cursor.
    std::vector<float> many (70000, 1.0f);
    recorder.copyLatestSamples (many.data(), 70000);
    EXPECT_EQ (many, std::vector<float> (70000, 0.0f));
}

TEST (InputRecorderFiles, WavTakesAreKeptFromSixtyMillisecondsAndNeverOverwrite)
{
    nvtest::TempFolder folder;
    auto manager = nvtest::openFakeDevice ("Fake Device", 44100.0);
    auto& device = nvtest::fakeDeviceOf (*manager);
    const auto tone = nvtest::sineWave (262.0, 44100.0, 44100, 0.3f);

    // Feeds one take in blocks of 441 samples, 10 ms at 44.1 kHz, with the last one shortened if
    // needed. The fake device calls back inside pump, so every sample has been delivered before
    // the take is finished.
    const auto record = [&] (InputRecorder& recorder, const juce::File& file, int samples) {
        EXPECT_TRUE (recorder.startWavTake (*manager, file, std::nullopt, false)) << recorder.getLastError();
        EXPECT_TRUE (recorder.isTakeRecording());
        for (int start = 0; start < samples; start += 441)
            device.pump (tone.data() + start, juce::jmin (441, samples - start));
        return recorder.finishWavTake();
    };

    InputRecorder recorder;
    const auto target = folder.file ("takes/take.wav");

    const auto tooShort = record (recorder, target, 1764); // 40 ms
    // A take that is too short gives an empty file but still reports how long it was: 1764 / 44100
    // = 0.04 s.
    EXPECT_EQ (tooShort.file, juce::File());
    EXPECT_NEAR (tooShort.seconds, 0.04, 1e-9);
    // The first count covers visible entries and the second names beginning with a dot, so a
    // hidden partial file left in the folder would be found too.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);

    // 2646 / 44100 is exactly 0.06 s, so the limit itself counts as long enough.
    const auto kept = record (recorder, target, 2646); // 60 ms
    ASSERT_EQ (kept.file, target);
    EXPECT_EQ (soxi ("-c", target), "1");
    EXPECT_EQ (soxi ("-b", target), "24");
    EXPECT_EQ (soxi ("-r", target), "44100");
    EXPECT_EQ (soxi ("-s", target), "2646");

    // A second take under the same name goes beside the first, which stays as it was.
    const auto firstBytes = target.getSize();
    const auto again = record (recorder, target, 4410);
    EXPECT_NE (again.file, target);
    EXPECT_EQ (again.file.getParentDirectory(), target.getParentDirectory());
    EXPECT_EQ (soxi ("-s", again.file), "4410");
    EXPECT_EQ (target.getSize(), firstBytes);
    EXPECT_FALSE (recorder.isTakeRecording());
}

TEST (InputRecorderFiles, WavTakeStartsOnlyWithAWorkingDevice)
{
    nvtest::TempFolder folder;
    InputRecorder recorder;
    juce::AudioDeviceManager closed;
    EXPECT_FALSE (recorder.startWavTake (closed, folder.file ("a.wav"), std::nullopt, false));
    EXPECT_EQ (recorder.getLastError(), "No audio device open");

    auto deaf = nvtest::openFakeDevice ("Fake Device No Inputs");
    EXPECT_FALSE (recorder.startWavTake (*deaf, folder.file ("b.wav"), std::nullopt, false));
    EXPECT_EQ (recorder.getLastError(), "No input channels enabled");

    // Played from a file, the take needs no input channel.
    recorder.fileInputMode = true;
    EXPECT_TRUE (recorder.startWavTake (*deaf, folder.file ("c.wav"), std::nullopt, false));
    // Nothing was pumped, so the take has no length and falls under the minimum. Starting it
    // succeeds all the same, which is the point of this step.
    EXPECT_EQ (recorder.finishWavTake().file, juce::File());

    recorder.fileInputMode = false;
    auto manager = nvtest::openFakeDevice();
    // An ordinary file stands where the take's folder would have to be, so nothing can be created
    // below it, whatever rights the test runs with.
    const auto blocked = folder.file ("file-in-the-way");
    blocked.replaceWithText ("");
    EXPECT_FALSE (recorder.startWavTake (*manager, blocked.getChildFile ("d.wav"), std::nullopt, false));
    EXPECT_EQ (recorder.getLastError(), "Could not create " + blocked.getChildFile ("d.wav").getFullPathName());
}

TEST (InputRecorderFiles, ProbeThresholdsAndLevelWindowsAreKeptInRange)
{
    InputRecorder recorder;
    recorder.prepareForHostInput (kVoiceRate, false);

    // The pairs fit two and a half times the held peak, kept between 0.06 and 0.4. A peak of 0.01
    // would give 0.025 and is raised to 0.06, 0.1 gives 0.25, and 0.5 would give 1.25 and is
    // lowered to 0.4.
    for (const auto& [peak, threshold] : { std::pair { 0.01f, 0.06f }, { 0.1f, 0.25f }, { 0.5f, 0.4f } })
    {
        recorder.peakHold = peak;
        recorder.armLatencyProbe();
        EXPECT_FLOAT_EQ (recorder.latencyThreshold.load(), threshold) << peak;
        EXPECT_TRUE (recorder.latencyArmed.load());
        EXPECT_EQ (recorder.latencyStampTicks.load(), 0);
    }

    // At 48 samples per millisecond, 21 ms is 1008 samples. 30 ms would be 1440 and is limited to
    // the 1024 of an analysis window, and 0.1 ms would be about 5 and is raised to 16.
    for (const auto& [ms, samples] : { std::pair { 21.0f, 1008 }, { 30.0f, 1024 }, { 0.1f, 16 } })
    {
        recorder.setLevelWindowMs (ms);
        EXPECT_EQ (recorder.tracker.levelWindow.load(), samples) << ms;
    }

    // The probe stamps the first block louder than its threshold.
    recorder.highPassHz = 0.0f;
    recorder.peakHold = 0.0f;
    recorder.armLatencyProbe();
    nvtest::feedHost (recorder, std::vector<float> (512, 0.05f));
    EXPECT_EQ (recorder.latencyStampTicks.load(), 0);
    nvtest::feedHost (recorder, std::vector<float> (512, 0.07f));
    EXPECT_GT (recorder.latencyStampTicks.load(), 0);
    EXPECT_FALSE (recorder.latencyArmed.load());
}

TEST (InputRecorderFiles, AnalysisSettingsReachATrackerThroughItsTemplateBuffer)
{
    InputRecorder recorder;
    recorder.prepareForHostInput (kVoiceRate, false);
    recorder.analysisSettings.jawF1High = 1000.0f;
    recorder.analysisSettings.templateBlend = 0.5f;
    recorder.analysisSettings.levelWindowMs = 10.0f;

    PitchTracker target;
    recorder.applyAnalysisSettings (target);
    EXPECT_EQ (target.jawF1High.load(), 1000.0f);
    EXPECT_EQ (target.templateBlend.load(), 0.5f);
    // The window is given in milliseconds and arrives in samples: 10 ms at 48 kHz is 480.
    EXPECT_EQ (target.levelWindow.load(), 480);
    EXPECT_EQ (target.getActiveTemplateSet(), DoubleBufferedTable<VowelTemplateSet>::kNone); // no templates yet

    recorder.analysisSettings.templates.count = 2;
    recorder.applyAnalysisSettings (target);
    // The set chosen first is remembered because only a second call can show the switch. Writing
    // into the idle set means a reader of the active one doesn't see it change halfway.
    const int first = target.getActiveTemplateSet();
    recorder.applyAnalysisSettings (target);
    EXPECT_NE (target.getActiveTemplateSet(), first); // written into the set not in use, then switched

    // A single point doesn't describe a curve, so publishing it is refused.
    const float one[] = { 0.5f };
    EXPECT_FALSE (recorder.publishGainCurve (one, 1));
}
