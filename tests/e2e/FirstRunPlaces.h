#pragma once

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "ui/foundation/ModeOnboardingDialog.h"

namespace nvtest
{
/** What a fresh standalone app shows first, where the editor's layout puts it at the editor's UI
    scale: the output-mode question over the whole window (its two cards and the rule under its
    title, whose colour tells that it shows) and the mixer's close box. */
struct FirstRunPlaces
{
    juce::Rectangle<int> mpeCard, pitchWheelCard, titleRule, mixerClose;
};

inline FirstRunPlaces firstRunPlaces (NorvalentoAudioProcessorEditor& editor)
{
    // The question's cards are placed as it paints.
    ModeOnboardingDialog question;
    question.setBounds (editor.getLocalBounds());
    question.createComponentSnapshot (question.getLocalBounds());

    // So is the mixer's close box.
    editor.setMixerPanelOpen (true);
    editor.createComponentSnapshot (editor.getLocalBounds());
    const auto mixerClose = editor.getLocalArea (&editor.mixerPanel, editor.mixerPanel.closeRect.getSmallestIntegerContainer());
    editor.setMixerPanelOpen (false);

    return { question.getMpeCardBounds().getSmallestIntegerContainer(),
             question.getPitchWheelCardBounds().getSmallestIntegerContainer(),
             question.getTitleRuleBounds().getSmallestIntegerContainer(), mixerClose };
}
} // namespace nvtest
