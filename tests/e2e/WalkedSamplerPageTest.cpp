#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "instruments/panels/SamplerPage.h"

#include <gtest/gtest.h>

// Where the plain walk finds the sampler page once the built-in synth is chosen: the synth page's
// SAMPLER pill, the sampler page's LOAD button, ROOT box and LOOP selector, and the shell's SPACE
// pill, from the areas the pages and the shell recorded while painting.

TEST (WalkedControls, SayWhereTheSamplerPageIs)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    editor.showPage (1);
    editor.chooseBuiltInSynth();
    editor.createComponentSnapshot (editor.getLocalBounds());

    // A place is a box of 5 x 5 round one point, so that its middle is the point to the pixel.
    const auto box = [] (juce::Point<int> p) { return juce::Rectangle<int> (p.x - 2, p.y - 2, 5, 5); };
    const auto& synthPage = editor.builtInSynthPanel.getPage();
    const auto samplerPill = box (editor.getLocalPoint (&editor.builtInSynthPanel,
                                                        synthPage.toComponent (SynthPage::getSamplerPill().getCentre()).roundToInt()));

    editor.selectBuiltInPage (true);
    editor.createComponentSnapshot (editor.getLocalBounds());
    auto& panel = editor.builtInSamplerPanel;
    const auto& page = panel.getPage();
    const auto at = [&] (juce::Point<float> design)
    { return box (editor.getLocalPoint (&panel, page.toComponent (design).roundToInt())); };
    auto& shell = editor.builtInShell;
    const auto space = editor.getLocalArea (&shell, shell.getSpaceHintArea().getSmallestIntegerContainer());

    nvtest::printControls ({
        { "synth_sampler_pill", samplerPill },
        { "sampler_page", editor.getLocalArea (&panel, panel.getLocalBounds()) },
        { "sampler_load", at (SamplerPage::getLoadButton().getCentre()) },
        { "sampler_root", at (SamplerPage::getRootBox().getCentre()) },
        { "sampler_loop", at (page.controlCentre (SamplerPage::loopControl)) },
        { "shell_space", box (space.getCentre()) },
        { "shell_header", editor.getLocalArea (&shell, shell.getSpaceHintArea().getSmallestIntegerContainer()).expanded (4) },
    });
}
