#include "voice/InputRecorder.h"

namespace
{
constexpr int kAnalysisStopTimeoutMs = 2000;
}

InputRecorder::InputRecorder() = default;

InputRecorder::~InputRecorder()
{
    stopAnalysisThread (kAnalysisStopTimeoutMs);
}

void InputRecorder::prepareForHostInput (double sampleRate, bool restart)
{
    storedSampleRate = sampleRate;
    lastStartRestart = restart;
    hostInputMode.store (true, std::memory_order_release);
}

// audio thread: no allocation, no waiting
void InputRecorder::processHostInput (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! isHostInputMode() || channels == nullptr || numChannels < 1 || numSamples < 1)
        return;

    sampleTotal.fetch_add (numSamples, std::memory_order_relaxed);
    capturePosition.fetch_add (numSamples, std::memory_order_relaxed);
    sampleClock.fetch_add (numSamples, std::memory_order_relaxed);
}

// audio thread: no allocation, no waiting
void InputRecorder::stampHostPosition (double beat) noexcept
{
    const HostPositionStamp stamp { beat, capturePosition.load (std::memory_order_relaxed) };
    stampRing[(size_t) (stampCount % kStampRingSize)] = stamp;
    ++stampCount;
    latestStampBeat.store (stamp.beat, std::memory_order_relaxed);
    latestStampPosition.store (stamp.capturePosition, std::memory_order_relaxed);
}

InputRecorder::HostPositionStamp InputRecorder::getLatestStamp() const noexcept
{
    return { latestStampBeat.load (std::memory_order_relaxed), latestStampPosition.load (std::memory_order_relaxed) };
}

void InputRecorder::stopAnalysisThread (int timeoutMs)
{
    if (analysisThread != nullptr)
    {
        analysisThread->stopThread (timeoutMs);
        analysisThread = nullptr;
    }

    analysisRunning = false;
}
