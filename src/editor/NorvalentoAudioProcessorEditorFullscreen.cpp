// The standalone window's fullscreen mode: the window loses its title bar and resizer and covers
// its display (one pixel beyond each edge, so no sliver of the desktop shows at the borders), and
// goes back to where it was when it leaves. A plug-in's window belongs to the host: nothing here
// runs there.

#include "editor/NorvalentoAudioProcessorEditor.h"

namespace
{
/** The display area a window lies on, or the union of all displays when it lies on none. */
juce::Rectangle<int> displayAreaFor (const DisplayAreas& displays, juce::Rectangle<int> windowBounds, bool userArea)
{
    if (const auto display = displays.findDisplayFor (windowBounds))
        return userArea ? display->userArea : display->totalArea;

    return displays.getUnionArea();
}

/** Raises a constrainer's maximum so that the window may cover the area, keeping it sane. */
void allowSize (juce::ComponentBoundsConstrainer& constrainer, juce::Rectangle<int> area)
{
    const int minW = std::max (0, constrainer.getMinimumWidth());
    const int minH = std::max (0, constrainer.getMinimumHeight());
    const int maxW = std::max ({ constrainer.getMaximumWidth(), area.getWidth() + 64, minW });
    const int maxH = std::max ({ constrainer.getMaximumHeight(), area.getHeight() + 64, minH });
    constrainer.setSizeLimits (minW, minH, maxW, maxH);
}
} // namespace

void NorvalentoAudioProcessorEditor::toggleFullscreen()
{
    if (! isStandalone())
        return;

    if (fullscreen.isFullscreen)
        leaveFullscreen();
    else
        enterFullscreen();
}

void NorvalentoAudioProcessorEditor::enterFullscreen()
{
    auto* window = getTopLevelComponent();

    if (window == nullptr)
        return;

    // 1.
    if (! fullscreen.reentering)
        fullscreen.savedBounds = window->getBounds();

    // 2, 3.
    const auto area = displayAreaFor (*services.displays, window->getBounds(), false);

    // From here on every size the editor passes through is the window's, not the sketch's: the
    // flag is up before the title bar goes and the window grows.
    fullscreen.isFullscreen = true;

    if (auto* editorLimits = getConstrainer())
        allowSize (*editorLimits, area);

    auto* resizable = dynamic_cast<juce::ResizableWindow*> (window);

    if (resizable != nullptr)
        if (auto* windowLimits = resizable->getConstrainer())
            allowSize (*windowLimits, area);

    // 4.
    if (auto* document = dynamic_cast<juce::DocumentWindow*> (window))
    {
        // Taken back to fullscreen, the window already wears none: what it wore before stays.
        if (! fullscreen.reentering)
        {
            fullscreen.savedNativeTitleBar = document->isUsingNativeTitleBar();
            fullscreen.savedTitleBarHeight = document->getTitleBarHeight();
        }

        document->setUsingNativeTitleBar (false);
        document->setTitleBarHeight (0);
    }

    if (resizable != nullptr)
    {
        fullscreen.savedResizable = resizable->isResizable();
        resizable->setResizable (false, false);
    }

    setResizable (true, false);

    // 5.
    window->setBounds (area.getX() - 1, area.getY() - 1, area.getWidth() + 2, area.getHeight() + 2);

    // 6.
    fullscreenButton.repaint();
}

void NorvalentoAudioProcessorEditor::leaveFullscreen()
{
    auto* window = getTopLevelComponent();

    if (window == nullptr)
        return;

    // 1. A window the user shrank while fullscreen is taken back to fullscreen, not restored.
    const auto total = displayAreaFor (*services.displays, window->getBounds(), false);

    if (window->getWidth() < total.getWidth() - 40 || window->getHeight() < total.getHeight() - 40)
    {
        fullscreen.isFullscreen = false;
        fullscreen.reentering = true;
        enterFullscreen();
        fullscreen.reentering = false;
        return;
    }

    // 2.
    fullscreen.isFullscreen = false;
    auto* document = dynamic_cast<juce::DocumentWindow*> (window);

    if (document != nullptr)
        document->setTitleBarHeight (fullscreen.savedTitleBarHeight);

    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (window))
        resizable->setResizable (fullscreen.savedResizable, false);

    setResizable (true, true);

    // The window comes back with the title bar it had: a window drawing its own (the standalone
    // holder's, with its close box) would otherwise come back with the system's, which a display
    // without a window manager does not draw at all.
    if (document != nullptr)
        document->setUsingNativeTitleBar (fullscreen.savedNativeTitleBar);

    // 3, 4. The window manager may move a window that just got its frame back: the bounds are set
    // again once the message loop has turned.
    const auto bounds = fullscreenRestoreBounds (fullscreen.savedBounds,
                                                 displayAreaFor (*services.displays, window->getBounds(), true));
    window->setBounds (bounds);

    services.schedule (0, [safe = juce::Component::SafePointer<juce::Component> (window), bounds]
    {
        if (auto* w = safe.getComponent(); w != nullptr && w->getBounds() != bounds)
            w->setBounds (bounds);
    });

    fullscreenButton.repaint();
}
