// The guided VOWELS step on the panel: one tick of the vowel pass with the engine's live
// readings, a completed hold stored and rated into the profile, the pass's end, and the jump to
// a capture that a click on the grid asks for. The pass itself is vowelcapture's.

#include "voice/panel/guided/GuidedMeasureState.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/SequenceLockRead.h"
#include "voice/panel/guided/VowelGridLayout.h"

void VoiceSettingsComponent::beginVowelPass()
{
    vowelcapture::beginPass (guidedMeasure().vowels);
}

void VoiceSettingsComponent::endVowelPass()
{
    vowelcapture::endPass (guidedMeasure().vowels);
}

void VoiceSettingsComponent::tickVowelCapture (float level)
{
    auto& pass = guidedMeasure().vowels;

    if (! pass.vowelPassRunning)
        return;

    const auto& engine = editor.processor.voiceEngine;
    vowelcapture::LiveReadings live;
    live.jaw = engine.jawIn.load();
    live.tongue = engine.tongueIn.load();
    live.f1Hz = engine.f1Hz.load();
    live.f2Hz = engine.f2Hz.load();
    live.brightness = engine.openIn.load();
    live.resonance = engine.resoIn.load();
    live.pitchNote = engine.displayTrackedPitch.load();

    // The shape block is rewritten every analysis frame: a tick that meets three rewrites in a
    // row goes without it rather than wait for the analysis thread.
    const auto readShape = [&engine] (std::array<float, vowelcapture::kBands>& out)
    {
        return sequencelock::readWithRetries ([&] { return engine.readShape (out); });
    };

    const bool complete = vowelcapture::tick (pass, level, live, readShape);
    guidedTakeResult (2, 0) = pass.readout;

    if (complete)
        completeVowelCapture (pass.currentVowelCapture);
}

void VoiceSettingsComponent::completeVowelCapture (int k)
{
    auto& pass = guidedMeasure().vowels;
    k = juce::jlimit (0, vowelcapture::kCaptures - 1, k);
    const auto done = vowelcapture::completeCapture (pass, k);
    guidedTakeResult (2, 0) = pass.readout;

    if (done.measured)
        rateVowelCalibration();

    if (done.passEnded)
    {
        recordingStep = recordingTake = -1;
        capturing = false;
        releaseGuidedVoiceInput();

        // One capture redone: say what it measured rather than walk the whole setup again.
        if (pass.vowelMissingAtStart < 2)
        {
            auto text = describeVowelCapture (k);

            if (pass.vowelScore >= 0)
                text << "   score " << pass.vowelScore << "/100";

            editor.showBanner ("Take replaced", text);
        }
        else if (finishGuidedSetup())
        {
            selectTab (currentTab);
            return;
        }
    }

    updateGuidedStepButtons();
    repaint();
    resetCaptureStats();
}

void VoiceSettingsComponent::resetCaptureStats()
{
    vowelcapture::resetCaptureStats (guidedMeasure().vowels);
}

void VoiceSettingsComponent::rateVowelCalibration()
{
    vowelcapture::rateTemplates (guidedMeasure().vowels, editor.voiceProfile);
    editor.applyVoiceProfile();
}

juce::String VoiceSettingsComponent::describeVowelCapture (int k) const
{
    return vowelcapture::describeCapture (guidedMeasure().vowels, k);
}

int VoiceSettingsComponent::countCalibratedVowelPoints() const
{
    return vowelcapture::countCalibratedPoints (editor.voiceProfile);
}

juce::String VoiceSettingsComponent::vowelSummaryLine() const
{
    const auto& pass = guidedMeasure().vowels;
    return vowelcapture::summaryLine (editor.voiceProfile, pass.vowelScore, pass.vowelVerdict);
}

//==================================================================================================
// Choosing a capture on the grid

bool VoiceSettingsComponent::clickVowelCell (juce::Point<int> position)
{
    if (guidedStep != 2)
        return false;

    const int cell = vowelgrid::cellAt (vowelCellBounds, position, scaled (vowelgrid::kHitGrow));

    if (cell < 0)
        return false;

    chooseVowelCapture (cell);
    return true;
}

void VoiceSettingsComponent::chooseVowelCapture (int k)
{
    auto& pass = guidedMeasure().vowels;
    k = juce::jlimit (0, vowelcapture::kCaptures - 1, k);
    pass.currentVowelCapture = k;
    pass.vowelCountdown = 0;
    pass.readout = pass.vowelCaptureMeasured[(size_t) k] ? describeVowelCapture (k) : juce::String();
    guidedTakeResult (2, 0) = pass.readout;

    if (! pass.vowelPassRunning)
        toggleGuidedTake (0);

    repaint();
}
