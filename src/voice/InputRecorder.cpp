#include "voice/InputRecorder.h"

#include "voice/InputRecorderAnalysisThread.h"
#include "voice/InputRecorderTakeWriter.h"

namespace
{
InputRecorder::GainCurve straightCurve() noexcept
{
    InputRecorder::GainCurve line {};
    for (int i = 0; i < InputRecorder::kGainCurvePoints; ++i)
        line[(size_t) i] = (float) i / (float) (InputRecorder::kGainCurvePoints - 1);
    return line;
}
} // namespace

InputRecorder::InputRecorder()
    : scopeRing ((size_t) kScopeRingSize, 0.0f),
      recentRing ((size_t) kRecentRingSize, true),
      captureBuffer (1, kCaptureFifoSize)
{
    captureBuffer.clear();
    publishedCurve = straightCurve();
    gainCurve.tryPublish (publishedCurve);
}

InputRecorder::~InputRecorder()
{
    stop();

    if (takeRecording.load())
        finishWavTake();

    if (deviceManager != nullptr)
        deviceManager->removeAudioCallback (this);

    deviceManager = nullptr;
    stopAnalysisThread (kStopTimeoutMs);
    joinJobThread();
}

//==================================================================================================
// Host mode

void InputRecorder::beginCapture (double rate, bool analyse)
{
    sampleRate.store (rate);
    prepareCaptureBuffers();
    peakHold.store (0.0f);
    capturedTotal.store (0);
    lastFrameEnd.store (0);
    analysisEnabled.store (analyse);

    if (analyse)
        startAnalysis();
}

bool InputRecorder::prepareForHostInput (double rate, bool analyse)
{
    if (takeRecording.load() || running.load())
        return true;

    if (! (rate > 0.0))
        return false;

    beginCapture (rate, analyse);

    deviceManager = nullptr;
    hostMode.store (true, std::memory_order_release);
    running.store (true, std::memory_order_release);
    return true;
}

// audio thread: no allocation, no waiting
void InputRecorder::processHostInput (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! hostMode.load (std::memory_order_acquire) || channels == nullptr || numChannels < 1 || numSamples < 1)
        return;

    // Capture takes at most kMaxBlock samples a call: a longer block goes in pieces, so every
    // sample the host counted also reaches capture and takes stay on the host's clock.
    for (int offset = 0; offset < numSamples; offset += kMaxBlock)
    {
        const int n = juce::jmin (kMaxBlock, numSamples - offset);
        hostSampleCount.fetch_add (n);
        processChunk (channels, numChannels, nullptr, 0, offset, n);
    }
}

// audio thread: no allocation, no waiting
void InputRecorder::stampHostPosition (double position) noexcept
{
    const auto samples = hostSampleCount.load();
    lastStampPosition.store (position);
    lastStampSample.store (samples);

    const auto index = historyCount.load (std::memory_order_relaxed);
    const auto slot = (size_t) (index & (kHistorySize - 1));
    historySamples[slot].store (samples, std::memory_order_relaxed);
    historyPositions[slot].store (position, std::memory_order_relaxed);
    historyCount.store (index + 1, std::memory_order_release);
}

InputRecorder::PositionStamp InputRecorder::getPositionStamp (std::uint32_t index) const noexcept
{
    const auto slot = (size_t) (index & (kHistorySize - 1));
    return { historySamples[slot].load (std::memory_order_relaxed), historyPositions[slot].load (std::memory_order_relaxed) };
}

bool InputRecorder::restartHostInput (double rate)
{
    if (takeRecording.load() || (hostMode.load() && running.load() && isAnalysisRunning()))
        return true;

    // A device this recorder was registered with lets it go: the host feeds it from now on.
    if (deviceManager != nullptr)
        deviceManager->removeAudioCallback (this);

    deviceManager = nullptr;
    stopAnalysisThread (kRestartTimeoutMs);
    hostMode.store (false);
    return prepareForHostInput (rate, true);
}

//==================================================================================================
// Device mode

bool InputRecorder::startOnDevice (juce::AudioDeviceManager& manager, bool analyse)
{
    if (takeRecording.load() || running.load())
        return true;

    auto* device = manager.getCurrentAudioDevice();

    if (device == nullptr || device->getActiveInputChannels().countNumberOfSetBits() < 1)
        return false;

    const double rate = device->getCurrentSampleRate();

    if (! (rate > 0.0))
        return false;

    beginCapture (rate, analyse);

    hostMode.store (false);
    deviceManager = &manager;
    running.store (true, std::memory_order_release);
    manager.addAudioCallback (this);
    return true;
}

void InputRecorder::stop()
{
    if (! running.exchange (false))
        return;

    if (takeRecording.load())
        return;

    if (deviceManager != nullptr)
        deviceManager->removeAudioCallback (this);

    deviceManager = nullptr;
    stopAnalysisThread (kStopTimeoutMs);
    analysisEnabled.store (false);
}

void InputRecorder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device != nullptr)
        sampleRate.store (device->getCurrentSampleRate());
}

//==================================================================================================
// Analysis

void InputRecorder::prepareCaptureBuffers()
{
    if (workBuffer.getNumChannels() != 1 || workBuffer.getNumSamples() != kMaxBlock)
        workBuffer.setSize (1, kMaxBlock);

    workBuffer.clear();
}

std::unique_ptr<InputRecorder::AnalysisThread> InputRecorder::createAnalysisThread()
{
    return std::make_unique<AnalysisThread> (*this);
}

void InputRecorder::startAnalysis()
{
    // The tracker and the lists below belong to the analysis thread while it runs: an old one is
    // stopped before anything it uses is touched.
    if (analysisThread != nullptr)
    {
        analysisThread->stopThread (kStopTimeoutMs);
        analysisThread = nullptr;
    }

    trackerHop = analysisHop.load();
    tracker.prepare (sampleRate.load(), trackerHop);
    droppedSamples.store (0);
    hostSampleCount.store (0);
    lastStampSample.store (-1);
    historyCount.store (0);

    captureFifo.setTotalSize (kCaptureFifoSize);
    captureFifo.reset();
    if (captureBuffer.getNumChannels() != 1 || captureBuffer.getNumSamples() != kCaptureFifoSize)
        captureBuffer.setSize (1, kCaptureFifoSize);

    pitchMedianCount = 0;
    lastPitch.store (0.0f);
    lastConfidence.store (0.0f);
    lastLevel.store (0.0f);
    frameSequence.store (0);

    // Appending a take frame never reallocates: the whole capacity is there before the thread is.
    takeFrames.reserve ((size_t) kMaxTakeFrames);

    analysisThread = createAnalysisThread();
    analysisThread->startThread (juce::Thread::Priority::high);
}

bool InputRecorder::isAnalysisRunning() const
{
    return analysisThread != nullptr && analysisThread->isThreadRunning();
}

void InputRecorder::stopAnalysisThread (int timeoutMs)
{
    if (analysisThread != nullptr)
    {
        analysisThread->stopThread (timeoutMs);
        analysisThread = nullptr;
    }

    running.store (false);
}

void InputRecorder::setFrameCallback (FrameCallback callback)
{
    callbackState.fetch_or (kCallbackPaused);

    constexpr int kWaitSteps = 200;
    bool threadOutside = (callbackState.load() & kInCallback) == 0;

    for (int step = 0; step < kWaitSteps && ! threadOutside; ++step)
    {
        juce::Thread::sleep (1);
        threadOutside = (callbackState.load() & kInCallback) == 0;
    }

    auto previous = std::move (frameCallback);
    frameCallback = std::make_unique<FrameCallback> (std::move (callback));
    activeFrameCallback.store (frameCallback.get(), std::memory_order_release);

    if (threadOutside)
    {
        // Paused and outside: the thread cannot be in any function now, old or retired.
        retiredFrameCallbacks.clear();
        previous.reset();
    }
    else
    {
        // Still inside after the wait: the function lives on until a later swap finds the thread
        // outside, so it never runs on freed memory; the analysis thread never waits for us.
        retiredFrameCallbacks.push_back (std::move (previous));
    }

    callbackState.fetch_and (~kCallbackPaused);
}

void InputRecorder::beginTakeCapture (double startPosition)
{
    takeStartPosition.store (startPosition);
    takeStartSample.store (hostSampleCount.load());
    hasTakeStartSource.store (false);
    takeStartStamped.store (false);

    // The analysis thread empties the list when it sees the new generation, before it appends the
    // new take's first frame: while it runs, the list is only ever written on that thread.
    const auto generation = takeGeneration.fetch_add (1, std::memory_order_acq_rel) + 1;

    if (analysisThread == nullptr)
    {
        // No thread to hand the list to: nothing else touches it.
        takeFrames.reserve ((size_t) kMaxTakeFrames);
        takeFrames.clear();
        takeFrameState.store ((std::uint64_t) generation << 32, std::memory_order_release);
    }

    takeCapturing.store (true, std::memory_order_release);
}

juce::int64 InputRecorder::getTakeFrameCount() const noexcept
{
    const auto state = takeFrameState.load (std::memory_order_acquire);
    const auto generation = (std::uint32_t) (state >> 32);
    return generation == takeGeneration.load (std::memory_order_acquire) ? (juce::int64) (state & 0xffffffffu) : 0;
}

void InputRecorder::endTakeCapture()
{
    takeCapturing.store (false, std::memory_order_release);
}

bool InputRecorder::isCapturingHostTake() const noexcept
{
    return hostMode.load() && takeCapturing.load();
}
