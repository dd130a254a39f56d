// Arming and disarming trigger teaching, a take cell's redo and audition, the capture button's
// look and the GUARD knob's "Set from your two fastest hits..." measurement.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/TriggerDiagnostics.h"

namespace triggerteachcapture
{
const juce::String kArmedGlyph = juce::String::fromUTF8 ("\xe2\x96\xa0"), kIdleGlyph = juce::String::fromUTF8 ("\xe2\x97\x8f");
constexpr juce::uint32 kArmedColour = 0xffef4444, kIdleColour = 0xff0f0f14;
const juce::String kArmedTip = "Stop capturing";
const juce::String kIdleTip = "Arm, then play the selected trigger's sound - every hit lands as its own take";
constexpr int kGuardMenuItem = 1;

} // namespace triggerteachcapture

/** The GUARD knob is a child control: its right-click reaches the panel through this listener. */
struct VoiceSettingsComponent::GuardKnobClick final : public juce::MouseListener
{
    explicit GuardKnobClick (VoiceSettingsComponent& owner) : panel (owner) {}

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu())
            panel.clickGuardKnob (e);
    }

    VoiceSettingsComponent& panel;
};

void VoiceSettingsComponent::toggleTriggerCapture()
{
    if (captureArmed)
        disarmTriggerCapture();
    else
        armTriggerCapture();
}

void VoiceSettingsComponent::armTriggerCapture()
{
    auto& engine = editor.processor.voiceEngine;

    // Only hits made from now on are takes: a record left from an earlier capture is not.
    lastTeachSeq = engine.lastTeachingCapture.publications();
    captureArmed = true;

    if (! editor.voiceInputEnabled)
    {
        editor.setVoiceInputEnabled (true);
        captureSwitchedVoiceOn = true;
    }

    engine.triggerTeaching.store (true);
    updateCaptureButton();
    repaint();
}

void VoiceSettingsComponent::disarmTriggerCapture (bool restoreVoice)
{
    captureArmed = false;
    // The engine stops teaching now, not at the next tick: no hit of this moment becomes a take.
    editor.processor.voiceEngine.triggerTeaching.store (false);

    if (restoreVoice && captureSwitchedVoiceOn)
    {
        captureSwitchedVoiceOn = false;
        editor.setVoiceInputEnabled (false);
    }

    updateCaptureButton();
    repaint();
}

void VoiceSettingsComponent::redoTriggerTake (int take)
{
    followTeachingSelection();
    replaceTakeIndex = take;

    if (! captureArmed)
        armTriggerCapture();

    editor.showBanner ("Redo take " + juce::String (take + 1), "Play the sound once - it replaces just that take.");
}

bool VoiceSettingsComponent::clickTriggerTakeCell (const juce::MouseEvent& e)
{
    if (currentTab != voicelayout::kTrig || trigPage.triggerTakesArea.isEmpty())
        return false;

    const auto* pad = selectedTriggerPad();

    if (pad == nullptr)
        return false;

    const auto pos = e.getEventRelativeTo (this).getPosition();
    const int takes = juce::jmin (pad->takeCount, (int) takeCellBounds.size());

    for (int k = 0; k < (int) takeCellBounds.size(); ++k)
    {
        if (takeCellBounds[(size_t) k].isEmpty() || ! takeCellBounds[(size_t) k].contains (pos))
            continue;

        // A cell beyond the pad's takes holds nothing to redo or hear.
        if (k >= takes)
            return false;

        // The right button plays the take back, so the singer hears which hit a cell holds before
        // redoing it; a take taught without audio has nothing to play.
        if (e.mods.isPopupMenu())
        {
            const auto& audio = pad->takeAudio[(size_t) k];

            if (pad->takeAudioValid[(size_t) k] && audio.getNumSamples() > 0)
                editor.processor.monitoring.auditionSample (audio);

            return true;
        }

        redoTriggerTake (k);
        return true;
    }

    return false;
}

void VoiceSettingsComponent::updateCaptureButton()
{
    using namespace triggerteachcapture;
    const auto& glyph = captureArmed ? kArmedGlyph : kIdleGlyph;
    const auto colour = juce::Colour (captureArmed ? kArmedColour : kIdleColour);

    if (captureButton.getButtonText() != glyph)
        captureButton.setButtonText (glyph);

    if (captureButton.findColour (juce::TextButton::buttonColourId) != colour)
        captureButton.setColour (juce::TextButton::buttonColourId, colour);

    // The glyph stays readable on the red of an armed button.
    const auto glyphColour = captureArmed ? juce::Colours::white : juce::Colour (kArmedColour);

    if (captureButton.findColour (juce::TextButton::textColourOffId) != glyphColour)
        captureButton.setColour (juce::TextButton::textColourOffId, glyphColour);

    const auto& tip = captureArmed ? kArmedTip : kIdleTip;

    if (captureButton.getTooltip() != tip)
        captureButton.setTooltip (tip);
}

void VoiceSettingsComponent::listenForGuardMenu()
{
    if (guardKnobClick == nullptr)
    {
        guardKnobClick = std::make_shared<GuardKnobClick> (*this);
        guardKnob.addMouseListener (guardKnobClick.get(), false);
    }
}

bool VoiceSettingsComponent::clickGuardKnob (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu() || ! guardKnob.isVisible())
        return false;

    const bool onKnob = e.originalComponent == &guardKnob
                        || guardKnob.getBounds().contains (e.getEventRelativeTo (this).getPosition());

    if (! onKnob)
        return false;

    showGuardLearnMenu();
    return true;
}

void VoiceSettingsComponent::showGuardLearnMenu()
{
    juce::PopupMenu menu;
    menu.addItem (triggerteachcapture::kGuardMenuItem, "Set from your two fastest hits...");
    juce::Component::SafePointer<VoiceSettingsComponent> safe (this);
    openPanelMenu (menu, guardKnob.getBounds(),
                   [safe] (int result)
                   {
                       if (safe != nullptr)
                           safe->armGuardLearn (result);
                   });
}

void VoiceSettingsComponent::armGuardLearn (int result)
{
    if (result != triggerteachcapture::kGuardMenuItem)
        return;

    auto& engine = editor.processor.voiceEngine;
    // Idle result first, then a probe that waits for its first onset, then the arm: the engine
    // never sees an armed probe with an old result or count.
    engine.probeResultMs.store (triggerdiag::kGuardIdle);
    engine.probeFrames.store (-1);
    engine.probeArmed.store (true);
    editor.showBanner ("GUARD: play it", "Hit this pad TWICE, as fast as you would ever play.");
}

void VoiceSettingsComponent::completeGuardLearn()
{
    auto& engine = editor.processor.voiceEngine;
    const auto result = triggerdiag::guardFromMeasurement (engine.probeResultMs.load());

    if (! result.consumed)
        return;

    // Reset whatever the engine wrote, so one measurement is taken once.
    engine.probeResultMs.exchange (triggerdiag::kGuardIdle);

    if (result.measured)
    {
        auto* pad = selectedTriggerPad();

        if (pad == nullptr)
            return;

        pad->guardMs = result.guardMs;
        guardKnob.setValue (result.guardMs, juce::dontSendNotification);
        rebuildTriggerBank();
    }

    editor.showBanner (result.title, result.text);
}

void VoiceSettingsComponent::releaseTriggerCapture()
{
    captureArmed = false;
    editor.processor.voiceEngine.triggerTeaching.store (false);

    if (captureSwitchedVoiceOn)
    {
        captureSwitchedVoiceOn = false;
        editor.setVoiceInputEnabled (false);
    }

    if (guardKnobClick != nullptr)
        guardKnob.removeMouseListener (guardKnobClick.get());
}
