// The synth page's hosted editor: installing it embedded or in a native child window, keeping it
// placed under its header as the page moves, detaching it into a window of its own and docking it
// back, and hiding it while something covers the page.

#include "hosting/scan/HostedPluginEditor.h"

#include "editor/EditorWindowHooks.h"
#include "ui/foundation/Settings.h"

namespace
{
/** Synths that draw only into a native window of their own, matched in the lower-cased name. */
const char* const kNativeWindowSynths[] = { "massive", "kontakt", "reaktor", "fm8", "absynth",
                                            "omnisphere", "keyscape", "trilian" };

// The editor size assumed for a detached window when neither of the editor's dimensions is known.
constexpr int kNoEditorW = 800, kNoEditorH = 600;
/** A size change of the detached editor smaller than this is left to the host's layout. */
constexpr int kResizeSlackPx = 4;
constexpr int kDetachedMinWindowH = 120;
// The two heights are counted below the synth header, whose scaled height is added where the
// limits are set.
constexpr int kMinResizableW = 300, kMaxWindowW = 3840, kMinBelowHeader = 200, kMaxBelowHeader = 2160;
const juce::Rectangle<int> kFallbackArea { 0, 0, 1280, 800 };

// Gives null both for null and for an editor that is some other kind of component; callers treat
// either as not resizable.
juce::AudioProcessorEditor* asPluginEditor (juce::Component* c)
{
    return dynamic_cast<juce::AudioProcessorEditor*> (c);
}
} // namespace

//==================================================================================================
bool HostedPluginEditor::needsFloatingWindow (const juce::String& name, int hostingMode)
{
    // Modes 1 and 2 decide without looking at the name; with any other value the name list below
    // decides.
    if (hostingMode == 1)
        return false;

    if (hostingMode == 2)
        return true;

    // The match is on a part of the name, so "Massive X" becomes "massive x" and is found by
    // "massive".
    const auto lower = name.toLowerCase();

    for (const auto* word : kNativeWindowSynths)
        if (lower.contains (word))
            return true;

    return false;
}

// The mode is read from the settings at each call, so a changed setting counts from the next
// editor installed, detached or re-parented.
bool HostedPluginEditor::needsFloatingWindow (const juce::String& name)
{
    return needsFloatingWindow (name, Settings::get().pluginHostingMode);
}

void HostedPluginEditor::EditorPlacement::update (juce::Point<int> pageSize, juce::Point<int> editorSize)
{
    // A dimension that is still zero counts as the page's own, and the layout key stores that
    // substitute, so the real size arriving later differs from the key and causes a new centring.
    const int w = editorSize.x > 0 ? editorSize.x : pageSize.x;
    const int h = editorSize.y > 0 ? editorSize.y : pageSize.y;
    const bool sameSizes = lastLayoutKey[0] == pageSize.x && lastLayoutKey[1] == pageSize.y && lastLayoutKey[2] == w && lastLayoutKey[3] == h;

    // Centres the frame the first time, and again after a size change as long as the user has not
    // dragged it. After a drag the offset survives size changes and is only clamped.
    if (! (offsetInitialised && (userMoved || sameSizes)))
    {
        offsetInitialised = true;
        lastLayoutKey[0] = pageSize.x;
        lastLayoutKey[1] = pageSize.y;
        lastLayoutKey[2] = w;
        lastLayoutKey[3] = h;
        // The width counts a frame side on both edges, the height the header above and one side
        // below. A frame wider than the page would give a negative x and starts at 0 instead.
        editorOffset.x = std::max (0, (pageSize.x - w - 2 * kFrameSide) / 2);
        editorOffset.y = (pageSize.y - h - kHeaderHeight - kFrameSide) / 2;

        // Values under 7, negative ones included, become 6, so a frame taller than the page starts
        // near the top: -40 turns into 6, while 7 stays.
        if (editorOffset.y < 7)
            editorOffset.y = 6;
    }

    // Runs even when the offset was kept, because the page may have shrunk around a frame the user
    // had placed.
    clamp (pageSize, { w, h });
}

void HostedPluginEditor::EditorPlacement::clamp (juce::Point<int> pageSize, juce::Point<int> editorSize)
{
    const int frameW = editorSize.x > 0 ? editorSize.x + 2 * kFrameSide : pageSize.x;
    // With a page of 800, a frame of 600 leaves 200 spare and x may run from 0 to 200; a frame of
    // 1000 gives -200 and x runs from -200 to 0. An unknown editor width makes the frame as wide
    // as the page, which pins x to 0.
    const int spare = pageSize.x - frameW;

    // A frame wider than the page slides between showing its left edge and showing its right
    // edge, never leaving a gap beside it; the header always stays on the page.
    editorOffset.x = frameW < pageSize.x ? juce::jlimit (0, spare, editorOffset.x) : juce::jlimit (spare, 0, editorOffset.x);
    // Only the header limits the vertical offset, so the editor's lower part may hang below the
    // page. The inner maximum keeps the range valid on a page shorter than the header, where 0 is
    // the one value left.
    editorOffset.y = juce::jlimit (0, std::max (0, pageSize.y - kHeaderHeight), editorOffset.y);
}

juce::Rectangle<int> HostedPluginEditor::placeDetachedWindow (juce::Point<int> editorSize, int scalePercent,
                                                              juce::Rectangle<int> pageScreenArea,
                                                              juce::Rectangle<int> savedBounds,
                                                              const juce::Array<juce::Rectangle<int>>& displayUserAreas)
{
    // One known dimension is enough: the other is then raised to the detached minimum rather than
    // to the 800 by 600 default.
    const bool hasEditor = editorSize.x > 0 || editorSize.y > 0;
    const int ew = hasEditor ? std::max (editorSize.x, kDetachedMinEditorW) : kNoEditorW;
    const int eh = hasEditor ? std::max (editorSize.y, kDetachedMinEditorH) : kNoEditorH;
    const int header = synthHeaderBarHeightAt (scalePercent);
    // The two extra pixels leave one on each side of the editor, which is why a native editor is
    // placed at x = 1 in its window.
    int w = std::max (ew + 2, synthHeaderMinWidthAt (scalePercent));
    int h = header + kHeaderHeight + eh;

    const bool hasSaved = savedBounds.getWidth() > 0 && savedBounds.getHeight() > 0;
    const juce::Rectangle<int>* chosen = nullptr;

    // The display under the middle of the page is the first choice; the search for the saved
    // window below overrides it when it finds something.
    for (const auto& area : displayUserAreas)
        if (area.contains (pageScreenArea.getCentre()))
        {
            chosen = &area;
            break;
        }

    // A saved window whose centre lies on no present display leaves the page's display chosen, and
    // the final constraint then pulls the window onto it.
    if (hasSaved)
        for (const auto& area : displayUserAreas)
            if (area.contains (savedBounds.getCentre()))
            {
                chosen = &area;
                break;
            }

    // The pointer refers into the caller's array, which outlives this call. An empty array leaves
    // it null and the fallback area is used.
    if (chosen == nullptr && ! displayUserAreas.isEmpty())
        chosen = &displayUserAreas.getReference (0);

    const auto area = chosen != nullptr ? *chosen : kFallbackArea;
    // The size is cut to the display before placing, so centring works with the final size: a
    // width of 1500 on a 1280 wide area becomes 1280.
    w = std::min (w, area.getWidth());
    h = std::min (h, area.getHeight());

    // Only the position of the saved bounds is reused. The size comes from the present editor,
    // which may be a different synth from the one the bounds were saved with.
    auto bounds = hasSaved ? juce::Rectangle<int> (savedBounds.getX(), savedBounds.getY(), w, h)
                           : juce::Rectangle<int> (w, h).withCentre (area.getCentre());
    return bounds.constrainedWithin (area);
}

//==================================================================================================
void HostedPluginEditor::setHostedEditor (std::unique_ptr<juce::Component> editor, const juce::String& name)
{
    // Releases the old editor and its window hooks and clears the name, so the new name can only
    // be stored afterwards. A null editor stops below with the browser on screen.
    showBrowser();
    pluginName = name;

    if (editor == nullptr)
        return;

    hostedEditor = std::move (editor);
    // Reports size changes made by the plug-in and a deletion from outside; releaseHostedEditor
    // takes the listener off again.
    hostedEditor->addComponentListener (this);
    nativeWindowMode = false;
    hiddenByOwner = false; // a new editor is hidden by nobody yet
    // Clearing both flags makes the next placement centre the new editor, whatever position the
    // last one was dragged to.
    placement.offsetInitialised = false;
    placement.userMoved = false;
    setBrowserVisible (false);

    if (needsFloatingWindow (pluginName))
    {
        // Without a top-level window this call changes nothing, and parentHierarchyChanged tries
        // again once the page is put into one.
        attachNativeEditorWindow();
        return;
    }

    addAndMakeVisible (*hostedEditor);
    hostedEditor->setVisible (detached || isVisible());

    if (! detached && ! nativeWindowMode)
        positionEmbeddedEditor();

    // The second argument includes nested children, so mouseDown also hears clicks deep inside the
    // editor and has to tell them from the page's own.
    hostedEditor->addMouseListener (this, true);

    // The window that shows the hosted editor gets wheel turns and keys passed on to it.
    hookedWindowHandle = windowHelpers->getNativeWindowOf (*this);

    // Zero means that no window was found for the page itself, so the top-level component is asked
    // instead.
    if (hookedWindowHandle == 0)
        if (const auto* top = getTopLevelComponent())
            hookedWindowHandle = windowHelpers->getNativeWindowOf (*top);

    // The handle is kept in the member because the same one is needed to remove the hooks later.
    installEditorWindowHooks (hookedWindowHandle);
}

void HostedPluginEditor::setLoadingState (bool isLoading, const juce::String& name)
{
    // The loading screen is painted only while there is no editor and the page is not detached.
    // Ending the load asks for the browser again, and setHostedEditor hides it once an editor is
    // installed.
    loading = isLoading;
    loadingName = name;
    setBrowserVisible (! isLoading);
    repaint();
}

void HostedPluginEditor::releaseHostedEditor()
{
    if (hostedEditor == nullptr)
        return;

    // The window may be using a constrainer that belongs to the plug-in's editor, so it has to
    // drop it before the editor is deleted.
    if (detachedWindow != nullptr)
        detachedWindow->setConstrainer (nullptr);

    // Taken off first, so the removal and deletion below send no callbacks to this page.
    hostedEditor->removeMouseListener (this);
    hostedEditor->removeComponentListener (this);

    // A native editor has a desktop window and no parent component; an embedded one may sit in the
    // page or in the detached window's content host.
    if (nativeWindowMode)
        hostedEditor->removeFromDesktop();
    else if (auto* parent = hostedEditor->getParentComponent())
        parent->removeChildComponent (hostedEditor.get());

    // The host keeps a plain pointer to the editor, which would dangle after the reset below.
    if (contentHost != nullptr && contentHost->getContent() == hostedEditor.get())
        contentHost->setContent (nullptr, false);

    hostedEditor.reset();
    nativeWindowMode = false;
}

void HostedPluginEditor::showBrowser()
{
    // Also serves as the reset before another editor is installed. The plug-in name is lost here,
    // so a caller that still needs it has to keep a copy or set it afterwards.
    releaseHostedEditor();
    unregisterHookedEditor();
    pluginName.clear();
    hiddenByOwner = false;

    // A load that an unload or a built-in choice overtook never reports back: whatever shows the
    // browser also ends the loading screen, or "Loading ..." would stay under the browser.
    loading = false;
    loadingName.clear();

    setBrowserVisible (true);
    runFirstShowRule();
    rebuildSynthList();
    repaint();
}

void HostedPluginEditor::unregisterHookedEditor()
{
    // Zero marks that no hooks are installed, which makes a second call do nothing.
    if (hookedWindowHandle == 0)
        return;

    removeEditorWindowHooks (hookedWindowHandle);
    hookedWindowHandle = 0;
}

void HostedPluginEditor::destroyFloatingWindow()
{
    // Closes the window without changing the stored setting or creating a docked editor, unlike
    // setDetached (false). The bounds are remembered only if an editor was in use.
    if (detachedWindow != nullptr)
    {
        if (hostedEditor != nullptr)
            savedWindowBounds = detachedWindow->getBounds();

        // The hosted editor stays held; only its window goes.
        detachedWindow->setConstrainer (nullptr);
        // The window does not own its content, so it must let go of the host before the host is
        // destroyed.
        detachedWindow->clearContentComponent();
        contentHost.reset();
        detachedWindow.reset();
    }

    detached = false;
    zOrderLowered = false;
}

void HostedPluginEditor::keepFloatingOnTop()
{
    // Raises the window once for each time zOrderLowered is set, because the flag is cleared at
    // the end. While a modal component is up the flag stays set, and a later call does the
    // raising.
    if (detachedWindow == nullptr || ! detached || ! zOrderLowered
        || juce::Component::getCurrentlyModalComponent() != nullptr)
        return;

    if (const auto window = windowHelpers->getNativeWindowOf (*detachedWindow))
        windowHelpers->raiseWindow (window);

    zOrderLowered = false;
}

void HostedPluginEditor::hideFloatingEditor()
{
    if (hostedEditor == nullptr)
        return;

    // Hidden directly because followPageVisibility does nothing for a detached editor. The flag
    // must be set before that call, which reads it for the docked case.
    hostedEditor->setVisible (false);
    hiddenByOwner = true;
    followPageVisibility();
}

void HostedPluginEditor::restoreFloatingEditor()
{
    if (hostedEditor == nullptr || ! hiddenByOwner)
        return;

    hiddenByOwner = false;

    // Lifts only the owner's hiding: a docked editor still stays hidden when its page is hidden.
    if (detached)
        hostedEditor->setVisible (true);
    else
        followPageVisibility();
}

void HostedPluginEditor::followPageVisibility()
{
    // A docked editor is a native window of its own (embedded or not): hiding the page does not
    // hide it, so it is shown exactly while the page is, or it stays over the piano roll.
    if (hostedEditor == nullptr || detached)
        return;

    // A native editor is no child of the page, so the whole parent chain has to be checked with
    // isShowing. For an embedded one the page's own flag is enough, since hidden parents hide it
    // too.
    const bool show = ! hiddenByOwner && (nativeWindowMode ? isShowing() : isVisible());
    hostedEditor->setVisible (show);

    // The framework unmaps a plug-in's embedded X window only when its editor leaves the window's
    // component tree, not when the editor or the page is hidden: a docked editor leaves the page
    // while it is hidden, and comes back where it was.
    if (nativeWindowMode)
        return;

    // The parent checks make repeated calls harmless and leave alone an editor that sits in some
    // other component.
    if (! show && hostedEditor->getParentComponent() == this)
    {
        removeChildComponent (hostedEditor.get());
    }
    else if (show && hostedEditor->getParentComponent() == nullptr)
    {
        addChildComponent (*hostedEditor);
        positionEmbeddedEditor();
    }
}

//==================================================================================================
juce::Point<int> HostedPluginEditor::editorSizeOrPage() const
{
    // Width and height fall back to the page separately, so an editor that knows only one of them
    // keeps it.
    const int w = hostedEditor != nullptr && hostedEditor->getWidth() > 0 ? hostedEditor->getWidth() : getWidth();
    const int h = hostedEditor != nullptr && hostedEditor->getHeight() > 0 ? hostedEditor->getHeight() : getHeight();
    return { w, h };
}

void HostedPluginEditor::clampEditorOffset()
{
    placement.clamp ({ getWidth(), getHeight() }, editorSizeOrPage());
}

juce::Rectangle<int> HostedPluginEditor::getEditorBounds()
{
    const auto size = editorSizeOrPage();

    // This getter can move the placement: it recentres or clamps it. A page under 100 pixels
    // either way, such as one not laid out yet, is skipped, since clamping to a height of 0 would
    // force y to 0 and lose a dragged position.
    if (hostedEditor != nullptr && getWidth() >= 100 && getHeight() >= 100)
        placement.update ({ getWidth(), getHeight() }, size);

    // The stored offset is the frame's corner; the side and the header lead from there to the
    // editor's own corner.
    return { placement.editorOffset.x + kFrameSide, placement.editorOffset.y + kHeaderHeight, size.x, size.y };
}

void HostedPluginEditor::positionEmbeddedEditor()
{
    if (hostedEditor == nullptr || detached || nativeWindowMode)
        return;

    const auto bounds = getEditorBounds();

    // The timer and several callbacks come through here, so an editor already in place is left
    // untouched.
    if (hostedEditor->getBounds() != bounds)
        hostedEditor->setBounds (bounds);
}

void HostedPluginEditor::attachNativeEditorWindow()
{
    // Needs a top-level component with a native peer and otherwise returns with nothing changed,
    // so it can be called again later.
    if (hostedEditor == nullptr || nativeWindowMode)
        return;

    auto* top = getTopLevelComponent();
    auto* peer = top != nullptr ? top->getPeer() : nullptr;

    if (peer == nullptr)
        return;

    const auto handle = windowHelpers->getNativeWindowOf (*top);
    const auto inTop = top->getLocalPoint (this, juce::Point<int>());
    // The new window is a child of the top-level one, so the position is in that window's
    // coordinates: a page at (200, 50) with its editor at (10, 40) gives (210, 90).
    const auto at = detached ? hostedEditor->getPosition() : inTop + getEditorBounds().getPosition();
    hostedEditor->addToDesktop (0, peer->getNativeHandle());
    hostedEditor->setTopLeftPosition (at);
    hostedEditor->setVisible (isShowing() && ! hiddenByOwner);
    nativeWindowMode = true;
    // Remembered so that timerCallback can notice when the top-level window has been replaced.
    parentWindowHandle = handle;
}

// Needs a hosted editor, as the pointer is not checked here. The position is in the new parent's
// coordinates.
void HostedPluginEditor::addEditorToParentWindow (HostedWindowHelpers::WindowHandle parent, juce::Point<int> position, bool show)
{
    // The same style flags would keep the old window: it is made anew under the new parent.
    if (hostedEditor->isOnDesktop())
        hostedEditor->removeFromDesktop();

    hostedEditor->addToDesktop (0, reinterpret_cast<void*> (parent));
    hostedEditor->setTopLeftPosition (position);
    hostedEditor->setVisible (show);
}

void HostedPluginEditor::positionNativeEditorWindow()
{
    if (hostedEditor == nullptr || detached || ! nativeWindowMode)
        return;

    const auto* top = getTopLevelComponent();

    if (top == nullptr)
        return;

    const auto at = top->getLocalPoint (this, juce::Point<int>()) + getEditorBounds().getPosition();

    if (hostedEditor->getPosition() != at)
        hostedEditor->setTopLeftPosition (at);
}

//==================================================================================================
void HostedPluginEditor::resized()
{
    // The browser is laid out only when there is no editor; showBrowser and visibilityChanged deal
    // with it at other times.
    if (nativeWindowMode)
        positionNativeEditorWindow();
    else
        positionEmbeddedEditor();

    if (hostedEditor == nullptr)
        layoutBrowser();
}

void HostedPluginEditor::moved()
{
    // This matters for the native window, whose position is relative to the top-level window and
    // does not follow the page by itself. An embedded editor moves along with its parent.
    if (nativeWindowMode)
        positionNativeEditorWindow();
    else
        positionEmbeddedEditor();
}

void HostedPluginEditor::parentHierarchyChanged()
{
    // The editor switches to its native window once the page has a top-level window.
    if (hostedEditor != nullptr && ! nativeWindowMode && needsFloatingWindow (pluginName))
        attachNativeEditorWindow();
}

void HostedPluginEditor::visibilityChanged()
{
    followSearchBoxToPage();
    followPageVisibility();

    if (isVisible() && hostedEditor == nullptr)
    {
        runFirstShowRule();
        rebuildSynthList();
    }
}

void HostedPluginEditor::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Pure moves are ignored, since the page's own positioning causes them.
    if (&component != hostedEditor.get() || ! wasResized)
        return;

    if (detached && contentHost != nullptr)
        layoutDetachedEditor();
    else if (nativeWindowMode)
        positionNativeEditorWindow();
    else
        positionEmbeddedEditor();

    repaint();
}

void HostedPluginEditor::componentBeingDeleted (juce::Component& component)
{
    if (&component != hostedEditor.get())
        return;

    // The host and the window drop their pointers while the editor is being destroyed, before
    // either can use it again.
    if (contentHost != nullptr)
        contentHost->setContent (nullptr, false);

    if (detachedWindow != nullptr)
        detachedWindow->setConstrainer (nullptr);

    // Deleted by someone else: let go without deleting it a second time.
    hostedEditor.release();
    nativeWindowMode = false;
    hiddenByOwner = false;
    setBrowserVisible (true);
    runFirstShowRule();
    rebuildSynthList();
    repaint();
}

void HostedPluginEditor::timerCallback()
{
    // Polls the window system: for an embedded editor it watches the focus, for a native one the
    // parent window. A detached editor needs neither.
    if (hostedEditor == nullptr || detached)
        return;

    auto& helpers = *windowHelpers;

    if (! nativeWindowMode)
    {
        // A click into the plug-in's own child window gives it the focus but not the front.
        const auto peerWindow = helpers.getNativeWindowOf (*this);
        const bool hasFocus = peerWindow != 0 && helpers.childAtHasFocus (peerWindow, hostedEditor->getScreenPosition());

        // Acts only on the step from unfocused to focused, so the editor is raised once per gain
        // and not on every tick.
        if (hasFocus && ! childHadFocus)
        {
            hostedEditor->toFront (false);
            helpers.raiseChildAt (peerWindow, hostedEditor->getScreenPosition());
        }

        childHadFocus = hasFocus;

        if (isVisible())
            positionEmbeddedEditor();

        return;
    }

    // The page's top-level window can change under it (a host re-creating its window): the
    // editor's native window follows to the new one.
    const auto* top = getTopLevelComponent();
    const auto handle = top != nullptr ? helpers.getNativeWindowOf (*top) : 0;

    // Storing the new handle afterwards keeps the next tick from rebuilding the window again.
    if (handle != 0 && handle != parentWindowHandle)
    {
        const auto at = top->getLocalPoint (this, juce::Point<int>()) + getEditorBounds().getPosition();
        addEditorToParentWindow (handle, at, isShowing() && ! hiddenByOwner);
        parentWindowHandle = handle;
    }

    if (isVisible())
    {
        positionNativeEditorWindow();

        // The owner's hiding wins: without this check each tick would bring a covered editor back.
        if (! hiddenByOwner)
            hostedEditor->setVisible (isShowing());
    }
}

//==================================================================================================
void HostedPluginEditor::setDetached (bool shouldBeDetached)
{
    // A repeated request ends here, so two dock requests posted from the detached window dock it
    // once.
    if (shouldBeDetached == detached)
        return;

    // The flag changes before the switch itself, because setHostedEditor and the positioning
    // methods read it on the way.
    detached = shouldBeDetached;
    auto& settings = Settings::get();
    settings.synthOpensDetached = shouldBeDetached;
    settings.save();

    if (shouldBeDetached)
        detachIntoWindow();
    else
        dockFromWindow();

    if (onDetachedChanged)
        onDetachedChanged (detached);
}

void HostedPluginEditor::detachIntoWindow()
{
    const int percent = Settings::get().getUiScalePercent();
    const int header = synthHeaderBarHeightAt (percent);
    const int minWidth = synthHeaderMinWidthAt (percent);
    // The size has to be read now: showBrowser below deletes the docked editor, and a fresh one is
    // made for the window instead of moving the old one over.
    const auto editorSize = hostedEditor != nullptr ? juce::Point<int> (hostedEditor->getWidth(), hostedEditor->getHeight())
                                                    : juce::Point<int>();

    const auto name = pluginName;
    showBrowser();
    pluginName = name;

    // The window's close button and the RE-DOCK pill would delete their own window from inside
    // its handler: the dock waits for the next turn of the message loop.
    const auto postDock = [safe = juce::Component::SafePointer<HostedPluginEditor> (this)]
    {
        // The safe pointer turns null if the page is deleted before the message arrives, and the
        // call then does nothing.
        juce::MessageManager::callAsync ([safe]
        {
            if (auto* page = safe.getComponent())
                page->setDetached (false);
        });
    };

    detachedWindow = std::make_unique<DetachedSynthWindow> (name, postDock, placeWindowsOnDesktop);

    juce::Array<juce::Rectangle<int>> areas;

    for (const auto& display : displayAreas->getDisplays())
        areas.add (display.userArea);

    // With no window saved yet the rectangle is empty, and the window is centred on the page's
    // display.
    detachedWindow->setBounds (placeDetachedWindow (editorSize, percent, getScreenBounds(), savedWindowBounds, areas));
    detachedWindow->setVisible (true);

    // Engine 0 is JUCE's software renderer. The peer exists only for a window that is on the
    // desktop.
    if (Settings::get().useSoftwareRenderer)
        if (auto* peer = detachedWindow->getPeer())
            peer->setCurrentRenderingEngine (0);

    // The creator may be unset or return null; the window then opens without an editor, and the
    // later steps check for that.
    if (createEditor)
        if (auto editor = createEditor())
        {
            hostedEditor = std::move (editor);
            hostedEditor->addComponentListener (this);
            nativeWindowMode = false;
        }

    contentHost = createFloatContentHost();
    contentHost->onRedock = postDock;
    contentHost->onSpaceToggled = [this]
    {
        if (onSpaceLockToggled)
            onSpaceLockToggled();
    };
    contentHost->onPinToggle = [this] { togglePinned(); };

    const bool native = needsFloatingWindow (pluginName);
    auto* pluginEditor = asPluginEditor (hostedEditor.get());
    const bool resizable = pluginEditor != nullptr && pluginEditor->isResizable();

    if (! native)
        contentHost->setContent (hostedEditor.get(), resizable);

    // The page keeps ownership of the host, and the false keeps the window at the bounds worked
    // out above.
    detachedWindow->setContentNonOwned (contentHost.get(), false);
    contentHost->setVisible (true);
    detachedWindow->setResizeLimits (std::max (kMinResizableW, minWidth), header + kMinBelowHeader,
                                     kMaxWindowW, header + kMaxBelowHeader);

    if (native)
    {
        if (auto* peer = detachedWindow->getPeer(); peer != nullptr && hostedEditor != nullptr)
        {
            hostedEditor->addToDesktop (0, peer->getNativeHandle());
            hostedEditor->setTopLeftPosition (1, header);
            hostedEditor->setVisible (true);
            nativeWindowMode = true;
            // The detached window is both the editor's parent and the one that is hooked, so both
            // handles are the same.
            parentWindowHandle = hookedWindowHandle = windowHelpers->getNativeWindowOf (*detachedWindow);
            installEditorWindowHooks (hookedWindowHandle);
        }
    }
    else
    {
        if (hostedEditor != nullptr)
        {
            hostedEditor->addMouseListener (this, true);

            // The plug-in's own constrainer takes the place of the limits set above. It belongs to
            // the editor, so it must be taken off before the editor goes. The resizable flag
            // already implies a non-null pluginEditor.
            if (resizable && pluginEditor->getConstrainer() != nullptr)
                detachedWindow->setConstrainer (pluginEditor->getConstrainer());
        }

        hookedWindowHandle = windowHelpers->getNativeWindowOf (*detachedWindow);
        installEditorWindowHooks (hookedWindowHandle);
    }

    // The showBrowser call above turned the browser on; the page now shows the placeholder
    // instead.
    setBrowserVisible (false);
    repaint();
}

void HostedPluginEditor::layoutDetachedEditor()
{
    // The caller has checked contentHost. The flag stops the setSize below from coming back in
    // through the resize callbacks.
    if (! resizingWindow && detachedWindow != nullptr && hostedEditor != nullptr)
    {
        const int header = synthHeaderBarHeight();
        // With a header of 40, an editor grown to 900 by 600 in an 800 by 640 host gives dw = 100
        // and dh = 0, so the window becomes 100 wider. The usual border of two pixels gives -2 and
        // stays within the slack.
        const int dw = hostedEditor->getWidth() - contentHost->getWidth();
        const int dh = hostedEditor->getHeight() + header - contentHost->getHeight();

        if (std::abs (dw) > kResizeSlackPx || std::abs (dh) > kResizeSlackPx)
        {
            // The synth resized its own editor: the window grows or shrinks around it.
            resizingWindow = true;
            detachedWindow->setSize (std::max (synthHeaderMinWidth(), detachedWindow->getWidth() + dw),
                                     std::max (kDetachedMinWindowH, detachedWindow->getHeight() + dh));
            resizingWindow = false;
        }
    }

    contentHost->resized();
}

void HostedPluginEditor::dockFromWindow()
{
    // Read before the window goes, so the next detach opens at the same place.
    if (detachedWindow != nullptr)
        savedWindowBounds = detachedWindow->getBounds();

    // The order matters from here on: the editor leaves first, then the window lets go of the
    // host, and the hooks are removed while the window they were installed on still exists.
    releaseHostedEditor();

    if (detachedWindow != nullptr)
        detachedWindow->clearContentComponent();

    contentHost.reset();
    unregisterHookedEditor();
    detachedWindow.reset();
    zOrderLowered = false;

    if (createEditor)
        if (auto editor = createEditor())
        {
            // A copy is needed: setHostedEditor takes the name by reference and clears pluginName
            // before reading it, so passing the member itself would arrive empty.
            const auto name = pluginName;
            setHostedEditor (std::move (editor), name);
        }

    repaint();
}

void HostedPluginEditor::togglePinned()
{
    // The setting is the only record of the pin; the placeholder reads it while painting, hence
    // the repaint below.
    auto& settings = Settings::get();
    settings.detachedSynthOnTop = ! settings.detachedSynthOnTop;
    settings.save();

    if (detachedWindow != nullptr)
        detachedWindow->setAlwaysOnTop (settings.detachedSynthOnTop);

    if (contentHost != nullptr)
        contentHost->repaint();

    repaint();
}
