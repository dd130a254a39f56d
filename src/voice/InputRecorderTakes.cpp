/*
 * Records a take from the audio device into a temporary WAV file and gives it its final name only
 * once it has ended and is long enough. startWavTake prepares the writer, buffers and counters and
 * registers the audio callback last; finishWavTake removes the callback first, so that the writer
 * can then be destroyed. The remaining methods set the latency probe, carry analysis settings to a
 * tracker, publish the gain curve and copy recent audio out of the rings.
 */
#include "voice/InputRecorder.h"

#include "voice/InputRecorderAnalysisThread.h"
#include "voice/InputRecorderTakeWriter.h"

namespace
{
constexpr double kMinTakeSeconds = 0.05;
constexpr int kTakeBitsPerSample = 24;
constexpr float kProbeFactor = 2.5f, kProbeMin = 0.06f, kProbeMax = 0.4f;
constexpr int kMinLevelWindow = 16, kMaxLevelWindow = 1024;

/** Where a take is written until it is finished: beside its target, under a name of its own, so
    a file already at the target is never touched. */
juce::File temporaryTakeFile (const juce::File& target)
{
    // A target song.wav is recorded as .song.recording.wav, or under a numbered variant when that
    // name is taken.
    return target.getSiblingFile ("." + target.getFileNameWithoutExtension() + ".recording.wav").getNonexistentSibling (false);
}
} // namespace

//==================================================================================================
// WAV takes

bool InputRecorder::startWavTake (juce::AudioDeviceManager& manager, const juce::File& file,
                                  std::optional<double> startPosition, bool analyse)
{
    // A take already under way counts as success and goes on unchanged; the new arguments are
    // ignored.
    if (takeRecording.load())
        return true;

    // Live capture and a take use the same callback object, so live capture is shut down first. A
    // start that fails further down does not resume it.
    if (running.exchange (false))
    {
        if (deviceManager != nullptr)
            deviceManager->removeAudioCallback (this);

        deviceManager = nullptr;
        stopAnalysisThread (kStopTimeoutMs);
    }

    auto* device = manager.getCurrentAudioDevice();

    if (device == nullptr)
    {
        lastError = "No audio device open";
        return false;
    }

    // With a file as the input, the device needs no enabled input channels.
    if (! fileInputMode.load() && device->getActiveInputChannels().countNumberOfSetBits() < 1)
    {
        lastError = "No input channels enabled";
        return false;
    }

    const double rate = device->getCurrentSampleRate();

    if (! (rate > 0.0))
    {
        lastError = "Device not started";
        return false;
    }

    const auto temporary = temporaryTakeFile (file);
    file.getParentDirectory().createDirectory();
    auto stream = std::make_unique<juce::FileOutputStream> (temporary);

    if (! stream->openedOk())
    {
        lastError = "Could not create " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    // The writer takes over the stream only when it is created, so the stream is passed as a plain
    // pointer and released from its owner after the null check.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, 1, kTakeBitsPerSample, {}, 0));

    if (writer == nullptr)
    {
        // The stream must be closed before the delete, since some platforms refuse to delete an
        // open file.
        stream.reset();
        temporary.deleteFile();
        lastError = "WAV writer failed";
        return false;
    }

    stream.release(); // the writer owns it now

    writerThread.startThread();
    // Cleared before takeWriter is replaced, so that the atomic never points at a writer being
    // destroyed.
    activeTakeWriter.store (nullptr);
    takeWriter = std::make_unique<TakeWriter> (writerThread, std::move (writer));
    prepareCaptureBuffers();

    takeFile = file;
    takeTempFile = temporary;
    sampleRate.store (rate);
    hasTakeStartSource.store (startPosition.has_value());
    if (startPosition.has_value())
        takeStartSource.store (*startPosition);
    takeStartStamped.store (false);
    takeStartPosition.store (startPosition.value_or (0.0));
    takeSamplesWritten.store (0);
    capturedTotal.store (0);
    lastFrameEnd.store (0);
    peakHold.store (0.0f);
    deviceManager = &manager;
    analysisEnabled.store (analyse);

    if (analyse)
    {
        // The new generation below has the analysis thread empty the take list itself.
        startAnalysis();
        takeStartSample.store (0);
    }

    // The writer is published before the flags that announce the take, and the callback is added
    // last, so the first audio block finds everything in place.
    activeTakeWriter.store (takeWriter.get(), std::memory_order_release);
    takeGeneration.fetch_add (1, std::memory_order_release);
    takeCapturing.store (true, std::memory_order_release);
    takeRecording.store (true);
    manager.addAudioCallback (this);
    return true;
}

InputRecorder::TakeFile InputRecorder::finishWavTake()
{
    if (! takeRecording.load())
        return {};

    takeCapturing.store (false);

    // Once this returns, the device no longer calls into this object, which makes it possible to
    // take the writer apart below.
    if (deviceManager != nullptr)
        deviceManager->removeAudioCallback (this);

    deviceManager = nullptr;
    stopAnalysisThread (kStopTimeoutMs);
    activeTakeWriter.store (nullptr);
    takeWriter = nullptr; // writes what is still in its ring and closes the file
    // Stopped only after the take writer is gone, because its destructor still unregisters from
    // this thread.
    writerThread.stopThread (kStopTimeoutMs);
    takeRecording.store (false);

    TakeFile result;
    result.startPosition = takeStartPosition.load();
    const double rate = sampleRate.load();
    // The duration comes from samples written, not from the clock: 24000 samples at 48000 Hz are
    // 0.5 seconds.
    result.seconds = rate > 0.0 ? (double) takeSamplesWritten.load() / rate : 0.0;

    // The file in the result stays empty unless the take lasted longer than 0.05 seconds and was
    // moved to its final name; start position and duration are filled in either way.
    if (result.seconds > kMinTakeSeconds && takeTempFile.existsAsFile())
    {
        // An earlier take under the same name is kept: this one goes beside it.
        const auto target = takeFile.exists() ? takeFile.getNonexistentSibling (true) : takeFile;

        if (takeTempFile.moveFileTo (target))
            result.file = target;
        else
            takeTempFile.deleteFile();
    }
    else
    {
        takeTempFile.deleteFile();
    }

    takeTempFile = juce::File();
    return result;
}

//==================================================================================================
// Meters and settings

void InputRecorder::armLatencyProbe()
{
    // The threshold sits at 2.5 times the held peak, within limits: a peak of 0.1 gives 0.25, 0.01
    // is raised to 0.06 and 0.3 is held at 0.4.
    latencyThreshold.store (juce::jlimit (kProbeMin, kProbeMax, peakHold.load() * kProbeFactor));
    latencyStampTicks.store (0);
    // Armed last, so whoever sees the flag also sees the new threshold and the cleared stamp.
    latencyArmed.store (true);
}

int InputRecorder::levelWindowSamples (float ms) const noexcept
{
    const double rate = sampleRate.load() > 0.0 ? sampleRate.load() : 48000.0;
    // At 48000 Hz, 5 ms gives 240 samples, while 50 ms would give 2400 and is held at 1024.
    return (int) juce::jlimit ((double) kMinLevelWindow, (double) kMaxLevelWindow, ms * rate / 1000.0);
}

void InputRecorder::setLevelWindowMs (float ms)
{
    // Kept in milliseconds so that applyAnalysisSettings can convert it again later, when the
    // sample rate may differ.
    analysisSettings.levelWindowMs = ms;
    tracker.levelWindow.store (levelWindowSamples (ms));
}

void InputRecorder::applyAnalysisSettings (PitchTracker& target)
{
    const auto& s = analysisSettings;
    target.jawF1Low.store (s.jawF1Low);
    target.jawF1High.store (s.jawF1High);
    target.tongueF2Low.store (s.tongueF2Low);
    target.tongueF2High.store (s.tongueF2High);
    target.brightF2Low.store (s.brightF2Low);
    target.brightF2High.store (s.brightF2High);
    target.brightLow.store (s.brightLow);
    target.brightHigh.store (s.brightHigh);
    target.clipThreshold.store (s.clipThreshold);
    target.templateBlend.store (s.templateBlend);
    target.levelWindow.store (levelWindowSamples (s.levelWindowMs));

    // Through the tracker's double buffer: the set it reads is never rewritten under it.
    if (s.templates.count > 0)
        target.getTemplateSets().tryPublish (s.templates);
}

bool InputRecorder::publishGainCurve (const float* values, int count)
{
    // Interpolation needs two neighbouring values, so a single point is refused.
    if (values == nullptr || count < 2)
        return false;

    GainCurve table {};
    for (int i = 0; i < kGainCurvePoints; ++i)
    {
        const double x = (double) i / (kGainCurvePoints - 1) * (count - 1);
        // Held at count - 2 so that j + 1 stays in range. With 5 values the last table point has x
        // = 4 and j = 3, and the fraction of 1 yields exactly values[4].
        const int j = juce::jmin ((int) x, count - 2);
        table[(size_t) i] = juce::jlimit (0.0f, 1.0f, values[j] + (values[j + 1] - values[j]) * (float) (x - j));
    }

    // When the live side does not take the table, publishedCurve stays as it was, so the copy
    // analyseLoadedFile reads matches the last curve accepted.
    if (! gainCurve.tryPublish (table))
        return false;

    const std::lock_guard<std::mutex> hold (publishedCurveLock);
    publishedCurve = table;
    return true;
}

void InputRecorder::copyRecentCapture (float* out) const noexcept
{
    // The scope ring is written on the audio thread; a copy may tear at the write index, which
    // the trigger teaching's half second of audio tolerates.
    const int start = (scopeWriteIndex.load (std::memory_order_acquire) - kRecentCaptureSamples + kScopeRingSize) % kScopeRingSize;
    for (int i = 0; i < kRecentCaptureSamples; ++i)
        out[i] = scopeRing[(size_t) ((start + i) % kScopeRingSize)];
}

void InputRecorder::copyLatestSamples (float* out, int count) const noexcept
{
    if (out == nullptr || count < 1)
        return;

    if (count > kRecentRingSize)
    {
        // More samples than the ring holds cannot be supplied, so the whole output becomes
        // silence.
        std::fill_n (out, count, 0.0f);
        return;
    }

    const int write = recentWriteIndex.load (std::memory_order_acquire);
    // The mask wraps the index and needs a ring size that is a power of two. In a ring of 8 with
    // the write index at 2, four samples start at 6 and come from 6, 7, 0 and 1, oldest first.
    const int start = (write - count + kRecentRingSize) & (kRecentRingSize - 1);
    for (int i = 0; i < count; ++i)
        out[i] = recentRing[(start + i) & (kRecentRingSize - 1)];
}
