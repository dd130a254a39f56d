#pragma once

#include "platform/HostedWindowHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PluginScanner;

/** The synth page: the synth browser, or the hosted plug-in's own editor embedded in it. It holds
    the hosted editor view, the plug-in's name, the scanner and the callbacks its owner wires; the
    browser list, the floating window and the window hooks come with the browser itself. */
class HostedPluginEditor : public juce::Component
{
public:
    HostedPluginEditor() = default;
    ~HostedPluginEditor() override;

    /** The synth host's name list; the page repaints when no plug-in editor is embedded. */
    void setNameList (const juce::StringArray& names);
    void setPluginName (const juce::String& name);
    const juce::String& getPluginName() const noexcept { return pluginName; }

    /** Embeds the hosted plug-in's editor (the page owns it from now on), sized to the page. A null
        editor leaves the browser. */
    void setHostedEditor (std::unique_ptr<juce::Component> editor, const juce::String& name);
    bool hasHostedEditor() const noexcept { return hostedEditorView != nullptr; }
    juce::Component* getHostedEditorView() const noexcept { return hostedEditorView.get(); }

    /** Hides the hosted editor while something covers the window; restoreFloatingEditor shows it
        again (nothing when none was hidden). */
    void hideFloatingEditor();
    void restoreFloatingEditor();

    /** Deletes the floating window and its content host, keeping its bounds for next time. */
    void destroyFloatingWindow();

    /** Drops the hosted editor view and the plug-in's name, shows the browser list and gives up the
        page's window-hook registration. */
    void showBrowser();
    void rebuildSynthList();

    /** Puts a floating window that the editor's z-order listener lowered back on top (no move, no
        resize, no activation), unless a modal component is shown; clears floatLowered then. */
    void keepFloatingOnTop();

    /** The native window registered for the window hooks while a hosted editor shows, or 0. */
    HostedWindowHelpers::WindowHandle getHookedWindow() const noexcept { return hookedWindow; }
    void setScanner (PluginScanner* scannerToUse) noexcept { scanner = scannerToUse; }
    PluginScanner* getScanner() const noexcept { return scanner; }

    void resized() override;

    /** The hosted editor lives in a floating window of its own. */
    bool isFloating = false;
    /** Set by the editor window's z-order listener when it lowered the floating window. */
    bool floatLowered = false;
    std::unique_ptr<juce::Component> floatingWindow;
    juce::Rectangle<int> lastFloatingBounds;

    /** The windowing system's calls; the platform's own unless the owner gives others. */
    HostedWindowHelpers* windowHelpers = &HostedWindowHelpers::forThisPlatform();

    /** Makes the hosted plug-in's editor component, or null when there is none. */
    std::function<std::unique_ptr<juce::Component>()> editorFactory;
    std::function<void (bool detached)> onDetachedChanged;
    std::function<void()> onBuiltInSynthRequest;
    std::function<void()> onNewSynthRequest;
    std::function<void()> onWindowSize;

private:
    std::unique_ptr<juce::Component> hostedEditorView;
    juce::String pluginName;
    juce::StringArray nameList;
    PluginScanner* scanner = nullptr;
    bool editorHidden = false;
    HostedWindowHelpers::WindowHandle hookedWindow = 0;

    void releaseWindowHooks();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPluginEditor)
};
