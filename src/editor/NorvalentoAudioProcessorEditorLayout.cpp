/*
 * Turns the editor's size and state into positions for its children, and sizes the editor itself
 * around a hosted view. On each resize, a snapshot of size, scale and control states goes through
 * computeEditorLayout, and the resulting rectangles are handed to the components. The mixer panel
 * is placed apart from that, from the position kept in Settings, but it needs the roll's bounds
 * and so comes after them. Fitting to a hosted view widens the size limits, sets the size and then
 * lays everything out again.
 */
#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

//==================================================================================================
juce::Rectangle<int> NorvalentoAudioProcessorEditor::getDisplaysUnionArea() const
{
    return services.displays->getUnionArea();
}

// Measured from the union of the displays rather than the one the window lies on, so the limit
// does not change when the window moves between them.
int NorvalentoAudioProcessorEditor::getMaxEditorWidth() const
{
    return maxEditorWidthFor (getDisplaysUnionArea());
}

int NorvalentoAudioProcessorEditor::getMaxEditorHeight() const
{
    return maxEditorHeightFor (getDisplaysUnionArea());
}

// Reads live component state, so the visibility of the fullscreen button and the banner must be
// settled before resized() runs.
EditorLayoutInput NorvalentoAudioProcessorEditor::makeLayoutInput() const
{
    EditorLayoutInput in;
    in.width = getWidth();
    in.height = getHeight();
    in.scale = Settings::get().getUiScale();
    in.fullscreenButtonVisible = fullscreenButton.isVisible();
    in.shownTempo = bpmDisplay.getShownBpm();
    in.followOn = followButton.mode != 0;
    in.revealOn = revealButton.lit;
    in.pillTextWidth = outputModePill.getTextWidth();
    in.updateBannerVisible = updateBanner.isVisible();
    return in;
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::resized()
{
    const int W = getWidth(), H = getHeight();

    // 1. Open full-window dialogs keep covering the whole editor.
    const std::initializer_list<juce::Component*> overlays {
        whatsNewDialog.get(), sketchOpenDialog.get(), confirmDialog.get(), modeOnboardingDialog.get(),
        mpeGuideDialog.get(), routingDialog.get(), quickStartPane.quickStartCatcher.get()
    };

    for (auto* overlay : overlays)
        if (overlay != nullptr)
            overlay->setBounds (0, 0, W, H);

    audioExport.layoutCards();

    // 2. The saved size is the last piano-roll size: the synth page and fullscreen sizes are
    // the window's business of the moment, not the sketch's.
    if (currentPage == 0 && W >= 600 && H >= 400 && ! fullscreen.isFullscreen)
    {
        // Both fields are written together or not at all: at 590 by 700 the width fails the test
        // and the earlier pair stays.
        processor.editorW = W;
        processor.editorH = H;
    }

    const auto layout = computeEditorLayout (makeLayoutInput());

    // 4. The right cluster.
    fullscreenButton.setBounds (layout.fullscreenButton);
    settingsButton.setBounds (layout.preferencesButton);
    synthTab.setBounds (layout.synthTab);
    fileButton.setBounds (layout.fileButton);
    undoButton.setBounds (layout.undoButton);
    redoButton.setBounds (layout.redoButton);
    mixerButton.setBounds (layout.mixerButton);

    // 7 .. 10. The centre group.
    outputModePill.setBounds (layout.outputModePill);
    soundButton.bare = playButton.bare = micButton.bare = recordButton.bare = metronomeButton.bare = true;
    soundButton.setBounds (layout.soundButton);
    playButton.setBounds (layout.playButton);
    micButton.setBounds (layout.micButton);
    recordButton.setBounds (layout.recordButton);
    metronomeButton.setBounds (layout.metronomeButton);
    transportClusterRect = layout.transportCluster;
    bpmDisplay.setBounds (layout.tempoDisplay);

    // Visibility is a result of the layout here, not an input to it. A hidden button keeps its old
    // bounds.
    followButton.setVisible (layout.followVisible);
    revealButton.setVisible (layout.revealVisible);

    if (layout.followVisible)
        followButton.setBounds (layout.followButton);

    if (layout.revealVisible)
        revealButton.setBounds (layout.revealButton);

    // 11 .. 15. The content column.
    if (updateBanner.isVisible())
        updateBanner.setBounds (layout.updateBanner);

    roll.setBounds (layout.roll);
    statusBar.setBounds (layout.statusBar);

    // Once the roll has reported its status slot, the bar sits there instead.
    if (! statusStripRect.isEmpty())
        layoutStatusBar();

    // The bar is raised before the overlays. These follow in list order, so of two open ones the
    // later in the list ends on top. Passing false leaves the keyboard focus where it is.
    statusBar.toFront (false);

    // The status bar rises above the roll and the pages, never above what covers the whole editor.
    for (auto* overlay : overlays)
        if (overlay != nullptr)
            overlay->toFront (false);
    // Must follow roll.setBounds above, because the panel is held below the roll's current top.
    layoutMixerPanel();
    hostedPage.setBounds (layout.synthPages);
    builtInShell.setBounds (layout.synthPages);
    paramStrip.setBounds (layout.paramStrip);
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::setMixerPanelOpen (bool open)
{
    auto& settings = Settings::get();
    settings.mixerPanelOpen = open;
    settings.save();
    // Placed before it is shown, so the panel does not appear at outdated bounds.
    layoutMixerPanel();
    mixerPanel.setVisible (open);

    if (open)
        mixerPanel.toFront (false);

    mixerButton.repaint();
}

void NorvalentoAudioProcessorEditor::layoutMixerPanel()
{
    const auto& settings = Settings::get();

    MixerPlacementInput in;
    in.editorWidth = getWidth();
    in.editorHeight = getHeight();
    in.panelWidth = fxMixerPanelWidth();
    in.panelHeight = mixerPanel.getPreferredHeight();
    in.savedX = settings.mixerPanelX;
    in.savedY = settings.mixerPanelY;
    in.scale = settings.getUiScale();

    // Never over the toolbar: a place saved higher up comes down to the roll's top.
    auto bounds = placeMixerPanel (in);

    // A roll without height has not been laid out yet and sets no limit. With the roll's top at
    // 80, a panel placed at 30 moves to 80 with its height unchanged; the position in Settings is
    // not rewritten.
    if (const int top = roll.getY(); roll.getHeight() > 0 && bounds.getY() < top)
        bounds.setY (top);

    mixerPanel.setBounds (bounds);
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::fitToHostedEditor()
{
    if (fullscreen.isFullscreen || hostedPage.detachedWindow != nullptr)
        return;

    const auto* view = hostedPage.getHostedEditorView();

    // A view without a size gives nothing to fit to, so the editor stays as it is.
    if (view == nullptr || view->getWidth() < 1 || view->getHeight() < 1)
        return;

    HostedFitInput in;
    in.hostedViewSize = { view->getWidth(), view->getHeight() };
    in.hostedPageSize = { hostedPage.getWidth(), hostedPage.getHeight() };
    in.editorSize = { getWidth(), getHeight() };

    // The editor's centre picks the display when the window straddles two. If none is found, the
    // input keeps its default scale and area.
    if (const auto display = services.displays->findDisplayAt (getScreenBounds().getCentre()))
    {
        in.displayScale = display->scale;
        in.displayUserArea = display->userArea;
    }

    const auto size = fittedEditorSize (in);
    // The limits go up before the size is set, leaving at least 200 to spare: a fitted width of
    // 1900 under a maximum of 1920 raises it to 2100, while a maximum of 3000 stays.
    setResizeLimits (600, 400, std::max (getMaxEditorWidth(), size.x + 200), std::max (getMaxEditorHeight(), size.y + 200));

    if (size.x != getWidth() || size.y != getHeight())
        setBounds (getX(), getY(), size.x, size.y);

    // JUCE calls resized() from setBounds only when the size changes; this call lays out the
    // children even when the editor already had the fitted size.
    resized();
}
