#pragma once

#include "hosting/scan/MpeGuideDialog.h"
#include "hosting/scan/TierPanel.h"
#include "platform/HostedWindowHelpers.h"
#include "ui/foundation/ConfirmDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class PluginScanner;

/** The synth page: the synth browser, or the hosted plug-in's own editor embedded in it. It holds
    the hosted editor view, the plug-in's name, the scanner and the callbacks its owner wires; the
    browser list, the floating window and the window hooks come with the browser itself. */
class HostedPluginEditor : public juce::Component
{
public:
    HostedPluginEditor();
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

    // The browser: the scanned plug-ins by tier, the scans, search, MPE guides and the gear menu's
    // button (HostedPluginEditorBrowser.cpp, looks in HostedPluginEditorBrowserLooks.cpp).
    /** The browser's buttons: a dark bevel, outlined in the accent while hovered. */
    class BevelLF : public juce::LookAndFeel_V4
    {
    public:
        explicit BevelLF (juce::Colour accent);

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool hovered, bool down) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool hovered, bool down) override;

        /** Fill, hovered fill, accent, outline, text, pressed fill, hovered text. */
        std::array<juce::Colour, 7> colours;
        juce::Colour getAccent() const noexcept { return colours[2]; }
    };

    /** A bevel button that shows the gear instead of its text. */
    class GearBtnLF : public BevelLF
    {
    public:
        GearBtnLF();
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool hovered, bool down) override;
    };

    /** Starts a quick scan on the scanner's thread unless one this page started still runs; force
        ignores the scan's cache (the button does, the page's own start does not). */
    void startQuickScan (bool force);
    /** Asks "Deep Scan?" over the page and starts the deep scan on "Scan". */
    void confirmDeepScan();
    /** Shows or hides the browser's widgets together; showing lays them out again. */
    void setBrowserVisible (bool shouldBeVisible);
    /** The browser fills its lists from what the scanner already knows or its cache, or scans;
        only while the MPE list is still empty. */
    void runFirstShowRule();

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

    std::function<void()> onBrowse;
    std::function<void (const juce::String& path)> onLoadPlugin;
    std::function<void()> onScanPathsMenu;
    std::function<void()> onLoadBuiltInSynth;
    std::function<void()> onLoadBuiltInSampler;
    std::function<void()> onHelp;
    juce::TextButton gearButton;
    juce::TextEditor searchBox;
    std::unique_ptr<ConfirmDialog> deepScanDialog;
    bool deepScanRunning = false;
    bool quickScanRunning = false;
    juce::TextButton quickScanButton, deepScanButton, helpButton, browseButton;
    TierPanel mpePanel, basicPanel, unknownPanel, incompatiblePanel;
    std::unique_ptr<MpeGuideDialog> mpeGuide;
    BevelLF quickScanLF { juce::Colour (0xFF217296) };
    BevelLF deepScanLF { juce::Colour (0xFF0F172A) };
    BevelLF browseLF { juce::Colour (0xFF0F172A) };
    GearBtnLF gearLF;

    /** A row that loads the built-in sampler carries this file name in place of a plug-in's. */
    static constexpr const char* kSamplerSentinel = "__norvalento_sampler_sentinel__";

private:
    std::unique_ptr<juce::Component> hostedEditorView;
    juce::String pluginName;
    juce::StringArray nameList;
    PluginScanner* scanner = nullptr;
    bool editorHidden = false;
    HostedWindowHelpers::WindowHandle hookedWindow = 0;

    void releaseWindowHooks();

    // The browser's own steps.
    struct BrowserLayout
    {
        int cardX = 0, cardWidth = 0, cardTop = 0, cardHeight = 0, controlsY = 0, listTop = 0, cardBottom = 0;
    };

    BrowserLayout computeBrowserLayout() const;
    void initialiseBrowser();
    void shutDownBrowser();
    void layoutBrowser();
    void paintBrowserCard (juce::Graphics& g);
    void startDeepScan();
    void quickScanFinished();
    void deepScanFinished();
    void handleRowClick (const juce::String& path);
    void showGuide (const ScanResult& row, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPluginEditor)
};
