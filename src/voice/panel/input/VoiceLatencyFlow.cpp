// The round-trip latency test wired to the panel: the recorder's peak meter and hit probe, the
// processor's test tone and preview ring, the engine's sensitivity, the status line and the roll's
// banner. The stages themselves are voice/calibration/LatencyTest's.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/LatencyTest.h"

namespace voicelatencyflow
{
/** The synth beep: note 81 on channel 16 at full velocity, from a centred bend, for 220 ms. */
constexpr int kBeepNote = 81, kBeepVelocity = 127, kBeepMs = 220;
constexpr int kPreviewStatusOn = 0x9F, kPreviewStatusOff = 0x8F, kPreviewStatusBend = 0xEF;
} // namespace voicelatencyflow

struct VoiceSettingsComponent::LatencyFlow final : public latencytest::Clock,
                                                   public latencytest::Input,
                                                   public latencytest::Output,
                                                   public latencytest::Engine,
                                                   public latencytest::Feedback
{
    explicit LatencyFlow (VoiceSettingsComponent& owner)
        : panel (owner),
          editor (owner.editor),
          processor (owner.editor.processor),
          recorder (processor.recorder),
          engine (processor.voiceEngine),
          test (*this, *this, *this, *this, *this)
    {
    }

    //==============================================================================================
    // Clock: the counter the recorder stamps its hits with.

    juce::int64 now() const override { return juce::Time::getHighResolutionTicks(); }

    double ticksPerSecond() const override { return (double) juce::Time::getHighResolutionTicksPerSecond(); }

    //==============================================================================================
    // Input

    bool running() const override { return recorder.isRunning() || recorder.isHostInputMode(); }
    float level() const override { return recorder.peakHold.load(); }

    void armProbe (float threshold) override
    {
        // The callback reads the armed flag first: the threshold and the cleared hit are in place
        // before it can see the probe armed.
        recorder.latencyThreshold.store (threshold);
        recorder.latencyStampTicks.store (0);
        recorder.latencyArmed.store (true);
    }

    float probeThreshold() const override { return recorder.latencyThreshold.load(); }
    juce::int64 probeHitTicks() const override { return recorder.latencyStampTicks.load(); }

    //==============================================================================================
    // Output

    void startDirectTone() override { processor.monitoring.startTestTone (processor.currentSampleRate); }

    void playSynthBeep() override
    {
        using namespace voicelatencyflow;
        processor.pushPreviewMidi (juce::MidiMessage (kPreviewStatusBend, 0x00, 0x40));
        processor.pushPreviewMidi (juce::MidiMessage (kPreviewStatusOn, kBeepNote, kBeepVelocity));

        // The note-off holds the processor, not the panel: a panel closed or rebuilt by a preset
        // within the 220 ms must not leave the beep sounding. It goes the beep's own way, since
        // the preview ring and the live lanes reach a hosted synth on different channels.
        editor.services.schedule (kBeepMs, [alive = processor.getAliveToken(), target = &processor]
        {
            if (alive.lock() != nullptr)
                target->pushPreviewMidi (juce::MidiMessage (kPreviewStatusOff, kBeepNote, 0));
        });
    }

    //==============================================================================================
    // Engine

    float sensitivity() const override { return engine.sensitivity.load(); }
    void setSensitivity (float value) override { engine.sensitivity.exchange (value); }

    bool replaceSensitivity (float expected, float desired) override
    {
        return engine.sensitivity.compare_exchange_strong (expected, desired);
    }

    //==============================================================================================
    // Feedback

    void setStatus (const juce::String& text) override
    {
        panel.roundTripStatus.setText (text, juce::dontSendNotification);
    }

    void showBanner (const juce::String& title, const juce::String& subtitle) override
    {
        editor.showBanner (title, subtitle);
    }

    /** The panel's copies of the test's state, which the tick and the layout read. */
    void publish()
    {
        panel.latencyStage = test.getStage();
        panel.latencySensitivityBorrowed = test.isSensitivityBorrowed();
        panel.latencySavedSensitivity = test.getSavedSensitivity();
    }

    //==============================================================================================
    VoiceSettingsComponent& panel;
    NorvalentoAudioProcessorEditor& editor;
    NorvalentoAudioProcessor& processor;
    InputRecorder& recorder;
    VoiceEngine& engine;
    latencytest::LatencyTest test;
};

void VoiceSettingsComponent::startLatencyTest()
{
    restartVoiceInput();

    if (latencyFlow == nullptr)
        latencyFlow = std::make_shared<LatencyFlow> (*this);

    latencyFlow->test.start();

    if (latencyFlow->test.getStage() != latencytest::LatencyTest::idle)
        latencyStartMs = juce::Time::getMillisecondCounterHiRes();

    latencyFlow->publish();
}

void VoiceSettingsComponent::runLatencyTest()
{
    if (latencyFlow == nullptr)
        return;

    latencyFlow->test.run();
    latencyFlow->publish();
}

void VoiceSettingsComponent::finishLatencyTest (const juce::String& title, const juce::String& subtitle)
{
    if (latencyFlow == nullptr)
        latencyFlow = std::make_shared<LatencyFlow> (*this);

    latencyFlow->test.finish (title, subtitle);
    latencyFlow->publish();
}

void VoiceSettingsComponent::releaseLatencyTest()
{
    if (latencyFlow == nullptr)
        return;

    latencyFlow->test.abandon();
    latencyFlow->publish();
}
