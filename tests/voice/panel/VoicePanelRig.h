#pragma once

#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <memory>
#include <optional>

namespace nvtest
{
/** An editor and the voice panel a test builds on it: at 100 %, with nothing it posts ever run;
    built ticked, its 30 Hz timer stopped and its tick run by the test on a clock of the test's. */
struct VoicePanelRig
{
    VoicePanelRig() : editor (rig.open()) {}

    VoiceSettingsComponent& build()
    {
        panel = std::make_unique<VoiceSettingsComponent> (editor, 1.0f, std::nullopt);
        panel->postAsync = [] (std::function<void()>) {};
        panel->uiScaleSource = [] { return 1.0f; };
        return *panel;
    }

    VoiceSettingsComponent& buildTicked()
    {
        build();
        panel->tickMilliseconds = [this] { return now; };
        panel->stopTimer();
        return *panel;
    }

    /** The panel's tick, run as its timer would, 33 ms apart. */
    void tick (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            panel->timerCallback();
            now += 33;
        }
    }

    /** The roll's banner as "title | subtitle". */
    juce::String banner() const { return editor.roll.notices.bannerLine1 + " | " + editor.roll.notices.bannerLine2; }

    EditorTestRig rig;
    NorvalentoAudioProcessorEditor& editor;
    std::unique_ptr<VoiceSettingsComponent> panel;
    juce::uint32 now = 100000;
};
} // namespace nvtest
