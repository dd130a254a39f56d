/*
 * Steps the round-trip test through its stages by hand and checks what each leaves in the panel,
 * the recorder and the processor. Stage 1 waits for quiet, 2 has the direct tone out, 3 holds its
 * result and 4 has sent a beep as MIDI through the preview ring. One test renders real blocks to
 * examine the tone; another supplies the returning input's time stamp itself and destroys the
 * panel at stage 4. The rest cover where the controls show and a start without input.
 */
#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <cmath>

// The round-trip test on a real panel: the tick runs it, the processor sounds its beeps, and a panel
// that goes mid-test leaves neither its borrowed sensitivity nor a sounding beep behind.

namespace latencyflowtest
{
using nvtest::EditorTestRig;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Builds a panel whose stages move only when a test calls timerCallback or runLatencyTest: its own
// timer is stopped, and work it posts for later is dropped.
std::unique_ptr<VoiceSettingsComponent> makePanel (NorvalentoAudioProcessorEditor& editor)
{
    auto panel = std::make_unique<VoiceSettingsComponent> (editor, 1.0f, std::nullopt);
    panel->postAsync = [] (std::function<void()>) {};
    panel->uiScaleSource = [] { return 1.0f; };
    panel->stopTimer();
    return panel;
}

/** The messages waiting in the processor's preview ring for its next block, taken out. */
std::vector<juce::MidiMessage> takePreviews (NorvalentoAudioProcessor& processor)
{
    std::vector<juce::MidiMessage> taken;
    processor.previewMidiRing.drain ([&taken] (const juce::MidiMessage& m, juce::int64) { taken.push_back (m); });
    return taken;
}

// With JUCE's default reading a note-on of velocity 0 counts as a note-off, so either form of
// ending a note is found.
int countOnChannel16 (const std::vector<juce::MidiMessage>& messages, int note, bool on)
{
    int count = 0;

    for (const auto& m : messages)
        if (m.getChannel() == 16 && m.getNoteNumber() == note && (on ? m.isNoteOn() : m.isNoteOff()))
            ++count;

    return count;
}

TEST (LatencyFlow, TheTickStartsTheDirectToneAOneKilohertzHalfScaleSineForAFifthOfASecondWithoutAllocating)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& processor = rig.processor;
    processor.prepareToPlay (kRate, kBlock);
    auto panel = makePanel (editor);

    juce::AudioBuffer<float> audio (2, kBlock);
    juce::MidiBuffer midi;
    // Room for MIDI is reserved up front, so that events added during the counted blocks need not
    // grow the buffer.
    midi.ensureSize (4096);

    const auto block = [&]
    {
        audio.clear();
        midi.clear();
        processor.processBlock (audio, midi);
    };

    // These blocks run before the allocation counter exists, so whatever the first calls set up is
    // not held against the tone.
    for (int i = 0; i < 4; ++i)
        block();

    // Clears the held input peak, so that the next tick finds the room quiet and does not stay in
    // stage 1.
    processor.recorder.peakHold.store (0.0f);
    panel->startLatencyTest();
    ASSERT_EQ (panel->latencyStage, 1);
    EXPECT_EQ (panel->roundTripStatus.getText(), "waiting for quiet...");

    // A quiet room: the panel's tick fires the direct tone at once.
    panel->timerCallback();
    ASSERT_EQ (panel->latencyStage, 2);
    // 9600 samples at 48000 per second are 0.2 s.
    EXPECT_EQ (processor.monitoring.testToneRemaining.load(), 9600);
    EXPECT_TRUE (processor.recorder.latencyArmed.load());
    EXPECT_FLOAT_EQ (processor.recorder.latencyThreshold.load(), 0.06f);

    // 24 blocks of 512 are 12288 samples, which covers the 9600 of the tone and 2688 of the
    // silence after it. The vector gets its full size before counting starts, so the copies below
    // allocate nothing.
    std::vector<float> played (24 * kBlock, 0.0f);
    nvtest::AllocationCounter allocations;

    for (int b = 0; b < 24; ++b)
    {
        block();
        std::copy (audio.getReadPointer (1), audio.getReadPointer (1) + kBlock, played.begin() + b * kBlock);
    }

    EXPECT_EQ (allocations.count(), 0u);

    // At 48 samples a cycle, sample 12 is the first crest and must read 0.5. The last sample
    // compared is 9503, so the shape of the tone's final 96 samples is left open.
    const double step = juce::MathConstants<double>::twoPi * 1000.0 / kRate;

    for (int i : { 1, 12, 3000, 9503 })
        EXPECT_NEAR (played[(size_t) i], std::sin (i * step) * 0.5, 1e-4) << i;

    for (int i = 9600; i < (int) played.size(); ++i)
        ASSERT_EQ (played[(size_t) i], 0.0f) << i;

    EXPECT_EQ (processor.monitoring.testToneRemaining.load(), 0);
    panel.reset();
    processor.releaseResources();
}

TEST (LatencyFlow, APanelGoneMidTestGivesTheSensitivityBackAndTheBeepStillEnds)
{
    // 0.99: the test's own value, given back; 0.7: what a preset applied by the rebuild set, kept.
    for (const float engineAtClose : { 0.99f, 0.7f })
    {
        SCOPED_TRACE (engineAtClose);
        EditorTestRig rig;
        auto& editor = rig.open();
        auto& processor = rig.processor;
        auto& recorder = processor.recorder;
        // Gives the recorder an input at this rate without an audio device; with none, the start
        // is refused, as the last test shows.
        ASSERT_TRUE (recorder.prepareForHostInput (kRate, false));
        processor.voiceEngine.sensitivity.store (0.45f);
        auto panel = makePanel (editor);
        // Empties the ring, so that the two messages counted later can only come from this test
        // run.
        takePreviews (processor);

        panel->startLatencyTest();
        EXPECT_EQ (processor.voiceEngine.sensitivity.load(), 0.99f);
        panel->runLatencyTest();
        ASSERT_EQ (panel->latencyStage, 2);

        // The direct tone came back: the input stamped a block after the beep.
        recorder.latencyStampTicks.store (juce::Time::getHighResolutionTicks()
                                          + juce::Time::getHighResolutionTicksPerSecond() / 20);
        // The stamp is a twentieth of a second, 50 ms, ahead of the clock reading, so it lies
        // after the tone's start and gives a measurable loop.
        panel->runLatencyTest();
        ASSERT_EQ (panel->latencyStage, 3);
        EXPECT_TRUE (panel->roundTripStatus.getText().startsWith ("system loop: "));
        panel->runLatencyTest();
        ASSERT_EQ (panel->latencyStage, 4);

        const auto beep = takePreviews (processor);
        // The order matters: the wheel is centred at 8192 first, so a bend left on channel 16
        // cannot detune the note that follows.
        ASSERT_EQ (beep.size(), 2u);
        EXPECT_TRUE (beep[0].isPitchWheel());
        EXPECT_EQ (beep[0].getPitchWheelValue(), 8192);
        EXPECT_EQ (beep[0].getChannel(), 16);
        EXPECT_TRUE (beep[1].isNoteOn());
        EXPECT_EQ (beep[1].getNoteNumber(), 81);
        EXPECT_EQ (beep[1].getVelocity(), 127);
        EXPECT_EQ (beep[1].getChannel(), 16);

        // The closing panel may restore 0.45 only while the engine still holds the borrowed 0.99.
        // Any other value was set by someone else in the meantime and must survive.
        processor.voiceEngine.sensitivity.store (engineAtClose);
        panel.reset();
        EXPECT_EQ (processor.voiceEngine.sensitivity.load(), engineAtClose == 0.99f ? 0.45f : engineAtClose);

        // 220 ms later, panel or not, the processor ends the beep.
        rig.runScheduled (219);
        // Reading the ring also empties it, so the single note-off found at 220 was queued after
        // the look at 219.
        EXPECT_EQ (countOnChannel16 (takePreviews (processor), 81, false), 0);
        rig.runScheduled (220);
        EXPECT_EQ (countOnChannel16 (takePreviews (processor), 81, false), 1);
    }
}

TEST (LatencyFlow, TheRoundTripShowsOnlyInTheStandaloneOnTheMicrophone)
{
    struct Case
    {
        EditorTestRig::Wrapper wrapper;
        bool fileMode;
        bool shown;
    };

    for (const auto& c : { Case { EditorTestRig::Wrapper::plugin, false, false },
                           Case { EditorTestRig::Wrapper::standalone, false, true },
                           Case { EditorTestRig::Wrapper::standalone, true, false } })
    {
        SCOPED_TRACE (juce::String (c.wrapper == EditorTestRig::Wrapper::standalone ? "standalone" : "plug-in")
                      + (c.fileMode ? ", file" : ", mic"));
        EditorTestRig rig (100, c.wrapper);
        auto& editor = rig.open();
        rig.processor.recorder.fileInputMode.store (c.fileMode);
        auto panel = makePanel (editor);
        panel->selectTab (voicelayout::kCal);

        EXPECT_EQ (panel->roundTripButton.isVisible(), c.shown);
        EXPECT_EQ (panel->roundTripStatus.isVisible(), c.shown);
        EXPECT_EQ (panel->roundTripButton.getButtonText(), "Measure round-trip (beep)");

        // The button starts the test: here without a device, so it says so.
        ASSERT_TRUE (panel->roundTripButton.onClick != nullptr);
        // The handler is called directly, so it answers even in the cases where the button is
        // hidden.
        panel->roundTripButton.onClick();
        EXPECT_EQ (panel->roundTripStatus.getText(), "No input available - check the mic below");
    }
}

TEST (LatencyFlow, WithoutInputTheStatusSaysSoAndNothingIsBorrowed)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.processor.voiceEngine.sensitivity.store (0.45f);
    auto panel = makePanel (editor);

    panel->startLatencyTest();

    EXPECT_EQ (panel->roundTripStatus.getText(), "No input available - check the mic below");
    // A refused start stays at stage 0 and never raises the sensitivity to 0.99, so there is
    // nothing to give back.
    EXPECT_EQ (panel->latencyStage, 0);
    EXPECT_EQ (rig.processor.voiceEngine.sensitivity.load(), 0.45f);
}
} // namespace latencyflowtest
