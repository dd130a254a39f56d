/*
 * Measures how long a beep takes from the output back to the voice input, first for a raw tone and
 * then for a synth note, whose difference is the instrument's share. start() opens the test and
 * each run() call does at most one step: waitForQuiet fires a beep and moves to the matching
 * listening stage, and listen hands on to hearBeep or giveUp, which go to the second beep or end
 * the test through finish. The raised sensitivity is borrowed for the whole test, so both ways
 * out, finish and abandon, have to give it back.
 */
#include "voice/calibration/LatencyTest.h"

namespace latencytest
{
namespace
{
// Levels and thresholds read with two decimals; milliseconds in the plain number form.
juce::String twoDecimals (float value) { return juce::String (value, 2); }
juce::String milliseconds (double ms) { return juce::String (ms); }
} // namespace

// A quiet 0.01 gives 0.025 and is lifted to 0.06; 0.1 gives 0.25; 0.3 gives 0.75 and is cut to
// 0.4.
float LatencyTest::thresholdFor (float level) noexcept
{
    return juce::jlimit (kMinThreshold, kMaxThreshold, level * kThresholdFactor);
}

void LatencyTest::start()
{
    if (! input.running())
    {
        feedback.setStatus ("No input available - check the mic below");
        return;
    }

    // A restart keeps the value saved by the first start: 0.99 is never taken for the user's own.
    if (! sensitivityBorrowed)
    {
        savedSensitivity = engine.sensitivity();
        engine.setSensitivity (kBorrowedSensitivity);
        sensitivityBorrowed = true;
    }

    stage = quietBeforeTone;
    waitStartTicks = clock.now();
    feedback.setStatus ("waiting for quiet...");
}

void LatencyTest::run()
{
    switch (stage)
    {
        case quietBeforeTone:
        case quietBeforeBeep: waitForQuiet(); break;
        case listeningForTone:
        case listeningForBeep: listen(); break;
        default: break;
    }
}

void LatencyTest::waitForQuiet()
{
    const float level = input.level();

    // A room that never gets quiet enough gets its beep anyway, heard against a higher threshold.
    if (level >= kQuietLevel && msSince (waitStartTicks) <= kForcedStartSeconds * 1000.0)
    {
        feedback.setStatus ("waiting for quiet...  level " + twoDecimals (level) + " (need < 0.05)");
        return;
    }

    fireBeep (level);
}

void LatencyTest::fireBeep (float level)
{
    input.armProbe (thresholdFor (level));
    // Taken before the beep is started, so the time the start call itself needs counts as latency.
    sendTicks = clock.now();

    if (stage == quietBeforeTone)
    {
        output.startDirectTone();
        stage = listeningForTone;
    }
    else
    {
        output.playSynthBeep();
        stage = listeningForBeep;
    }
}

void LatencyTest::listen()
{
    const auto hit = input.probeHitTicks();

    if (hit > sendTicks)
    {
        const double ms = (double) (hit - sendTicks) * 1000.0 / clock.ticksPerSecond();

        if (ms >= kEarliestHitMs)
        {
            hearBeep (ms);
            return;
        }

        // The probe holds its first hit until it is armed again, so without this the early one
        // would hide the real beep. sendTicks stays, and the next hit is still timed from the
        // beep's start.
        rearmProbe();
    }
    else if (msSince (sendTicks) > kGiveUpSeconds * 1000.0)
    {
        giveUp();
        return;
    }

    feedback.setStatus (juce::String (stage == listeningForTone ? "direct tone" : "synth beep")
                        + ": listening...  level " + twoDecimals (input.level())
                        + " (need > " + twoDecimals (input.probeThreshold()) + ")");
}

void LatencyTest::rearmProbe()
{
    input.armProbe (thresholdFor (input.level()));
}

void LatencyTest::hearBeep (double ms)
{
    if (stage == listeningForTone)
    {
        systemMs = ms;
        feedback.setStatus ("system loop: " + milliseconds (ms) + " ms - now testing the synth path...");
        stage = quietBeforeBeep;
        waitStartTicks = clock.now();
        return;
    }

    juce::String verdict;

    // The system loop is judged first: 130 ms blames the system whatever the synth took, while 40
    // ms with a synth beep at 110 ms leaves 70 ms, over the 60 ms limit, for the synth path.
    if (systemMs > kSystemLimitMs)
        verdict = "Your AUDIO SYSTEM adds " + milliseconds (systemMs) + " ms on its own (device type / driver / speakers).";
    else if (systemMs > 0.0 && ms - systemMs > kSynthPathLimitMs)
        verdict = "The SYNTH PATH adds " + milliseconds (ms - systemMs) + " ms - check patch attack/glide and lookahead FX.";
    else
        verdict = "Chain is healthy.";

    const juce::String system = systemMs > 0.0 ? "System " + milliseconds (systemMs) + " ms  |  " : juce::String();
    finish (system + "Synth " + milliseconds (ms) + " ms", verdict);
}

void LatencyTest::giveUp()
{
    if (stage == listeningForTone)
    {
        // Without the direct tone the synth beep still measures the whole chain.
        systemMs = -1.0;
        feedback.setStatus ("direct tone not detected - trying synth beep...");
        stage = quietBeforeBeep;
        waitStartTicks = clock.now();
        return;
    }

    finish ("No beep detected", "Raise speaker volume (or hold an earcup to the mic) and run it again.");
}

void LatencyTest::finish (const juce::String& summary, const juce::String& message)
{
    feedback.setStatus (summary);
    stage = idle;
    sendTicks = 0;
    restoreSensitivity();
    feedback.showBanner (summary, message);
}

void LatencyTest::abandon()
{
    stage = idle;
    sendTicks = 0;

    if (sensitivityBorrowed)
    {
        engine.replaceSensitivity (kBorrowedSensitivity, savedSensitivity);
        sensitivityBorrowed = false;
    }
}

void LatencyTest::restoreSensitivity()
{
    if (! sensitivityBorrowed)
        return;

    engine.setSensitivity (savedSensitivity);
    sensitivityBorrowed = false;
}

double LatencyTest::msSince (juce::int64 ticks) const
{
    // The subtraction is done in whole ticks and only the difference becomes a double, so a large
    // counter value costs no precision.
    return (double) (clock.now() - ticks) * 1000.0 / clock.ticksPerSecond();
}
} // namespace latencytest
