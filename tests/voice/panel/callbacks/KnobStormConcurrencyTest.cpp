#include "processor/MidiMessageRing.h"
#include "support/VoiceSignals.h"
#include "voice/LiveVoiceFrames.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"
#include "voice/panel/mouse/PanelMouseMaths.h"
#include "voice/takes/NoteMuteRule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// The voice panel's knobs turned in a storm while the analysis thread runs the engine on frames
// of a sung phrase: every write the knob, switch and box callbacks make to the engine and the
// recorder, through the panel's own rules, against the frames that read those settings. Plain (no
// panel, no editor), so that the ThreadSanitizer build runs it: a write that is not an atomic
// store shows there as a race.

namespace KnobStormConcurrencyTest
{
constexpr double kRate = 48000.0;
constexpr int kHop = 128, kBlock = 256;
namespace rules = panelcallbacks;

/** A knob's value t (0..1) over its range. */
float over (float t, float low, float high) { return low + t * (high - low); }

/** What each control's callback writes, for a value t in 0..1, as the panel's callbacks do. */
std::vector<std::function<void (float)>> panelWrites (VoiceEngine& engine, InputRecorder& recorder)
{
    return {
        // INPUT
        [&] (float t) { recorder.inputGainDb.store (over (t, -24.0f, 24.0f)); },
        [&] (float t) { recorder.highPassHz.store (over (t, 20.0f, 400.0f)); },
        [&] (float t) { recorder.lowPassHz.store (rules::highCutStoredHz (over (t, 800.0f, 20000.0f))); },
        [&] (float t) { recorder.setLevelWindowMs (over (t, 3.0f, 21.0f)); },
        [&] (float t) { recorder.autoGainEnabled.store (t > 0.5f); },
        [&] (float t) { engine.gateOn.store (rules::gateFromDb (over (t, -72.0f, -6.0f))); },
        [&] (float t) { engine.gateOff.store (rules::gateFromDb (over (t, -72.0f, -6.0f))); },
        [&] (float t)
        {
            const auto range = rules::quietMoved (over (t, -72.0f, -12.0f), engine.loudFullDb.load());
            engine.loudQuietDb.store ((float) range.quiet);
            engine.loudFullDb.store ((float) range.full);
        },
        [&] (float t)
        {
            const auto range = rules::fullMoved (over (t, -30.0f, 0.0f), engine.loudQuietDb.load());
            engine.loudQuietDb.store ((float) range.quiet);
            engine.loudFullDb.store ((float) range.full);
        },
        [&] (float t) { engine.loudPeakMix.store (t); },
        // TRACK
        [&] (float t) { engine.sensitivity.store (over (t, 0.2f, 0.7f)); },
        [&] (float t) { engine.breathGuard.store (t); },
        [&] (float t) { engine.velLookaheadMs.store (over (t, 0.0f, 60.0f)); },
        [&] (float t) { engine.noteEntryMode.store ((int) (t * 3.99f)); },
        [&] (float t) { engine.releaseMs.store (over (t, 0.0f, 400.0f)); },
        [&] (float t) { engine.splitInterval.store (over (t, 1.0f, 24.0f)); },
        [&] (float t) { engine.offOnGateOffOnly.store (t > 0.5f); },
        [&] (float t) { engine.noiseStartsNotes.store (t > 0.3f); },
        [&] (float t)
        {
            const auto style = rules::styleValues (1 + (int) (t * 4.99f));
            engine.styleMaxSlew.store (style.maxSlew);
            engine.styleSolidClarity.store (style.solidClarity);

            if (style.autoTuneOff)
                engine.autoTuneAmount.store (0.0f);
        },
        // TUNE
        [&] (float t) { engine.autoTuneAmount.store (t); },
        [&] (float t) { engine.retuneMs.store (over (t, 0.0f, 200.0f)); },
        [&] (float t) { engine.flexAmount.store (t); },
        [&] (float t) { engine.humanizeAmt.store (t); },
        [&] (float t) { engine.pitchSmoothWin.store (1 + (int) (t * 8.0f)); },
        [&] (float t) { engine.formantScale.store (over (t, 0.8f, 1.3f)); },
        [&] (float t) { engine.pitchRangeLo.store ((float) rules::rangeLowMoved (over (t, 24.0f, 72.0f), engine.pitchRangeHi.load())); },
        [&] (float t) { engine.pitchRangeHi.store ((float) rules::rangeHighMoved (over (t, 48.0f, 96.0f), engine.pitchRangeLo.load())); },
        // ROUTES
        [&] (float t)
        {
            const auto k = (size_t) (t * 10.99f);
            engine.routes[k].on.store (t > 0.2f);
            engine.routes[k].target.store (rules::routeTargetCode (1 + (int) (t * 9.99f)));
            engine.routes[k].smoothing.store (t);
            engine.routeInvert[k].exchange (t > 0.6f);
            engine.routeReleaseMs[k].exchange ((int) (t * 300.0f));
            engine.routeCcScope[k].exchange ((int) (t * 3.99f));
        },
        [&] (float t) { engine.vowelTune.store (t); },
        [&] (float t) { recorder.tracker.templateBlend.store (t); },
        // TRIG and OUT
        [&] (float t) { engine.trigWait.store ((int) (t * 3.99f)); },
        [&] (float t) { engine.octaveShift.store ((int) over (t, -2.0f, 2.99f)); },
        [&] (float t) { engine.semitoneShift.store ((int) over (t, -12.0f, 12.99f)); },
        [&] (float t) { engine.bendPolicy.store (t > 0.5f ? 1 : 0); },
        [&] (float t) { engine.renoteStepBeats.store (rules::timingBeats (1 + (int) (t * 24.99f))); },
        [&] (float t) { engine.renoteCents.store (over (t, 10.0f, 100.0f)); },
        // The MONITOR row and the note mute's one rule.
        [&] (float t)
        {
            const bool on = t > 0.3f;
            const auto suppress = PanelMouseMaths::monitorMatrix (on, t < 0.8f, on, true, false, false);
            NoteMuteRule::Inputs in;
            in.monNotes = on;
            in.voiceInputOn = true;
            engine.muteNotes.exchange (NoteMuteRule::notesMuted (in));
            engine.muteExpression.exchange (suppress.expression);
            engine.muteTriggers.exchange (suppress.triggers);
        },
    };
}

TEST (KnobStormConcurrency, KnobsTurnedWhileTheEngineReadsThemOnFrames)
{
    InputRecorder recorder;
    VoiceEngine engine;
    VoiceCalibrator calibrator;
    MidiMessageRing<256> live;
    recorder.analysisHop = kHop;
    ASSERT_TRUE (recorder.prepareForHostInput (kRate, true));
    engine.setMidiSink (kRate, kHop, 48.0, [&live] (const juce::MidiMessage& m) { live.push (m, 0); });
    recorder.setFrameCallback (liveVoiceFrameCallback (engine, calibrator, recorder));

    // A phrase with rests, so that notes start, glide and end while the knobs move.
    auto phrase = nvtest::sineWave (220.0, kRate, 24000, 0.4f);
    const auto upper = nvtest::sineWave (330.0, kRate, 24000, 0.6f);
    phrase.insert (phrase.end(), 12000, 0.0f);
    phrase.insert (phrase.end(), upper.begin(), upper.end());
    phrase.insert (phrase.end(), 12000, 0.0f);

    std::atomic<bool> stop { false };
    std::atomic<int> messages { 0 };

    // The audio thread: feeds the recorder and drains the live MIDI, as the processor's block does.
    std::thread audio ([&] {
        for (size_t start = 0; ! stop.load(); start = (start + kBlock) % (phrase.size() - kBlock))
        {
            const float* channels[] = { phrase.data() + start };
            recorder.processHostInput (channels, 1, kBlock);
            live.drain ([&messages] (const juce::MidiMessage&, juce::int64) { messages.fetch_add (1); });
            std::this_thread::yield();
        }
    });

    const auto writes = panelWrites (engine, recorder);
    const int framesBefore = recorder.frameSequence.load();
    juce::Random random (17);
    int turns = 0;

    // Thousands of turns, spread over at least two hundred frames of the analysis thread and
    // until the engine has played: a loaded machine may give the other threads their turns late,
    // so the storm goes on by the clock (a minute at most) rather than by a count of turns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while ((turns < 8000 || recorder.frameSequence.load() - framesBefore < 200 || messages.load() == 0)
           && std::chrono::steady_clock::now() < deadline)
    {
        writes[(size_t) random.nextInt ((int) writes.size())](random.nextFloat());
        ++turns;

        if (turns % 16 == 0)
            std::this_thread::yield();
    }

    const int framesRun = recorder.frameSequence.load() - framesBefore;
    stop.store (true);
    audio.join();
    recorder.setFrameCallback ({});

    EXPECT_GE (turns, 8000);
    EXPECT_GE (framesRun, 200) << "the analysis thread ran beside the storm";
    EXPECT_GT (messages.load(), 0) << "the engine played while the knobs moved";
}
} // namespace KnobStormConcurrencyTest
