#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "voice/panel/VoiceSettingsComponent.h"

// The tick on a real panel: what its timer writes into the controls, the engine and the fields the
// painting reads.

namespace
{
struct TickedPanel : nvtest::VoicePanelRig
{
    TickedPanel() { buildTicked(); }
};
} // namespace

TEST (VoiceSettingsTick, FillsTheReadoutsTheControlsAndTheFields)
{
    TickedPanel t;
    auto& p = *t.panel;
    auto& processor = t.editor.processor;
    processor.currentSampleRate = 44100.0;
    processor.currentBlockSize = 1024;
    processor.recorder.peakHold.store (1.0f);
    p.gainKnob.setValue (3.0, juce::dontSendNotification);
    p.selectTab (voicelayout::kInput);
    t.tick();

    EXPECT_TRUE (p.delayLabel.getText().startsWith ("Delay  ~"));
    EXPECT_TRUE (p.delayLabel.getText().endsWith ("   -  buffer 23 ms/leg, set 128-256"));
    EXPECT_EQ (p.delayLabel.findColour (juce::Label::textColourId), juce::Colour (0xFFF87171));
    EXPECT_TRUE (p.delayLabel.getTooltip().contains (" ms from your voice to the synth receiving MIDI."));

    // A full-scale input: the meter's fields and the warning with its FIX.
    EXPECT_EQ (p.inputLevel, 1.0f);
    EXPECT_EQ (p.inputPeakHold, 1.0f);
    EXPECT_EQ (p.clipHoldTicks, 60);
    EXPECT_EQ (p.clipAdviceTicks, 90);
    EXPECT_FLOAT_EQ (p.clipFixDb, 6.0f);
    EXPECT_EQ (p.fixLabel.getText(), "Clipping - lower Gain by about 6 dB");
    EXPECT_TRUE (p.fixLabel.isVisible());
    EXPECT_TRUE (p.fixButton.isVisible());

    // FIX clears the warning between ticks; the tick starts from there.
    p.fixButton.onClick();
    processor.recorder.peakHold.store (0.0f);
    EXPECT_EQ (p.clipAdviceTicks, 0);

    // The Note Entry tooltip follows its combo.
    p.noteEntryCombo.setSelectedId (3, juce::dontSendNotification);
    t.tick();
    EXPECT_TRUE (p.noteEntryCombo.getTooltip().contains ("\n\nMELODY - waits about 93 ms"));

    // No send on the bus: the plug-in's status line asks for one.
    t.tick (4);
    EXPECT_FALSE (p.busAlive);
    EXPECT_EQ (p.inputDeviceButton.getButtonText(), "No audio - add Norvalento Audio Send on bus A");
}

TEST (VoiceSettingsTick, ACollisionSwitchesTheEngineRouteAndItsRowOff)
{
    TickedPanel t;
    auto& p = *t.panel;
    auto& engine = t.editor.processor.voiceEngine;

    for (auto& route : engine.routes)
        route.on.store (false);

    p.selectedRoute = 0;
    engine.routes[0].on.store (true);
    engine.routes[0].target.store (-1);
    engine.routes[3].on.store (true);
    engine.routes[3].target.store (-2);
    p.routeToggles[3].setToggleState (true, juce::dontSendNotification);
    t.tick();

    EXPECT_TRUE (engine.routes[0].on.load());
    EXPECT_FALSE (engine.routes[3].on.load());
    EXPECT_FALSE (p.routeToggles[3].getToggleState());
}

TEST (VoiceSettingsTick, ASteadyTickOnThePanelAllocatesNothing)
{
    TickedPanel t;
    auto& p = *t.panel;

    for (const int tab : { voicelayout::kInput, voicelayout::kTrig, voicelayout::kRoutes })
    {
        // Past one tooltip interval: leaving TRIG builds the general tooltip once more.
        p.selectTab (tab);
        t.tick (100);

        nvtest::AllocationCounter::attributeFrameworkDrawing();
        nvtest::AllocationCounter::ownBlockSites();
        nvtest::AllocationCounter allocations;
        t.tick (120);
        EXPECT_EQ (allocations.count(), 0u) << "tab " << tab << "\n" << nvtest::AllocationCounter::ownBlockSites();
    }
}

TEST (VoiceSettingsTick, TheEnginesShortWindowAndFeedbackFlagsReachTheReadouts)
{
    TickedPanel t;
    auto& p = *t.panel;
    auto& processor = t.editor.processor;
    processor.currentSampleRate = 44100.0;
    processor.recorder.capturedTotal.store (1000);
    p.selectTab (voicelayout::kTrig);
    t.tick();
    EXPECT_TRUE (p.delayLabel.getTooltip().contains ("Analysis: 11.6 ms   (short window)")) << p.delayLabel.getTooltip();
    EXPECT_FALSE (p.diagnosticsLabel.getText().contains ("FEEDBACK SUSPECTED"));

    // The flags as the engine would set them, and new audio for the device notes to be made again.
    processor.voiceEngine.shortTriggerWindow.store (true);
    processor.voiceEngine.feedbackSuspected.store (true);
    processor.recorder.capturedTotal.store (2000);
    t.tick();
    EXPECT_TRUE (p.delayLabel.getTooltip().contains ("Analysis: 5.8 ms   (short window)")) << p.delayLabel.getTooltip();
    EXPECT_TRUE (p.diagnosticsLabel.getText().contains ("FEEDBACK SUSPECTED - use headphones or raise the gates.\n"));
}
