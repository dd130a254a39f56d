#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "instruments/panels/SynthPage.h"

#include <gtest/gtest.h>

// Where the plain walk finds the built-in synth: the browser's row that chooses it, and on its
// page the knobs and the grip it drags, from the hit areas the page recorded while painting.

TEST (WalkedControls, SayWhereTheSynthPageIs)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();

    // The synth tab shows the browser while no instrument is chosen; the built-in synth is its
    // first row, pinned above the scanned plug-ins. The row is pressed on its name, well left of its
    // guide button.
    editor.showPage (1);
    editor.createComponentSnapshot (editor.getLocalBounds());
    auto& list = editor.hostedPage.mpePanel.list;
    const auto rowHeight = juce::roundToInt (list.rowHeight * SynthListBox::scale());
    const auto builtInRow = editor.getLocalArea (&list, juce::Rectangle<int> (0, 2, list.getWidth() / 3, rowHeight));

    editor.chooseBuiltInSynth();
    editor.createComponentSnapshot (editor.getLocalBounds());
    auto& panel = editor.builtInSynthPanel;
    const auto& page = panel.getPage();

    // A place is a box of 5 x 5 round one point of the page's canvas, so that its middle is the
    // point to the pixel.
    const auto at = [&] (juce::Point<float> design)
    {
        const auto p = editor.getLocalPoint (&panel, page.toComponent (design).roundToInt());
        return juce::Rectangle<int> (p.x - 2, p.y - 2, 5, 5);
    };

    // One step of WAVE takes 30 units up; the drag ends a few units further, so that rounding to
    // the pixel never leaves it short of the step. LEVEL is dragged up 20 units (+6 dB) so that
    // its double-click has a value to reset.
    const auto wave = page.getKnobCentre (SynthPage::waveKnob);
    const auto level = page.getKnobCentre (SynthPage::levelKnob);

    nvtest::printControls ({
        { "synth_builtin_row", builtInRow },
        { "synth_page", editor.getLocalArea (&panel, panel.getLocalBounds()) },
        { "synth_wave", at (wave) },
        { "synth_wave_up", at (wave - juce::Point<float> (0.0f, 34.0f)) },
        { "synth_level", at (level) },
        { "synth_level_up", at (level - juce::Point<float> (0.0f, 20.0f)) },
        { "synth_pressure_grip", at (page.getPadGrip (SynthPage::pressurePad).getCentre()) },
        { "synth_cutoff", at (page.getKnobCentre (SynthPage::cutoffKnob)) },
    });
}
