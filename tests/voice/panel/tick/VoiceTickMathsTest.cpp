/*
 * Checks the calculations and texts behind the voice panel's tick by calling them directly, with
 * plain input structs and literal expected values. The delay tests start from one plug-in setup,
 * pass it through computeDelayBudget, and hand that budget to the readout, colour, warning and
 * tooltip functions. The trigger delay is derived from the same budget, so it is computed second.
 * The stream rate watch, the peak hold and the clip state carry values from one update to the
 * next, so their tests depend on the order and number of calls. The rest map inputs to flags,
 * captions or notes, with many cases sitting right at a limit.
 */
#include "voice/panel/tick/VoiceTickMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The numbers and texts of the voice panel's tick, checked without a panel.

using namespace voicetick;

namespace
{
// Baseline for the delay tests: a host at 44.1k with the given block size, an entry wait of 16 *
// 2.9 = 46.4 ms and a 0.5 ms queue. Tests change single fields on the returned copy, so a new
// value here shifts the expected totals in several of them.
DelayInputs pluginAt (int block)
{
    DelayInputs in;
    in.hostSampleRate = 44100.0;
    in.hostBlockSize = block;
    in.entryFrames = 16; // Smooth at a 2.9 ms frame
    in.framePeriodMs = 2.9;
    in.velWindowMs = 0.0f;
    in.queueMs = 0.5f;
    return in;
}
} // namespace

// The exact sum is 93.34 ms and the total is rounded to whole milliseconds before it is shown. The
// 512 block is also the reference for no buffer warning and the slate colour; the next test
// doubles it to cross the limit.
TEST (VoiceTickDelay, A512BlockAt44kReads93MsInSlateWithoutWarning)
{
    const auto b = computeDelayBudget (pluginAt (512));

    // 11.6 + 11.6 + 11.6 + 46.4 + 0.5 + 11.6 = 93.3
    EXPECT_NEAR (b.block, 11.61, 0.01);
    // Within 1e-9 because 2.9 has no exact binary form, so the product with 16 may differ in its
    // last digits.
    EXPECT_NEAR (b.onset, 46.4, 1e-9);
    EXPECT_EQ (b.total, 93);
    EXPECT_EQ (delayReadoutText (b), "Delay  ~93 ms");
    EXPECT_TRUE (bufferWarningText (b).isEmpty());
    EXPECT_EQ (delayReadoutColour (b), 0xFF64748Bu);

    const auto tip = generalDelayTooltip (b, {});
    EXPECT_TRUE (tip.startsWith ("~93 ms from your voice to the synth receiving MIDI.\n\nAudio in: 11.6 ms\nFX ring: 11.6 ms\n"));
    EXPECT_TRUE (tip.contains ("Onset: 46.4 ms   (16 frames of 2.9 ms)\nQueue: 0.5 ms\nAudio out: 11.6 ms\n\nONSET"));
}

// 1024 samples at 44.1k are 23.2 ms, shown as 23 for one leg rather than for the whole path. The
// flag, the colour and the warning text are checked together because they must agree on the same
// budget.
TEST (VoiceTickDelay, ALargeBufferTurnsRedAndNamesItsLeg)
{
    const auto b = computeDelayBudget (pluginAt (1024));

    EXPECT_TRUE (b.bufferTooLarge);
    EXPECT_EQ (delayReadoutColour (b), 0xFFF87171u);
    EXPECT_EQ (bufferWarningText (b), "   -  buffer 23 ms/leg, set 128-256");
}

TEST (VoiceTickDelay, StandaloneHasNoFxRingAndUsesTheDevice)
{
    auto in = pluginAt (512);
    // The host's 512 at 44.1k stays set on purpose: it would give 11.61 ms, so the 5.333 ms below
    // (256 / 48000) shows that the device's numbers were used instead.
    in.standalone = true;
    in.deviceOpen = true;
    in.deviceBufferSize = 256;
    in.deviceSampleRate = 48000.0;
    const auto b = computeDelayBudget (in);

    EXPECT_EQ (b.fxRing, 0.0);
    EXPECT_NEAR (b.block, 5.333, 0.001);
    EXPECT_FALSE (generalDelayTooltip (b, {}).contains ("FX ring: "));
    EXPECT_FALSE (triggerDelayTooltip (b, computeTriggerDelay (b, {})).contains ("FX ring: "));
    EXPECT_TRUE (triggerDelayTooltip (b, computeTriggerDelay (b, {})).contains ("TIP: standalone talks"));
}

TEST (VoiceTickDelay, BrokenRatesAndSizesFallBackInsteadOfDividing)
{
    // NaN is listed beside zero and a negative rate because it compares false with everything, so
    // a plain "rate <= 0" test would let it through. With block size 0 as well, both halves of the
    // division fall back, to 512 samples and 44100 Hz, or 11.61 ms.
    for (const double rate : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN() })
    {
        auto in = pluginAt (0);
        in.hostSampleRate = rate;
        in.framePeriodMs = std::numeric_limits<double>::quiet_NaN();
        in.queueMs = std::numeric_limits<float>::quiet_NaN();
        const auto b = computeDelayBudget (in);

        EXPECT_NEAR (b.block, 512 * 1000.0 / 44100.0, 1e-9) << rate;
        EXPECT_EQ (b.queue, 0.5);
        EXPECT_TRUE (std::isfinite ((double) b.total));
    }
}

// The number of identity frames depends on the type only at speed 2, where Hi-hat and Click take 2
// and the other listed types 3. At speeds 0 and 1 it is 2 whatever the type. Without a selected
// pad the type is ignored: type 3 then reads "pad" with 3 frames, not "Hi-hat" with 2.
TEST (VoiceTickDelay, TriggerIdentityFramesFollowTypeAndSpeed)
{
    const auto b = computeDelayBudget (pluginAt (512));
    struct Case
    {
        bool pad;
        int type, speed;
        const char* name;
        int frames;
    };
    const Case cases[] = {
        { true, 3, 2, "Hi-hat", 2 }, // Balanced, a short sound
        { true, 4, 2, "Click", 2 },
        { true, 1, 2, "Kick", 3 },
        { true, 0, 2, "Auto", 3 },
        { false, 3, 2, "pad", 3 },   // no pad selected
        { true, 1, 1, "Kick", 2 },   // Fastest: always 2
        { false, 0, 0, "pad", 2 },
    };

    for (const auto& c : cases)
    {
        const auto t = computeTriggerDelay (b, { c.pad, c.type, c.speed, false });
        EXPECT_STREQ (t.typeName, c.name);
        EXPECT_EQ (t.frames, c.frames) << c.name;
        EXPECT_TRUE (triggerDelayTooltip (b, t).contains (juce::String ("(this ") + c.name + ", " + juce::String (c.frames)
                                                          + " frames - TYPE + SPEED)"));
    }

    const auto hiHat = computeTriggerDelay (b, { true, 3, 2, false });
    // With a 512 block this is 46.44 + 5.8 + 0.5 = 52.74, shown as 53. The identity wait of two
    // frames stands where the general delay has its 46.4 ms onset.
    EXPECT_EQ (hiHat.total, (int) std::lround (4 * b.block + 2 * 2.9 + 0.5));
    EXPECT_EQ (triggerReadoutText (hiHat), "Trigger delay  ~" + juce::String (hiHat.total) + " ms   (hover for the sources)");
    // The last input selects the short analysis window: 256 samples, or 5.8 ms at 44.1k.
    EXPECT_NEAR (computeTriggerDelay (b, { true, 3, 2, true }).analysis, 256 * 1000.0 / 44100.0, 1e-9);
}

TEST (VoiceTickStream, RateNotesNeedMoreThanTheirThresholds)
{
    struct Case
    {
        double host, input;
        bool hostMode;
        double ratio;
        bool unusableBus;
        int flags;
    };
    const Case cases[] = {
        { 44100.0, 44101.0, true, 1.0, false, 0 },  // 1 Hz apart is still one rate
        { 44100.0, 44101.5, true, 1.0, false, 1 },
        { 0.0, 48000.0, true, 1.0, false, 0 },      // no host rate yet
        { 44100.0, 44100.0, true, 1.021, false, 2 },
        { 44100.0, 44100.0, true, 1.02, false, 0 },
        { 44100.0, 44100.0, true, 0.97, false, 2 },
        { 44100.0, 44100.0, true, 0.0, false, 0 },  // no window closed yet
        { 44100.0, 44100.0, false, 2.0, false, 0 }, // not fed by the host
        { 44100.0, 44100.0, true, 1.0, true, 2 },   // a sending bus with no usable rate
    };

    for (const auto& c : cases)
        EXPECT_EQ (streamNoteFlags ({ c.host, c.input, c.hostMode, c.ratio, c.unusableBus }), c.flags)
            << c.host << " " << c.input << " " << c.ratio;

    // Both conditions hold here, 48.0k against 44.1k and a ratio of 1.5. The notes are joined with
    // the mismatch first, each opening with its own blank line so they can follow a tooltip.
    const auto both = streamNotes ({ 48000.0, 44100.0, true, 1.5, false });
    EXPECT_TRUE (both.startsWith ("\n\nSAMPLE RATE MISMATCH - the voice stream is at 44.1k while the host runs at 48.0k."));
    EXPECT_TRUE (both.contains ("\n\nWRONG RATE - more than one Norvalento Audio Send"));
}

// The arguments are the clock in ms, the running total of received samples and the promised rate.
// The first call only opens a window; the ratio is the samples gained since then over those the
// rate promises for the elapsed time.
TEST (VoiceTickStream, TheRateWindowClosesAfterMoreThan400Ms)
{
    StreamRateWatch watch;
    watch.update (1000, 0, 44100.0);
    // 17640 is exactly 0.4 s at 44.1k. The limit is strict, so the ratio stays at its initial 0,
    // which streamNoteFlags takes as no measurement.
    watch.update (1400, 17640, 44100.0); // exactly 400 ms: still open
    EXPECT_EQ (watch.ratio, 0.0);

    // The window still starts at 1000, so 44100 samples arrived where 22050 were due. Closing it
    // makes 1500 the start of the next one.
    watch.update (1500, 22050 * 2, 44100.0); // twice the samples in 0.5 s
    EXPECT_NEAR (watch.ratio, 2.0, 1e-9);
    EXPECT_EQ (watch.windowStartMs, 1500u);

    // Another 500 ms have passed, enough to close the window, so the NaN rate reaches the ratio
    // calculation and must not leave a NaN behind in it.
    watch.update (2000, 44100 + 22050, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (watch.ratio));
}

TEST (VoiceTickStatus, TheInputLineNamesTheSourceAndItsBuffer)
{
    InputStatusInputs plugin;
    plugin.busAlive = true;
    plugin.busIndex = 0;
    plugin.hostBlockSize = 512;
    plugin.hostSampleRate = 44100.0;
    EXPECT_EQ (inputStatus (plugin).text, "Audio in: Norvalento Audio Send  bus A   buffer 512 (11.6 ms)");
    EXPECT_TRUE (inputStatus (plugin).ok);

    plugin.busAlive = false;
    plugin.busIndex = 2;
    EXPECT_EQ (inputStatus (plugin).text, "No audio - add Norvalento Audio Send on bus C");

    InputStatusInputs standalone;
    // An open device and an input channel have not been set yet, so the line asks for a microphone
    // instead of showing an empty name.
    standalone.standalone = true;
    EXPECT_EQ (inputStatus (standalone).text, "No mic detected - click to select");
    EXPECT_FALSE (inputStatus (standalone).ok);

    standalone.deviceOpen = true;
    standalone.activeInputChannels = 1;
    standalone.deviceName = "hw:1";
    standalone.deviceBufferSize = 256;
    standalone.deviceSampleRate = 48000.0;
    EXPECT_EQ (inputStatus (standalone).text, "Mic: hw:1   buffer 256 (5.3 ms)");
    // The input device's own name wins over the general device name once it is filled in. With a
    // NaN rate the buffer's duration can't be worked out, and the whole buffer part is dropped
    // although its size is still 256.
    standalone.inputDeviceName = "USB Mic";
    standalone.deviceSampleRate = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (inputStatus (standalone).text, "Mic: USB Mic");
}

// An armed learn wins over everything, then -1 as the second argument gives "-", and only then
// does the note count. Notes outside 0 to 127 read "Learn". Note 60 is C4 here, whereas the TRIG
// page names the same number C5.
TEST (VoiceTickTuneBind, CaptionsInTheirOrder)
{
    EXPECT_EQ (tuneBindCaption (tuneBindCaptionKey (true, 1, 60)), "press a key...");
    EXPECT_EQ (tuneBindCaption (tuneBindCaptionKey (false, -1, 60)), "-");
    EXPECT_EQ (tuneBindCaption (tuneBindCaptionKey (false, 0, 60)), "C4");
    EXPECT_EQ (tuneBindCaption (tuneBindCaptionKey (false, 0, 61)), "C#4");
    EXPECT_EQ (tuneBindCaption (tuneBindCaptionKey (false, 0, -1)), "Learn");
    EXPECT_EQ (tuneBindCaption (tuneBindCaptionKey (false, 0, 128)), "Learn");
    // The amount must be more than 0.001, so a knob resting at practically zero counts as off; the
    // switch must be on as well.
    EXPECT_TRUE (tuningActive (true, 0.002f));
    EXPECT_FALSE (tuningActive (true, 0.001f));
    EXPECT_FALSE (tuningActive (false, 1.0f));
}

TEST (VoiceTickCollisions, EveryNegativeCodeIsPressure)
{
    // -1 and -2 both mean channel pressure: comparing the raw codes let both routes send it.
    EXPECT_TRUE (sameDestination (-1, -2));
    EXPECT_TRUE (sameDestination (-1, -100));
    EXPECT_FALSE (sameDestination (-1, 0));
    EXPECT_FALSE (sameDestination (74, 10));

    std::array<bool, kNumRoutes> on {};
    std::array<int, kNumRoutes> target { -1, 74, 20, 21, 22, -2, 23, 24, 25, 26, 27 };
    on[0] = on[5] = true;
    std::vector<Collision> seen;
    // Route 3 is selected but takes no part in the collision, so the default applies: the earlier
    // route keeps the destination. The return value is the number of routes switched off.
    EXPECT_EQ (resolveCollisions (on, target, 3, [&] (const Collision& c) { seen.push_back (c); }), 1);
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].switchedOff, 5); // PITCH, the later one
    EXPECT_EQ (collisionTitle (seen[0]), "PITCH turned off");
    EXPECT_EQ (collisionText (seen[0], target[0]),
               "LOUD already sends Pressure (Z). Two routes on one destination interleave into noise - pick a "
               "different CC for one of them.");
}

// A collision needs both routes on and the same target. The selected route then wins even when it
// comes later. In the last case three routes share CC 10 and none is selected: route 0 stays, and
// 1 and 2 are reported in that order.
TEST (VoiceTickCollisions, TheSelectedRouteKeepsItsDestination)
{
    struct Case
    {
        std::array<int, kNumRoutes> target;
        std::vector<int> on;
        int selected;
        std::vector<int> off;
    };
    const Case cases[] = {
        { { 1, 1, 20, 21, 22, 23, 24, 25, 26, 27, 28 }, { 0, 1 }, 1, { 0 } },     // the selected later one stays
        { { 1, 1, 20, 21, 22, 23, 24, 25, 26, 27, 28 }, { 0, 1 }, 0, { 1 } },
        { { 1, 2, 20, 21, 22, 23, 24, 25, 26, 27, 28 }, { 0, 1 }, 0, {} },        // different CCs
        { { 1, 1, 20, 21, 22, 23, 24, 25, 26, 27, 28 }, { 0 }, 1, {} },           // the other is off
        { { 10, 10, 10, 21, 22, 23, 24, 25, 26, 27, 28 }, { 0, 1, 2 }, 9, { 1, 2 } },
    };

    for (const auto& c : cases)
    {
        std::array<bool, kNumRoutes> on {};
        for (const int r : c.on)
            on[(size_t) r] = true;

        std::vector<int> off;
        resolveCollisions (on, c.target, c.selected, [&] (const Collision& x) { off.push_back (x.switchedOff); });
        EXPECT_EQ (off, c.off);
    }
}

// The second argument names the low-latency device type to expect, so the result can be checked
// for JACK and ASIO on one machine. The same inputs are changed step by step, so the order of the
// blocks matters: leaving standalone mode removes the device type line before the feedback line is
// checked alone.
TEST (VoiceTickDeviceNotes, LowLatencyFeedbackAndSynthLatency)
{
    DeviceNoteInputs in;
    in.standalone = true;
    in.deviceOpen = true;
    in.deviceType = "ALSA";
    EXPECT_EQ (deviceNotes (in, "JACK"), ">>> Not on JACK - switch device type in Audio Settings for low latency.\n");
    in.deviceType = "JACK";
    EXPECT_EQ (deviceNotes (in, "JACK"), "");
    EXPECT_EQ (deviceNotes (in, "ASIO"), ">>> Not on ASIO - switch device type in Audio Settings for low latency.\n");

    in.standalone = false;
    in.feedbackSuspected = true;
    in.hostedSynthLoaded = true;
    in.hostedSynthLatency = 2048; // not more than 2048: not worth a line
    EXPECT_EQ (deviceNotes (in), "FEEDBACK SUSPECTED - use headphones or raise the gates.\n");
    in.hostedSynthLatency = 2560;
    // An input rate of 0 falls back to 44100 Hz: 2560 * 1000 / 44100 = 58.0499 ms.
    in.inputRate = 0.0;
    EXPECT_TRUE (deviceNotes (in).endsWith ("Hosted synth adds 58.0499 ms internal latency.\n"));
}

// Ids below the range take INSTANT and ids above it STACCATO, so an empty combo selection, which
// JUCE reports as 0, still gets a text.
TEST (VoiceTickNoteEntry, IdsOutOfRangeTakeTheNearestText)
{
    EXPECT_TRUE (noteEntryTooltip (2).contains ("\n\nSMOOTH - waits about 46 ms"));
    EXPECT_TRUE (noteEntryTooltip (0).contains ("\n\nINSTANT - fires"));
    EXPECT_TRUE (noteEntryTooltip (-5).contains ("\n\nINSTANT - fires"));
    EXPECT_TRUE (noteEntryTooltip (9).contains ("\n\nSTACCATO - a different rule"));
    EXPECT_TRUE (noteEntryTooltip (3).startsWith ("How long to wait before believing your pitch."));
    EXPECT_TRUE (noteEntryTooltip (3).endsWith ("re-analysed at full accuracy."));
}

// The 45 quieter updates leave the peak untouched and the 46th is the first to multiply it by
// 0.96: 0.5, 0.48, 0.4608. A higher level replaces the hold at once and restarts the count.
TEST (VoiceTickLevel, ThePeakHoldsFor45TicksThenFalls4PercentATick)
{
    LevelHold hold;
    hold.update (0.5f);

    for (int i = 0; i < 45; ++i)
        hold.update (0.1f);

    EXPECT_EQ (hold.hold, 0.5f);
    hold.update (0.1f);
    EXPECT_FLOAT_EQ (hold.hold, 0.48f);
    hold.update (0.1f);
    EXPECT_FLOAT_EQ (hold.hold, 0.48f * 0.96f);
    hold.update (0.7f);
    EXPECT_EQ (hold.hold, 0.7f);
    EXPECT_EQ (hold.ticksSinceRaise, 0);
}

TEST (VoiceTickClip, AdviceByGainHoldAndAutoGain)
{
    // Turns decibels into the linear level updateClip takes: 0 dB is 1.0 and -20 dB is 0.1.
    const auto hold = [] (float db) { return std::pow (10.0f, db / 20.0f); };
    struct Case
    {
        float gain, holdDb;
        bool autoGain;
        const char* text;
        float fix;
    };
    // The stored fix can differ from the number in the text. In the first and third rows it brings
    // Gain down to -12 dB, as -10 - 2 and 1 - 13, while the text sends the user to the interface.
    // A held peak of -20 dB still gives the 3 dB minimum, and with Auto-Gain on there is no fix to
    // apply.
    const Case cases[] = {
        { -10.0f, 0.0f, false, "Clipping before Norvalento - turn your interface's input down about 6 dB", 2.0f },
        { 3.0f, 0.0f, false, "Clipping - lower Gain by about 6 dB", 6.0f },
        { 1.0f, 8.0f, false, "Clipping - lower Gain to 0 dB, then turn your interface down", 13.0f },
        { 3.0f, -20.0f, false, "Clipping - lower Gain by about 3 dB", 3.0f }, // at least 3 dB off
        { 3.0f, 0.0f, true, "Clipping - Auto-Gain is driving it. Turn Auto-Gain off to set the level by hand.", 0.0f },
    };

    for (const auto& c : cases)
    {
        // A fresh state for each case: the layout is only asked for when the warning appears, so a
        // state carried over from the row before would fail that check.
        ClipState state;
        const auto step = updateClip (state, 1.0f, hold (c.holdDb), c.gain, c.autoGain);
        EXPECT_TRUE (step.refreshed);
        EXPECT_TRUE (step.layoutNeeded); // the warning gets its room
        EXPECT_EQ (clipAdviceText (step.advice), c.text);
        EXPECT_NEAR (state.clipFixDb, c.fix, 1e-3) << c.text;
        EXPECT_EQ (state.clipHoldTicks, 60);
        EXPECT_EQ (state.clipAdviceTicks, 90);
    }
}

TEST (VoiceTickClip, OneClipKeepsTheWarning60PlusNinetyTicks)
{
    ClipState state;
    LevelHold hold;
    hold.update (1.0f);
    updateClip (state, 1.0f, hold.hold, 0.0f, false);

    int lastRefresh = 0, gone = -1;

    // The bound of 400 ends the loop if the warning stays up; gone is then still -1 and the last
    // check fails.
    for (int tick = 1; tick < 400 && gone < 0; ++tick)
    {
        // The hold is updated before the clip state because its faded value is what the refreshed
        // advice is computed from.
        hold.update (0.0f);
        const auto step = updateClip (state, 0.0f, hold.hold, 0.0f, false);
        if (step.refreshed)
        {
            lastRefresh = tick;
            // A refresh renews the text and the 90 ticks of a warning that already has its room,
            // so it must not ask for another layout.
            EXPECT_FALSE (step.layoutNeeded);
        }
        if (state.clipAdviceTicks == 0)
        {
            gone = tick;
            EXPECT_TRUE (step.layoutNeeded); // the warning gives its room back
        }
    }

    // The clip sets the hold to 60 and each silent tick takes one off: tick 59 leaves 1 and
    // refreshes the advice to 90, tick 60 leaves 0 and the advice starts to run down. It reaches 0
    // at tick 149.
    EXPECT_EQ (lastRefresh, 59); // the clip still counts for 60 ticks
    EXPECT_EQ (gone, lastRefresh + 90);
}
