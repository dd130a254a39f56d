#include "hosting/scan/HostedPluginEditor.h"

#include "editor/EditorWindowHooks.h"

HostedPluginEditor::HostedPluginEditor()
{
    initialiseBrowser();
}

HostedPluginEditor::~HostedPluginEditor()
{
    shutDownBrowser();

    // The hosted editor belongs to the plug-in: it goes before the page it sits in.
    destroyFloatingWindow();
    hostedEditorView.reset();
    releaseWindowHooks();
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
    setBrowserVisible (false);
    addAndMakeVisible (*hostedEditorView);
    resized();

    // The window that shows the hosted editor gets wheel turns and keys passed on to it.
    releaseWindowHooks();
    hookedWindow = windowHelpers->getNativeWindowOf (*this);
    installEditorWindowHooks (hookedWindow);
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
    releaseWindowHooks();
    setBrowserVisible (true);
    runFirstShowRule();
    repaint();
}

void HostedPluginEditor::releaseWindowHooks()
{
    if (hookedWindow == 0)
        return;

    removeEditorWindowHooks (hookedWindow);
    hookedWindow = 0;
}

void HostedPluginEditor::keepFloatingOnTop()
{
    if (floatingWindow == nullptr || ! isFloating || ! floatLowered
        || juce::Component::getCurrentlyModalComponent() != nullptr)
        return;

    if (const auto window = windowHelpers->getNativeWindowOf (*floatingWindow))
        windowHelpers->raiseWindow (window);

    floatLowered = false;
}

void HostedPluginEditor::resized()
{
    if (hostedEditorView != nullptr && ! isFloating)
        hostedEditorView->setBounds (getLocalBounds());

    if (hostedEditorView == nullptr)
        layoutBrowser();
}
