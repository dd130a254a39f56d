#include "editor/EditorTestRig.h"
#include "support/HostedInstances.h"

#include <gtest/gtest.h>

#include <iostream>

// The synth window's end-to-end run (tests/app/standalone_synth_detach_e2e.sh): the app's saved
// state with FixSynth as the hosted synth, for the run to start from, and where the synth tab and
// the embedded editor's detach icon sit in the app's 1400 x 850 window.

TEST (StandaloneSynthDetachRun, SeedsTheStateAndSaysWhereItClicks)
{
    const auto seed = juce::SystemStats::getEnvironmentVariable ("NV_E2E_SEED_SETTINGS", {});

    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty() || seed.isEmpty())
        GTEST_SKIP() << "asked by standalone_synth_detach_e2e.sh";

    ASSERT_TRUE (nvtest::fixSynthBundle().isNotEmpty());
    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.processor.synthHost.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (nvtest::insertBundle (rig.processor.synthHost, nvtest::fixSynthBundle()));

    // The standalone keeps the plug-in's state in its settings file, under "filterState".
    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    juce::XmlElement properties ("PROPERTIES");
    auto* value = properties.createNewChildElement ("VALUE");
    value->setAttribute ("name", "filterState");
    value->setAttribute ("val", state.toBase64Encoding());
    ASSERT_TRUE (properties.writeTo (juce::File (seed)));

    auto& editor = rig.open();
    editor.setSize (1400, 850);
    const auto tab = editor.synthTab.getBounds().getCentre();
    editor.showPage (1);
    auto& page = editor.hostedPage;
    ASSERT_TRUE (page.hasHostedEditor());
    page.createComponentSnapshot (page.getLocalBounds());
    const auto detach = page.getPosition() + page.getDetachButtonArea().getCentre().roundToInt();
    std::cout << "NV_E2E_POINTS=" << tab.x << "," << tab.y << "," << detach.x << "," << detach.y << std::endl;
    page.showBrowser();
}
