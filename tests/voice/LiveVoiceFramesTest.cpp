#include "voice/LiveVoiceFrames.h"

#include "processor/MidiMessageRing.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/VoiceSignals.h"
#include "voice/VoiceEngineTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// The microphone's frame callback on the analysis thread, and the switching of voice input on the
// message thread while frames run: the order the editor keeps (no callback, the held note ended
// through the message thread's lane, the sink, the callback again).

namespace
{
constexpr double kSwitchRate = 48000.0;
constexpr int kSwitchHop = 128;

/** The processor's two lanes of live voice MIDI into the audio block. */
struct LiveLanes
{
    MidiMessageRing<256> fromAnalysis;
    MidiMessageRing<16> fromMessageThread;

    VoiceEngine::MidiSink analysisSink()
    {
        return [this] (const juce::MidiMessage& m) { fromAnalysis.push (m, 0); };
    }

    VoiceEngine::MidiSink messageThreadLane()
    {
        return [this] (const juce::MidiMessage& m) { fromMessageThread.push (m, 0); };
    }
};

/** What the editor does to switch voice input on again (the engine refresh) or off. */
void switchVoiceInput (InputRecorder& recorder, VoiceEngine& engine, VoiceCalibrator& calibrator, LiveLanes& lanes, bool on)
{
    recorder.setFrameCallback ({});
    engine.flushHeldNote (1024, lanes.messageThreadLane());

    if (! on)
        return;

    engine.setMidiSink (kSwitchRate, kSwitchHop, 48.0, lanes.analysisSink());
    recorder.setFrameCallback (liveVoiceFrameCallback (engine, calibrator, recorder));
}
} // namespace

TEST (LiveVoiceFrames, TheFrameCallbackNeitherAllocatesNorWaits)
{
    InputRecorder recorder;
    VoiceEngine engine;
    VoiceCalibrator calibrator;
    LiveLanes lanes;
    engine.setMidiSink (kSwitchRate, kSwitchHop, 48.0, lanes.analysisSink());
    const auto callback = liveVoiceFrameCallback (engine, calibrator, recorder);
    int noteOns = 0;

    {
        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;

        for (int frame = 0; frame < 400; ++frame)
        {
            callback (frame < 300 ? nvtest::sungFrame (60.0f + (float) (frame / 100)) : nvtest::silentFrame());
            lanes.fromAnalysis.drain ([&] (const juce::MidiMessage& m, juce::int64) {
                noteOns += m.isNoteOn() && m.getChannel() == VoiceEngine::kVoiceChannel ? 1 : 0;
            });
        }

        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (waits.count(), 0u);
    }

    EXPECT_GE (noteOns, 1);
}

// Under ThreadSanitizer an unsafe hand-over between the switching and the frames shows as a race.
TEST (LiveVoiceFrames, SwitchingStormsWhileFramesRunAreSafe)
{
    InputRecorder recorder;
    VoiceEngine engine;
    VoiceCalibrator calibrator;
    LiveLanes lanes;
    recorder.analysisHop = kSwitchHop;
    ASSERT_TRUE (recorder.prepareForHostInput (kSwitchRate, true));

    const auto tone = nvtest::sineWave (220.0, kSwitchRate, 48000, 0.3f);
    std::atomic<bool> stop { false };
    std::atomic<int> heard { 0 };

    // The audio thread: feeds the recorder and drains both lanes, as the processor's block does.
    std::thread audio ([&] {
        for (size_t start = 0; ! stop.load(); start = (start + 256) % (tone.size() - 256))
        {
            const float* channels[] = { tone.data() + start };
            recorder.processHostInput (channels, 1, 256);
            const auto count = [&] (const juce::MidiMessage&, juce::int64) { heard.fetch_add (1); };
            lanes.fromAnalysis.drain (count);
            lanes.fromMessageThread.drain (count);
            std::this_thread::yield();
        }
    });

    // Each switch on lets a few frames through before the next switch, so that notes start and
    // are ended from both threads.
    for (int round = 0; round < 120; ++round)
    {
        const bool on = round % 5 != 4;
        switchVoiceInput (recorder, engine, calibrator, lanes, on);
        const auto framesBefore = recorder.frameSequence.load();

        for (int wait = 0; on && wait < 200 && recorder.frameSequence.load() - framesBefore < 6; ++wait)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    switchVoiceInput (recorder, engine, calibrator, lanes, false);
    stop = true;
    audio.join();

    EXPECT_GT (heard.load(), 0);
    EXPECT_EQ (engine.getHeldNote(), -1);
}
