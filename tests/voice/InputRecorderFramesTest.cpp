/*
 * Tests how analysis frames leave the recorder, through the installed callback and through the
 * list kept for a take. The test thread feeds samples as a host would, while the analysis thread
 * turns them into frames and calls the callback. Atomics carry the progress between the two, and
 * each step waits for the frames it needs before it swaps the callback or starts a take.
 */
#include "voice/InputRecorder.h"

#include "support/VoiceSignals.h"
#include "voice/InputRecorderTestRig.h"

#include <gtest/gtest.h>

using nvtest::kVoiceRate;

namespace
{
/** Sets its flag when destroyed: shows whether a callback's captures are still alive. */
struct LifeMark
{
    std::atomic<bool>& destroyed;
    ~LifeMark() { destroyed = true; }
};
} // namespace

TEST (InputRecorderFrames, AFunctionStillRunningIsKeptAliveUntilTheThreadHasLeftIt)
{
    InputRecorder recorder;
    ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, true));

    std::atomic<bool> destroyed { false }, entered { false }, release { false }, sawItDestroyed { false };
    // Built in place with new, because a temporary LifeMark would set the flag when it was
    // destroyed.
    std::shared_ptr<LifeMark> mark (new LifeMark { destroyed });
    recorder.setFrameCallback ([mark, &entered, &release, &sawItDestroyed, &destroyed] (const PitchTracker::Frame&) {
        entered = true;
        while (! release.load())
            std::this_thread::yield();
        sawItDestroyed = destroyed.load();
    });
    mark.reset(); // the installed function holds the only reference

    const auto tone = nvtest::sineWave (220.0, kVoiceRate, 4096, 0.3f);
    // Exactly one analysis window, so a single frame is due and the callback is entered once.
    nvtest::feedHost (recorder, { tone.begin(), tone.begin() + 1024 });
    ASSERT_TRUE (nvtest::eventually ([&] { return entered.load(); }));

    // The swap gives up waiting while the thread is still inside: the old function must live on.
    std::atomic<int> delivered { 0 };
    recorder.setFrameCallback ([&delivered] (const PitchTracker::Frame&) { ++delivered; });
    EXPECT_FALSE (destroyed.load());

    release = true;
    nvtest::feedHost (recorder, { tone.begin() + 1024, tone.end() });
    ASSERT_TRUE (nvtest::eventually ([&] { return delivered.load() > 0; }));
    EXPECT_FALSE (sawItDestroyed.load());

    // The next swap finds the thread outside and lets the old function go.
    recorder.setFrameCallback ({});
    EXPECT_TRUE (destroyed.load());
}

TEST (InputRecorderFrames, EachTakeCollectsItsOwnFramesFromAnEmptyList)
{
    InputRecorder recorder;
    ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, true));
    const auto tone = nvtest::sineWave (220.0, kVoiceRate, 48000, 0.3f);

    EXPECT_FALSE (recorder.isCapturingHostTake());
    nvtest::feedHost (recorder, { tone.begin(), tone.begin() + 8192 });
    // Analysis must have caught up before the take begins, or a late frame from before it could
    // end up in its list. 8192 is a possible frame end, as 1024 + 28 * 256.
    ASSERT_TRUE (nvtest::eventually ([&] { return recorder.lastFrameEnd.load() == 8192; }));
    EXPECT_EQ (recorder.getTakeFrameCount(), 0); // no take, no frames kept

    recorder.stampHostPosition (4.0);
    recorder.beginTakeCapture (4.0);
    EXPECT_TRUE (recorder.isCapturingHostTake());
    EXPECT_EQ (recorder.getTakeStartSample(), 8192);
    EXPECT_EQ (recorder.getTakeStartPosition(), 4.0);
    // 2560 samples at a hop of 256 complete ten frames. The first of them reach back into samples
    // fed before the take, so no new window has to fill up.
    nvtest::feedHost (recorder, { tone.begin() + 8192, tone.begin() + 8192 + 2560 });
    ASSERT_TRUE (nvtest::eventually ([&] { return recorder.getTakeFrameCount() == 10; }));
    recorder.endTakeCapture();
    EXPECT_EQ (recorder.getTakeFrames()[9].startSample + 1024, 8192 + 2560);

    recorder.beginTakeCapture (8.0);
    nvtest::feedHost (recorder, { tone.begin() + 8192 + 2560, tone.begin() + 8192 + 2560 + 512 });
    ASSERT_TRUE (nvtest::eventually ([&] { return recorder.lastFrameEnd.load() == 8192 + 2560 + 512; }));
    recorder.endTakeCapture();
    // 512 more samples give two frames. A list carried over from the first take would hold twelve.
    ASSERT_EQ (recorder.getTakeFrameCount(), 2);
    EXPECT_EQ (recorder.getTakeFrames()[0].startSample + 1024, 8192 + 2560 + 256);
}
