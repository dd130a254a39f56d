#include "instruments/panels/BuiltInSynthShell.h"

BuiltInSynthShell::BuiltInSynthShell (BuiltInSynthPanel& synth, BuiltInSamplerPanel& sampler)
    : synthPanel (synth), samplerPanel (sampler)
{
    addAndMakeVisible (synthPanel);
    addChildComponent (samplerPanel);
}

void BuiltInSynthShell::showSynthPage()
{
    showingSampler = false;
    samplerPanel.setVisible (false);
    synthPanel.setVisible (true);
}

void BuiltInSynthShell::showSamplerPage()
{
    showingSampler = true;
    synthPanel.setVisible (false);
    samplerPanel.setVisible (true);
}

void BuiltInSynthShell::resized()
{
    synthPanel.setBounds (getLocalBounds());
    samplerPanel.setBounds (getLocalBounds());
}
