#pragma once

#include "hosting/scan/DetachedSynthWindow.h"
#include "hosting/scan/FloatContentHost.h"
#include "hosting/scan/MpeGuideDialog.h"
#include "hosting/scan/TierPanel.h"
#include "platform/DisplayAreas.h"
#include "platform/HostedWindowHelpers.h"
#include "ui/foundation/ConfirmDialog.h"
#include "ui/foundation/RefreshPacedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class PluginScanner;

/** The synth page: the synth browser, a loading screen, the hosted plug-in's own editor under a
    small header bar (embedded, or in a native child window of its own), or a placeholder while
    the editor lives in a detached window. Message thread only. */
class HostedPluginEditor : public juce::Component,
                           private juce::Timer,
                           private juce::ComponentListener
{
public:
    // The hosted editor's page: installing, placing, detaching and hiding the plug-in's editor.

    /** The page follows its hosted editor this often. */
    static constexpr int kTickMs = 33;
    /** Gaps around the embedded editor: the frame's side border and its header. */
    static constexpr int kFrameSide = 5, kHeaderHeight = 32;
    /** Editors smaller than this are given this much room in a detached window. */
    static constexpr int kDetachedMinEditorW = 400, kDetachedMinEditorH = 300;

    /** Where the header bar's left edge sits (minus the frame's side border) for an editor of
        editorSize on a page of pageSize: centred once, then kept inside the page. */
    struct EditorPlacement
    {
        juce::Point<int> editorOffset;
        bool offsetInitialised = false, userMoved = false;
        /** Page width and height, editor width and height at the last centring. */
        int lastLayoutKey[4] {};

        /** Centres unless placed before and (moved by the user or sizes unchanged), then clamps. */
        void update (juce::Point<int> pageSize, juce::Point<int> editorSize);
        /** Keeps the header reachable: x inside the page (or the page inside the frame for a wide
            editor), y from 0 to the page's height less the header. */
        void clamp (juce::Point<int> pageSize, juce::Point<int> editorSize);
    };

    /** The detached window's bounds for a hosted editor of editorSize (0 x 0 without one), with
        the page's screen area, the last bounds (empty when none) and the displays' user areas. */
    static juce::Rectangle<int> placeDetachedWindow (juce::Point<int> editorSize, int scalePercent,
                                                     juce::Rectangle<int> pageScreenArea,
                                                     juce::Rectangle<int> savedBounds,
                                                     const juce::Array<juce::Rectangle<int>>& displayUserAreas);

    /** The display-mode rule: "pluginHostingMode" 1 never, 2 always, otherwise for the synths
        known to draw only into a window of their own. */
    static bool needsFloatingWindow (const juce::String& name);
    static bool needsFloatingWindow (const juce::String& name, int hostingMode);

    /** Installs a plug-in editor (the page owns it from now on); a null editor only clears the
        page and keeps the name. */
    void setHostedEditor (std::unique_ptr<juce::Component> editor, const juce::String& name);
    /** The loading screen while on, the browser otherwise. */
    void setLoadingState (bool isLoading, const juce::String& name);
    bool isLoading() const noexcept { return loading; }
    const juce::String& getLoadingName() const noexcept { return loadingName; }
    /** Detaches the page into its own window, or docks it back. */
    void setDetached (bool shouldBeDetached);
    bool isDetached() const noexcept { return detached; }
    DetachedSynthWindow* getFloatingHost() const noexcept { return detachedWindow.get(); }
    FloatContentHost* getContentHost() const noexcept { return contentHost.get(); }
    bool isNativeWindowMode() const noexcept { return nativeWindowMode; }
    bool isHiddenByOwner() const noexcept { return hiddenByOwner; }
    /** The embedded editor's bounds on the page: under the header, inside the frame. */
    juce::Rectangle<int> getEditorBounds();
    juce::Point<int> getEditorOffset() const noexcept { return placement.editorOffset; }
    juce::Rectangle<float> getHeaderBarArea() const noexcept { return headerBarArea; }
    juce::Rectangle<float> getDetachButtonArea() const noexcept { return detachButtonArea; }
    juce::Rectangle<float> getCloseButtonArea() const noexcept { return closeButtonArea; }
    juce::Rectangle<float> getRedockButtonArea() const noexcept { return redockButtonArea; }
    juce::Rectangle<float> getShowSynthButtonArea() const noexcept { return showSynthButtonArea; }
    juce::Rectangle<float> getPinToggleArea() const noexcept { return pinToggleArea; }
    juce::Rectangle<int> getSavedWindowBounds() const noexcept { return savedWindowBounds; }
    /** Shows or hides the browser's widgets together; lays the page out when showing. */
    void setBrowserVisible (bool shouldBeVisible);
    bool isBrowserVisible() const noexcept { return browserVisible; }
    /** Drops the page's registration with the window hooks. */
    void unregisterHookedEditor();
    /** The 33 ms step, as the timer takes it. */
    void tick() { timerCallback(); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void moved() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    /** Set by the editor's z-order listener when it lowered the detached window. */
    bool zOrderLowered = false;
    /** Makes a fresh editor of the hosted plug-in, or null; used when the page detaches or docks. */
    std::function<std::unique_ptr<juce::Component>()> createEditor;
    /** The header bar's close button. */
    std::function<void()> onCloseEditor;
    /** Forwarded from the detached window's space-lock pill. */
    std::function<void()> onSpaceLockToggled;
    /** Detached windows go on the desktop; tests without a display keep them off it. */
    bool placeWindowsOnDesktop = true;
    /** The displays a detached window is placed on; the system's unless the owner gives others. */
    DisplayAreas* displayAreas = &DisplayAreas::system();

    HostedPluginEditor();
    ~HostedPluginEditor() override;

    /** The synth host's name list; the page repaints when no plug-in editor is embedded. */
    void setNameList (const juce::StringArray& names);
    void setPluginName (const juce::String& name);
    const juce::String& getPluginName() const noexcept { return pluginName; }

    bool hasHostedEditor() const noexcept { return hostedEditor != nullptr; }
    juce::Component* getHostedEditorView() const noexcept { return hostedEditor.get(); }

    /** Hides the hosted editor while something covers the window; restoreFloatingEditor shows it
        again (nothing when none was hidden). */
    void hideFloatingEditor();
    void restoreFloatingEditor();
    /** Shows a docked editor exactly while the page shows (and no owner has hidden it). */
    void followPageVisibility();

    /** Deletes the detached window and its content host, keeping its bounds for next time. */
    void destroyFloatingWindow();

    /** Drops the hosted editor and the plug-in's name, shows the browser list and gives up the
        page's window-hook registration. */
    void showBrowser();
    void rebuildSynthList();

    /** Puts a detached window that the editor's z-order listener lowered back on top (no move, no
        resize, no activation), unless a modal component is shown; clears zOrderLowered then. */
    void keepFloatingOnTop();

    /** The native window registered for the window hooks while a hosted editor shows, or 0. */
    HostedWindowHelpers::WindowHandle getHookedWindow() const noexcept { return hookedWindowHandle; }
    void setScanner (PluginScanner* scannerToUse) noexcept { scanner = scannerToUse; }
    PluginScanner* getScanner() const noexcept { return scanner; }

    void resized() override;

    /** The page is detached into its own window. */
    bool detached = false;
    std::unique_ptr<DetachedSynthWindow> detachedWindow;

    /** The windowing system's calls; the platform's own unless the owner gives others. */
    HostedWindowHelpers* windowHelpers = &HostedWindowHelpers::forThisPlatform();

    std::function<void (bool detached)> onDetachedChanged;
    std::function<void()> onBuiltInSynthRequest;
    std::function<void()> onNewSynthRequest;
    std::function<void()> onResetWindowSize;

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
    /** The browser fills its lists from what the scanner already knows or its cache, or scans;
        only while the MPE list is still empty. */
    void runFirstShowRule();

    std::function<void()> onBrowse;
    std::function<void (const juce::String& path, const juce::String& pluginClass)> onLoadPlugin;
    std::function<void()> onScanPathsMenu;
    std::function<void()> onLoadBuiltInSynth;
    std::function<void()> onLoadBuiltInSampler;
    std::function<void()> onHelp;
    juce::TextButton gearButton;
    /** The search box, only while the page is visible: a text box of the framework keeps the
        desktop asking the window system for the pointer for as long as it exists (see BpmDisplay).
        What was typed waits in searchText while the page is hidden. */
    std::unique_ptr<juce::TextEditor> searchBox;
    juce::String searchText;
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
    // The hosted editor's page: its state and the steps behind the public calls.
    void timerCallback() override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component& component) override;
    void clampEditorOffset();
    void positionEmbeddedEditor();
    void attachNativeEditorWindow();
    void positionNativeEditorWindow();
    /** The hosted editor's native child window of the given parent window, shown or not. */
    void addEditorToParentWindow (HostedWindowHelpers::WindowHandle parent, juce::Point<int> position, bool show);
    /** Stops listening to the hosted editor and takes it off the desktop or the page. */
    void releaseHostedEditor();
    juce::Point<int> editorSizeOrPage() const;
    void layoutDetachedEditor();
    void togglePinned();
    void detachIntoWindow();
    void dockFromWindow();
    void paintEmbedded (juce::Graphics& g);
    void paintPlaceholder (juce::Graphics& g);
    void paintLoading (juce::Graphics& g);

    juce::Rectangle<int> savedWindowBounds;
    std::unique_ptr<juce::Component> hostedEditor;
    std::unique_ptr<FloatContentHost> contentHost;
    bool nativeWindowMode = false;
    EditorPlacement placement;
    bool dragging = false;
    juce::Point<int> dragAnchor;
    juce::Rectangle<float> headerBarArea, detachButtonArea, closeButtonArea;
    bool detachHover = false, closeHover = false;
    HostedWindowHelpers::WindowHandle parentWindowHandle = 0;
    bool hiddenByOwner = false;
    bool childHadFocus = false;
    HostedWindowHelpers::WindowHandle hookedWindowHandle = 0;
    bool resizingWindow = false;
    bool redockHover = false, showSynthHover = false, pinHover = false;
    juce::Rectangle<float> redockButtonArea, showSynthButtonArea, pinToggleArea;
    bool loading = false;
    juce::String loadingName;
    bool browserVisible = true;

    juce::String pluginName;
    juce::StringArray nameList;
    PluginScanner* scanner = nullptr;

    // The browser's own steps.
    struct BrowserLayout
    {
        int cardX = 0, cardWidth = 0, cardTop = 0, cardHeight = 0, controlsY = 0, listTop = 0, cardBottom = 0;
    };

    BrowserLayout computeBrowserLayout() const;
    void initialiseBrowser();
    void shutDownBrowser();
    void layoutBrowser();
    /** Makes the search box when the page is shown and deletes it when the page is hidden. */
    void followSearchBoxToPage();
    void paintBrowserCard (juce::Graphics& g);
    void startDeepScan();
    void quickScanFinished();
    void deepScanFinished();
    void handleRowClick (const juce::String& path, const juce::String& pluginClass = {});
    void showGuide (const ScanResult& row, const juce::String& text);

    /** The 33 ms tick, on the window's refresh while the page is on screen (shown or not): an idle
        window then wakes once per refresh, not again between refreshes for the page. */
    RefreshPacedTimer tickPacing { *this, *this, kTickMs };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPluginEditor)
};
