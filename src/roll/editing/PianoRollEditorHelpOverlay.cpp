// The help overlay's presses (its tabs, the UI scale, Dark / Light, "Show on Startup" and the
// compatibility renderer behind "Laggy or glitchy?"), the help button that opens it, and the UI
// scale change that the help overlay and the User Preferences share.

#include "roll/view/PianoRollEditor.h"

#include "platform/DisplayAreas.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/RollCardLayouts.h"
#include "roll/panels/settings/HelpOverlayLayout.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <algorithm>

namespace
{
// The window's smallest size at scale 1, and the largest size a scale change grows it to.
constexpr float kMinWidth = 600.0f, kMinHeight = 400.0f;
constexpr int kMaxGrownWidth = 2000, kMaxGrownHeight = 1200;
} // namespace

int& PianoRollEditor::sharedHelpTab() noexcept
{
    // One tab for every roll of the process: the help reads the same in every open instance.
    static int tab = 0;
    return tab;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressHelpAndLinkButtons (const RollPress& press)
{
    // Under the help overlay the buttons are not drawn.
    if (panels.helpOverlayOpen)
        return PressOutcome::passed;

    if (notices.helpButtonRect.contains (press.x, press.y))
    {
        if (! RollCardLayouts::isDrawn (RollCardLayouts::Card::help))
            return PressOutcome::handledQuietly;

        panels.helpOverlayOpen = true;
        panels.helpFadeStarted = false;
        return PressOutcome::handled;
    }

    if (notices.linkButtonRect.contains (press.x, press.y))
    {
        panels.linkPanelOpen = ! panels.linkPanelOpen;
        return PressOutcome::handled;
    }

    return PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressHelpOverlay (const RollPress& press)
{
    if (! panels.helpOverlayOpen)
        return PressOutcome::passed;

    const auto help = getHelpOverlayLayout();
    const juce::Point<float> at (press.x, press.y);

    // The overlay lets presses beside it through: the roll stays usable while help is shown.
    if (! help.card.contains (at))
        return PressOutcome::passed;

    if (help.close.contains (at))
    {
        panels.helpOverlayOpen = false;
        return PressOutcome::handled;
    }

    for (size_t i = 0; i < help.tabs.size(); ++i)
    {
        if (help.tabs[i].contains (at))
        {
            sharedHelpTab() = static_cast<int> (i);
            return PressOutcome::handled;
        }
    }

    auto& settings = Settings::get();

    if (help.showOnStartup.contains (at))
    {
        settings.setShowQuickStartOnOpen (! settings.isShowQuickStartOnOpen());
        return PressOutcome::handled;
    }

    if (help.themeToggle.contains (at))
    {
        // Dark when the current background is light, light when it is dark, whatever skin was on.
        auto& themes = ThemeStore::get();
        const int skin = themes.getBackground().getBrightness() < 0.5f ? 1 : 0;
        themes.copyPresetToCustom (skin);
        themes.setSkinIndex (skin);

        if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
            window->repaint();

        return PressOutcome::handled;
    }

    if (help.rendererLink.contains (at))
    {
        cards.helpRendererRowOpen = ! cards.helpRendererRowOpen;
        return PressOutcome::handled;
    }

    if (help.rendererRow.contains (at))
    {
        toggleCompatibilityRenderer();
        return PressOutcome::handled;
    }

    for (size_t i = 0; i < help.scales.size(); ++i)
    {
        if (help.scales[i].contains (at))
        {
            applyUiScalePercent (Settings::kUiScalePercents[i]);
            return PressOutcome::handled;
        }
    }

    return PressOutcome::handledQuietly;
}

void PianoRollEditor::toggleCompatibilityRenderer()
{
    auto& settings = Settings::get();
    settings.setUseSoftwareRenderer (! settings.isUseSoftwareRenderer());
}

bool PianoRollEditor::isTopLevelWindowFullScreen() const
{
    // The editor window's own full-screen mode counts too: it fills the screen without the peer
    // knowing.
    if (callbacks.isFullscreen && callbacks.isFullscreen())
        return true;

    auto* top = getTopLevelComponent();

    if (top == nullptr)
        return false;

    if (auto* peer = top->getPeer())
        return peer->isFullScreen();

    if (auto* window = dynamic_cast<juce::ResizableWindow*> (top))
        return window->isFullScreen();

    return false;
}

void PianoRollEditor::resizeWindowForScale (juce::Component& parent, float oldScale, float newScale, juce::Point<int> minimum)
{
    auto& sizing = uiScaleSizing;
    const juce::Point<int> now (parent.getWidth(), parent.getHeight());

    if (now != sizing.sizeGiven || sizing.sizeAtUnitScale.x <= 0.0f)
        sizing.sizeAtUnitScale = now.toFloat() / oldScale;

    int width = juce::jlimit (minimum.x, std::max (minimum.x, kMaxGrownWidth), juce::roundToInt (sizing.sizeAtUnitScale.x * newScale));
    int height = juce::jlimit (minimum.y, std::max (minimum.y, kMaxGrownHeight), juce::roundToInt (sizing.sizeAtUnitScale.y * newScale));

    // The window and its frame stay within the screen's work area, so that its controls (the
    // scale buttons among them) stay in reach; the size at scale 1 is kept for the way back.
    auto* top = parent.getTopLevelComponent();
    std::optional<juce::Rectangle<int>> area;

    if (callbacks.windowWorkArea)
        area = callbacks.windowWorkArea();
    else if (top != nullptr && top->isOnDesktop())
        if (const auto display = DisplayAreas::system().findDisplayFor (top->getScreenBounds()))
            area = display->userArea;

    const juce::Point<int> frame = top != nullptr ? juce::Point<int> (std::max (0, top->getWidth() - now.x),
                                                                       std::max (0, top->getHeight() - now.y))
                                                  : juce::Point<int>();

    if (area.has_value())
    {
        width = std::max (minimum.x, std::min (width, area->getWidth() - frame.x));
        height = std::max (minimum.y, std::min (height, area->getHeight() - frame.y));
    }

    parent.setSize (width, height);
    sizing.sizeGiven = { width, height };

    if (area.has_value() && top != nullptr && top->isOnDesktop())
    {
        const auto bounds = top->getScreenBounds();
        top->setTopLeftPosition (juce::jlimit (area->getX(), std::max (area->getX(), area->getRight() - bounds.getWidth()), bounds.getX()),
                                 juce::jlimit (area->getY(), std::max (area->getY(), area->getBottom() - bounds.getHeight()), bounds.getY()));
    }
}

void PianoRollEditor::applyUiScalePercent (int percent)
{
    auto& settings = Settings::get();
    const int current = settings.getUiScalePercent();

    if (percent == current)
        return repaintRoll();

    const float oldScale = static_cast<float> (current) / 100.0f;
    settings.setUiScalePercent (percent);
    updateHeaderLayout();

    const float s = static_cast<float> (settings.getUiScalePercent()) / 100.0f;
    const int minWidth = static_cast<int> (kMinWidth * s), minHeight = static_cast<int> (kMinHeight * s);

    // The window's limits follow the scale: at 200 % it may not shrink below twice the size.
    auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent());

    if (window == nullptr && getParentComponent() != nullptr)
        window = dynamic_cast<juce::ResizableWindow*> (getParentComponent()->getTopLevelComponent());

    if (window != nullptr && window->isResizable())
        window->setResizeLimits (minWidth, minHeight, std::max (kMaxGrownWidth, 2 * minWidth),
                                 std::max (kMaxGrownHeight, 2 * minHeight));

    if (auto* parent = getParentComponent())
    {
        const bool shellResized = callbacks.onUiScaleResize && callbacks.onUiScaleResize();

        if (! shellResized && ! isTopLevelWindowFullScreen())
            resizeWindowForScale (*parent, oldScale, s, { minWidth, minHeight });

        parent->resized();
        parent->repaint();
    }

    repaintRoll();
}
