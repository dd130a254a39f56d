// The voice panel's construction, its destructor and keeping voice input running.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "voice/panel/CurvePadCallbacks.h"
#include "voice/panel/VoiceSettingsWindow.h"

#include <cmath>

namespace
{
constexpr int kWaveformScratch = 60000, kColumns = 1600, kSampleBlock = 1024, kFftBuffer = 2048, kTraceColumns = 512;
constexpr int kTakeMeasurements = 1980;
constexpr int kGuidedStepsForSetup = 3;
} // namespace

VoiceSettingsComponent::VoiceSettingsComponent (NorvalentoAudioProcessorEditor& owner, float uiScale,
                                                std::optional<juce::Rectangle<int>> userArea)
    : editor (owner)
{
    // 1..2: the members, the trigger page with its one starting pad.
    takeMeasurements.assign (kTakeMeasurements, 0.0f);
    triggerPads.reserve (kMaxPads);
    TriggerPad kick;
    kick.name = "Kick";
    kick.midiNote = 36;
    kick.velocityFromHit = true;
    kick.guardMs = 30.0f;
    triggerPads.push_back (std::move (kick));

    waveformScratch.assign (kWaveformScratch, 0.0f);
    columnMins.assign (kColumns, 0.0f);
    columnMaxes.assign (kColumns, 0.0f);
    sampleBlock.assign (kSampleBlock, 0.0f);
    fftBuffer.assign (kFftBuffer, 0.0f);
    traceLow.assign (kTraceColumns, 0.0f);
    traceHigh.assign (kTraceColumns, 0.0f);

    postAsync = [] (std::function<void()> call) { juce::MessageManager::callAsync (std::move (call)); };
    uiScaleSource = [] { return Settings::get().getUiScale(); };

    // 3..4: every child draws with the panel's look; the panel keeps its own scale.
    setLookAndFeel (&lnf);
    scale = panelScale (uiScale);
    lnf.setTipScale (scale);
    tooltipWindow.setLookAndFeel (&lnf);

    // 5: the tabs.
    for (int i = 0; i < kNumTabs; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        tab.setButtonText (tabName (i));
        tab.getProperties().set (VoiceLnF::tabProperty, true);
        tab.onClick = [this, i] { selectTab (i); };
        addAndMakeVisible (tab);
    }

    // 6: the controls, in the order their settings depend on each other.
    buildInputControls();
    buildTrackControls();
    buildTuneControls();
    buildRouteControls();
    buildHeaderControls();
    buildCalControls();

    // 7: a voice note sounding from before ends on the engine's next frame.
    editor.processor.voiceEngine.resetRequested.store (true);

    // 8: a profile with fewer than three guided steps done opens in the guided setup.
    guidedMode = finishedGuidedSteps() < kGuidedStepsForSetup;
    startGuidedButton.setButtonText (guidedMode ? "EXIT" : "START GUIDED SETUP");

    // 9: the rest, each after what its first state reads.
    buildTriggerControls();
    buildExpressionControls();
    buildOutControls();
    buildStripControls();

    // 10: voice input, then the curve pads from their stored points.
    restartVoiceInput();
    curvePresetCombo.setSelectedId (juce::jlimit (1, 6, editor.voicePanel.curvePreset), juce::dontSendNotification);
    const bool noStoredInputCurve = editor.voicePanel.curvePadPoints[0].empty();
    CurvePadCallbacks::installAll (padsInStoredOrder(), editor.voicePanel.curvePadPoints, editor.processor.recorder,
                                   editor.processor.voiceEngine,
                                   [this] (int which, float db)
                                   {
                                       (which == 0 ? noteOnKnob : noteOffKnob).setValue (db, juce::sendNotificationSync);
                                   });

    // Without stored points the input curve is the chosen preset's, published like any edit.
    if (noStoredInputCurve)
        CurvePadCallbacks::applyInputCurvePreset (inputPad, curvePresetCombo.getSelectedId());

    // 11..12.
    selectTab (voicelayout::kCal);
    startTimerHz (kTimerHz);

    const auto size = panelSize (uiScale, userArea);
    setSize (size.x, size.y);
}

VoiceSettingsComponent::~VoiceSettingsComponent()
{
    stopTimer();

    // No control may outlive a look it points to.
    for (auto* c : std::initializer_list<juce::Component*> { &saveAsButton, &scanButton, &resetCalibrationButton,
                                                              &startGuidedButton, &gateLinkToggle, &anchorQuietToggle })
        c->setLookAndFeel (nullptr);

    tooltipWindow.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);

    // A calibration this panel started stops with it.
    auto& calibrator = editor.processor.voiceCalibrator;
    const auto step = calibrator.getStep();

    if (step != VoiceCalibrator::idle && step != VoiceCalibrator::done)
        calibrator.cancel();

    // Voice input switched on only for a capture goes off again.
    releaseGuidedVoiceInput();
    releaseTriggerCapture();
    if (captureTurnedVoiceOn || captureSwitchedVoiceOn)
        editor.setVoiceInputEnabled (false);

    // So does voice input that key detection switched on, should the panel close while it listens.
    releaseKeyDetectClaim();

    // A round trip still running gives back the sensitivity it borrowed.
    releaseLatencyTest();
}

float VoiceSettingsComponent::panelScale (float uiScale) noexcept
{
    return std::isfinite (uiScale) ? juce::jlimit (0.75f, 2.5f, uiScale) : 1.0f;
}

juce::Point<int> VoiceSettingsComponent::panelSize (float uiScale, std::optional<juce::Rectangle<int>> userArea) noexcept
{
    const auto s = panelScale (uiScale);
    auto width = voicelayout::scaled (s, kWidth);
    auto height = voicelayout::scaled (s, kHeight);

    if (userArea.has_value())
    {
        width = juce::jmin (width, userArea->getWidth() - voicelayout::scaled (s, kDisplayMargin));
        height = juce::jmin (height, userArea->getHeight() - voicelayout::scaled (s, kDisplayMargin));
    }

    return { juce::jmax (1, width), juce::jmax (1, height) };
}

std::array<CurvePad*, VoicePanelState::kNumPads> VoiceSettingsComponent::padsInStoredOrder() noexcept
{
    // Stored order: PadDyn, then LOUD, OPEN (mouth), NOISE, TONGUE, JAW, PITCH, GROWL, RESO, BEND, CLIP, PUNCH.
    return { &inputPad, &routePads[0], &routePads[1], &routePads[4], &routePads[3], &routePads[2],
             &routePads[5], &routePads[6], &routePads[7], &routePads[8], &routePads[9], &routePads[10] };
}

bool VoiceSettingsComponent::isStandaloneApp() const
{
    return editor.isStandalone();
}

bool VoiceSettingsComponent::isFileMode() const
{
    return editor.processor.recorder.fileInputMode.load();
}

//==================================================================================================
// Voice input

void VoiceSettingsComponent::restartVoiceInput()
{
    auto& recorder = editor.processor.recorder;

    if (recorder.isTakeRecording() || recorder.isRunning() || recorder.isHostInputMode())
        return;

    if (editor.voiceInputEnabled)
    {
        editor.setVoiceInputEnabled (true);
        return;
    }

    if (! isStandaloneApp())
        return;

    auto* manager = editor.voiceInputSeams.deviceManager ? editor.voiceInputSeams.deviceManager() : nullptr;

    if (manager == nullptr)
        return;

    // A second try once the device was checked for inputs.
    if (! recorder.startOnDevice (*manager, false) && editor.voiceInputSeams.hasAudioInputAvailable
        && editor.voiceInputSeams.hasAudioInputAvailable())
        recorder.startOnDevice (*manager, false);
}

void VoiceSettingsComponent::timerCallback()
{
    // Readouts, warnings and control follow-ups, then a repaint of the live areas only.
    runPanelTick();
}
