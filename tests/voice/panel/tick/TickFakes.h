/*
 * Drives a VoicePanelTick with no panel behind it. A test sets fields, runs ticks through Rig and
 * checks what came out: data goes from Readings and Bus through the tick into Controls and
 * Elsewhere. Part of it comes back, because the gain, the voiceless switch and the range knobs are
 * read from the same fields their setters write. Counters and last values pile up over ticks, so a
 * check on one tick needs the count from before it.
 */
#pragma once

#include "processor/FakeMillisecondClock.h"
#include "voice/panel/frame/VoicePanelLayout.h"
#include "voice/panel/tick/VoicePanelTick.h"

#include <gtest/gtest.h>

// Fakes of the tick's interfaces: plain fields for what it reads, counters and last values for
// what it writes. Nothing here allocates once set up, so a tick can run under the allocation
// counter.

namespace ticktest
{
struct Readings final : voicetick::TickReadings
{
    int tab = voicelayout::kInput, selected = 0, latency = 0, sweepRoute = -1;
    float scale = 1.0f, sweepPhase = 0.0f;
    voicetick::LiveAreas areas;
    // The field takes a Now suffix because the getter it feeds already has the plain name, and a
    // class cannot use one name for both; fileNow, routeNow and autoGainNow follow suit.
    bool calibratingNow = false;
    voicetick::DelayInputs delay;
    voicetick::TriggerDelayInputs trigger;
    // The host rate is held three times, here and in delay and status, and nothing keeps them in
    // step. A test at another rate must set each one it relies on.
    double hostRate = 44100.0, inputRate = 44100.0;
    bool hostMode = true;
    // These stay put unless a test moves them. Live input at 44100 Hz needs about 1455 more
    // samples a tick, 44100 * 0.033.
    juce::int64 received = 0, captured = 0;
    voicetick::InputStatusInputs status;
    voicetick::FileReadings fileNow;
    voicetick::TuneBindReadings bind;
    voicetick::RouteReadings routeNow;
    bool noiseOn = false;
    float level = 0.0f, autoGainNow = 0.0f, low = 36.0f, high = 84.0f;
    bool autoGainOn = false;
    voicetick::DeviceNoteInputs device;

    Readings()
    {
        delay.hostSampleRate = 44100.0;
        delay.hostBlockSize = 512;
        delay.entryFrames = 16;
        delay.framePeriodMs = 2.9;
        delay.queueMs = 0.5f;
        // Bus 0 is the one the status line calls A, and 512 samples at 44100 Hz give its buffer
        // length: 512 / 44100 = 11.6 ms.
        status.busIndex = 0;
        status.hostBlockSize = 512;
        status.hostSampleRate = 44100.0;
        areas.levelMeter = { 400, 60, 6, 80 };
        areas.audioWell = { 10, 60, 380, 80 };
        areas.trackWaveform = { 10, 300, 440, 120 };
        areas.cards = { juce::Rectangle<int> { 10, 40, 200, 100 }, { 215, 40, 100, 100 }, { 320, 40, 150, 100 } };
        // This lies wholly inside routesLive (same x and width, y 500 to 660 within 400 to 660),
        // so compare a repaint with the exact rectangle; containment would not tell the two apart.
        areas.tuneLive = { 10, 500, 440, 160 };
        areas.routesLive = { 10, 400, 440, 260 };
        areas.calibrateCard = { 10, 700, 440, 30 };
        areas.fileStrip = { 10, 20, 300, 16 };

        // Each route gets its own target, 20 for route 0, 21 for route 1 and so on, so a mixed-up
        // index shows in the result.
        for (int i = 0; i < voicetick::kNumRoutes; ++i)
            routeNow.target[(size_t) i] = 20 + i;
    }

    int currentTab() const override { return tab; }
    int selectedRoute() const override { return selected; }
    float uiScale() const override { return scale; }
    voicetick::LiveAreas liveAreas() const override { return areas; }
    bool calibrating() const override { return calibratingNow; }
    int latencyStage() const override { return latency; }
    int routeSweepIndex() const override { return sweepRoute; }
    float routeSweepPhase() const override { return sweepPhase; }
    voicetick::DelayInputs delayInputs() const override { return delay; }
    voicetick::TriggerDelayInputs triggerDelayInputs() const override { return trigger; }
    double hostSampleRate() const override { return hostRate; }
    double inputSampleRate() const override { return inputRate; }
    bool hostInputMode() const override { return hostMode; }
    juce::int64 receivedSamples() const override { return received; }
    juce::int64 capturedSamples() const override { return captured; }
    voicetick::InputStatusInputs inputStatusInputs() const override { return status; }
    voicetick::FileReadings file() const override { return fileNow; }
    voicetick::TuneBindReadings tuneBind() const override { return bind; }
    voicetick::RouteReadings routes() const override { return routeNow; }
    bool noiseRouteOn() const override { return noiseOn; }
    float inputLevel() const override { return level; }
    bool autoGain() const override { return autoGainOn; }
    float autoGainDb() const override { return autoGainNow; }
    float rangeLow() const override { return low; }
    float rangeHigh() const override { return high; }
    voicetick::DeviceNoteInputs deviceNoteInputs() const override { return device; }
};

struct Controls final : voicetick::TickControls
{
    // The range knobs start at 0 while Readings gives 36 and 84, so the two sides disagree until
    // one of them is set.
    float phase = 0.0f, gain = 0.0f, lowValue = 0.0f, highValue = 0.0f;
    bool voiceless = true, pressed = false, printEnabled = false, playing = false;
    juce::String delayText, delayTooltip, transport, status, bindCaption, advice, notes, bannerTitle, bannerText;
    juce::uint32 delayColour = 0, statusColour = 0, bindColour = 0;
    juce::Rectangle<int> lastRepaint;
    /** Every write except repaints of the live areas. */
    int writes = 0;
    int gainSets = 0, tooltipSets = 0, delayTextSets = 0, statusSets = 0, overviewFills = 0, banners = 0,
        adviceSets = 0, notesSets = 0, areaRepaints = 0, fullRepaints = 0, layouts = 0, lowSets = 0, highSets = 0;
    // A mark stays set once made; a test that wants to see a second switch-off must clear it
    // first.
    std::array<bool, voicetick::kNumRoutes> switchedOff {};
    voicetick::Readouts published;

    // Stored without adding to writes, as with publish and repaintArea, so a moving sweep leaves
    // that count alone.
    void setRouteSweepPhase (float p) override { phase = p; }
    float gainKnob() const override { return gain; }
    void setGainKnob (float db) override { gain = db; ++gainSets; ++writes; }
    bool voicelessEnabled() const override { return voiceless; }
    void setVoicelessEnabled (bool e) override { voiceless = e; ++writes; }
    // Keeping the text costs no heap block: assigning a juce::String shares its reference-counted
    // characters.
    void setDelayText (const juce::String& t) override { delayText = t; ++delayTextSets; ++writes; }
    void setDelayColour (juce::uint32 c) override { delayColour = c; ++writes; }
    void setDelayTooltip (const juce::String& t) override { delayTooltip = t; ++tooltipSets; ++writes; }
    void refillFileOverview (double, double, int) override { ++overviewFills; ++writes; }
    void setPlayGlyph (bool p) override { playing = p; ++writes; }
    void setTransportText (const juce::String& t) override { transport = t; ++writes; }
    void setPrintEnabled (bool e) override { printEnabled = e; ++writes; }
    // Text and colour arrive together and count as one write, while the delay line and the bind
    // caption take a separate write for each.
    void setInputStatus (const juce::String& t, juce::uint32 c) override { status = t; statusColour = c; ++statusSets; ++writes; }
    void setTuneBindCaption (const juce::String& t) override { bindCaption = t; ++writes; }
    void setTuneBindColour (juce::uint32 c) override { bindColour = c; ++writes; }
    bool rangeKnobPressed() const override { return pressed; }
    float lowKnob() const override { return lowValue; }
    float highKnob() const override { return highValue; }
    void setLowKnob (float n) override { lowValue = n; ++lowSets; ++writes; }
    void setHighKnob (float n) override { highValue = n; ++highSets; ++writes; }
    // The index is not checked: r must be from 0 to kNumRoutes - 1.
    void switchRouteOff (int r) override { switchedOff[(size_t) r] = true; ++writes; }
    void showBanner (const juce::String& t, const juce::String& x) override { bannerTitle = t; bannerText = x; ++banners; ++writes; }
    void setClipAdviceText (const juce::String& t) override { advice = t; ++adviceSets; ++writes; }
    void setDeviceNotes (const juce::String& t) override { notes = t; ++notesSets; ++writes; }
    void publish (const voicetick::Readouts& r) override { published = r; }
    void repaintArea (juce::Rectangle<int> a) override { lastRepaint = a; ++areaRepaints; }
    void repaintAll() override { ++fullRepaints; ++writes; }
    void relayout() override { ++layouts; ++writes; }
};

struct Elsewhere final : voicetick::TickElsewhere
{
    int restarts = 0, latencySteps = 0, routeDetails = 0;
    // Both start at -1 so that a value of 0 sent to route 0 can be told from no call at all.
    int sweptRoute = -1;
    float sweptValue = -1.0f;
    bool pitchCaptureCompletes = false;

    void restartVoiceInput() override { ++restarts; }
    void runLatencyTest() override { ++latencySteps; }
    void sendRouteTestValue (int route, float value) override { sweptRoute = route; sweptValue = value; }
    void refreshRouteDetail() override { ++routeDetails; }
    // The answer does not reset itself: once a test sets the flag, every call reports a completed
    // capture until it is cleared.
    bool runGuidedCapture() override { return pitchCaptureCompletes; }
};

struct Bus final : voicetick::BusReadings
{
    bool mapped = true, foreign = false;
    std::uint64_t counter = 0;
    int readers = 0, reclaims = 0;
    double rate = 44100.0;

    bool isMapped() const override { return mapped; }
    std::uint64_t senderCounter() const override { return counter; }
    bool isForeign() const override { return foreign; }
    // Only counts the request. It neither judges idleness nor clears foreign, so a test changes
    // that flag itself to play a takeover.
    void reclaimIfIdle() override { ++reclaims; }
    int secondReaderCount() const override { return readers; }
    double streamRate() const override { return rate; }
};

/** A tick over the fakes, its clock moving 33 ms a tick. */
struct Rig
{
    Readings readings;
    Controls controls;
    Elsewhere elsewhere;
    Bus bus;
    nvtest::FakeMillisecondClock clock;
    // Declared last because members are built in order: the tick is handed the fakes and the clock
    // above, which must exist before it and outlive it.
    voicetick::VoicePanelTick tick { readings, controls, elsewhere, bus, clock };

    void run (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            tick.run();
            // The clock moves after the tick, so run (3) ticks at 0, 33 and 66 ms from where it
            // stood and leaves it at 99, ready for the next run.
            clock.advance (33);
        }
    }

    /** The sender writes: its counter moves. */
    void send() { ++bus.counter; }
};
} // namespace ticktest
