// The trigger page's share of the panel's 30 Hz tick: the flash of the pad that fired, the
// engine's teaching flag, the capture highlight's pulse, the GUARD measured from the user's hands,
// the last decided hit's readout, hint and log line, and the teaching take.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/TriggerDiagnostics.h"
#include "voice/calibration/TriggerDiagnosticsLog.h"

namespace triggerdiagtick
{
/** About 170 ms of flash after each hit. */
constexpr int kHitFlashTicks = 5;
constexpr float kPulseStep = 0.21f;
constexpr int kPulseGrowth = 6;
} // namespace triggerdiagtick

void VoiceSettingsComponent::checkTriggerHitFlash()
{
    const auto& engine = editor.processor.voiceEngine;
    const int count = engine.hitCount.load();
    const bool shown = currentTab == voicelayout::kTrig;
    const auto liveArea = trigPage.triggerGridArea.getUnion (trigPage.triggerStatusRow);

    // The hits before the panel opened are not this panel's to flash.
    if (lastHitCount < 0)
    {
        lastHitCount = count;
        return;
    }

    if (count != lastHitCount)
    {
        lastHitCount = count;
        hitFlashPad = engine.lastMatchedSlot.load();
        hitFlashTicks = triggerdiagtick::kHitFlashTicks;

        if (shown)
            repaint (liveArea);
    }
    else if (hitFlashTicks > 0 && --hitFlashTicks == 0 && shown)
    {
        repaint (liveArea);
    }
}

void VoiceSettingsComponent::followTeachingFlag()
{
    editor.processor.voiceEngine.triggerTeaching.store (captureArmed);
    updateCaptureButton();
}

void VoiceSettingsComponent::runTriggerDiagnostics()
{
    followTeachingSelection();

    // The capture pulse: the two boxes that invite a take breathe while capture is armed, or
    // while the selected pad waits for its first take.
    if (currentTab == voicelayout::kTrig && captureButton.isVisible())
    {
        capturePulsePhase += triggerdiagtick::kPulseStep;

        if (capturePulsePhase > juce::MathConstants<float>::twoPi)
            capturePulsePhase -= juce::MathConstants<float>::twoPi;

        const auto* pad = selectedTriggerPad();

        if (captureArmed || (pad != nullptr && pad->takeCount == 0))
        {
            const int growth = juce::roundToInt (triggerdiagtick::kPulseGrowth * scale);

            for (const auto& box : { trigPage.triggerInputCard, trigPage.capture })
                if (! box.isEmpty())
                    repaint (box.expanded (growth));
        }
    }

    completeGuardLearn();
    readLastHit();

    if (captureArmed)
        processTeachingTake();
}

void VoiceSettingsComponent::readLastHit()
{
    VoiceEngine::TriggerDecision decision;

    if (! triggerdiag::readNewer (editor.processor.voiceEngine.lastDecision, lastHitVersion, decision))
        return;

    const auto hit = triggerdiag::snapshotOf (decision);
    const int pad = triggerdiag::padIndexOf (hit.padIndex, (int) triggerPads.size());
    const auto& name = pad >= 0 ? triggerPads[(size_t) pad].name : juce::String();
    lastHitReadout = triggerdiag::formatReadout (hit, pad >= 0 ? name : juce::String ("?"));
    lastHitHint = triggerdiag::formatHint (hit, pad >= 0 ? name : juce::String ("pad"));

    // A log that cannot be written, or has reached its limit, changes nothing here.
    triggerlog::append (triggerlog::diagLogFile(), triggerdiag::diagLogLine (lastHitReadout, lastHitHint),
                        juce::Time::getCurrentTime());

    if (currentTab == voicelayout::kTrig)
        repaint();
}
