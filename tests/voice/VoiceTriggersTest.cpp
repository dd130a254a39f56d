/*
 * Feeds built frames into a VoiceEngine and checks what its percussive trigger detector decides,
 * fires and logs. A case table covers the decisions: each case plays bursts into a fresh rig, then
 * compares the frame numbers of the sent notes and the last published decision. Separate tests
 * cover the onset probe, teaching, the hit log and rewriting the slot bank. Frame numbers count
 * from 0 at the rig's first fed frame, so the order and length of the feeds set the expected
 * numbers. Two tests run a second thread against the engine, joining it before their final checks.
 */
#include "voice/VoiceEngine.h"

#include "voice/VoiceEngineTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using nvtest::BandShape;
using nvtest::hitFrame;
using nvtest::lowBands;
using nvtest::VoiceEngineRig;

namespace
{
// Differs from 60, the pitch of the sung frames, so a pad's note can be told from a sung one in
// the list of sent messages.
constexpr int kKickNote = 38;

/** A burst: hit frames at peak, then silence long enough for the detector to let it go. */
void burst (VoiceEngineRig& rig, const BandShape& shape, float peak, int frames = 4, float confidence = 0.1f)
{
    // With the defaults a burst takes 8 frames, 4 of hit and 4 of silence, so back-to-back bursts
    // start on frames 0, 8, 16 and so on. The low default confidence keeps the burst from counting
    // as a sung voice.
    rig.feed (hitFrame (shape, peak, confidence), frames);
    rig.feed (nvtest::silentFrame(), 4);
}

/** One pad taught a kick, firing kKickNote. */
void kickSlot (VoiceEngine& engine)
{
    nvtest::useTriggerBank (engine, 1, [] (int, TriggerSlot& slot) { nvtest::teachSlot (slot, lowBands(), kKickNote); });
}

VoiceEngine::TriggerDecision decisionOf (const VoiceEngine& engine)
{
    VoiceEngine::TriggerDecision decision;
    // EXPECT and not ASSERT, because googletest's ASSERT macros need a function that returns void.
    // If nothing was published, the test fails here and the default decision is returned.
    EXPECT_TRUE (engine.lastDecision.read (decision));
    return decision;
}

/** The frames of the note-ons (0x9F) or note-offs (0x8F) of one note, in order. */
std::vector<int> noteFramesOf (const VoiceEngineRig& rig, int status, int note)
{
    std::vector<int> frames;
    // Each search resumes one past the last match, and a negative index ends the loop, so a note
    // that was not sent gives an empty list.
    for (int i = rig.find (status, note); i >= 0; i = rig.find (status, note, i + 1))
        frames.push_back (rig.sent[(size_t) i].frame);
    return frames;
}

// One row of the table. The check gets the rig as const, so the feeding belongs in perform, where
// a case may also assert something about a state that later frames would replace.
struct TriggerCase
{
    const char* name;
    std::function<void (VoiceEngineRig&)> perform;
    std::function<void (const VoiceEngineRig&)> check;
};

const TriggerCase kTriggerCases[] = {
    { "without an active slot the onset is 0.1: a burst at 0.09 is none, one at 0.11 is decided as code 0",
      [] (VoiceEngineRig& rig) {
          // Turns the detector on without any slot in the bank, so the default onset level applies
          // and the decision has no slot to name, hence -1.
          rig.engine.triggersActive = true;
          burst (rig, lowBands(), 0.09f);
          EXPECT_EQ (rig.engine.lastDecision.publications(), 0u);
          burst (rig, lowBands(), 0.11f);
      },
      [] (const VoiceEngineRig& rig) {
          EXPECT_EQ (rig.engine.lastDecision.publications(), 1u);
          const auto decision = decisionOf (rig.engine);
          EXPECT_EQ (decision.code, VoiceEngine::noActiveSlot);
          EXPECT_EQ (decision.slot, -1);
          EXPECT_EQ (rig.find (0x9F), -1);
      } },

    { "a clear hit fires the slot's note on channel 16 two frames in and ends it seven frames later",
      [] (VoiceEngineRig& rig) {
          kickSlot (rig.engine);
          burst (rig, lowBands(), 0.5f, 4);
          rig.feed (nvtest::silentFrame(), 10);
      },
      [] (const VoiceEngineRig& rig) {
          // The whole list is compared, not just its first entry, so a second note from the same
          // burst would fail the case as well.
          EXPECT_EQ (noteFramesOf (rig, 0x9F, kKickNote), std::vector<int> { 2 });
          EXPECT_EQ (noteFramesOf (rig, 0x8F, kKickNote), std::vector<int> { 8 });
          EXPECT_EQ (rig.sent[(size_t) rig.find (0x9F)].message.getVelocity(), 100);
          const auto decision = decisionOf (rig.engine);
          EXPECT_EQ (decision.code, VoiceEngine::triggerHit);
          EXPECT_NEAR (decision.bestSimilarity, 1.0f, 1e-5f);
          EXPECT_EQ (rig.engine.fireCount.load(), 1);
          EXPECT_EQ (rig.engine.lastFiredSlot.load(), 0);
      } },

    { "two slots whose margins lie within 0.03 are ambiguous (code 3): nothing fires",
      [] (VoiceEngineRig& rig) {
          // Both slots learn the same shape and so match the burst equally well. Just their
          // thresholds, 0.5 and 0.52, set the margins apart, by 0.02, which is under the 0.03
          // needed to pick a winner. Their notes are 38 and 39, and the check looks for a note-on
          // of either.
          nvtest::useTriggerBank (rig.engine, 2, [] (int s, TriggerSlot& slot) {
              nvtest::teachSlot (slot, lowBands(), kKickNote + s);
              slot.matchThreshold = s == 0 ? 0.5f : 0.52f;
          });
          burst (rig, lowBands(), 0.5f);
      },
      [] (const VoiceEngineRig& rig) {
          EXPECT_EQ (decisionOf (rig.engine).code, VoiceEngine::ambiguousMatch);
          EXPECT_EQ (rig.find (0x9F), -1);
      } },

    { "with trigWait 1 and minFrames 2 a clear hit fires on the frame after the onset",
      [] (VoiceEngineRig& rig) {
          kickSlot (rig.engine);
          // Set after the slot is taught and before the first frame. The same burst fires on frame
          // 2 in the clear hit case and on frame 1 here.
          rig.engine.trigWait = 1;
          burst (rig, lowBands(), 0.5f);
      },
      [] (const VoiceEngineRig& rig) { EXPECT_EQ (noteFramesOf (rig, 0x9F, kKickNote), std::vector<int> { 1 }); } },

    { "a burst as confident as a sung vowel is voice (code 5)",
      [] (VoiceEngineRig& rig) {
          kickSlot (rig.engine);
          // The shape and peak match the taught kick as in the clear hit case. Raising the
          // confidence from 0.1 to 0.85 is the one difference, so it alone turns the hit into
          // voice.
          burst (rig, lowBands(), 0.5f, 4, 0.85f);
      },
      [] (const VoiceEngineRig& rig) {
          EXPECT_EQ (decisionOf (rig.engine).code, VoiceEngine::sungVoice);
          EXPECT_EQ (rig.find (0x9F), -1);
      } },

    { "muteTriggers logs the hit and holds the pitch path back 14 frames, but sends no note",
      [] (VoiceEngineRig& rig) {
          kickSlot (rig.engine);
          rig.engine.muteTriggers = true;
          // Stays put for the whole case, so the logged hit must carry exactly this beat.
          rig.engine.beatPosition = 3.5;
          rig.feed (hitFrame (lowBands(), 0.5f), 3); // fires on frame 2
          // The sung frames start on frame 3, right after the hit. They run for 30 frames, well
          // past the hold of 14, so a sung note does come and its first frame can be compared with
          // 2 + 14 = 16.
          rig.feed (nvtest::sungFrame (60.0f), 30);
      },
      [] (const VoiceEngineRig& rig) {
          EXPECT_EQ (rig.find (0x9F, kKickNote), -1);
          EXPECT_EQ (rig.engine.fireCount.load(), 0) << "no pad sample either";
          // hitCount and fireCount part here: a muted hit still counts as a hit and enters the
          // log, but it is not a fire.
          EXPECT_EQ (rig.engine.hitCount.load(), 1);

          double beats[VoiceEngine::kHitLogSize];
          int notes[VoiceEngine::kHitLogSize], velocities[VoiceEngine::kHitLogSize];
          ASSERT_EQ (rig.engine.collectTriggerHits (0.0, beats, notes, velocities), 1);
          EXPECT_EQ (beats[0], 3.5);
          EXPECT_EQ (notes[0], kKickNote);

          const auto sung = noteFramesOf (rig, 0x9F, 60);
          ASSERT_FALSE (sung.empty());
          EXPECT_GE (sung.front(), 2 + 14);
      } },

    { "a slot inside its refire guard does not fire (code 7); after it, it does",
      [] (VoiceEngineRig& rig) {
          nvtest::useTriggerBank (rig.engine, 1, [] (int, TriggerSlot& slot) {
              nvtest::teachSlot (slot, lowBands(), kKickNote);
              slot.refireGuardFrames = 40;
          });
          burst (rig, lowBands(), 0.5f); // frames 0..7, fires on 2
          burst (rig, lowBands(), 0.5f); // frames 8..15: guarded
          // Read here and not in check, because the burst from frame 60 publishes a newer decision
          // over this one.
          EXPECT_EQ (decisionOf (rig.engine).code, VoiceEngine::coolingDown);
          // These fill frames 16 to 59. The guard of 40 frames began with the fire on frame 2, so
          // it has run out by frame 60 and the next burst fires on 62.
          rig.feed (nvtest::silentFrame(), 44);
          burst (rig, lowBands(), 0.5f); // from frame 60
      },
      [] (const VoiceEngineRig& rig) { EXPECT_EQ (noteFramesOf (rig, 0x9F, kKickNote), (std::vector<int> { 2, 62 })); } },

    { "resetRequested ends a sounding trigger note at the next frame, once",
      [] (VoiceEngineRig& rig) {
          kickSlot (rig.engine);
          rig.feed (hitFrame (lowBands(), 0.5f), 3); // fires on frame 2
          rig.engine.resetRequested = true;
          // Long enough to pass frame 8, where the note would have ended by itself, so a second
          // note-off would show up in the list.
          rig.feed (nvtest::silentFrame(), 12);
      },
      [] (const VoiceEngineRig& rig) { EXPECT_EQ (noteFramesOf (rig, 0x8F, kKickNote), std::vector<int> { 3 }); } },
};
} // namespace

TEST (VoiceTriggers, BuiltBurstsAreDecidedAndFiredAsTheBankSays)
{
    for (const auto& c : kTriggerCases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each case starts the frame count at 0 and carries over no guard, sounding
        // note or published decision.
        VoiceEngineRig rig;
        c.perform (rig);
        c.check (rig);
    }
}

TEST (VoiceTriggers, TheOnsetProbeTimesTwoOnsetsAndGivesUpAfter900Frames)
{
    VoiceEngineRig rig;
    rig.engine.triggersActive = true;
    rig.engine.probeArmed = true;

    burst (rig, lowBands(), 0.5f, 2); // frames 0..5
    // With the 6 frames of the first burst this makes 20, so the second onset comes 20 frames
    // after the first and the result is 20 frame periods.
    rig.feed (nvtest::silentFrame(), 14);
    burst (rig, lowBands(), 0.5f, 2); // onset on frame 20
    EXPECT_FALSE (rig.engine.probeArmed.load());
    EXPECT_NEAR (rig.engine.probeResultMs.load(), 20.0 * nvtest::kFramePeriodMs, 1e-3);

    rig.engine.probeArmed = true;
    burst (rig, lowBands(), 0.5f, 2);
    // No second onset comes this time. The probe has to disarm itself and report -2 in place of a
    // time, with its frame count back at -1.
    rig.feed (nvtest::silentFrame(), 900);
    EXPECT_FALSE (rig.engine.probeArmed.load());
    EXPECT_EQ (rig.engine.probeResultMs.load(), -2.0f);
    EXPECT_EQ (rig.engine.probeFrames.load(), -1);
}

TEST (VoiceTriggers, TeachingCapturesABurstsFeaturesAndFiresNothing)
{
    VoiceEngineRig rig;
    // The pad is taught and would match this shape, so the absence of notes and decisions below
    // comes from teaching mode and not from an empty bank.
    kickSlot (rig.engine);
    rig.engine.triggerTeaching = true;

    // The hit grows brighter in its high bands over its frames: the deltas show it.
    auto shape = lowBands();
    rig.feed (hitFrame (shape, 0.3f));
    // Raised after the onset frame, so the first frame and the later ones differ by 0.5 in this
    // band and in no other.
    shape[15] += 0.5f;
    rig.feed (hitFrame (shape, 0.6f), 3);
    rig.feed (nvtest::silentFrame(), 8);

    ASSERT_EQ (rig.engine.lastTeachingCapture.publications(), 1u);
    VoiceEngine::TeachingCapture capture;
    ASSERT_TRUE (rig.engine.lastTeachingCapture.read (capture));
    // The first 16 features are band levels and the next 16 the change in each band. Band 15
    // therefore shows its raised level at index 15 and the rise of 0.5 at 31, while the unchanged
    // band 0 gives 0 at 16. The onset frame is left out of the mean; had it counted, the level
    // would be lower.
    EXPECT_NEAR (capture.features[15], shape[15], 1e-6f) << "the mean of the frames after the onset";
    EXPECT_NEAR (capture.features[16 + 15], 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ (capture.features[16], 0.0f);
    EXPECT_FLOAT_EQ (capture.capturePeak, 0.6f);
    EXPECT_FLOAT_EQ (capture.meanBrightness, 0.5f);
    EXPECT_EQ (rig.find (0x9F), -1);
    EXPECT_EQ (rig.engine.lastDecision.publications(), 0u);

    // The next 40 frames do not listen.
    rig.feed (hitFrame (shape, 0.6f), 4);
    rig.feed (nvtest::silentFrame(), 8);
    EXPECT_EQ (rig.engine.lastTeachingCapture.publications(), 1u);
}

TEST (VoiceTriggers, TheHitLogKeepsTheNewest256AndDropsWhatIsOverwrittenWhileRead)
{
    VoiceEngineRig rig;
    kickSlot (rig.engine);
    rig.feed (nvtest::silentFrame()); // the detector reads the bank

    double beats[VoiceEngine::kHitLogSize];
    int notes[VoiceEngine::kHitLogSize], velocities[VoiceEngine::kHitLogSize];

    for (int i = 0; i < 300; ++i)
    {
        rig.engine.beatPosition = (double) i;
        // Called directly, without frames, so each call logs one hit at the beat just set and no
        // onset or guard rule comes between.
        rig.engine.fireTrigger (0);
    }

    // 300 hits into 256 places leave beats 44 to 299, since 300 - 256 = 44. The entries come out
    // oldest first. The starting beat is inclusive: from 290 there are 10 hits, 290 to 299.
    ASSERT_EQ (rig.engine.collectTriggerHits (0.0, beats, notes, velocities), 256);
    EXPECT_EQ (beats[0], 44.0);
    EXPECT_EQ (beats[255], 299.0);
    EXPECT_EQ (rig.engine.collectTriggerHits (290.0, beats, notes, velocities), 10);
    EXPECT_EQ (beats[0], 290.0);

    // Each hit is logged a beat later than the one before: a read that mixed an overwritten entry
    // in would show a beat going back.
    std::atomic<bool> done { false };
    std::atomic<int> disorders { 0 }, reads { 0 };

    std::thread reader ([&] {
        // The reader fills arrays of its own, so the engine's log is what the two threads share
        // here, not the output buffers.
        double seen[VoiceEngine::kHitLogSize];
        int seenNotes[VoiceEngine::kHitLogSize], seenVelocities[VoiceEngine::kHitLogSize];

        while (! done.load())
        {
            const int count = rig.engine.collectTriggerHits (0.0, seen, seenNotes, seenVelocities);

            for (int i = 1; i < count; ++i)
                if (seen[i] <= seen[i - 1])
                    ++disorders;

            ++reads;
        }
    });

    // Waits until the reader has finished one pass. Without it the writer could be done before the
    // thread starts, and nothing would be read during an overwrite.
    while (reads.load() == 0)
        std::this_thread::yield();

    for (int i = 300; i < 20000; ++i)
    {
        rig.engine.beatPosition = (double) i;
        rig.engine.fireTrigger (0);
    }

    done = true;
    // Joined before the counters are judged and before rig goes out of scope, as the thread holds
    // references to both.
    reader.join();
    EXPECT_EQ (disorders.load(), 0);
    EXPECT_EQ (rig.engine.collectTriggerHits (0.0, beats, notes, velocities), 256);
    EXPECT_EQ (beats[255], 19999.0);
}

// The pads' panel rewrites the bank on the message thread while frames run; under ThreadSanitizer
// this is also the race check of the bank's protocol.
TEST (VoiceTriggers, ABankRewrittenWhileFramesRunNeverFiresAHalfWrittenSlot)
{
    VoiceEngineRig rig;
    auto& engine = rig.engine;
    constexpr int kTornNote = 50;

    // Two whole banks: a kick that fires kKickNote, and a hi-hat on kTornNote that a kick never
    // matches. Only a slot read half from each can fire kTornNote on a kick.
    const auto writeBank = [&engine] (bool kick) {
        nvtest::useTriggerBank (engine, 1, [kick] (int, TriggerSlot& slot) {
            nvtest::teachSlot (slot, kick ? lowBands() : nvtest::highBands(), kick ? kKickNote : kTornNote);
            // A short guard lets the slot fire again on the next burst, 8 frames later, so many
            // bursts get as far as firing while the bank changes.
            slot.refireGuardFrames = 1;
        });
    };

    writeBank (true);
    std::atomic<bool> done { false };
    std::atomic<int> rewrites { 0 };

    std::thread panel ([&] {
        for (int i = 0; ! done.load(); ++i)
        {
            // Even passes write the kick and odd ones the hi-hat. The main thread writes the bank
            // just before this thread starts and after it is joined, so there is one writer at a
            // time.
            writeBank (i % 2 == 0);
            ++rewrites;
        }
    });

    while (rewrites.load() == 0)
        std::this_thread::yield();

    // Whether a given burst fires depends on which bank is in place at that moment, so the loop
    // counts no kicks and the check below looks just for the note that must not come.
    for (int i = 0; i < 1500; ++i)
        burst (rig, lowBands(), 0.5f);

    done = true;
    panel.join();
    EXPECT_EQ (rig.find (0x9F, kTornNote), -1);

    // The thread may have stopped on the hi-hat bank, so the kick is written once more. The sent
    // list is cleared so that a kick from the loop cannot satisfy the last check.
    writeBank (true);
    rig.sent.clear();
    rig.feed (nvtest::silentFrame(), 4); // lets go of a burst whose silence fell on skipped frames
    burst (rig, lowBands(), 0.5f);
    EXPECT_GE (rig.find (0x9F, kKickNote), 0) << "a whole bank is read again once the writer is done";
}
