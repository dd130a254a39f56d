// DETECT on the TUNE tab: the panel listens to the live voice, counts the pitch classes of the
// notes it holds and names the three most likely keys; a click on one sets the key and scale the
// correction aims at. The counting runs from the panel's tick; the maths is keydetection's.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/KeyDetection.h"

namespace voicekeydetection
{
/** The panel's counts as one tally, and back: the painting reads the panel's own fields. */
keydetection::KeyTally tallyOf (const VoiceSettingsComponent& panel)
{
    keydetection::KeyTally t;
    t.histogram = panel.keyHistogram;
    t.notesHeard = panel.keyNotesHeard;
    t.ticksCounted = panel.keyFramesCounted;
    t.firstPitchClass = panel.keyFirstPitchClass;
    t.lastPitchClass = panel.keyLastPitchClass;
    return t;
}

void storeTally (VoiceSettingsComponent& panel, const keydetection::KeyTally& t)
{
    panel.keyHistogram = t.histogram;
    panel.keyNotesHeard = t.notesHeard;
    panel.keyFramesCounted = t.ticksCounted;
    panel.keyFirstPitchClass = t.firstPitchClass;
    panel.keyLastPitchClass = t.lastPitchClass;
}

juce::String notEnoughText (int notesHeard)
{
    if (notesHeard < 1)
        return "No sung notes were heard - check the mic and try again.";

    return "Only " + juce::String (notesHeard) + " notes heard. Sing a phrase or two so the key has something to stand on.";
}
} // namespace voicekeydetection

void VoiceSettingsComponent::toggleKeyDetect()
{
    keyListening = ! keyListening;

    if (keyListening)
    {
        // Listening needs the live voice; whatever switched it on here switches it off again.
        if (! editor.voiceInputEnabled)
        {
            editor.setVoiceInputEnabled (true);
            keyDetectTurnedVoiceOn = true;
        }

        voicekeydetection::storeTally (*this, {});
        keyLastHeldNote = -1;
        keyStableTicks = 0;
        keyResultCount = 0;

        if (detectButton.getButtonText() != "LISTENING")
            detectButton.setButtonText ("LISTENING");

        editor.showBanner ("Key detect", "Sing a melody - a phrase or two is plenty.");
    }
    else
    {
        if (detectButton.getButtonText() != "DETECT")
            detectButton.setButtonText ("DETECT");

        releaseKeyDetectClaim();
        detectKeyFromNotes();

        if (keyNotesHeard < keydetection::kFewestNotes)
        {
            keyResultCount = 0;
            keyResults = {};
            editor.showBanner ("Not enough to go on", voicekeydetection::notEnoughText (keyNotesHeard));
        }
    }

    repaint();
}

void VoiceSettingsComponent::detectKeyFromNotes()
{
    const auto ranking = keydetection::detectKeyFromNotes (keyHistogram, keyFirstPitchClass, keyLastPitchClass);
    keyResultCount = juce::jmin (ranking.count, (int) keyResults.size());

    for (size_t i = 0; i < keyResults.size(); ++i)
    {
        const auto& c = ranking.top[i];
        keyResults[i] = (int) i < keyResultCount ? KeyResult { c.root, c.mode, (float) c.score } : KeyResult {};
    }
}

juce::String VoiceSettingsComponent::formatDetectedKey (int row) const
{
    if (row < 0 || row >= juce::jmin (keyResultCount, (int) keyResults.size()))
        return {};

    const auto& result = keyResults[(size_t) row];
    return keydetection::formatKey (result.root, result.mode);
}

void VoiceSettingsComponent::applyDetectedKey (int row)
{
    if (row < 0 || row >= juce::jmin (keyResultCount, (int) keyResults.size()) || keyResults[(size_t) row].root < 0)
        return;

    // The boxes' own handlers store the key and the scale, as a choice by hand would.
    const auto result = keyResults[(size_t) row];
    keyCombo.setSelectedId (result.root + 1, juce::sendNotificationSync);
    scaleCombo.setSelectedId (result.mode, juce::sendNotificationSync);
    editor.showBanner ("Key set", formatDetectedKey (row) + " - auto-tune targets follow it now.");
}

void VoiceSettingsComponent::followTuning (int tab)
{
    if (tab == voicelayout::kTune)
        clearPresetIfKnobsMoved();

    if (keyListening)
    {
        // The raw pitch, never the corrected one: tuned pitch would only report the key it aims at.
        const auto& engine = editor.processor.voiceEngine;
        countKeyTick (engine.getHeldNote(), engine.displayTrackedPitch.load());
    }
}

void VoiceSettingsComponent::countKeyTick (int heldNote, float rawPitch)
{
    const auto vote = keydetection::voteForTick (heldNote, rawPitch, keyLastHeldNote, keyStableTicks);

    if (vote.pitchClass < 0)
        return;

    auto tally = voicekeydetection::tallyOf (*this);
    const bool repaintDue = keydetection::addVote (tally, vote);
    voicekeydetection::storeTally (*this, tally);

    if (repaintDue)
        repaint (tunePage.keyResultsRow);
}

void VoiceSettingsComponent::releaseKeyDetectClaim()
{
    if (! keyDetectTurnedVoiceOn)
        return;

    keyDetectTurnedVoiceOn = false;
    editor.setVoiceInputEnabled (false);
}
