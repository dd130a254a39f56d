#include "voice/InputRecorder.h"

#include "voice/InputRecorderAnalysisThread.h"
#include "voice/PitchMedian.h"


namespace
{
constexpr int kIdleWaitMs = 2;
} // namespace

// analysis thread: no allocation, no waiting on other threads
void InputRecorder::runAnalysis (AnalysisThread& thread)
{
    std::array<float, kAnalysisChunk> chunk {};
    juce::int64 consumed = 0;
    // The tracker's clock counts from its last prepare; frames are dated on the consumed clock.
    juce::int64 clockStart = 0;

    while (! thread.threadShouldExit())
    {
        // Host capture runs from prepareToPlay on at the default hop; switching voice on asks for
        // the live hop without stopping it (the audio thread keeps writing the ring meanwhile).
        if (const int hop = analysisHop.load(); hop != trackerHop)
        {
            trackerHop = hop;
            tracker.prepare (sampleRate.load(), hop);
            clockStart = consumed;
            pitchMedianCount = 0;
        }

        int ready = captureFifo.getNumReady();

        if (ready == 0)
        {
            thread.wait (kIdleWaitMs);
            continue;
        }

        while (ready > 0 && ! thread.threadShouldExit())
        {
            int start1, size1, start2, size2;
            captureFifo.prepareToRead (juce::jmin (ready, kAnalysisChunk), start1, size1, start2, size2);
            const int c = size1 + size2;

            if (c < 1)
                break;

            std::copy_n (captureBuffer.getReadPointer (0, start1), size1, chunk.begin());
            if (size2 > 0)
                std::copy_n (captureBuffer.getReadPointer (0, start2), size2, chunk.begin() + size1);
            captureFifo.finishedRead (c);

            const auto captured = capturedTotal.load();
            const int remaining = captureFifo.getNumReady();
            consumed += c;

            tracker.pushSamples (chunk.data(), c, [&] (const PitchTracker::Frame& frame) {
                handleFrame (frame, clockStart, consumed, captured, remaining);
            });

            ready -= c;
        }
    }
}

void InputRecorder::handleFrame (PitchTracker::Frame frame, juce::int64 clockStart, juce::int64 consumed,
                                 juce::int64 captured, int remaining)
{
    frame.startSample += clockStart;
    frame.pitch = medianPitch (pitchMedian, pitchMedianCount, frame.pitch, frame.confidence);

    // The capture flag is read before the generation, so a new take's first frame always finds
    // the list already emptied for it.
    const bool capturing = takeCapturing.load (std::memory_order_acquire);
    const auto generation = takeGeneration.load (std::memory_order_acquire);

    if (generation != seenTakeGeneration)
    {
        seenTakeGeneration = generation;
        takeFrames.clear();
        takeFrameState.store ((std::uint64_t) generation << 32, std::memory_order_release);
    }

    if (capturing && takeFrames.size() < (size_t) kMaxTakeFrames && takeFrames.size() < takeFrames.capacity())
    {
        auto& kept = takeFrames.emplace_back (frame);
        kept.startSample += droppedSamples.load();
        takeFrameState.store (((std::uint64_t) generation << 32) | (std::uint64_t) takeFrames.size(), std::memory_order_release);
    }

    lastPitch.store (frame.pitch);
    lastConfidence.store (frame.confidence);
    lastLevel.store (frame.rms);
    lastFrameEnd.store (frame.startSample + PitchTracker::kWindowSize);
    capturePosition.store (frame.startSample - consumed + PitchTracker::kWindowSize + (captured - remaining));
    frameSequence.fetch_add (1);

    deliverFrame (frame);
}

void InputRecorder::deliverFrame (const PitchTracker::Frame& frame)
{
    int expected = 0;

    if (! callbackState.compare_exchange_strong (expected, kInCallback, std::memory_order_acq_rel))
        return; // paused for a swap: this frame reaches neither function

    if (auto* callback = activeFrameCallback.load (std::memory_order_acquire); callback != nullptr && *callback)
        (*callback) (frame);

    callbackState.fetch_and (~kInCallback, std::memory_order_acq_rel);
}
