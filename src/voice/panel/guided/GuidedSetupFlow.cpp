// The guided setup's walk on the panel: START / EXIT, the take circles and REDO, RESET ALL and
// RESET, the per-tick bookkeeping of a recording take, and the state the walk takes from the
// profile. The step table and the walk's decisions are GUI-free in voice/calibration/GuidedSetup.h;
// what a take measures is the measurements' (guided/GuidedMeasurePanel.cpp).

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/GuidedSetup.h"
#include "voice/panel/guided/GuidedMeasureState.h"

#include <cmath>

namespace guidedsetupflow
{
namespace gs = guidedsetup;

bool validTake (int step, int take) noexcept
{
    return juce::isPositiveAndBelow (step, gs::kNumSteps) && juce::isPositiveAndBelow (take, gs::kTakeSlots);
}

gs::ProgressFacts progressFacts (const VoiceSettingsComponent& panel)
{
    const auto& profile = panel.getEditor().voiceProfile;
    const auto& measure = panel.guidedMeasure();
    gs::ProgressFacts f;
    f.profileHasLevels = profile.haveLevels;

    for (int take = 0; take < gs::getGuidedSetupStep (gs::kVolume).takeCount; ++take)
        f.levelTakesDone += panel.takeDone[0][(size_t) take] ? 1 : 0;

    f.profilePitchLo = profile.pitchLoNote;
    f.profilePitchHi = profile.pitchHiNote;
    f.capturedLo = measure.pitch.capturedPitchLo;
    f.capturedHi = measure.pitch.capturedPitchHi;
    f.pickedNotes = measure.pitch.pickedNote;
    f.calibratedVowelPoints = panel.countCalibratedVowelPoints();

    for (const bool done : measure.vowels.vowelCaptureDone)
        f.vowelCapturesDone += done ? 1 : 0;

    return f;
}

gs::Progress progress (const VoiceSettingsComponent& panel)
{
    return gs::allProgress (progressFacts (panel));
}

void setStartCaption (VoiceSettingsComponent& panel)
{
    const juce::String caption = panel.guidedMode ? gs::kExitCaption : gs::kStartCaption;

    if (panel.startGuidedButton.getButtonText() != caption)
    {
        panel.startGuidedButton.setButtonText (caption);
        panel.startGuidedButton.repaint();
    }
}

/** The mouse and the tab switch know a take records by `capturing`; the tab switch drops it
    when CAL is left. */
void markRecording (VoiceSettingsComponent& panel, int step, int take)
{
    panel.recordingStep = step;
    panel.recordingTake = step < 0 ? -1 : take;
    panel.capturing = step >= 0;
    panel.pendingCaptureTake = step < 0 ? -1 : voicelayout::firstTakeOfStep (step) + take;
}

/** The stop path of a VOLUME or PITCH take, whichever card is expanded when it runs: stored,
    judged, applied when it completes its step. */
void stopLevelOrPitchTake (VoiceSettingsComponent& panel, int step, int take)
{
    auto& pitch = panel.guidedMeasure().pitch;
    markRecording (panel, -1, -1);
    panel.takeDone[(size_t) step][(size_t) take] = panel.takeSampleCount[(size_t) step][(size_t) take] > 0;

    if (step == gs::kPitch)
    {
        panel.analyzePitchGlide (take);

        if (pitch.pitchRefusal.isNotEmpty())
            panel.getEditor().roll.showBanner (gs::kRefusedTitlePrefix + pitch.pitchRefusal, gs::kRefusedText);
    }

    panel.guidedTakeResult (step, take) = panel.describeGuidedTake (step, take);
    panel.takeLevelDb[(size_t) step][(size_t) take] = panel.guidedTakeLevelDb (step, take);
    auto& current = panel.guidedCurrentTake[(size_t) step];
    current = juce::jmin (gs::takeCountOf (step) - 1, current + 1);
    pitch.pitchTicksLeft = 0;
    panel.releaseGuidedVoiceInput();

    if (panel.finishGuidedSetup())
    {
        // The tab switch shows the new step's circle; its REDO only when there is a take to redo.
        panel.selectTab (panel.getCurrentTab());
        panel.updateGuidedStepButtons();
        panel.repaint();
        return;
    }

    panel.updateGuidedStepButtons();
    panel.resized();
    panel.repaint();
}

/** A running vowel pass stops: the pass, the claim and the take marker. */
void stopVowelPass (VoiceSettingsComponent& panel)
{
    panel.endVowelPass();
    panel.releaseGuidedVoiceInput();
    markRecording (panel, -1, -1);
}

/** The expanded take's circle or REDO shows otherwise than the walk says (a card or take click
    only switches the tab again); checked every tick without building anything. */
bool buttonsStale (const VoiceSettingsComponent& panel)
{
    const int s = panel.guidedStep;

    if (s < 0 || panel.getCurrentTab() != voicelayout::kCal)
        return false;

    const int n = gs::takeCountOf (s);
    const int current = juce::jlimit (0, n - 1, panel.guidedCurrentTake[(size_t) s]);
    const auto circle = (size_t) (voicelayout::firstTakeOfStep (s) + current);
    const auto look = gs::takeButtonLook (current, s, current, panel.guidedMode, panel.recordingStep, panel.recordingTake,
                                          panel.takeDone[(size_t) s][(size_t) current]);
    const auto& redo = panel.takeRedoButtons[circle];
    return panel.takeRecordButtons[circle].isVisible() != look.visible || redo.isVisible() != look.redoVisible
           || redo.isEnabled() != look.redoUsable;
}

/** The page changes height: the panel chooses its height anew on the next layout. */
void forgetHeight (VoiceSettingsComponent& panel)
{
    panel.height.tab = -1;
}
} // namespace guidedsetupflow

//==================================================================================================
// State

float* VoiceSettingsComponent::guidedTakeLevels (int step, int take) noexcept
{
    return const_cast<float*> (std::as_const (*this).guidedTakeLevels (step, take));
}

const float* VoiceSettingsComponent::guidedTakeLevels (int step, int take) const noexcept
{
    if (! guidedsetupflow::validTake (step, take))
        return nullptr;

    const auto at = (size_t) ((step * kGuidedTakeSlots + take) * kGuidedHistory);
    return takeMeasurements.size() >= at + (size_t) kGuidedHistory ? takeMeasurements.data() + at : nullptr;
}

juce::String& VoiceSettingsComponent::guidedTakeResult (int step, int take) noexcept
{
    const int s = juce::jlimit (0, guidedsetup::kNumSteps - 1, step);
    const int t = juce::jlimit (0, kGuidedTakeSlots - 1, take);
    return guidedStatusTexts[(size_t) (s * kGuidedTakeSlots + t)];
}

float VoiceSettingsComponent::guidedStepProgress (int step) const
{
    return guidedsetup::stepProgress (step, guidedsetupflow::progressFacts (*this));
}

int VoiceSettingsComponent::finishedGuidedSteps() const
{
    return guidedsetup::completeSteps (guidedsetupflow::progress (*this));
}

void VoiceSettingsComponent::buildGuidedSetupControls()
{
    startGuidedButton.onClick = [this] { toggleGuidedMode(); };
    resetCalibrationButton.onClick = [this] { resetCalibration(); };
    resetAllButton.onClick = [this] { wipeVowelTakes(); };

    for (int i = 0; i < kNumTakes; ++i)
    {
        takeRecordButtons[(size_t) i].onClick = [this, i] { guidedCircleClicked (i); };
        takeRedoButtons[(size_t) i].onClick = [this, i]
        {
            if (guidedStep >= 0 && i >= voicelayout::firstTakeOfStep (guidedStep))
                redoGuidedTake (i - voicelayout::firstTakeOfStep (guidedStep));
        };
    }

    syncGuidedSetupFromProfile();
}

void VoiceSettingsComponent::syncGuidedSetupFromProfile()
{
    namespace gs = guidedsetup;
    const auto& profile = editor.voiceProfile;
    auto& measure = guidedMeasure();

    // 1. VOLUME from the profile's levels.
    const bool levels = profile.quietPeakDb < -1.0f;
    const std::array<float, 3> levelDb { profile.noiseFloorDb, profile.quietPeakDb, profile.loudPeakDb };

    for (size_t take = 0; take < 3; ++take)
    {
        takeDone[0][take] = levels;

        if (levels)
        {
            takeLevelDb[0][take] = levelDb[take];
            guidedTakeResult (0, (int) take) = juce::String (juce::roundToInt (levelDb[take])) + " dB";
        }
    }

    // 2. PITCH from the profile's trusted range.
    auto& pitch = measure.pitch;

    if (profile.pitchHiNote > profile.pitchLoNote + 1.0f)
    {
        pitch.capturedPitchLo = profile.pitchLoNote;
        pitch.capturedPitchHi = profile.pitchHiNote;
        pitch.pickedNote = { (int) profile.pitchLoNote, (int) profile.pitchHiNote };
        guidedTakeResult (1, 0) = guidedmeasure::noteName (pitch.pickedNote[0]);
        guidedTakeResult (1, 1) = guidedmeasure::noteName (pitch.pickedNote[1]);
    }
    else
    {
        pitch.capturedPitchLo = pitch.capturedPitchHi = 0.0f;
        pitch.pickedNote = { -1, -1 };
    }

    // 3. VOWELS: all ten or none.
    measure.vowels.vowelCaptureDone.fill (profile.hasVowelTemplates());

    // 4-5.
    const auto progress = guidedsetupflow::progress (*this);
    guidedStep = gs::firstIncompleteStep (progress);

    if (guidedStep < 0 && guidedMode)
    {
        guidedMode = false;
        guidedsetupflow::setStartCaption (*this);
    }
}

//==================================================================================================
// Buttons

void VoiceSettingsComponent::toggleGuidedMode()
{
    guidedMode = ! guidedMode;

    if (guidedMode)
        guidedStep = juce::jmax (0, guidedsetup::firstIncompleteStep (guidedsetupflow::progress (*this)));

    guidedsetupflow::setStartCaption (*this);
    guidedsetupflow::forgetHeight (*this);
    selectTab (currentTab);
    updateGuidedStepButtons();
}

void VoiceSettingsComponent::guidedCircleClicked (int circle)
{
    if (guidedStep < 0 || circle < voicelayout::firstTakeOfStep (guidedStep))
        return;

    const int take = circle - voicelayout::firstTakeOfStep (guidedStep);

    if (take < guidedsetup::takeCountOf (guidedStep))
        toggleGuidedTake (take);
}

void VoiceSettingsComponent::toggleGuidedTake (int take)
{
    namespace gs = guidedsetup;
    const int s = guidedStep;

    if (! guidedsetupflow::validTake (s, take) || take >= gs::takeCountOf (s))
        return;

    const bool recording = recordingStep == s && recordingTake == take;

    if (! recording && recordingStep >= 0)
        return; // another take must finish and be judged first

    if (s == gs::kVowels)
    {
        if (recording)
        {
            guidedsetupflow::stopVowelPass (*this);
        }
        else
        {
            stepWasComplete = guidedStepProgress (s) >= 1.0f;
            beginVowelPass();
            guidedsetupflow::markRecording (*this, s, take);
            takeSampleCount[(size_t) s][(size_t) take] = 0;
            claimGuidedVoiceInput();
        }

        updateGuidedStepButtons();
        resized();
        repaint();
        return;
    }

    if (recording)
    {
        guidedsetupflow::stopLevelOrPitchTake (*this, s, take);
        return;
    }

    stepWasComplete = guidedStepProgress (s) >= 1.0f;
    guidedsetupflow::markRecording (*this, s, take);
    takeSampleCount[(size_t) s][(size_t) take] = 0;
    takeDone[(size_t) s][(size_t) take] = false;
    guidedCurrentTake[(size_t) s] = take;

    if (s == gs::kPitch)
        startPitchTake (take);

    claimGuidedVoiceInput();
    updateGuidedStepButtons();
    resized();
    repaint();
}

void VoiceSettingsComponent::redoGuidedTake (int take)
{
    namespace gs = guidedsetup;
    const int s = guidedStep;

    if (! guidedsetupflow::validTake (s, take))
        return;

    if (s != gs::kVowels)
    {
        takeSampleCount[(size_t) s][(size_t) take] = 0;
        takeDone[(size_t) s][(size_t) take] = false;
        toggleGuidedTake (take);
        return;
    }

    auto& pass = guidedMeasure().vowels;
    const int k = gs::vowelRedoCandidate (pass.vowelPassRunning, pass.currentVowelCapture, pass.vowelVoicedTicks,
                                          pass.lastVowelCapture);

    if (! juce::isPositiveAndBelow (k, gs::kVowelCaptures))
        return;

    pass.vowelCaptureDone[(size_t) k] = false;
    pass.vowelCaptureMeasured[(size_t) k] = false;
    rateVowelCalibration();
    pass.currentVowelCapture = k;
    pass.vowelVoicedTicks = 0;
    pass.vowelCountdown = 0;

    if (! pass.vowelPassRunning)
        toggleGuidedTake (0);

    repaint();
}

void VoiceSettingsComponent::wipeVowelTakes()
{
    auto& pass = guidedMeasure().vowels;
    pass.vowelCaptureDone.fill (false);
    pass.vowelCaptureMeasured.fill (false);
    rateVowelCalibration();
    pass.lastVowelCapture = -1;
    pass.currentVowelCapture = 0;
    pass.vowelVoicedTicks = 0;
    pass.vowelCountdown = 0;
    pass.readout.clear();
    guidedTakeResult (guidedsetup::kVowels, 0).clear();

    if (recordingStep == guidedsetup::kVowels)
        guidedsetupflow::stopVowelPass (*this);

    updateGuidedStepButtons();
    repaint();
}

bool VoiceSettingsComponent::finishGuidedSetup()
{
    namespace gs = guidedsetup;
    const int s = guidedStep;

    if (s < 0 || guidedStepProgress (s) < 1.0f)
        return false;

    setGatesAndRangeFromVoice (s);
    editor.saveCurrentVoiceProfile();

    // A redone take of a finished step is applied and saved, and the page stays on it.
    if (stepWasComplete)
        return false;

    const int next = gs::nextIncompleteStepAfter (s, guidedsetupflow::progress (*this));
    guidedStep = next;
    guidedsetupflow::markRecording (*this, -1, -1);
    guidedMeasure().vowels.vowelPassRunning = false;
    guidedsetupflow::forgetHeight (*this);

    if (next < 0 && guidedMode)
    {
        guidedMode = false;
        guidedsetupflow::setStartCaption (*this);
        editor.roll.showBanner (gs::kSetupCompleteTitle, gs::kSetupCompleteText);
    }

    return true;
}

void VoiceSettingsComponent::resetCalibration()
{
    namespace gs = guidedsetup;

    // 1. Nothing records any more; a claim a take made goes with it.
    if (recordingStep == gs::kVowels)
        endVowelPass();

    guidedsetupflow::markRecording (*this, -1, -1);
    releaseGuidedVoiceInput();
    auto& measure = guidedMeasure();
    measure.pitch.pitchTicksLeft = 0;

    // 2.
    for (int s = 0; s < gs::kNumSteps; ++s)
    {
        guidedCurrentTake[(size_t) s] = 0;

        for (int t = 0; t < kGuidedTakeSlots; ++t)
        {
            guidedTakeResult (s, t).clear();
            takeLevelDb[(size_t) s][(size_t) t] = 0.0f;
            takeSampleCount[(size_t) s][(size_t) t] = 0;
            takeDone[(size_t) s][(size_t) t] = false;
        }
    }

    // 3.
    measure.vowels.vowelCaptureDone.fill (false);
    measure.pitch = {};

    // 4. A fresh profile, applied and saved: the engine forgets the old gates and range too.
    editor.voiceProfile = VoiceProfile {};
    editor.applyVoiceProfile();
    editor.saveCurrentVoiceProfile();

    // 5-6.
    guidedMode = false;
    guidedsetupflow::setStartCaption (*this);
    guidedStep = -1;
    refreshProfileList();
    refreshCalibrateCard();
    editor.roll.showBanner (gs::kClearedTitle, gs::kClearedText);
    selectTab (currentTab);
}

void VoiceSettingsComponent::updateGuidedStepButtons()
{
    namespace gs = guidedsetup;
    const int s = guidedStep;
    // The layout expands a card only while the walk is on; the tab switch shows its circle then.
    const bool calShown = currentTab == voicelayout::kCal && guidedMode;

    for (int circle = 0; circle < kNumTakes; ++circle)
    {
        auto& record = takeRecordButtons[(size_t) circle];
        auto& redo = takeRedoButtons[(size_t) circle];
        const int first = s >= 0 ? voicelayout::firstTakeOfStep (s) : 0;
        const int pair = circle - first;
        const bool ofStep = s >= 0 && pair >= 0 && pair < gs::takeCountOf (s);
        const auto look = ofStep ? gs::takeButtonLook (pair, s, guidedCurrentTake[(size_t) s], calShown, recordingStep,
                                                       recordingTake, takeDone[(size_t) s][(size_t) pair])
                                 : gs::TakeButtonLook {};

        record.setVisible (look.visible);
        redo.setVisible (look.redoVisible);

        if (! look.visible)
            record.setBounds ({});

        if (! look.redoVisible)
            redo.setBounds ({});

        if (! ofStep)
            continue;

        const auto glyph = juce::String::fromUTF8 (look.recording ? gs::kStopGlyph : gs::kRecordGlyph);

        if (record.getButtonText() != glyph)
            record.setButtonText (glyph);

        record.setTooltip ({});
        record.setEnabled (look.circleEnabled);
        record.setColour (juce::TextButton::buttonColourId, juce::Colour (look.circleBackground));
        redo.setEnabled (look.redoUsable);
        redo.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffef4444).withAlpha (look.redoAlpha));
        redo.setColour (juce::TextButton::textColourOffId, juce::Colour (look.redoText));
    }
}

//==================================================================================================
// Voice input for a take

void VoiceSettingsComponent::claimGuidedVoiceInput()
{
    // Voice input the user switched on stays theirs: only a claim made here is given back.
    if (editor.voiceInputEnabled)
        return;

    editor.setVoiceInputEnabled (true);
    captureTurnedVoiceOn = true;
}

void VoiceSettingsComponent::releaseGuidedVoiceInput()
{
    if (! captureTurnedVoiceOn)
        return;

    captureTurnedVoiceOn = false;
    editor.setVoiceInputEnabled (false);
}

//==================================================================================================
// The tick

bool VoiceSettingsComponent::tickGuidedSetup (float level)
{
    namespace gs = guidedsetup;
    const int s = recordingStep, take = recordingTake;

    // A vowel pass that completed its last capture ended the take itself. While nothing records
    // the circles follow card and take clicks, which only switch the tab again (every write
    // below changes a control only when its value differs).
    if (! guidedsetupflow::validTake (s, take))
    {
        if (capturing)
            guidedsetupflow::markRecording (*this, -1, -1);

        if (guidedsetupflow::buttonsStale (*this))
            updateGuidedStepButtons();

        return false;
    }

    // Leaving CAL dropped the take (and the voice input switched on for it): nothing is judged.
    if (! capturing)
    {
        if (s == gs::kVowels)
            endVowelPass();

        guidedsetupflow::markRecording (*this, -1, -1);
        updateGuidedStepButtons();
        return false;
    }

    // 1. The take's level trace; a level that is no number counts as silence.
    const float safeLevel = std::isfinite (level) ? juce::jmax (0.0f, level) : 0.0f;

    if (auto* levels = guidedTakeLevels (s, take))
        guidedmeasure::appendLevel (levels, takeSampleCount[(size_t) s][(size_t) take], safeLevel);

    // 2. The vowel pass.
    if (s == gs::kVowels && guidedMeasure().vowels.vowelPassRunning)
    {
        tickVowelCapture (safeLevel);

        if (recordingStep < 0)
            guidedsetupflow::markRecording (*this, -1, -1);
    }

    // 3. A PITCH take runs five seconds, then stops as its circle would stop it.
    if (s == gs::kPitch && collectPitchTick (take))
    {
        guidedsetupflow::stopLevelOrPitchTake (*this, s, take);
        return true;
    }

    // 4. The recording take's row (with the vowel grid on VOWELS).
    if (recordingStep >= 0)
    {
        const auto circle = (size_t) (voicelayout::firstTakeOfStep (recordingStep) + juce::jmax (0, recordingTake));
        auto area = calPage.takeRows[circle];

        if (recordingStep == gs::kVowels)
            area = area.getUnion (calPage.vowelGridArea);

        if (! area.isEmpty())
            repaint (area);
    }

    return false;
}
