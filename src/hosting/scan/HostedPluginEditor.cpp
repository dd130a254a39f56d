#include "hosting/scan/HostedPluginEditor.h"

HostedPluginEditor::HostedPluginEditor()
{
    initialiseBrowser();
    tickPacing.start();
}

HostedPluginEditor::~HostedPluginEditor()
{
    tickPacing.stop();
    shutDownBrowser();
    scanner = nullptr;  // a page being closed starts no scan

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
