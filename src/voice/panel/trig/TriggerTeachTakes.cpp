// The teaching record of each captured hit into the selected pad: the take, its half second of
// audio, the log line, the bank and the banners (the rules in voice/calibration/TriggerTeaching.h).

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/TriggerDiagnostics.h"
#include "voice/calibration/TriggerDiagnosticsLog.h"

static_assert (InputRecorder::kRecentCaptureSamples == triggerteaching::kTakeAudioSamples,
               "a take keeps the recorder's recent half second");

void VoiceSettingsComponent::followTeachingSelection()
{
    const int index = selectedTriggerPadIndex();
    const int count = (int) triggerPads.size();
    const int takes = index >= 0 ? triggerPads[(size_t) index].takeCount : -1;

    // A held-back take and a pending redo belong to the pad they were made on: another pad
    // selected, the list changed, or the pad's takes thrown away, and they are let go.
    if (index != teachingPadIndex || count != teachingPadCount || takes < teachingPadTakes)
    {
        heldBackValid = false;
        replaceTakeIndex = -1;
    }

    teachingPadIndex = index;
    teachingPadCount = count;
    teachingPadTakes = takes;
}

void VoiceSettingsComponent::captureTakeAudio (TriggerPad& pad, int take)
{
    auto& audio = pad.takeAudio[(size_t) take];

    if (audio.getNumChannels() != 1 || audio.getNumSamples() != triggerteaching::kTakeAudioSamples)
        audio.setSize (1, triggerteaching::kTakeAudioSamples);

    editor.processor.recorder.copyRecentCapture (audio.getWritePointer (0));
    triggerteaching::trimTakeAudio (audio);
    pad.takeAudioValid[(size_t) take] = true;
}

void VoiceSettingsComponent::processTeachingTake()
{
    followTeachingSelection();
    auto* pad = selectedTriggerPad();

    if (! captureArmed || pad == nullptr)
        return;

    const auto& published = editor.processor.voiceEngine.lastTeachingCapture;

    // A few tries, then the next tick: an engine publishing without pause never holds the
    // message thread here.
    VoiceEngine::TeachingCapture capture;

    if (! triggerdiag::readNewer (published, lastTeachSeq, capture))
        return;

    triggerteaching::TeachRecord record;
    record.features = capture.features;
    record.peak = capture.capturePeak;
    record.decisionLevel = capture.summaryPeak;
    record.brightness = capture.meanBrightness;

    const auto outcome = triggerteaching::consumeTake (*pad, record, replaceTakeIndex, heldBackTake, heldBackValid);
    teachingPadTakes = pad->takeCount;

    if (outcome.logLine.isNotEmpty())
        triggerlog::append (triggerlog::teachLogFile(), outcome.logLine, juce::Time::getCurrentTime());

    if (outcome.audioTake >= 0)
        captureTakeAudio (*pad, outcome.audioTake);

    if (outcome.disarm)
        disarmTriggerCapture();

    if (outcome.completed)
        refreshTriggerPads();

    if (outcome.rebuildBank)
        rebuildTriggerBank();

    for (const auto& banner : outcome.banners)
        editor.showBanner (banner.title, banner.text);

    if (outcome.kind != triggerteaching::TakeOutcome::Kind::heldBack)
        repaint();
}
