#include "hosting/scan/HostedPluginEditor.h"

HostedPluginEditor::HostedPluginEditor()
{
    startTimer (kTickMs);
}

HostedPluginEditor::~HostedPluginEditor()
{
    stopTimer();

    // The hosted editor belongs to the plug-in: it goes before the page it sits in.
    destroyFloatingWindow();
    showBrowser();
}

void HostedPluginEditor::setNameList (const juce::StringArray& names)
{
    nameList = names;

    if (hostedEditor == nullptr)
        repaint();
}

void HostedPluginEditor::setPluginName (const juce::String& name)
{
    pluginName = name;
}

void HostedPluginEditor::setBrowserVisible (bool shouldBeVisible)
{
    browserVisible = shouldBeVisible;

    if (shouldBeVisible)
        resized();
}

void HostedPluginEditor::layoutBrowser()
{
}

void HostedPluginEditor::rebuildSynthList()
{
    repaint();
}
