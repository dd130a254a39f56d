/*
 * Gives the mixer tests a ready setup: a fixed UI scale, a processor, a parent component and the
 * panel inside it, with a clock the test moves by hand. Loading a stub effect through the rig also
 * resizes the panel, so its rectangles match the new rows when the call returns.
 */
#pragma once

#include "hosting/FxEditorFrame.h"
#include "hosting/FxMixerPanel.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

#include "support/EffectStubs.h"

namespace nvtest
{
/** The UI scale the panel reads, put back afterwards. */
struct ScopedMixerScale
{
    explicit ScopedMixerScale (int percent)
    {
        auto& s = Settings::get();
        saved = { s.uiScale.load(), s.uiScalePlugin.load() };
        s.uiScale = percent;
        // With -1 here the panel follows uiScale alone, so a test can change that one value to
        // rescale it.
        s.uiScalePlugin = -1;
    }
    ~ScopedMixerScale()
    {
        Settings::get().uiScale = saved.first;
        Settings::get().uiScalePlugin = saved.second;
    }
    std::pair<int, int> saved;
};

/** A processor, a parent the size of an editor and the panel docked in it. */
struct MixerRig
{
    explicit MixerRig (int percent = 100) : scale (percent)
    {
        parent.setSize (1200, 900);
        parent.addAndMakeVisible (panel);
        panel.clock = [this] { return nowMs; };
        resize();
    }

    void resize()
    {
        panel.setBounds (panel.getX(), panel.getY(), fxMixerPanelWidth(), panel.getPreferredHeight());
        panel.updateLayout();
    }

    juce::AudioPluginInstance* load (int slot, const juce::String& name = "Echo")
    {
        processor.fxChain.installSlotInstance (slot, std::make_unique<nvtest::ScalingEffectStub> (1.0f, name), "/stub/" + name, {});
        resize();
        panel.updateLayout();
        return processor.fxChain.slots[(size_t) slot].plugin.get();
    }

    FxMixerPanel::FxEditorFrame* frame (int slot) { return panel.editorFrames[(size_t) slot].get(); }

    // The scale comes first so that it's set before the panel is built and restored after the
    // panel is gone. The panel comes after the processor it refers to and is destroyed before it.
    ScopedMixerScale scale;
    NorvalentoAudioProcessor processor;
    juce::Component parent;
    FxMixerPanel panel { processor };
    juce::uint32 nowMs = 100000;
};
} // namespace nvtest
