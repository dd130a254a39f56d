/*
 * Feeds hand-built analysis frames to the voice engine and checks the MIDI messages and note
 * events that come out. What a single performance can show is a row in a table, and one test plays
 * each row on a rig of its own; flushing, allocation and work shared between threads have separate
 * tests. The rig's sink stores each message with the number of the frame that sent it, so order is
 * checked by index in that list and timing by frame difference times 5.8 ms.
 */
#include "voice/VoiceEngine.h"

#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "voice/VoiceEngineTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using nvtest::kFramePeriodMs;
using nvtest::sungFrame;
using nvtest::VoiceEngineRig;

namespace
{
bool isController (const juce::MidiMessage& m, int channel, int controller)
{
    // JUCE counts channels from 1, so channel 16 here is the low nibble F in the raw status bytes
    // that find() takes.
    return m.isController() && m.getChannel() == channel && m.getControllerNumber() == controller;
}

// Walks the whole recording, so a count of 0 proves the controller was not sent at any point of
// the performance.
int countControllers (const VoiceEngineRig& rig, int channel, int controller)
{
    int count = 0;

    for (const auto& s : rig.sent)
        count += isController (s.message, channel, controller) ? 1 : 0;

    return count;
}

/** One scripted performance and what the engine must have sent for it. */
struct FrameCase
{
    const char* name;
    // Runs on the fresh engine before its first frame, so the whole performance plays under these
    // settings.
    std::function<void (VoiceEngine&)> setUp;
    std::function<void (VoiceEngineRig&)> perform;
    // Gets the rig const, so it can only read what perform left behind. An ASSERT in it leaves
    // just this function, and the next row still runs.
    std::function<void (const VoiceEngineRig&)> check;
};

// Stops at the frame in which the held note ended, as releaseNote() tests for that after each
// silent frame. Frames fed next follow the note-off directly. The number of silent frames is not
// fixed, so the rows compare frame differences and not absolute frames.
void singAndRelease (VoiceEngineRig& rig)
{
    rig.feed (sungFrame (60.0f), 40);
    rig.releaseNote();
}

const FrameCase kCases[] = {
    { "a steady note starts after three candidate frames, dated at the first",
      [] (VoiceEngine&) {},
      [] (VoiceEngineRig& rig) { rig.feed (sungFrame (60.0f), 10); },
      [] (const VoiceEngineRig& rig) {
          // Status 0x9F is a note-on on channel 16; in the same way 0x8F is a note-off, 0xEF a
          // pitch bend and 0xBF a controller there.
          const int on = rig.find (0x9F);
          ASSERT_GE (on, 0);
          EXPECT_EQ (rig.sent[(size_t) on].frame, 2);
          EXPECT_EQ (rig.sent[(size_t) on].message.getNoteNumber(), 60);
          const int bend = rig.find (0xEF);
          ASSERT_GE (bend, 0);
          // The bend has to come first, or a receiver would start the note with whatever bend the
          // channel had before.
          EXPECT_LT (bend, on);
          EXPECT_EQ (rig.sent[(size_t) bend].message.getPitchWheelValue(), 8192) << "in tune: no bend";

          VoiceEngine::NoteEvent events[VoiceEngine::kEventLogSize];
          ASSERT_EQ (rig.engine.readNoteEvents (events), 1);
          EXPECT_EQ (events[0].type, VoiceEngine::NoteEvent::noteOn);
          // The first frame's window ends one hop in; its loudest sample lies kPeakOffset into it.
          EXPECT_EQ (events[0].time, nvtest::kVoiceHop - PitchTracker::kWindowSize + nvtest::kPeakOffset);
      } },

    { "pressure never falls below 10",
      [] (VoiceEngine&) {},
      [] (VoiceEngineRig& rig) {
          // Loud enough at its peak to start a note, far below QUIET in its level.
          auto whisper = sungFrame (60.0f, 0.005f);
          // sungFrame() made the peak twice the level, only 0.01. The level of 0.005 is about -46
          // dB, 12 dB under the -34 dB at which loudness reads 0, so the floor is what this row
          // sees.
          whisper.peak = 0.3f;
          rig.feed (whisper, 120);
      },
      [] (const VoiceEngineRig& rig) {
          int pressures = 0;

          for (const auto& s : rig.sent)
          {
              if (s.message.isChannelPressure())
              {
                  ++pressures;
                  EXPECT_EQ (s.message.getChannel(), 16);
                  EXPECT_GE (s.message.getChannelPressureValue(), 10);
              }
          }

          // Without this the row would also pass if no pressure was sent at all.
          EXPECT_GT (pressures, 0);
      } },

    { "a per-note route to CC7 sends on channel 16 only",
      [] (VoiceEngine& e) {
          e.jawRouteOn = true;
          e.jawTarget = 7;
          e.routeCcScope[VoiceEngine::jawRoute] = VoiceEngine::voiceChannelOnly;
      },
      [] (VoiceEngineRig& rig) { rig.feed (sungFrame (60.0f), 40); },
      [] (const VoiceEngineRig& rig) {
          // Proves the route was live, since a dead one would give 0 on channel 1 as well.
          EXPECT_GT (countControllers (rig, 16, 7), 0);
          EXPECT_EQ (countControllers (rig, 1, 7), 0);
      } },

    { "CC74 is never sent on channel 1, even from a global route",
      [] (VoiceEngine& e) { e.routeCcScope[VoiceEngine::openRoute] = VoiceEngine::globalChannelOnly; },
      [] (VoiceEngineRig& rig) { rig.feed (sungFrame (60.0f), 40); },
      [] (const VoiceEngineRig& rig) {
          // The scope asks for channel 1, but for CC74 the messages come out on 16 instead of
          // being dropped.
          EXPECT_GT (countControllers (rig, 16, 74), 0);
          EXPECT_EQ (countControllers (rig, 1, 74), 0);
      } },

    { "14-bit controllers: target 31 sends CC31 and CC63 on both channels",
      [] (VoiceEngine& e) {
          e.cc14bit = true;
          e.jawRouteOn = true;
          // MIDI pairs controllers 0 to 31 with a fine half 32 higher, so 31 is the last target
          // with a partner: 31 + 32 = 63.
          e.jawTarget = 31;
      },
      [] (VoiceEngineRig& rig) { rig.feed (sungFrame (60.0f), 40); },
      [] (const VoiceEngineRig& rig) {
          for (const int channel : { 1, 16 })
          {
              EXPECT_GT (countControllers (rig, channel, 31), 0) << channel;
              // A coarse value sent without its fine half, or the reverse, would make the two
              // counts differ.
              EXPECT_EQ (countControllers (rig, channel, 31), countControllers (rig, channel, 63)) << channel;
          }
      } },

    { "14-bit controllers: target 32 stays 7-bit",
      [] (VoiceEngine& e) {
          e.cc14bit = true;
          e.jawRouteOn = true;
          // One past the last pair. 32 + 32 = 64 is the sustain pedal, so a fine half sent there
          // would hold notes in a receiver.
          e.jawTarget = 32;
      },
      [] (VoiceEngineRig& rig) { rig.feed (sungFrame (60.0f), 40); },
      [] (const VoiceEngineRig& rig) {
          EXPECT_GT (countControllers (rig, 16, 32), 0);
          EXPECT_EQ (countControllers (rig, 16, 64), 0);
      } },

    { "after a release no note starts before the 45 ms cool-down and the 40 ms guard",
      [] (VoiceEngine&) {},
      [] (VoiceEngineRig& rig) {
          singAndRelease (rig);
          // A pitch other than the first note's 60 lets find (0x9F, 64) skip the first note-on.
          rig.feed (sungFrame (64.0f), 40);
      },
      [] (const VoiceEngineRig& rig) {
          const int off = rig.find (0x8F);
          const int on = rig.find (0x9F, 64);
          ASSERT_GE (off, 0);
          ASSERT_GE (on, 0);
          // 7 frames are 40.6 ms, enough for the guard but not for the cool-down; 8 frames, 46.4
          // ms, are the smallest gap that passes.
          EXPECT_GE ((rig.sent[(size_t) on].frame - rig.sent[(size_t) off].frame) * kFramePeriodMs, 45.0);
      } },

    { "a longer retrigger guard outlasts the cool-down",
      [] (VoiceEngine& e) { e.retrigGuardMs = 100; },
      [] (VoiceEngineRig& rig) {
          singAndRelease (rig);
          rig.feed (sungFrame (64.0f), 60);
      },
      [] (const VoiceEngineRig& rig) {
          const int off = rig.find (0x8F);
          const int on = rig.find (0x9F, 64);
          ASSERT_GE (off, 0);
          ASSERT_GE (on, 0);
          // 17 frames are only 98.6 ms, so the smallest gap that passes is 18 frames, 104.4 ms.
          EXPECT_GE ((rig.sent[(size_t) on].frame - rig.sent[(size_t) off].frame) * kFramePeriodMs, 100.0);
      } },

    { "legato plain notes: the new note starts before the old one ends, with no bend",
      [] (VoiceEngine& e) { e.bendPolicy = 1; },
      [] (VoiceEngineRig& rig) {
          // No silence comes between the two pitches, so the engine has to change notes while the
          // voice goes on.
          rig.feed (sungFrame (60.0f), 30);
          rig.feed (sungFrame (61.0f), 30);
      },
      [] (const VoiceEngineRig& rig) {
          const int newOn = rig.find (0x9F, 61);
          const int oldOff = rig.find (0x8F, 60);
          ASSERT_GE (newOn, 0);
          ASSERT_GE (oldOff, 0);
          EXPECT_LT (newOn, oldOff);
          EXPECT_EQ (rig.find (0x9F, 61, newOn + 1), -1) << "one switch";

          for (const auto& s : rig.sent)
              if (s.message.isPitchWheel())
                  EXPECT_EQ (s.message.getPitchWheelValue(), 8192);
      } },

    { "Drop now sends 0 on the frame after the note ends",
      [] (VoiceEngine& e) { e.routeReleaseMs[VoiceEngine::openRoute] = 1; },
      [] (VoiceEngineRig& rig) {
          singAndRelease (rig);
          rig.feed (nvtest::silentFrame(), 3);
      },
      [] (const VoiceEngineRig& rig) {
          const int off = rig.find (0x8F);
          ASSERT_GE (off, 0);
          // The search starts at the note-off, as CC74 sent during the note would match too.
          const int drop = rig.find (0xBF, 74, off);
          ASSERT_GE (drop, 0);
          EXPECT_EQ (rig.sent[(size_t) drop].frame, rig.sent[(size_t) off].frame + 1);
          EXPECT_EQ (rig.sent[(size_t) drop].message.getControllerValue(), 0);
      } },

    { "Hold last value sends nothing after the note ends",
      [] (VoiceEngine&) {},
      [] (VoiceEngineRig& rig) {
          singAndRelease (rig);
          // 30 frames are 174 ms, which gives a late message time to show up.
          rig.feed (nvtest::silentFrame(), 30);
      },
      [] (const VoiceEngineRig& rig) {
          const int off = rig.find (0x8F);
          ASSERT_GE (off, 0);
          EXPECT_EQ (rig.find (0xBF, 74, off), -1);
      } },

    { "a pitch that is no number or infinite sends nothing and holds no note",
      [] (VoiceEngine&) {},
      [] (VoiceEngineRig& rig) {
          // Level and confidence are those of a sung note, and 20 frames are far more than the
          // three a note needs, so the pitch alone must keep the engine silent.
          for (const float pitch : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity() })
              rig.feed (sungFrame (pitch, 0.3f), 20);
      },
      [] (const VoiceEngineRig& rig) {
          EXPECT_TRUE (rig.sent.empty());
          EXPECT_EQ (rig.engine.getHeldNote(), -1);
      } },
};
} // namespace

TEST (VoiceEngineFrames, BuiltFramesBecomeTheExpectedMidi)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each row keeps the settings, held note and cool-down of one row out of the
        // next.
        VoiceEngineRig rig;
        c.setUp (rig.engine);
        c.perform (rig);
        c.check (rig);
    }
}

TEST (VoiceEngineFrames, EveryMessageIsOnChannelOneOrSixteen)
{
    VoiceEngineRig rig;

    for (auto& route : rig.engine.routes)
        route.on = true;

    rig.feed (sungFrame (60.0f), 40);
    // Follows 60 without silence, so the messages of a changing pitch are checked as well as those
    // of a start and an end.
    rig.feed (sungFrame (67.0f), 40);
    rig.releaseNote();
    // The loop below would pass on an empty recording.
    ASSERT_FALSE (rig.sent.empty());

    for (const auto& s : rig.sent)
        EXPECT_TRUE (s.message.getChannel() == 1 || s.message.getChannel() == 16) << s.message.getDescription();
}

TEST (VoiceEngineFrames, AFlushFromTheMessageThreadIsOnlyARequest)
{
    VoiceEngineRig rig;
    rig.feed (sungFrame (60.0f), 10);
    ASSERT_EQ (rig.engine.getHeldNote(), 60);
    const auto before = rig.sent.size();

    // Leaves the work to the next processFrame(). If the engine sent from here, its sink would be
    // called from two threads.
    rig.engine.requestFlush (1024);
    EXPECT_EQ (rig.sent.size(), before) << "nothing reaches the analysis thread's sink from here";
    EXPECT_EQ (rig.engine.getHeldNote(), 60);

    rig.feed (nvtest::silentFrame());
    const int off = rig.find (0x8F, 60, (int) before);
    ASSERT_GE (off, 0);
    ASSERT_GT (rig.sent.size(), (size_t) off + 1);
    EXPECT_EQ (rig.sent[(size_t) off + 1].message.getPitchWheelValue(), 8192) << "centred after the note";
    EXPECT_EQ (rig.engine.getHeldNote(), -1);
}

TEST (VoiceEngineFrames, OnceFramesStopTheCallerFlushesThroughItsOwnLane)
{
    VoiceEngineRig rig;
    rig.feed (sungFrame (60.0f), 10);
    rig.engine.requestFlush (1024); // a request no frame came to serve
    const auto before = rig.sent.size();

    std::vector<juce::MidiMessage> lane;
    // Sends at once, through the function given here and not the rig's sink: the note-off first,
    // then the centred bend.
    rig.engine.flushHeldNote (1024, [&lane] (const juce::MidiMessage& m) { lane.push_back (m); });

    EXPECT_EQ (rig.sent.size(), before);
    ASSERT_EQ (lane.size(), 2u);
    EXPECT_TRUE (lane[0].isNoteOff());
    EXPECT_EQ (lane[0].getChannel(), 16);
    EXPECT_EQ (lane[1].getPitchWheelValue(), 8192);

    // One frame is too few to start a note, but it would serve a request still pending, as in the
    // test above.
    rig.feed (sungFrame (60.0f), 1);
    EXPECT_EQ (rig.find (0x8F, -1, (int) before), -1) << "the request went with the flush";
}

TEST (VoiceEngineFrames, ProcessFrameAllocatesNothingAndNeverWaits)
{
    VoiceEngineRig rig;

    for (auto& route : rig.engine.routes)
        route.on = true;

    rig.engine.cc14bit = true;
    rig.engine.routeReleaseMs[VoiceEngine::openRoute] = 1;

    // Eight pads of twelve templates each, the largest bank, rewritten between rounds: a kick and
    // a hi-hat pad that the hits below match, and six others.
    const auto fillBank = [&rig] (int round) {
        nvtest::useTriggerBank (rig.engine, VoiceEngine::kMaxTriggerSlots, [round] (int s, TriggerSlot& slot) {
            nvtest::teachSlot (slot, s == 0 ? nvtest::lowBands() : nvtest::highBands(), 36 + s);

            // Slots 0 and 1 keep their taught template 0, which the hits must match; in the other
            // slots the pattern replaces it. The round shifts the pattern, so each rewrite stores
            // new values: k = 2, t = 1 in slot 0 gives 17 % 11 = 6, stored as 0.6, in round 0 and
            // 0.7 in round 1.
            for (int t = s < 2 ? 1 : 0; t < TriggerSlot::kMaxTemplates; ++t)
                for (int k = 0; k < TriggerSlot::kFeatures; ++k)
                    slot.templates[(size_t) t][(size_t) k] = (float) ((k * 7 + t * 3 + s + round) % 11) / 10.0f;

            // teachSlot() set the count to 1; it has to cover the templates just written.
            slot.templateCount = TriggerSlot::kMaxTemplates;
        });
    };

    fillBank (0);
    const PitchTracker::Frame frames[] = { sungFrame (60.0f), sungFrame (60.4f, 0.05f), sungFrame (67.0f),
                                           nvtest::silentFrame(), sungFrame (std::nanf ("")), nvtest::silentFrame(),
                                           nvtest::hitFrame (nvtest::lowBands(), 0.5f), nvtest::silentFrame(),
                                           nvtest::hitFrame (nvtest::highBands(), 0.5f), nvtest::silentFrame() };
    rig.feed (frames[0], 20); // the rig's own list has its room already

    // Created after the setup and the first 20 frames, so allocations made there stay out of the
    // count. The bank rewrites in the loop below do fall within it.
    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    for (int round = 0; round < 4; ++round)
    {
        rig.engine.bendPolicy = round % 2;
        rig.engine.triggerTeaching = round == 3;

        for (const auto& frame : frames)
            rig.feed (frame, 15);

        // The next round's frames meet a reset request as well as a new bank.
        rig.engine.resetRequested = true;
        fillBank (round + 1);
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
    // Pitch 67 is fed only in the counted rounds, so this shows that they really played notes.
    EXPECT_GT (rig.find (0x9F, 67), 0);
    EXPECT_GT (rig.engine.hitCount.load(), 0) << "the bank was matched";
}

TEST (VoiceEngineFrames, TheEventLogDropsWhatTheWriterOverwroteWhileItWasRead)
{
    VoiceEngineRig rig;
    rig.sent.clear();
    std::atomic<bool> done { false };
    std::atomic<int> disorders { 0 }, reads { 0 };

    // Each note starts and ends later than the one before: a read that mixed an overwritten entry
    // in would show a time going back.
    std::thread reader ([&] {
        VoiceEngine::NoteEvent events[VoiceEngine::kEventLogSize];

        while (! done.load())
        {
            const int count = rig.engine.readNoteEvents (events);

            for (int i = 1; i < count; ++i)
                if (events[i].time < events[i - 1].time)
                    ++disorders;

            ++reads;
        }
    });

    // Waits for a first read, or the notes below could all be written before the reader thread has
    // started.
    while (reads.load() == 0)
        std::this_thread::yield();

    for (int note = 0; note < 150; ++note)
    {
        rig.feed (sungFrame (48.0f + (float) (note % 24)), 8);
        rig.releaseNote();
        // 10 frames are 58 ms, longer than both the 45 ms cool-down and the 40 ms guard, so the
        // next note is free to start.
        rig.feed (nvtest::silentFrame(), 10);
        rig.sent.clear();
    }

    done = true;
    // No ASSERT may stand between the thread's start and this join: it would return early, and
    // destroying a joinable std::thread ends the program.
    reader.join();
    EXPECT_EQ (disorders.load(), 0);
    // One start and one end for each of the 150 notes would make 300 entries.
    EXPECT_GE (rig.engine.getNoteEventCount(), 200u);

    VoiceEngine::NoteEvent events[VoiceEngine::kEventLogSize];
    ASSERT_EQ (rig.engine.readNoteEvents (events), VoiceEngine::kEventLogSize) << "a full log read at rest is whole";
    EXPECT_EQ (events[VoiceEngine::kEventLogSize - 1].type, VoiceEngine::NoteEvent::noteOff);

    for (int i = 1; i < VoiceEngine::kEventLogSize; ++i)
        EXPECT_GT (events[i].time, events[i - 1].time);
}

// The panel, presets and calibration store settings and publish curves while the analysis thread
// plays frames; under ThreadSanitizer this is the race check of every setting a frame reads.
TEST (VoiceEngineFrames, SettingsAndCurvesChangeWhileFramesPlay)
{
    VoiceEngineRig rig;
    std::atomic<bool> done { false };
    auto& engine = rig.engine;

    std::thread panel ([&]
    {
        const float rising[] = { 0.0f, 0.3f, 1.0f };
        const float falling[] = { 1.0f, 0.0f };

        for (int i = 0; ! done.load(); ++i)
        {
            auto& route = engine.routes[(size_t) (i % VoiceEngine::kNumRoutes)];
            // The settings repeat with different periods, from 2 to 12 steps, so frames meet them
            // in many combinations.
            route.on = i % 3 != 0;
            route.target = i % 2 == 0 ? 74 : -1;
            route.smoothing = (float) (i % 10) / 10.0f;
            engine.noteEntryMode = i % 4;
            engine.gateOn = 0.05f + 0.01f * (float) (i % 5);
            engine.tuneRoot = i % 12;
            engine.responseCurves[(size_t) (i % VoiceEngine::kNumRoutes)].publish (i % 2 == 0 ? rising : falling,
                                                                                  i % 2 == 0 ? 3 : 2);
            std::this_thread::yield();
        }
    });

    for (int note = 0; note < 200; ++note)
    {
        // Peaks are twice the level, 0.10 to 0.48, and so stay above each gateOn the panel stores,
        // 0.05 to 0.09.
        rig.feed (sungFrame (50.0f + (float) (note % 17), 0.05f + 0.01f * (float) (note % 20)), 6);
        rig.feed (nvtest::silentFrame(), 4);
        rig.sent.clear();
    }

    done = true;
    panel.join();
    // Runs after the panel has stopped, so the gates hold still while the last note is released.
    rig.releaseNote();
    EXPECT_LT (engine.getHeldNote(), 0) << "the last note ended";
}
