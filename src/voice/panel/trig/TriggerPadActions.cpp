// The trigger pad list's actions (add, delete, clear, note, type), the bank rebuild that follows
// them into the engine, and each pad's sample in the processor's playback slots.
//
// Slot i plays pad i's sample and engine entry i fires pad i's note, so whatever moves pads also
// moves their entries and samples: a deleted pad must stop firing, and the pads after it must
// not sound as their predecessors.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/TriggerBank.h"
#include "voice/calibration/TriggerKitSamples.h"

#include <cmath>

namespace triggerpadactions
{
/** The engine's analysis frame period in ms, from the recorder's hop and rate. */
double framePeriodMs (const InputRecorder& recorder)
{
    const double rate = recorder.getSampleRate();
    const double usable = rate > 0.0 && std::isfinite (rate) ? rate : 48000.0;
    return recorder.analysisHop.load() * 1000.0 / usable;
}
} // namespace triggerpadactions

//==================================================================================================
// The selection

int VoiceSettingsComponent::selectedTriggerPadIndex() const noexcept
{
    if (triggerPads.empty())
        return -1;

    return juce::jlimit (0, (int) triggerPads.size() - 1, selectedPadIndex);
}

TriggerPad* VoiceSettingsComponent::selectedTriggerPad() noexcept
{
    const int index = selectedTriggerPadIndex();
    return index >= 0 ? &triggerPads[(size_t) index] : nullptr;
}

//==================================================================================================
// The pad list

void VoiceSettingsComponent::addTriggerPad()
{
    if ((int) triggerPads.size() >= kMaxPads)
        return;

    TriggerPad pad;
    pad.name = "Trigger " + juce::String ((int) triggerPads.size() + 1);
    pad.midiNote = 38;
    triggerPads.push_back (std::move (pad));
    selectedPadIndex = (int) triggerPads.size() - 1;

    // The new pad's slot may still hold a sample of a pad that stood there before.
    reloadTriggerSlotsFrom (selectedPadIndex);
    rebuildTriggerBank();
    refreshTriggerPads();
    resized();
    repaint();
}

void VoiceSettingsComponent::deleteTriggerPad()
{
    if (triggerPads.size() < 2)
        return;

    const int removed = selectedTriggerPadIndex();
    triggerPads.erase (triggerPads.begin() + removed);
    selectedPadIndex = selectedPadIndex < 0 ? 0 : std::min (selectedPadIndex, (int) triggerPads.size() - 1);

    triggerkitsamples::shiftDown (editor.processor.monitoring, removed);
    rebuildTriggerBank();
    refreshTriggerPads();
    resized();
    repaint();
}

void VoiceSettingsComponent::clearTriggerPad()
{
    if (auto* pad = selectedTriggerPad())
    {
        pad->takeCount = 0;
        pad->simLo = 1.0f;
        pad->tmplN = 0;
        pad->tmpl.fill (0.0f);

        for (auto& take : pad->takeAudio)
            if (take.getNumChannels() > 0 || take.getNumSamples() > 0)
                take.setSize (0, 0);

        pad->takeAudioValid.fill (false);
        rebuildTriggerBank();
    }

    selectedGuidedTake = -1;
    repaint();
}

void VoiceSettingsComponent::setTriggerPadNote (int itemId)
{
    if (itemId < 1)
        return;

    if (auto* pad = selectedTriggerPad())
        pad->midiNote = juce::jlimit (0, 127, itemId - 1);

    repaint();
}

void VoiceSettingsComponent::setTriggerPadType (int itemId)
{
    auto* pad = selectedTriggerPad();

    if (pad == nullptr || itemId < 1 || itemId == pad->type + 1)
        return;

    pad->type = juce::jlimit (0, (int) TriggerPad::reject, itemId - 1);

    if (pad->type != TriggerPad::autoType)
    {
        pad->guardMs = defaultGuardMsForType (pad->type);
        guardKnob.setValue (pad->guardMs, juce::dontSendNotification);
    }

    rebuildTriggerBank();
}

//==================================================================================================
// The bank

void VoiceSettingsComponent::rebuildTriggerBank()
{
    triggerbank::rebuild (editor.processor.voiceEngine, triggerPads,
                          triggerpadactions::framePeriodMs (editor.processor.recorder),
                          triggersActiveToggle.getToggleState());
}

//==================================================================================================
// Samples

void VoiceSettingsComponent::loadTriggerSample (int padIndex, const juce::String& path)
{
    if (! juce::isPositiveAndBelow (padIndex, (int) triggerPads.size()) || path.isEmpty()
        || ! juce::File::isAbsolutePath (path))
        return;

    const double rate = triggerSampleRateSource != nullptr ? triggerSampleRateSource()
                                                          : editor.processor.getSampleRate();
    auto decoded = triggerkitsamples::decodeFile (juce::File (path), rate);

    if (! decoded.has_value())
        return;

    auto& pad = triggerPads[(size_t) padIndex];
    pad.sampleOverview = decoded->overview;
    pad.sampleLoaded = true;
    // The slot's old buffer comes back in decoded and is freed here, after the lock.
    triggerkitsamples::install (editor.processor.monitoring, padIndex, decoded->audio);
    repaint();
}

void VoiceSettingsComponent::loadTriggerSample (int padIndex)
{
    if (juce::isPositiveAndBelow (padIndex, (int) triggerPads.size()))
        loadTriggerSample (padIndex, triggerPads[(size_t) padIndex].samplePath);
}

void VoiceSettingsComponent::reloadTriggerSlotsFrom (int first)
{
    for (int i = std::max (0, first); i < triggerkitsamples::kSlots; ++i)
    {
        const bool hasPad = i < (int) triggerPads.size();

        if (hasPad)
        {
            triggerPads[(size_t) i].sampleLoaded = false;
            loadTriggerSample (i);

            if (triggerPads[(size_t) i].sampleLoaded)
                continue;

            triggerPads[(size_t) i].sampleOverview.fill (0.0f);
        }

        // No pad here, or its sample does not load: the slot must not keep another pad's.
        triggerkitsamples::clear (editor.processor.monitoring, i);
    }
}
