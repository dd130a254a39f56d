#include "hosting/scan/HostedPluginEditor.h"

HostedPluginEditor::~HostedPluginEditor()
{
    // The hosted editor belongs to the plug-in: it goes before the page it sits in.
    destroyFloatingWindow();
    hostedEditorView.reset();
}

void HostedPluginEditor::setNameList (const juce::StringArray& names)
{
    nameList = names;

    if (hostedEditorView == nullptr)
        repaint();
}

void HostedPluginEditor::setPluginName (const juce::String& name)
{
    pluginName = name;
}

void HostedPluginEditor::setHostedEditor (std::unique_ptr<juce::Component> editor, const juce::String& name)
{
    if (editor == nullptr)
        return;

    hostedEditorView = std::move (editor);
    pluginName = name;
    editorHidden = false;
    addAndMakeVisible (*hostedEditorView);
    resized();
}

void HostedPluginEditor::hideFloatingEditor()
{
    auto* view = floatingWindow != nullptr ? floatingWindow.get() : hostedEditorView.get();

    if (view != nullptr && view->isVisible())
    {
        view->setVisible (false);
        editorHidden = true;
    }
}

void HostedPluginEditor::restoreFloatingEditor()
{
    if (! editorHidden)
        return;

    editorHidden = false;

    if (auto* view = floatingWindow != nullptr ? floatingWindow.get() : hostedEditorView.get())
        view->setVisible (true);
}

void HostedPluginEditor::destroyFloatingWindow()
{
    if (floatingWindow == nullptr)
        return;

    lastFloatingBounds = floatingWindow->getBounds();
    floatingWindow.reset();
    isFloating = false;
    floatLowered = false;
}

void HostedPluginEditor::showBrowser()
{
    if (hostedEditorView != nullptr)
        removeChildComponent (hostedEditorView.get());

    hostedEditorView.reset();
    pluginName.clear();
    editorHidden = false;
    rebuildSynthList();
    repaint();
}

void HostedPluginEditor::rebuildSynthList()
{
    repaint();
}

void HostedPluginEditor::resized()
{
    if (hostedEditorView != nullptr && ! isFloating)
        hostedEditorView->setBounds (getLocalBounds());
}
