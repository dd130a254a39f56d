#include "voice/panel/tick/TickFakes.h"

#include "support/AllocationCounter.h"

#include <vector>

// The voice panel's tick over fakes: the order of its steps, what it writes and when, the bus
// watch, the clip warning's layout passes and the repaint of the live areas.

using ticktest::Rig;

TEST (VoicePanelTick, RunsItsTwentyFourStepsInOrderAndStopsAfterACompletedPitchCapture)
{
    const auto& steps = voicetick::VoicePanelTick::steps();
    EXPECT_STREQ (steps[0].name, "keep voice input alive");
    EXPECT_STREQ (steps[13].name, "bus watch");
    EXPECT_STREQ (steps[17].name, "level and clip");
    EXPECT_STREQ (steps[23].name, "repaint");

    Rig r;
    std::vector<int> seen;
    r.tick.onStep = [&] (int i) { seen.push_back (i); };
    r.run();
    ASSERT_EQ (seen.size(), 24u);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (seen[(size_t) i], i);
    EXPECT_EQ (r.elsewhere.restarts, 1);

    // The guided capture ends the tick: no device notes, no repaint of the live areas.
    seen.clear();
    r.elsewhere.pitchCaptureCompletes = true;
    r.readings.captured = 1000;
    const int repaints = r.controls.areaRepaints, notes = r.controls.notesSets;
    r.run();
    EXPECT_EQ (seen.back(), 21);
    EXPECT_EQ (r.controls.areaRepaints, repaints);
    EXPECT_EQ (r.controls.notesSets, notes);
}

TEST (VoicePanelTick, UnchangedReadoutsWriteNothingAndAllocateNothing)
{
    Rig r;
    r.readings.fileNow.active = true;
    r.readings.fileNow.lengthSamples = 44100;
    r.readings.fileNow.lengthSeconds = 1.0;
    r.readings.fileNow.path = "/takes/hum.wav";
    r.readings.device.standalone = true;
    r.readings.device.deviceOpen = true;
    r.readings.device.deviceType = "ALSA";
    r.readings.autoGainOn = true;
    r.readings.autoGainNow = -3.0f;
    r.readings.level = 0.3f;

    // A moving bus, new audio at the promised rate, a clock past the tooltip interval, the same numbers.
    const auto step = [&r]
    {
        r.send();
        r.readings.captured += 512;
        r.readings.received += 1455;
        r.run();
    };

    for (const int tab : { voicelayout::kInput, voicelayout::kTrig })
    {
        r.readings.tab = tab;
        for (int i = 0; i < 20; ++i)
            step();
        const int writes = r.controls.writes;

        nvtest::AllocationCounter allocations;
        for (int i = 0; i < 150; ++i)
            step();

        EXPECT_EQ (allocations.count(), 0u) << "tab " << tab;
        EXPECT_EQ (r.controls.writes, writes) << "tab " << tab;
    }

    EXPECT_EQ (r.controls.transport, "0:00.0 / 0:01.0  hum.wav");
    EXPECT_EQ (r.controls.notes, ">>> Not on JACK - switch device type in Audio Settings for low latency.\n");
    EXPECT_EQ (r.controls.gain, -3.0f);
    EXPECT_EQ (r.controls.gainSets, 1);
}

TEST (VoicePanelTick, TheDelayReadoutAndItsTooltips)
{
    Rig r;
    r.run();
    EXPECT_EQ (r.controls.delayText, "Delay  ~93 ms");
    EXPECT_EQ (r.controls.delayColour, 0xFF64748Bu);
    EXPECT_TRUE (r.controls.delayTooltip.startsWith ("~93 ms from your voice"));

    // The general tooltip waits for its 3 s, the readout does not.
    r.readings.delay.hostBlockSize = 1024;
    r.run();
    EXPECT_EQ (r.controls.delayText, "Delay  ~128 ms   -  buffer 23 ms/leg, set 128-256");
    EXPECT_EQ (r.controls.delayColour, 0xFFF87171u);
    EXPECT_TRUE (r.controls.delayTooltip.startsWith ("~93 ms"));
    r.run (90);
    EXPECT_TRUE (r.controls.delayTooltip.startsWith ("~128 ms"));

    // On TRIG the trigger variant, its tooltip every tick, and the warning after it.
    r.readings.tab = voicelayout::kTrig;
    r.readings.trigger = { true, 3, 2, false };
    r.run();
    EXPECT_TRUE (r.controls.delayText.startsWith ("Trigger delay  ~"));
    EXPECT_TRUE (r.controls.delayText.endsWith (" ms   (hover for the sources)   -  buffer 23 ms/leg, set 128-256"));
    EXPECT_TRUE (r.controls.delayTooltip.contains ("(this Hi-hat, 2 frames - TYPE + SPEED)"));
    r.readings.trigger = { false, 0, 2, false };
    r.run();
    EXPECT_TRUE (r.controls.delayTooltip.contains ("(this pad, 3 frames - TYPE + SPEED)"));

    // Back on another tab the general text returns with the next interval.
    r.readings.tab = voicelayout::kInput;
    r.run (91);
    EXPECT_TRUE (r.controls.delayTooltip.startsWith ("~128 ms from your voice"));
}

TEST (VoicePanelTick, WrongRateFromTheReceivedCountInHostMode)
{
    Rig r;
    r.readings.tab = voicelayout::kInput;

    // Two sends on one instance: twice the samples the rate promises.
    for (int i = 0; i < 100; ++i)
    {
        r.readings.received += 2 * 1455;
        r.run();
    }

    EXPECT_TRUE (r.controls.delayTooltip.contains ("\n\nWRONG RATE - more than one Norvalento Audio Send"));

    r.readings.hostMode = false;
    r.run (100);
    EXPECT_FALSE (r.controls.delayTooltip.contains ("WRONG RATE"));
}

TEST (VoicePanelTick, TheBusIsDeadOnTheThirdStillTickAndTheLineRedOnTheFourth)
{
    Rig r;
    r.send();
    r.run();
    EXPECT_TRUE (r.controls.published.busAlive);
    r.run();
    EXPECT_EQ (r.controls.status, "Audio in: Norvalento Audio Send  bus A   buffer 512 (11.6 ms)");
    EXPECT_EQ (r.controls.statusColour, 0xFF4ADE80u);

    // The second still tick keeps it alive, the third does not; the line follows a tick later.
    r.run();
    EXPECT_TRUE (r.controls.published.busAlive);
    r.run();
    EXPECT_FALSE (r.controls.published.busAlive);
    EXPECT_EQ (r.controls.statusColour, 0xFF4ADE80u);
    r.run();
    EXPECT_EQ (r.controls.status, "No audio - add Norvalento Audio Send on bus A");
    EXPECT_EQ (r.controls.statusColour, 0xFFEF4444u);

    // The rate against the host's, and a second reader.
    r.send();
    r.bus.rate = 48000.0;
    r.bus.readers = 3;
    r.run();
    EXPECT_TRUE (r.controls.published.busRateMismatch);
    EXPECT_TRUE (r.controls.published.busSecondReader);
    EXPECT_EQ (r.controls.published.busStreamRate, 48000.0);
    r.send();
    r.run();
    EXPECT_FALSE (r.controls.published.busSecondReader);

    // A foreign block is asked to reclaim itself each tick while it is foreign.
    r.bus.foreign = true;
    r.run (3);
    EXPECT_EQ (r.bus.reclaims, 3);
    EXPECT_TRUE (r.controls.published.busForeignBlock);
    r.bus.mapped = false;
    r.run();
    EXPECT_EQ (r.bus.reclaims, 3);
}

TEST (VoicePanelTick, ACollisionSwitchesARouteOffOnceAndSaysSo)
{
    Rig r;
    r.readings.tab = voicelayout::kRoutes;
    r.readings.selected = 5;
    r.readings.routeNow.on[0] = r.readings.routeNow.on[5] = true;
    r.readings.routeNow.target[0] = -2;
    r.readings.routeNow.target[5] = -1;
    r.run();

    EXPECT_TRUE (r.controls.switchedOff[0]); // LOUD goes: PITCH is the selected one
    EXPECT_FALSE (r.controls.switchedOff[5]);
    EXPECT_EQ (r.controls.bannerTitle, "LOUD turned off");
    EXPECT_TRUE (r.controls.bannerText.startsWith ("PITCH already sends Pressure (Z). "));
    EXPECT_EQ (r.elsewhere.routeDetails, 1);
    EXPECT_EQ (r.controls.fullRepaints, 1);
}

TEST (VoicePanelTick, KnobsFollowTheEngineUnlessHeld)
{
    Rig r;
    r.readings.low = 40.0f;
    r.readings.high = 70.0f;
    r.controls.pressed = true;
    r.run();
    EXPECT_EQ (r.controls.lowSets + r.controls.highSets, 0);

    r.controls.pressed = false;
    r.run();
    EXPECT_EQ (r.controls.lowValue, 40.0f);
    EXPECT_EQ (r.controls.highValue, 70.0f);

    // Within 0.01 is the same value.
    r.readings.low = 40.005f;
    r.run();
    EXPECT_EQ (r.controls.lowSets, 1);

    // The voiceless toggle follows the NOISE route; GAIN follows Auto-Gain only while it is on.
    EXPECT_FALSE (r.controls.voiceless);
    r.readings.noiseOn = true;
    r.readings.autoGainNow = 4.0f;
    r.run();
    EXPECT_TRUE (r.controls.voiceless);
    EXPECT_EQ (r.controls.gainSets, 0);
}

TEST (VoicePanelTick, TheClipWarningTakesAndGivesBackItsRoom)
{
    Rig r;
    r.controls.gain = 3.0f;
    r.readings.level = 1.0f;
    r.run();
    EXPECT_EQ (r.controls.advice, "Clipping - lower Gain by about 6 dB");
    EXPECT_EQ (r.controls.layouts, 1);
    EXPECT_EQ (r.controls.published.clipHoldTicks, 60);
    EXPECT_EQ (r.controls.published.clipAdviceTicks, 90);
    EXPECT_FLOAT_EQ (r.controls.published.clipFixDb, 6.0f);

    r.readings.level = 0.0f;
    int ticks = 0;
    while (r.controls.published.clipAdviceTicks > 0 && ticks < 1000)
    {
        r.run();
        ++ticks;
    }

    EXPECT_EQ (ticks, 149);
    EXPECT_EQ (r.controls.layouts, 2);
    // Refreshed while the fading hold still counts: the cut follows it down to the 3 dB least.
    EXPECT_EQ (r.controls.advice, "Clipping - lower Gain by about 3 dB");
    EXPECT_LT (r.controls.published.inputPeakHold, 1.0f);
}

TEST (VoicePanelTick, TheTuneBindButtonAndTheLearnSweep)
{
    Rig r;
    r.readings.tab = voicelayout::kTune;
    r.readings.bind = { false, 0, 60, true, 1.0f };
    r.run();
    EXPECT_EQ (r.controls.bindCaption, "C4");
    EXPECT_EQ (r.controls.bindColour, 0xFF166534u);
    EXPECT_EQ (r.controls.lastRepaint, r.readings.areas.levelMeter.getUnion (r.readings.areas.audioWell)
                                          .getUnion ({ 10, 40, 460, 17 })
                                          .getUnion (r.readings.areas.tuneLive));

    r.readings.bind.learnArmed = true;
    r.readings.bind.autoTuneAmount = 0.0f;
    r.run();
    EXPECT_EQ (r.controls.bindCaption, "press a key...");
    EXPECT_EQ (r.controls.bindColour, 0xFF1A2235u);

    // MIDI Learn: 0..1..0 over 72 ticks.
    r.readings.sweepRoute = 4;
    r.readings.sweepPhase = 1.0f;
    r.run();
    EXPECT_EQ (r.elsewhere.sweptRoute, 4);
    EXPECT_NEAR (r.elsewhere.sweptValue, 1.0f - 1.0f / 36.0f, 1e-6);
    r.readings.sweepPhase = 1.99f;
    r.run();
    EXPECT_NEAR (r.controls.phase, 1.99f + 1.0f / 36.0f - 2.0f, 1e-6);
}

TEST (VoicePanelTick, TheLiveUnionTakesOnlyTheAreasOfTheTab)
{
    voicetick::LiveAreas a;
    a.levelMeter = { 100, 100, 5, 50 };
    a.audioWell = { 0, 100, 90, 50 };
    a.trackWaveform = { 0, 400, 300, 100 };
    a.cards = { juce::Rectangle<int> { 0, 80, 90, 100 }, {}, { 200, 80, 0, 100 } };
    a.tuneLive = { 0, 600, 10, 10 };
    a.routesLive = { 0, 700, 10, 10 };
    a.calibrateCard = { 0, 800, 10, 10 };

    using T = voicetick::VoicePanelTick;
    EXPECT_EQ (T::liveUnion (a, voicelayout::kInput, false, 1.5f), juce::Rectangle<int> (0, 80, 105, 70));
    EXPECT_EQ (T::liveUnion (a, voicelayout::kTrack, false, 1.0f), juce::Rectangle<int> (0, 80, 300, 420));
    EXPECT_EQ (T::liveUnion (a, voicelayout::kRoutes, true, 1.0f).getBottom(), 810);
    EXPECT_EQ (T::liveUnion (a, voicelayout::kTune, false, 1.0f).getBottom(), 610);
    EXPECT_TRUE (T::liveUnion ({}, voicelayout::kInput, false, 1.0f).isEmpty());
}
