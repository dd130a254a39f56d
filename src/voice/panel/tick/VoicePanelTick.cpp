/*
 * Drives a voice settings panel from a repeating tick: run() walks a fixed table of small steps,
 * each of which reads live values, compares them with what was last shown and touches a control
 * when the two differ. Values pass between steps through members, so order matters: the delay
 * budget is computed before the tooltips and readout that print it, while the bus results found
 * late in one tick are used by the earlier steps of the next. The figures gathered in readouts are
 * published once the steps have ended, and a layout request is held back until after that. The
 * BusClientReadings methods at the end forward the bus questions to a client object.
 */
#include "voice/panel/tick/VoicePanelTick.h"

#include "voice/VoiceBusClient.h"
#include "voice/panel/frame/VoicePanelLayout.h"
#include "voice/panel/paint/PanelReadouts.h"

#include <cmath>

namespace voicetick
{
namespace paneltick
{
// Knob differences up to this size count as equal, so rounding in the control does not cause a
// write on each tick.
constexpr float kKnobTolerance = 0.01f;
// The sweep phase runs 0..2, so 36 ticks climb from 0 to 1 and another 36 come back.
constexpr float kSweepStep = 1.0f / 36.0f;

/** A time or term in tenths, the precision every tooltip shows; NaN as 0. */
juce::int64 tenthsOf (double value) noexcept
{
    // Infinity also becomes 0. The clamp comes before the conversion because llround has no
    // defined result for a value outside its range. 12.34 gives 123, and so does 12.31, so the two
    // compare as equal.
    return std::isfinite (value) ? (juce::int64) std::llround (juce::jlimit (-1.0e12, 1.0e12, value) * 10.0) : 0;
}

// Tells whether control value a must be replaced by reading b. A non-finite b gives false, so it
// is not written to a control. The negated <= makes a NaN in a count as different, so a broken
// control value is overwritten by the next finite reading.
bool differs (float a, float b, float tolerance) noexcept
{
    return std::isfinite (b) && ! (std::abs (a - b) <= tolerance);
}
} // namespace paneltick

VoicePanelTick::VoicePanelTick (TickReadings& r, TickControls& c, TickElsewhere& e, BusReadings& b, MillisecondClock& ms)
    : readings (r), controls (c), elsewhere (e), bus (b), clock (ms)
{
}

// The order is part of the behaviour. "delay budget" and "stream notes" fill the members that
// "general delay tooltip" and "delay readout" read, and "guided capture" can end the tick before
// the two steps listed after it.
const std::array<VoicePanelTick::Step, VoicePanelTick::kNumSteps>& VoicePanelTick::steps() noexcept
{
    static const std::array<Step, kNumSteps> list { {
        { "keep voice input alive", &VoicePanelTick::keepVoiceInput },
        { "latency test", &VoicePanelTick::advanceLatencyTest },
        { "MIDI Learn sweep", &VoicePanelTick::sweepLearnedRoute },
        { "calibration poll", &VoicePanelTick::pollCalibration },
        { "Gain under Auto-Gain", &VoicePanelTick::followAutoGain },
        { "voiceless toggle", &VoicePanelTick::followNoiseRoute },
        { "delay budget", &VoicePanelTick::computeDelay },
        { "stream notes", &VoicePanelTick::buildStreamNotes },
        { "general delay tooltip", &VoicePanelTick::refreshGeneralTooltip },
        { "delay readout", &VoicePanelTick::applyDelayReadout },
        { "loaded file", &VoicePanelTick::followLoadedFile },
        { "input status", &VoicePanelTick::updateInputStatus },
        { "Tune Bind", &VoicePanelTick::updateTuneBind },
        { "bus watch", &VoicePanelTick::watchBus },
        { "hit flash", &VoicePanelTick::checkHitFlash },
        { "range knobs", &VoicePanelTick::followRangeKnobs },
        { "route collisions", &VoicePanelTick::guardRouteCollisions },
        { "level and clip", &VoicePanelTick::updateLevelAndClip },
        { "teaching and tuning", &VoicePanelTick::followTeachingAndTuning },
        { "monitor matrix", &VoicePanelTick::applyMonitorMatrix },
        { "trigger page", &VoicePanelTick::runTriggerPage },
        { "guided capture", &VoicePanelTick::runGuidedCapture },
        { "new audio", &VoicePanelTick::noticeNewAudio },
        { "repaint", &VoicePanelTick::repaintLiveAreas },
    } };
    return list;
}

void VoicePanelTick::run()
{
    // The tab is read once, so all steps of one tick agree on it even if a step causes the page to
    // change.
    tab = readings.currentTab();
    wantsLayout = false;
    const auto& list = steps();

    for (int i = 0; i < kNumSteps; ++i)
    {
        // The hook gets the index before the step runs, so it is also told about the step that
        // ends the tick.
        if (onStep)
            onStep (i);

        // A step that returns false ends the list, not the tick: publishing and a pending layout
        // below still happen. The guided capture step is the one that can do so.
        if (! (this->*list[(size_t) i].run)())
            break;
    }

    // The layout reads the clip counters, so it runs after they are handed over.
    controls.publish (readouts);

    if (wantsLayout)
    {
        // Layout goes first so the repaint covers the new positions.
        controls.relayout();
        controls.repaintAll();
    }
}

//==================================================================================================
bool VoicePanelTick::keepVoiceInput()
{
    elsewhere.restartVoiceInput();
    return true;
}

bool VoicePanelTick::advanceLatencyTest()
{
    // Stage 0 means there is nothing to advance, so the call is skipped.
    if (readings.latencyStage() != 0)
        elsewhere.runLatencyTest();

    return true;
}

bool VoicePanelTick::sweepLearnedRoute()
{
    // A negative index means that no row is sweeping.
    const int route = readings.routeSweepIndex();

    if (route < 0)
        return true;

    // A triangle 0..1..0 over 72 ticks, so a learning synth sees the whole range both ways.
    auto phase = readings.routeSweepPhase() + paneltick::kSweepStep;

    // A broken or negative stored phase restarts the sweep at the bottom instead of sending a
    // value outside 0..1.
    if (! std::isfinite (phase) || phase < 0.0f)
        phase = 0.0f;
    // Subtracting 2 rather than resetting to 0 keeps the remainder, so rounding does not change
    // the sweep's pace.
    if (phase >= 2.0f)
        phase -= 2.0f;

    // The phase is advanced before it is sent: a stored 0 sends 1/36 first. Phase 0.5 sends 0.5 on
    // the way up, and phase 1.25 sends 2 - 1.25 = 0.75 on the way down.
    controls.setRouteSweepPhase (phase);
    elsewhere.sendRouteTestValue (route, phase <= 1.0f ? phase : 2.0f - phase);
    return true;
}

bool VoicePanelTick::pollCalibration()
{
    elsewhere.pollCalibration();
    return true;
}

bool VoicePanelTick::followAutoGain()
{
    // With tolerance 0 the knob follows even the smallest finite change. When Auto-Gain is off the
    // knob is left to the user.
    if (readings.autoGain())
        if (const float gain = readings.autoGainDb(); paneltick::differs (controls.gainKnob(), gain, 0.0f))
            controls.setGainKnob (gain);

    return true;
}

bool VoicePanelTick::followNoiseRoute()
{
    // Voiceless onsets only make sound through the NOISE route.
    if (const bool enabled = readings.noiseRouteOn(); controls.voicelessEnabled() != enabled)
        controls.setVoicelessEnabled (enabled);

    return true;
}

//==================================================================================================
bool VoicePanelTick::computeDelay()
{
    // The budget is kept as a member because the general tooltip and the readout's colour use it
    // later in the same tick, on the trigger tab too.
    budget = computeDelayBudget (readings.delayInputs());
    const bool trig = tab == voicelayout::kTrig;
    // The total starts as 0 and is filled in below from the trigger or the general figures. The
    // tab is part of the key, so equal totals on two tabs still give two different texts.
    const ReadoutKey key { trig, budget.bufferTooLarge, 0, (int) std::lround (budget.block) };
    auto fullKey = key;

    if (trig)
    {
        trigger = computeTriggerDelay (budget, readings.triggerDelayInputs());
        fullKey.total = trigger.total;

        // The trigger tooltip is rebuilt every tick, but only turned into text when it would read
        // differently.
        const std::array<juce::int64, 12> tipKey {
            1, paneltick::tenthsOf (budget.audioIn), paneltick::tenthsOf (budget.fxRing),
            paneltick::tenthsOf (trigger.analysis), paneltick::tenthsOf (trigger.identity),
            paneltick::tenthsOf (budget.queue), paneltick::tenthsOf (budget.audioOut), trigger.frames,
            trigger.total, budget.standalone ? 1 : 0, (juce::int64) (juce::pointer_sized_int) trigger.typeName, 0
        };

        // The leading 1 marks a trigger key and a 2 marks a general one, so equal figures cannot
        // be mistaken for the other tooltip. The type name is compared by address, not by its
        // characters. An analysis time moving from 5.02 to 5.04 stays at 50 tenths and builds no
        // text.
        if (! tooltipKeyValid || tipKey != tooltipKey)
        {
            tooltipKey = tipKey;
            tooltipKeyValid = true;
            controls.setDelayTooltip (triggerDelayTooltip (budget, trigger));
        }

        // Makes the general tooltip be written again after leaving this tab, as the control now
        // holds the trigger text.
        generalTooltipShown = false;
    }
    else
    {
        fullKey.total = budget.total;
    }

    // The flag lasts for this tick and is read by applyDelayReadout(), which passes the text on.
    readoutTextChanged = ! readoutKey.has_value() || ! (*readoutKey == fullKey);

    if (readoutTextChanged)
    {
        readoutKey = fullKey;
        readoutText = (trig ? triggerReadoutText (trigger) : delayReadoutText (budget)) + bufferWarningText (budget);
    }

    return true;
}

bool VoicePanelTick::buildStreamNotes()
{
    // The watch is fed on each tick, before its ratio is read below, whether or not the note text
    // changes.
    rateWatch.update (clock.getMillisecondCounter(), readings.receivedSamples(), readings.inputSampleRate());

    streamInputs.hostRate = readings.hostSampleRate();
    streamInputs.inputRate = readings.inputSampleRate();
    streamInputs.hostInputMode = readings.hostInputMode();
    streamInputs.ratio = rateWatch.ratio;
    // watchBus() sets this later in the tick, so the note sees the previous tick's finding.
    streamInputs.busRateUnusable = busRateUnusable;

    // The note's text carries the two rates in tenths of kHz; nothing else in it moves.
    const int flags = streamNoteFlags (streamInputs)
                      | (int) (((juce::uint64) paneltick::tenthsOf (streamInputs.inputRate / 1000.0) & 0xfff) << 4)
                      | (int) (((juce::uint64) paneltick::tenthsOf (streamInputs.hostRate / 1000.0) & 0xfff) << 16);

    // The flags and both rates share one int: the input rate starts at bit 4 and the host rate at
    // bit 16, each masked to 12 bits so neither spills into the other. 44.1 kHz is stored as 441
    // and 48 kHz as 480. The general tooltip uses the same number in its key to notice a changed
    // note.
    if (flags != streamFlags)
    {
        streamFlags = flags;
        streamNoteText = streamNotes (streamInputs);
    }

    return true;
}

bool VoicePanelTick::refreshGeneralTooltip()
{
    const auto now = clock.getMillisecondCounter();

    // The first call passes because no time is stored yet. The subtraction is unsigned, so the
    // interval stays right when the millisecond counter wraps around to 0.
    if (tooltipClockMs.has_value() && now - *tooltipClockMs <= kTooltipIntervalMs)
        return true;

    // The time is stored before the tab check, so the interval also runs on the trigger tab. After
    // leaving that tab, the general tooltip can take up to one interval to appear.
    tooltipClockMs = now;

    if (tab == voicelayout::kTrig)
        return true;

    const std::array<juce::int64, 12> tipKey {
        2, paneltick::tenthsOf (budget.audioIn), paneltick::tenthsOf (budget.fxRing),
        paneltick::tenthsOf (budget.analysis), paneltick::tenthsOf (budget.onset), paneltick::tenthsOf (budget.queue),
        paneltick::tenthsOf (budget.audioOut), budget.entryFrames, paneltick::tenthsOf (budget.framePeriodMs),
        budget.total, budget.standalone ? 1 : 0, streamFlags
    };

    if (! generalTooltipShown || ! tooltipKeyValid || tipKey != tooltipKey)
    {
        tooltipKey = tipKey;
        tooltipKeyValid = true;
        generalTooltipShown = true;
        controls.setDelayTooltip (generalDelayTooltip (budget, streamNoteText));
    }

    return true;
}

bool VoicePanelTick::applyDelayReadout()
{
    if (readoutTextChanged)
        controls.setDelayText (readoutText);

    // The colour has its own comparison because it can change while the text stays the same.
    if (const auto colour = delayReadoutColour (budget); readoutColour != colour)
    {
        readoutColour = colour;
        controls.setDelayColour (colour);
    }

    return true;
}

//==================================================================================================
bool VoicePanelTick::followLoadedFile()
{
    const auto f = readings.file();

    if (! f.active)
        return true;

    const bool hasSamples = f.lengthSamples > 0;
    // A strip that is very narrow or not laid out yet still asks for the minimum number of
    // columns.
    const int columns = juce::jmax (kMinFileColumns, f.stripWidth);

    // Refilling depends on the visible range, the length and the column count, so playback alone
    // does not trigger it.
    if (hasSamples
        && (f.viewStart != overviewKey.start || f.viewEnd != overviewKey.end || f.lengthSamples != overviewKey.length
            || columns != overviewKey.columns))
    {
        overviewKey = { f.viewStart, f.viewEnd, f.lengthSamples, columns };
        controls.refillFileOverview (f.viewStart, f.viewEnd, columns);
    }

    // Unlike the cached updates around it, this repaint happens on each tick while a file is
    // active.
    controls.repaintArea (readings.liveAreas().fileStrip.expanded (kFileStripGrowth));

    if (shownPlaying != f.playing)
    {
        shownPlaying = f.playing;
        controls.setPlayGlyph (f.playing);
    }

    const auto position = paneltick::tenthsOf (f.positionSeconds), length = paneltick::tenthsOf (f.lengthSeconds);

    if (position != transportPosition || length != transportLength || f.path != transportPath)
    {
        transportPosition = position;
        transportLength = length;
        transportPath = f.path;
        // Both separators are cut because a path can use either. A string without the separator
        // comes back whole, so a bare file name survives both calls.
        const auto name = f.path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
        controls.setTransportText (panelreadouts::formatMinutesSeconds (f.positionSeconds) + " / "
                                   + panelreadouts::formatMinutesSeconds (f.lengthSeconds) + "  " + name);
    }

    if (shownPrintEnabled != hasSamples)
    {
        shownPrintEnabled = hasSamples;
        controls.setPrintEnabled (hasSamples);
    }

    return true;
}

bool VoicePanelTick::updateInputStatus()
{
    auto in = readings.inputStatusInputs();
    // The bus watch runs later in the tick: the line shows what the previous tick found.
    in.busAlive = readouts.busAlive;

    // Two filters follow each other: equal inputs skip building the text, and then an equal text
    // and state skip the control. Inputs that vary without changing the wording therefore cause no
    // repaint.
    if (statusInputs.has_value() && *statusInputs == in)
        return true;

    statusInputs = in;
    auto next = inputStatus (in);

    if (! statusShown || next.text != status.text || next.ok != status.ok)
    {
        status = std::move (next);
        statusShown = true;
        controls.setInputStatus (status.text, status.ok ? kStatusOkColour : kStatusBadColour);
    }

    return true;
}

bool VoicePanelTick::updateTuneBind()
{
    const auto t = readings.tuneBind();

    // The caption is rebuilt when its key changes, independently of the colour below, which
    // follows the tuning state.
    if (const int key = tuneBindCaptionKey (t.learnArmed, t.bindSource, t.learnedKey); tuneCaptionKey != key)
    {
        tuneCaptionKey = key;
        controls.setTuneBindCaption (tuneBindCaption (key));
    }

    if (const bool active = tuningActive (t.tuneGate, t.autoTuneAmount); tuningShown != active)
    {
        tuningShown = active;
        controls.setTuneBindColour (active ? kTuningOnColour : kTuningOffColour);
        controls.repaintArea (readings.liveAreas().tuneLive.expanded (kTuneAreaGrowth));
    }

    return true;
}

bool VoicePanelTick::watchBus()
{
    const bool mapped = bus.isMapped();

    // 1. Alive while the sender's counter moved within the last three ticks.
    if (const auto counter = mapped ? bus.senderCounter() : 0u; counter == lastBusCounter)
    {
        // The count stops at the limit, so a bus that stays silent for hours cannot overflow it.
        busStillTicks = juce::jmin (busStillTicks + 1, kBusStillTicks);
        readouts.busAlive = busStillTicks < kBusStillTicks;
    }
    else
    {
        // Any change counts, downwards as well, so a sender that starts counting again from a
        // lower number is still seen as alive.
        lastBusCounter = counter;
        busStillTicks = 0;
        readouts.busAlive = true;
    }

    // 2. A block another program left under our name is ours once it has stood still long enough.
    if (mapped && bus.isForeign())
        bus.reclaimIfIdle();

    // Asked again after the reclaim attempt, so a block won back in this tick is no longer
    // reported as foreign.
    readouts.busForeignBlock = bus.isForeign();

    // 3. Another instance reads the same bus.
    const int readers = bus.secondReaderCount();
    // The count is compared with the previous tick's, so the flag is set on a tick where it moved
    // and cleared again while it stands still.
    readouts.busSecondReader = readers != lastSecondReaderCount;
    lastSecondReaderCount = readers;

    // 4. The sender's rate, which another process wrote: anything but a positive finite rate is
    // shown as none and reported as unusable, never divided by.
    const double rate = mapped ? bus.streamRate() : 0.0;
    // NaN fails the first test and infinity the second.
    const bool usable = rate > 0.0 && std::isfinite (rate);
    readouts.busStreamRate = usable ? rate : 0.0;
    // A missing rate is reported only while the bus is mapped and its sender alive; a silent bus
    // is not blamed for it.
    busRateUnusable = mapped && readouts.busAlive && ! usable;

    const double hostRate = readings.hostSampleRate();
    // The margin of 1 Hz ignores rounding: 44100 against 44100.5 matches, 48000 against 44100 does
    // not. A host rate of 0 is treated as unknown and raises no mismatch.
    readouts.busRateMismatch = readouts.busAlive && usable && hostRate > 0.0 && std::abs (rate - hostRate) > 1.0;
    return true;
}

bool VoicePanelTick::checkHitFlash()
{
    elsewhere.checkTriggerHitFlash();
    return true;
}

bool VoicePanelTick::followRangeKnobs()
{
    // A knob the musician holds is not pulled away under the mouse.
    if (controls.rangeKnobPressed())
        return true;

    if (const float low = readings.rangeLow(); paneltick::differs (controls.lowKnob(), low, paneltick::kKnobTolerance))
        controls.setLowKnob (low);

    if (const float high = readings.rangeHigh(); paneltick::differs (controls.highKnob(), high, paneltick::kKnobTolerance))
        controls.setHighKnob (high);

    return true;
}

bool VoicePanelTick::guardRouteCollisions()
{
    // A local copy: the callback looks up the kept route's destination here, while the real switch
    // is turned off through controls.
    auto routes = readings.routes();
    const int switchedOff = resolveCollisions (routes.on, routes.target, readings.selectedRoute(),
                                               [this, &routes] (const Collision& c)
                                               {
                                                   controls.switchRouteOff (c.switchedOff);
                                                   controls.showBanner (collisionTitle (c),
                                                                        collisionText (c, routes.target[(size_t) c.kept]));
                                               });

    if (switchedOff > 0)
    {
        // The detail view is refreshed just on its own tab; the full repaint below is done once,
        // however many routes were switched off.
        if (tab == voicelayout::kRoutes)
            elsewhere.refreshRouteDetail();

        controls.repaintAll();
    }

    return true;
}

bool VoicePanelTick::updateLevelAndClip()
{
    const float level = readings.inputLevel();
    // A non-finite level is taken as 0 before it reaches the peak hold, where a NaN could
    // otherwise linger.
    readouts.inputLevel = std::isfinite (level) ? level : 0.0f;
    levelHold.update (readouts.inputLevel);
    readouts.inputPeakHold = levelHold.hold;
    readouts.peakHoldTicks = levelHold.ticksSinceRaise;

    // The counters are loaded from readouts and written back after the update, so a change made to
    // readouts between two ticks is respected.
    clip.clipHoldTicks = readouts.clipHoldTicks;
    clip.clipAdviceTicks = readouts.clipAdviceTicks;
    clip.clipFixDb = readouts.clipFixDb;
    const auto step = updateClip (clip, readouts.inputLevel, levelHold.hold, controls.gainKnob(), readings.autoGain());
    readouts.clipHoldTicks = clip.clipHoldTicks;
    readouts.clipAdviceTicks = clip.clipAdviceTicks;
    readouts.clipFixDb = clip.clipFixDb;

    // The advice text is set when the update refreshed it and it differs from the one on show.
    if (step.refreshed && step.advice != adviceShown)
    {
        adviceShown = step.advice;
        controls.setClipAdviceText (clipAdviceText (step.advice));
    }

    // The request is only noted here; run() carries it out after publishing the new counters.
    wantsLayout = wantsLayout || step.layoutNeeded;
    return true;
}

bool VoicePanelTick::followTeachingAndTuning()
{
    elsewhere.followTeachingAndTuning (tab);
    return true;
}

bool VoicePanelTick::applyMonitorMatrix()
{
    elsewhere.applyMonitorMatrix();
    return true;
}

bool VoicePanelTick::runTriggerPage()
{
    elsewhere.runTriggerPage();
    return true;
}

bool VoicePanelTick::runGuidedCapture()
{
    // The result is inverted: when the capture reports true, this step returns false and the tick
    // skips the new-audio check and the live repaint.
    return ! elsewhere.runGuidedCapture();
}

bool VoicePanelTick::noticeNewAudio()
{
    const auto captured = readings.capturedSamples();

    // With no new samples captured, the device inputs are not even read, so a device change shows
    // up with the next audio.
    if (lastCaptured == captured)
        return true;

    lastCaptured = captured;

    if (auto in = readings.deviceNoteInputs(); ! deviceInputs.has_value() || *deviceInputs != in)
    {
        // The inputs are stored first and the notes are built from the stored copy, because in has
        // been moved from.
        deviceInputs = std::move (in);
        controls.setDeviceNotes (deviceNotes (*deviceInputs));
    }

    return true;
}

bool VoicePanelTick::repaintLiveAreas()
{
    // One joined rectangle is repainted instead of many; an empty one means nothing is visible to
    // refresh.
    if (const auto area = liveUnion (readings.liveAreas(), tab, readings.calibrating(), readings.uiScale()); ! area.isEmpty())
        controls.repaintArea (area);

    return true;
}

Rect VoicePanelTick::liveUnion (const LiveAreas& a, int tab, bool calibrating, float uiScale) noexcept
{
    Rect area;
    const auto add = [&area] (Rect r)
    {
        // Empty rectangles are skipped so that an area without a layout, sitting at 0,0, does not
        // stretch the union to the corner. (100,100,50,20) joined with (300,200,50,20) gives
        // (100,100,250,120).
        if (r.getWidth() > 0 && r.getHeight() > 0)
            area = area.isEmpty() ? r : area.getUnion (r);
    };

    add (a.levelMeter);
    add (tab == voicelayout::kTrack ? a.trackWaveform : a.audioWell);

    // The card headers carry live values.
    const int strip = (int) std::lround (kCardStripHeight * (std::isfinite (uiScale) ? uiScale : 1.0f));

    if (strip > 0)
        for (const auto& card : a.cards)
            add ({ card.getX(), card.getY(), card.getWidth(), strip });

    if (calibrating)
        add (a.calibrateCard);

    if (tab == voicelayout::kTune)
        add (a.tuneLive);
    else if (tab == voicelayout::kRoutes)
        add (a.routesLive);

    return area;
}

//==================================================================================================
bool BusClientReadings::isMapped() const
{
    return client.isOpen();
}

std::uint64_t BusClientReadings::senderCounter() const
{
    return client.getSenderHeartbeat();
}

bool BusClientReadings::isForeign() const
{
    // The client's disabled state is what watchBus() treats as a block belonging to another
    // program.
    return client.isDisabled();
}

void BusClientReadings::reclaimIfIdle()
{
    client.reclaimIfIdle();
}

int BusClientReadings::secondReaderCount() const
{
    return client.getSecondReaderCount();
}

double BusClientReadings::streamRate() const
{
    // The rate is passed on as the client gives it; watchBus() checks it before use.
    return client.getSenderSampleRate();
}
} // namespace voicetick
