#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using nvtest::kRate;
using nvtest::kBlock;
using nvtest::kBlockBeats;

Note plainNote (int noteNumber, double start, double length)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = start;
    note.lengthBeats = length;
    return note;
}

/** Note 62 from beat 2 for 2 beats, chopped into two slices of one beat. */
Note choppedNote()
{
    auto note = plainNote (62, 2.0, 2.0);
    note.hasChop = true;
    note.chop.rangeStart = 0.0;
    note.chop.rangeEnd = 1.0;
    note.chop.slicePositions = { 0.0, 0.5, 1.0 };
    note.chop.gap = 0.0;
    return note;
}

juce::MidiBuffer keys (std::initializer_list<int> notes, bool on, int channel = 1)
{
    juce::MidiBuffer midi;

    for (const int note : notes)
        midi.addEvent (on ? juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100)
                          : juce::MidiMessage::noteOff (channel, note), 0);

    return midi;
}

int blocksFor (double beats) { return (int) std::ceil (beats / kBlockBeats); }

/** A processor in trigger mode with the host stopped, so cues play on the own transport. */
struct TriggerRig
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver { processor, kRate, kBlock };

    TriggerRig (bool poly, const std::vector<Note>& sketch)
    {
        for (const auto& note : sketch)
            processor.noteStore.addNoteWithData (note);

        processor.playbackMode = 1;
        processor.triggerPolyMode = poly ? 1 : 0;
    }

    void addCue (int note, double beat, double endBeat, bool anyKey = false)
    {
        TriggerCue cue;
        cue.note = note;
        cue.beat = beat;
        cue.endBeat = endBeat;
        cue.anyKey = anyKey;
        processor.triggerCues.push_back (cue);
        processor.commitTriggerChanges();
    }

    int activeVoices() const
    {
        int n = 0;
        for (const auto& status : processor.triggerPlayback.triggerVoiceStatus)
            n += status.active.load() ? 1 : 0;
        return n;
    }
};
} // namespace

TEST (TriggerThroughProcessBlock, MonoCuePlaysItsRangeAndStopsHalfABeatAfterTheLastNote)
{
    TriggerRig rig (false, { plainNote (40, 0.0, 1.0), plainNote (64, 4.0, 1.0), plainNote (70, 8.0, 1.0) });
    rig.addCue (60, 4.0, 8.0);
    rig.processor.triggerLoopWhileHeld = false;
    auto& transport = rig.processor.transport;

    rig.driver.run (1, keys ({ 60 }, true));
    EXPECT_TRUE (transport.transportPlaying.load());
    EXPECT_TRUE (rig.processor.triggerPlayback.triggerActive.load());
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 64, true), 1); // the cue starts at its own beat 4

    // Held: the transport runs on past the cue end, but only the cue's notes play; half a beat
    // after the sketch's last note (beat 9) the performance ends by itself.
    rig.driver.run (blocksFor (5.5) - 2);
    EXPECT_TRUE (transport.transportPlaying.load());
    rig.driver.run (3);
    EXPECT_FALSE (transport.transportPlaying.load());
    EXPECT_FALSE (rig.processor.triggerPlayback.triggerActive.load());

    rig.driver.run (20);
    const auto& out = rig.driver.output();
    EXPECT_EQ (nvtest::countNoteMessages (out, 64, true), 1);
    EXPECT_EQ (nvtest::countNoteMessages (out, 64, false), 1);
    EXPECT_EQ (nvtest::countNoteMessages (out, 40, true), 0);
    EXPECT_EQ (nvtest::countNoteMessages (out, 70, true), 0);
}

TEST (TriggerThroughProcessBlock, MonoCueLoopsWhileHeldAndStopsOnRelease)
{
    TriggerRig rig (false, { plainNote (40, 0.0, 1.0), plainNote (64, 4.0, 1.0), plainNote (70, 8.0, 1.0) });
    rig.addCue (60, 4.0, 8.0);
    auto& transport = rig.processor.transport;

    rig.driver.run (1, keys ({ 60 }, true));
    rig.driver.run (blocksFor (4.5)); // past the cue end: back at beat 4, note 64 again
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 64, true), 2);
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 70, true), 0);
    EXPECT_LT (transport.transportBeat.load(), 8.0);

    // Releasing the key while note 64 sounds ends the performance; the next block lets it go.
    rig.driver.clearOutput();
    rig.driver.run (1, keys ({ 60 }, false));
    EXPECT_FALSE (transport.transportPlaying.load());
    EXPECT_EQ (rig.processor.triggerPlayback.heldCount, 0);
    rig.driver.run (blocksFor (8.0));
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 64, false), 1);
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 64, true), 0);
}

TEST (TriggerThroughProcessBlock, PolyKeysPlayEightVoicesAndReleaseOnlyTheirOwnNotes)
{
    TriggerRig rig (true, { plainNote (60, 0.0, 2.0), choppedNote() });
    rig.addCue (0, 0.0, 4.0, true);

    // Nine keys at once: eight voices start, the ninth starts nothing.
    rig.driver.run (1, keys ({ 36, 37, 38, 39, 40, 41, 42, 43, 44 }, true));
    EXPECT_EQ (rig.activeVoices(), 8);
    EXPECT_EQ (rig.processor.triggerPlayback.voiceOfKey[44], -1);
    EXPECT_EQ (rig.processor.triggerPlayback.heldCount, 8);
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 60, true), 8);

    // Into the first chopped slice of every voice.
    rig.driver.run (blocksFor (2.5));
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 62, true), 8);

    // Releasing the last voice's key ends its sounding slice, and only that one. (Chopped pieces
    // that lost their voice's slot would all sit in the last slot and be cut with it.)
    rig.driver.clearOutput();
    rig.driver.run (1, keys ({ 43 }, false));
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 62, false), 1);
    EXPECT_EQ (rig.activeVoices(), 7);

    // At beat 3 the seven voices left move on to their second slice.
    rig.driver.clearOutput();
    rig.driver.run (blocksFor (0.6));
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 62, true), 7);
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 62, false), 7);

    // Letting go of every key ends the performance and silences the rest.
    rig.driver.clearOutput();
    rig.driver.run (3, keys ({ 36, 37, 38, 39, 40, 41, 42, 44 }, false));
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_FALSE (rig.processor.triggerPlayback.triggerActive.load());
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 62, false), 7);
}

TEST (TriggerThroughProcessBlock, ChoppedNotesWhoseIdsAgreeInTheirLowBitsBothSound)
{
    // Store ids 2048 apart give chop pieces whose ids differ only above bit 20; the pair 2047
    // apart is the control.
    for (const int apart : { 2048, 2047 })
    {
        TriggerRig rig (true, {});
        auto& store = rig.processor.noteStore;
        const int first = store.addNoteWithData (choppedNote());

        store.beginBatch();
        for (int i = 1; i < apart; ++i)
            store.removeNote (store.createNote (30, 0.0, 1.0));
        store.endBatch();

        auto other = choppedNote();
        other.noteNumber = 65;
        ASSERT_EQ (store.addNoteWithData (other) - first, apart);

        rig.addCue (60, 0.0, 4.0);
        rig.driver.run (1, keys ({ 60 }, true));
        rig.driver.run (blocksFor (3.5));

        EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 62, true), 2) << apart;
        EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 65, true), 2) << apart;
    }
}

TEST (TriggerThroughProcessBlock, PolyVoiceKeepsItsPlaceWhenTheOwnTransportWraps)
{
    // The cue's section runs to beat 8 but the own transport wraps at the song end (beat 4): the
    // voice moves back with it and still reaches its note at section beat 5.
    TriggerRig rig (true, { plainNote (64, 5.0, 1.0) });
    rig.addCue (60, 0.0, 8.0);
    rig.processor.transport.songEndBeat = 4.0;

    rig.driver.run (1, keys ({ 60 }, true));
    rig.driver.run (blocksFor (4.5));
    EXPECT_LT (rig.processor.transport.transportBeat.load(), 1.0);
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 64, true), 0);

    rig.driver.run (blocksFor (1.0));
    EXPECT_EQ (nvtest::countNoteMessages (rig.driver.output(), 64, true), 1);
}

TEST (TriggerThroughProcessBlock, LeavingTriggerModeWithAKeyHeldLetsItGo)
{
    TriggerRig rig (false, { plainNote (64, 0.0, 4.0) });
    rig.addCue (60, 0.0, 4.0);

    rig.driver.run (2, keys ({ 60 }, true));
    rig.processor.playbackMode = 0;
    rig.driver.clearOutput();
    rig.driver.run (1);

    EXPECT_TRUE (std::any_of (rig.driver.output().begin(), rig.driver.output().end(), [] (const nvtest::TimedMidi& m) {
        return m.message.isControllerOfType (123) && m.message.getChannel() == 1;
    }));
    EXPECT_TRUE (rig.processor.voiceEngine.resetRequested.load());
    EXPECT_EQ (rig.processor.triggerPlayback.heldCount, 0);
    EXPECT_FALSE (rig.processor.triggerPlayback.triggerActive.load());
}

TEST (TriggerThroughProcessBlock, ModRouteBendsTheCueWithTheTriggerKeysPressure)
{
    // A global pressure route onto pitch: full pressure bends the playing cue up.
    TriggerRig rig (false, { plainNote (64, 0.0, 4.0) });
    TriggerModRoute route;
    route.source = TriggerModRoute::kSrcPressure;
    route.target = TriggerModRoute::kTgtPitch;
    route.anchor = 0.0;
    route.outMin = 0.0;
    route.outMax = 2.0;
    rig.processor.triggerModRoutes.push_back (route);
    rig.addCue (60, 0.0, 4.0);

    rig.driver.run (1, keys ({ 60 }, true, 3));
    rig.driver.run (1);
    EXPECT_FLOAT_EQ (rig.processor.engine.globalMods.pitchOffset, 0.0f);

    juce::MidiBuffer pressure;
    pressure.addEvent (juce::MidiMessage::channelPressureChange (3, 127), 0);
    rig.driver.clearOutput();
    rig.driver.run (1, pressure);
    EXPECT_FLOAT_EQ (rig.processor.engine.globalMods.pitchOffset, 2.0f);

    // The pressure was consumed by the route; it does not reach the instrument or the host.
    EXPECT_TRUE (std::none_of (rig.driver.output().begin(), rig.driver.output().end(), [] (const nvtest::TimedMidi& m) {
        return m.message.isChannelPressure() && m.message.getChannel() == 3;
    }));

    // Outside trigger mode the routes are neutral.
    rig.processor.playbackMode = 0;
    rig.driver.run (1);
    EXPECT_FLOAT_EQ (rig.processor.engine.globalMods.pitchOffset, 0.0f);
}

TEST (TriggerThroughProcessBlock, HeldCuesAllocateNothingAndNeverWait)
{
    for (const bool poly : { false, true })
    {
        std::vector<Note> sketch;
        for (int i = 0; i < 16; ++i)
            sketch.push_back (plainNote (48 + i, i * 0.25, 0.5));

        TriggerRig rig (poly, sketch);
        rig.addCue (60, 0.0, 2.0);
        rig.addCue (0, 0.0, 3.0, true);

        rig.driver.run (1, keys ({ 60, 61, 62 }, true));
        rig.driver.run (blocksFor (6.5)); // a whole loop of every cue: the lists reach their sizes

        juce::AudioBuffer<float> audio (2, kBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (65536);

        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;

        for (int i = 0; i < blocksFor (6.0); ++i)
        {
            midi.clear();
            rig.processor.processBlock (audio, midi);
            rig.driver.playHead.advance (kBlock, kRate);
        }

        EXPECT_EQ (allocations.count(), 0u) << (poly ? "poly" : "mono");
        EXPECT_EQ (waits.count(), 0u) << (poly ? "poly" : "mono");
        EXPECT_TRUE (rig.processor.triggerPlayback.triggerActive.load());
    }
}

namespace
{
/** A route whose output ignores its input: override mode with outMin = outMax. */
TriggerModRoute constantRoute (int target, int binding, double value)
{
    TriggerModRoute route;
    route.source = TriggerModRoute::kSrcVelocity;
    route.target = target;
    route.binding = binding;
    route.boundCue = 0;
    route.overrideMode = true;
    route.outMin = value;
    route.outMax = value;
    route.addDefaultCurveIfEmpty();
    return route;
}

int firstVelocityOf (const std::vector<nvtest::TimedMidi>& out, int noteNumber)
{
    for (const auto& m : out)
        if (m.message.isNoteOn() && m.message.getNoteNumber() == noteNumber)
            return m.message.getVelocity();

    return -1;
}

bool anyBendAwayFromCentre (const std::vector<nvtest::TimedMidi>& out)
{
    return std::any_of (out.begin(), out.end(), [] (const nvtest::TimedMidi& m) {
        return m.message.isPitchWheel() && m.message.getPitchWheelValue() != 8192;
    });
}
} // namespace

TEST (TriggerThroughProcessBlock, RouteBindingsReachTheNotesOnlyWhereTheModeLetsThem)
{
    // Without the poly flag only global routes act on the notes; with it, note-on velocity reads
    // only the voice's own accumulator, so a global velocity route is inert.
    struct Case
    {
        const char* what;
        bool poly;
        int target, binding;
        bool bends;
        int velocity;
    };

    const Case cases[] = {
        { "mono, global pitch",            false, TriggerModRoute::kTgtPitch,    TriggerModRoute::kBindGlobal,        true,  100 },
        { "mono, follow-trigger pitch",    false, TriggerModRoute::kTgtPitch,    TriggerModRoute::kBindFollowTrigger, false, 100 },
        { "mono, cue-bound pitch",         false, TriggerModRoute::kTgtPitch,    TriggerModRoute::kBindCue,           false, 100 },
        { "mono, cue-bound velocity",      false, TriggerModRoute::kTgtVelocity, TriggerModRoute::kBindCue,           false, 100 },
        { "mono, global velocity",         false, TriggerModRoute::kTgtVelocity, TriggerModRoute::kBindGlobal,        false, 20 },
        { "poly, global velocity",         true,  TriggerModRoute::kTgtVelocity, TriggerModRoute::kBindGlobal,        false, 100 },
        { "poly, follow-trigger velocity", true,  TriggerModRoute::kTgtVelocity, TriggerModRoute::kBindFollowTrigger, false, 20 },
        { "poly, cue-bound pitch",         true,  TriggerModRoute::kTgtPitch,    TriggerModRoute::kBindCue,           true,  100 },
    };

    for (const auto& c : cases)
    {
        auto note = plainNote (64, 0.0, 4.0);
        note.velocity = 100;
        TriggerRig rig (c.poly, { note });
        rig.processor.triggerModRoutes = { constantRoute (c.target, c.binding, c.target == TriggerModRoute::kTgtPitch ? 5.0 : 20.0) };
        rig.addCue (60, 0.0, 4.0);

        rig.driver.run (4, keys ({ 60 }, true, 3));
        EXPECT_EQ (anyBendAwayFromCentre (rig.driver.output()), c.bends) << c.what;
        EXPECT_EQ (firstVelocityOf (rig.driver.output(), 64), c.velocity) << c.what;
    }
}

TEST (TriggerThroughProcessBlock, ControllerRoutesSendAroundTheirAnchor)
{
    // A global CC1 -> CC20 route, anchor 0.5, range 0..127, identity curve: in offset mode the
    // anchor's output (63) lands on 64.
    struct Case
    {
        int fed;
        bool overrideMode;
        int sent;
    };

    const Case cases[] = { { 63, false, 64 }, { 63, true, 63 }, { 127, false, 127 }, { 127, true, 127 }, { 0, false, 1 } };

    for (const auto& c : cases)
    {
        TriggerRig rig (false, { plainNote (64, 0.0, 4.0) });
        TriggerModRoute route;
        route.source = TriggerModRoute::kSrcController;
        route.sourceController = 1;
        route.target = TriggerModRoute::kTgtController;
        route.targetController = 20;
        route.overrideMode = c.overrideMode;
        route.resetOutputRange();
        route.addDefaultCurveIfEmpty();
        rig.processor.triggerModRoutes = { route };
        rig.addCue (60, 0.0, 4.0);

        auto midi = keys ({ 60 }, true, 3);
        midi.addEvent (juce::MidiMessage::controllerEvent (3, 1, c.fed), 1);
        rig.driver.run (1, midi);
        rig.driver.clearOutput();
        rig.driver.run (1);

        int last = -1;
        for (const auto& m : rig.driver.output())
            if (m.message.isControllerOfType (20))
                last = m.message.getControllerValue();

        EXPECT_EQ (last, c.sent) << "fed " << c.fed << (c.overrideMode ? " override" : " offset");
    }

    // Nine controller routes: the ninth is ignored for the block.
    TriggerRig rig (false, { plainNote (64, 0.0, 4.0) });

    for (int i = 0; i < 9; ++i)
    {
        TriggerModRoute route = constantRoute (TriggerModRoute::kTgtController, TriggerModRoute::kBindGlobal, 90.0);
        route.targetController = 20 + i;
        rig.processor.triggerModRoutes.push_back (route);
    }

    rig.addCue (60, 0.0, 4.0);
    rig.driver.run (2, keys ({ 60 }, true, 3));
    const auto sentOn = [&rig] (int controller) {
        return std::any_of (rig.driver.output().begin(), rig.driver.output().end(), [controller] (const nvtest::TimedMidi& m) {
            return m.message.isControllerOfType (controller) && m.message.getControllerValue() == 90;
        });
    };
    EXPECT_TRUE (sentOn (27));
    EXPECT_FALSE (sentOn (28));
}

TEST (TriggerThroughProcessBlock, SixteenCurvedRoutesOverEightPolyVoicesAllocateNothingAndNeverWait)
{
    std::vector<Note> sketch;
    for (int i = 0; i < 16; ++i)
        sketch.push_back (plainNote (48 + i, i * 0.25, 0.5));

    TriggerRig rig (true, sketch);

    for (int i = 0; i < TriggerModRoute::kMaxRoutes; ++i)
    {
        TriggerModRoute route;
        route.source = 1 + i % 6;
        route.sourceController = 1;
        route.target = 1 + i % 5;
        route.targetController = 20 + i;
        route.binding = i % 3;
        route.boundCue = 0;
        route.resetOutputRange();

        for (int k = 0; k < 20; ++k)
        {
            CurvePoint point (k / 19.0, (k % 2 == 0) ? k / 19.0 : 1.0 - k / 19.0);
            point.handleOutX = 0.01;
            point.handleInX = -0.01;
            route.curve.push_back (point);
        }

        rig.processor.triggerModRoutes.push_back (route);
    }

    rig.addCue (0, 0.0, 2.0, true);
    rig.driver.run (1, keys ({ 36, 37, 38, 39, 40, 41, 42, 43 }, true, 2));
    rig.driver.run (blocksFor (4.5));
    ASSERT_EQ (rig.activeVoices(), 8);

    juce::AudioBuffer<float> audio (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);

    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    for (int i = 0; i < blocksFor (4.0); ++i)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::pitchWheel (2, 4096 + 64 * i), 0);
        midi.addEvent (juce::MidiMessage::channelPressureChange (2, i % 128), 1);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 1, i % 128), 2);
        rig.processor.processBlock (audio, midi);
        rig.driver.playHead.advance (kBlock, kRate);
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
    EXPECT_NE (rig.processor.engine.ccOutputCount, 0);
}

TEST (TriggerThroughProcessBlock, MappedHostParameterReachesTheBuiltInSynthThroughItsTransform)
{
    NorvalentoAudioProcessor processor;
    processor.clearAllParameterMappings(); // 0 -> "Cutoff", 7 -> "Level", ...
    EXPECT_EQ (NorvalentoAudioProcessor::mappedParameterLabel (processor, 7), "Level");

    // No hosted plug-in: the built-in synth takes the value.
    EXPECT_FALSE (processor.synthHost.trySetPluginParameter (0, 0.5f));

    // Host automation.
    processor.getMappedParameter (0)->setValueNotifyingHost (0.5f);
    EXPECT_NEAR (processor.builtInSynth.getFilterCutoff(), 20.0 * std::sqrt (1000.0), 1e-3);
    processor.getMappedParameter (7)->setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (processor.builtInSynth.getLevelDb(), 6.0f);

    // A CC lane of the sketch driving parameter 7 while the host plays.
    const int lane = processor.noteStore.addCcLane (-1007, "Level");
    processor.noteStore.replaceCcLanePoints (lane, { { 0.0, 0.5 }, { 16.0, 0.5 } });
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    driver.playHead.playing = true;
    driver.run (2);
    EXPECT_NEAR (processor.builtInSynth.getLevelDb(), 0.5f * 66.0f - 60.0f, 0.1f);
    EXPECT_NE (processor.laneDrivenParams[0].load() & (std::uint64_t { 1 } << 7), 0u);

    // Unmapped, the value goes nowhere.
    processor.clearParameterMapping (0);
    processor.getMappedParameter (0)->setValueNotifyingHost (0.0f);
    EXPECT_NEAR (processor.builtInSynth.getFilterCutoff(), 20.0 * std::sqrt (1000.0), 1e-3);
    EXPECT_EQ (NorvalentoAudioProcessor::mappedParameterLabel (processor, 0), "");
}
