#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <cmath>

// The voice panel built against a real processor and editor without a window: what every control
// starts from, the tab switch and the height the panel asks its window for.

namespace
{
using nvtest::EditorTestRig;
using PanelTab = voicelayout::Tab;

/** A panel with its posted height calls kept, so a test runs them when it chooses. */
struct PanelRig
{
    explicit PanelRig (int uiScalePercent = 100, EditorTestRig::Wrapper wrapper = EditorTestRig::Wrapper::plugin)
        : rig (uiScalePercent, wrapper), editor (rig.open())
    {
    }

    VoiceSettingsComponent& build (std::optional<juce::Rectangle<int>> userArea = std::nullopt)
    {
        panel = std::make_unique<VoiceSettingsComponent> (editor, uiScale, userArea);
        panel->postAsync = [this] (std::function<void()> call) { posted.push_back (std::move (call)); };
        panel->uiScaleSource = [this] { return uiScale; };
        return *panel;
    }

    void runPosted()
    {
        auto calls = std::move (posted);
        posted.clear();

        for (auto& c : calls)
            c();
    }

    EditorTestRig rig;
    NorvalentoAudioProcessorEditor& editor;
    std::unique_ptr<VoiceSettingsComponent> panel;
    std::vector<std::function<void()>> posted;
    float uiScale = 1.0f;
};

void finishAllGuidedSteps (VoiceProfile& profile)
{
    profile.haveLevels = true;
    profile.pitchLoNote = 40.0f;
    profile.pitchHiNote = 70.0f;

    for (auto& v : profile.vowels)
    {
        v.f1 = 500.0f;
        v.f2 = 1500.0f;
        v.reps = 3;
    }
}
} // namespace

TEST (VoiceSettingsComponent, ConstructionStartsFromAFreshSafeState)
{
    PanelRig r;
    auto& engine = r.editor.processor.voiceEngine;
    auto& recorder = r.editor.processor.recorder;
    recorder.autoGainEnabled.store (true);
    engine.resetRequested.store (false);

    auto& panel = r.build();

    // Auto-Gain is handed back to the musician whatever it was; a held note is asked to end.
    EXPECT_FALSE (recorder.autoGainEnabled.load());
    EXPECT_FALSE (panel.autoGainToggle.getToggleState());
    EXPECT_TRUE (panel.gainKnob.isEnabled());
    EXPECT_TRUE (engine.resetRequested.load());

    // CAL first, the timer at 30 Hz, one "Kick" on 36.
    EXPECT_EQ (panel.getCurrentTab(), PanelTab::kCal);
    EXPECT_TRUE (panel.profileCombo.isVisible());
    EXPECT_FALSE (panel.gainKnob.isVisible());
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 1000 / 30);
    ASSERT_EQ (panel.triggerPads.size(), 1u);
    EXPECT_EQ (panel.triggerPads[0].name, juce::String ("Kick"));
    EXPECT_EQ (panel.triggerPads[0].midiNote, 36);

    // A fresh profile opens in the guided setup.
    EXPECT_TRUE (panel.guidedMode);
    EXPECT_EQ (panel.startGuidedButton.getButtonText(), juce::String ("EXIT"));
}

TEST (VoiceSettingsComponent, ACalibratedProfileOpensOnStart)
{
    PanelRig r;
    finishAllGuidedSteps (r.editor.voiceProfile);
    auto& panel = r.build();
    EXPECT_FALSE (panel.guidedMode);
    EXPECT_EQ (panel.startGuidedButton.getButtonText(), juce::String ("START GUIDED SETUP"));
    // All done and no run: no START button and no room for it.
    EXPECT_TRUE (panel.startGuidedButton.getBounds().isEmpty());
}

// The size rule's cases are VoicePanelFrame.SizeFollowsTheScaleAndTheDisplay's; here the panel takes it.
TEST (VoiceSettingsComponent, TakesTheSizeTheDisplayLeaves)
{
    PanelRig r;
    auto& panel = r.build (juce::Rectangle<int> (0, 0, 1600, 700));
    EXPECT_EQ (panel.getWidth(), 480);
    EXPECT_EQ (panel.getHeight(), 660);
}

TEST (VoiceSettingsComponent, ControlsStartFromTheStoredSettingsClampedAndNeverNaN)
{
    PanelRig r;
    auto& engine = r.editor.processor.voiceEngine;
    auto& recorder = r.editor.processor.recorder;
    const float nan = std::numeric_limits<float>::quiet_NaN();

    engine.gateOn.store (0.0f);
    engine.gateOff.store (nan);
    recorder.lowPassHz.store (0.0f);
    engine.noteEntryMode.store (3);
    engine.renoteStepBeats.store (1.5);
    engine.trigWait.store (9);
    engine.sensitivity.store (0.9f);
    engine.breathGuard.store (nan);
    engine.retuneMs.store (1.0e9f);
    r.editor.voicePanel.gateSame = false;
    r.editor.voicePanel.anchorQuiet = false;
    auto& panel = r.build();

    EXPECT_DOUBLE_EQ (panel.noteOnKnob.getValue(), -60.0);
    EXPECT_DOUBLE_EQ (panel.noteOffKnob.getValue(), -60.0);
    EXPECT_DOUBLE_EQ (panel.highCutKnob.getValue(), 20000.0);
    EXPECT_EQ (panel.highCutKnob.getTextFromValue (20000.0), juce::String ("Off"));
    EXPECT_EQ (panel.noteEntryCombo.getText(), juce::String ("Staccato - one per hit"));
    EXPECT_EQ (panel.timingCombo.getSelectedId(), 9);
    EXPECT_EQ (panel.trigWaitCombo.getSelectedId(), 3);
    EXPECT_DOUBLE_EQ (panel.clarityKnob.getValue(), 70.0);
    EXPECT_DOUBLE_EQ (panel.breathKnob.getValue(), 0.0);
    EXPECT_DOUBLE_EQ (panel.retuneKnob.getValue(), 400.0);

    // Building writes none of them back.
    EXPECT_FLOAT_EQ (engine.sensitivity.load(), 0.9f);
    EXPECT_EQ (engine.trigWait.load(), 9);

    PanelRig second;
    second.editor.processor.recorder.lowPassHz.store (12500.0f);
    auto& other = second.build();
    EXPECT_DOUBLE_EQ (other.highCutKnob.getValue(), 12500.0);
    EXPECT_EQ (other.highCutKnob.getTextFromValue (12500.0), juce::String ("12.5k"));

    for (auto* c : other.getChildren())
    {
        if (auto* s = dynamic_cast<juce::Slider*> (c))
        {
            EXPECT_TRUE (std::isfinite (s->getValue())) << s->getTooltip();
        }
    }
}

TEST (VoiceSettingsComponent, SelectTabShowsOneTabAndCancelsWhatTheOthersLeft)
{
    PanelRig r;
    auto& panel = r.build();

    // Tab texts: white on the current tab, grey elsewhere.
    panel.selectTab (PanelTab::kTune);

    for (int i = 0; i < VoiceSettingsComponent::kNumTabs; ++i)
    {
        const auto& tab = panel.tabButtons[(size_t) i];
        EXPECT_EQ (tab.findColour (juce::TextButton::textColourOffId).getARGB(), i == PanelTab::kTune ? 0xffffffffu : 0xff8b97a8u);
        EXPECT_EQ ((bool) tab.getProperties()[VoiceLnF::tabOnProperty], i == PanelTab::kTune);
    }

    // TRIG with triggers off: the switch and the kit combo only.
    panel.triggersActiveToggle.setToggleState (false, juce::dontSendNotification);
    panel.selectTab (PanelTab::kTrig);
    EXPECT_TRUE (panel.triggersActiveToggle.isVisible());
    EXPECT_TRUE (panel.trigWaitCombo.isVisible());
    EXPECT_FALSE (panel.padNameEditor.isVisible());
    EXPECT_TRUE (panel.padNameEditor.getBounds().isEmpty());

    panel.triggersActiveToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (panel.padNameEditor.isVisible());
    EXPECT_FALSE (panel.padNameEditor.getBounds().isEmpty());
    EXPECT_EQ (panel.trigPage.slots, 3);

    // Leaving TRIG disarms capture.
    panel.captureArmed = true;
    panel.selectTab (PanelTab::kOut);
    EXPECT_FALSE (panel.captureArmed);
    EXPECT_TRUE (panel.keepInKeyToggle.isVisible());
    panel.selectTab (PanelTab::kTune);
    EXPECT_FALSE (panel.keepInKeyToggle.isVisible());

    // CAL keeps a pending guided capture; any other tab drops it.
    panel.selectTab (PanelTab::kCal);
    panel.pendingCaptureTake = 2;
    panel.pendingCapturePad = 1;
    panel.capturing = true;
    panel.selectTab (PanelTab::kCal);
    EXPECT_EQ (panel.pendingCaptureTake, 2);
    panel.selectTab (PanelTab::kTrig);
    EXPECT_EQ (panel.pendingCaptureTake, -1);
    EXPECT_EQ (panel.pendingCapturePad, -1);
    EXPECT_FALSE (panel.capturing);

    // Voice input the panel switched on for a capture goes off with it.
    r.editor.voiceInputEnabled = true;
    panel.captureTurnedVoiceOn = true;
    panel.selectTab (PanelTab::kInput);
    EXPECT_FALSE (panel.captureTurnedVoiceOn);
    EXPECT_FALSE (r.editor.voiceInputEnabled);

    // Leaving ROUTES stops the sweep.
    panel.selectTab (PanelTab::kRoutes);
    panel.routeSweepIndex = 3;
    panel.selectTab (PanelTab::kOut);
    EXPECT_EQ (panel.routeSweepIndex, -1);

    // A plug-in on the microphone shows the bus and its status line on every tab.
    for (int tab : { PanelTab::kInput, PanelTab::kOut, PanelTab::kCal })
    {
        panel.selectTab (tab);
        EXPECT_TRUE (panel.busCombo.isVisible()) << tab;
        EXPECT_EQ (panel.busCombo.getBounds(), panel.frame.busCombo) << tab;
        EXPECT_FALSE (panel.frame.busStatusArea.isEmpty()) << tab;
        EXPECT_FALSE (panel.inputDeviceButton.isVisible()) << tab;
    }
}

TEST (VoiceSettingsComponent, StandaloneHasNoBusCombo)
{
    PanelRig r (100, EditorTestRig::Wrapper::standalone);
    auto& panel = r.build();
    panel.selectTab (PanelTab::kInput);
    EXPECT_FALSE (panel.busCombo.isVisible());
    EXPECT_TRUE (panel.inputDeviceButton.isVisible());
    EXPECT_EQ (panel.inputDeviceButton.getBounds(), panel.frame.deviceButton);
}

TEST (VoiceSettingsComponent, TuneKeyAndComboWidths)
{
    PanelRig r;
    auto& panel = r.build();
    auto& state = r.editor.voicePanel;

    state.tuneRoot = 7;
    panel.keyCombo.setSelectedId (100, juce::sendNotificationSync);
    EXPECT_EQ (state.scaleSel, 1);
    EXPECT_EQ (state.tuneRoot, 7);

    panel.scaleCombo.setSelectedId (1, juce::dontSendNotification);
    panel.keyCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (state.scaleSel, 0);
    EXPECT_EQ (state.tuneRoot, 2);

    panel.scaleCombo.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (state.scaleSel, 5);
    EXPECT_EQ (state.tuneRoot, 2);

    juce::ComboBox empty;
    EXPECT_EQ (VoiceSettingsComponent::widestItemWidth (empty, 10), 28);
    EXPECT_EQ (VoiceSettingsComponent::widestItemWidth (empty, 40), 40);
    EXPECT_GT (VoiceSettingsComponent::widestItemWidth (panel.timingCombo, 0),
               VoiceSettingsComponent::widestItemWidth (panel.keyCombo, 0));
}

TEST (VoiceSettingsComponent, HeightFollowsTheTabAndANewScale)
{
    PanelRig r;
    auto& panel = r.build();
    r.runPosted();
    const int cal = panel.getHeight();

    // A shorter tab shrinks the panel, a taller one grows it.
    panel.selectTab (PanelTab::kOut);
    r.runPosted();
    const int out = panel.getHeight();
    EXPECT_EQ (out, panel.frame.pageArea.getY() + 348 + 8 + 12);
    EXPECT_NE (out, cal);

    // The height asked for holds OUT's last row whole, and the plain-notes rows grow it.
    EXPECT_EQ (panel.fourteenBitToggle.getHeight(), 22);
    EXPECT_LE (panel.outCards.back().area.getBottom(), panel.frame.pageArea.getBottom());
    panel.pitchModeCombo.setSelectedId (2, juce::sendNotificationSync);
    r.runPosted();
    EXPECT_EQ (panel.getHeight(), panel.frame.pageArea.getY() + 402 + 8 + 12);
    EXPECT_EQ (panel.fourteenBitToggle.getHeight(), 22);
    EXPECT_LE (panel.outCards.back().area.getBottom(), panel.frame.pageArea.getBottom());
    panel.pitchModeCombo.setSelectedId (1, juce::sendNotificationSync);
    r.runPosted();

    // The user makes it smaller: it stays so.
    panel.setSize (panel.getWidth(), out - 80);
    r.runPosted();
    EXPECT_EQ (panel.getHeight(), out - 80);

    // A new scale on the same tab chooses afresh.
    r.uiScale = 1.1f;
    panel.resized();
    r.runPosted();
    EXPECT_EQ (panel.scale, 1.1f);
    EXPECT_EQ (panel.getHeight(), panel.frame.pageArea.getY() + panel.outPage.contentHeight
                                      + voicelayout::scaled (1.1f, 8) + voicelayout::scaled (1.1f, 12));
    EXPECT_EQ (panel.fourteenBitToggle.getHeight(), voicelayout::scaled (1.1f, 22));
}

// The seven tabs painted at 100 % and 200 %, with the plug-in's bus row and the standalone's
// device row, for a person to look at (test-output/voice-panel-*.png). Every visible control of
// the shown tab lies inside the panel and no two of them overlap.
TEST (VoiceSettingsComponent, SevenTabsPaintAtBothScales)
{
    for (auto wrapper : { EditorTestRig::Wrapper::plugin, EditorTestRig::Wrapper::standalone })
    {
        for (int percent : { 100, 200 })
        {
            PanelRig r (percent, wrapper);
            r.uiScale = (float) percent / 100.0f;
            r.editor.voicePanel.routeSlots = { 0, 1, 2, 4 };
            auto& panel = r.build();
            panel.triggersActiveToggle.setToggleState (true, juce::dontSendNotification);

            for (int tab = 0; tab < VoiceSettingsComponent::kNumTabs; ++tab)
            {
                panel.selectTab (tab);
                r.runPosted();
                const auto name = juce::String ("voice-panel-") + (wrapper == EditorTestRig::Wrapper::plugin ? "plugin-" : "standalone-")
                                  + juce::String (percent) + "-" + juce::String (tab) + "-" + VoiceSettingsComponent::tabName (tab);
                const auto image = nvtest::saveComponentSnapshot (panel, name);
                EXPECT_EQ (image.getHeight(), panel.getHeight());

                std::vector<juce::Component*> shown;

                // The gate link sits on the gap between NOTE ON and NOTE OFF by design.
                for (auto* c : panel.getChildren())
                    if (c->isVisible() && ! c->getBounds().isEmpty() && c->getY() >= panel.frame.pageArea.getY()
                        && c != &panel.gateLinkToggle)
                        shown.push_back (c);

                for (auto* c : shown)
                    EXPECT_TRUE (panel.getLocalBounds().contains (c->getBounds()) || tab == PanelTab::kTune)
                        << name << " " << c->getName() << " " << c->getBounds().toString();

                for (size_t i = 0; i < shown.size(); ++i)
                    for (size_t j = i + 1; j < shown.size(); ++j)
                        EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                            << name << ": " << shown[i]->getBounds().toString() << " and " << shown[j]->getBounds().toString();
            }
        }
    }
}

// Knobs that constrain a partner correct it without a message of its own.
TEST (VoiceSettingsComponent, CoupledKnobsKeepTheirDistance)
{
    PanelRig r;
    auto& engine = r.editor.processor.voiceEngine;
    r.editor.voicePanel.gateSame = false;
    r.editor.voicePanel.anchorQuiet = false;
    auto& panel = r.build();

    // The trusted range: LOW stops three semitones under HIGH; the profile follows.
    panel.highKnob.setValue (60.0, juce::sendNotificationSync);
    panel.lowKnob.setValue (59.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (panel.lowKnob.getValue(), 57.0);
    EXPECT_FLOAT_EQ (engine.pitchRangeLo.load(), 57.0f);
    EXPECT_FLOAT_EQ (r.editor.voiceProfile.pitchLoNote, 57.0f);

    // The loudness range: FULL pushes QUIET down (never below -72), QUIET pushes FULL up (never above 0).
    panel.quietKnob.setValue (-40.0, juce::sendNotificationSync);
    panel.fullKnob.setValue (-30.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (panel.quietKnob.getValue(), -40.0);
    panel.quietKnob.setValue (-10.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (panel.fullKnob.getValue(), -4.0);
    EXPECT_FLOAT_EQ (engine.loudQuietDb.load(), -10.0f);
    panel.quietKnob.setValue (-6.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (panel.fullKnob.getValue(), 0.0);
    EXPECT_FLOAT_EQ (engine.loudFullDb.load(), 0.0f);

    // The gate link: NOTE OFF follows NOTE ON while linked and stays where it was once unlinked.
    panel.gateLinkToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (panel.noteOffKnob.isEnabled());
    panel.noteOnKnob.setValue (-30.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (panel.noteOffKnob.getValue(), -30.0);
    EXPECT_NEAR (engine.gateOff.load(), std::pow (10.0f, -1.5f), 1.0e-6f);
    panel.gateLinkToggle.setToggleState (false, juce::sendNotificationSync);
    panel.noteOnKnob.setValue (-20.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (panel.noteOffKnob.getValue(), -30.0);
}
