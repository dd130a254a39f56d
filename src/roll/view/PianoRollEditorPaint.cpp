// The paint pass. The roll is one canvas: paint() prepares the frame (P1 to P5 below) and then
// runs every layer in this fixed order, so a later layer covers an earlier one (the settings panels
// at the end lie over everything, the shortcuts overlay over all editing layers but under the file
// drop overlay). Each layer is one member painter, defined in the file given (paths under
// src/roll/); a painter without a condition decides for itself whether it draws anything. Painters
// store the hit rectangles the mouse code tests on the next event. The section is the paint-time
// slot of the performance display the step is timed in ("inside": by the painter itself).
//
//  step painter                      condition                          section  file
//   1  paintGridCached               -                                  grid*    view/PianoRollEditorGrid.cpp
//   2  paintPitchRangeBackdrop       -                                  -        view/PianoRollEditorPitchRangeBackdrop.cpp
//   3  lookUpLinkSourceColour        processor set                      -        view/PianoRollEditorPaint.cpp
//   4  paintLinkGhostLayers             -                                  ghosts   panels/PianoRollEditorLinkPanels.cpp
//   5  paintSpectrogram (under)      scanOverlayOnTop off               spectro* panels/scan/PianoRollEditorSpectrogram.cpp
//   6  paintBackgroundImage          a valid background image           image    view/PianoRollEditorPaint.cpp
//   7  paintTimeRuler                -                                  headnav  view/PianoRollEditorRuler.cpp
//   8  paintTopStrip                 -                                  headnav  view/PianoRollEditorTopStrip.cpp
//   9  paintTriggerLane              -                                  headnav  view/PianoRollEditorTriggerLane.cpp
//  10  paintNavigatorStrip           navigator shown and docked         headnav  view/PianoRollEditorNavigator.cpp
//  11  paintLoopMarkers              -                                  headnav  view/PianoRollEditorLoopMarkers.cpp
//  12  paintToolButtons              -                                  headnav  view/PianoRollEditorTopStrip.cpp
//  13  paintCameraPath               -                                  headnav  view/PianoRollEditorCamera.cpp
//  14  paintKeyboardEdgeShadow       -                                  -        view/PianoRollEditorPaint.cpp
//  15  paintNotes                    -                                  notes*   view/PianoRollEditorNotes.cpp
//  16  paintSpectrogram (over)       scanOverlayOnTop on                spectro* panels/scan/PianoRollEditorSpectrogram.cpp
//  17  paintCurveOverlays            -                                  lfo*     view/PianoRollEditorCurveOverlays.cpp
//  18  clearSegmentButtons           -                                  control  view/PianoRollEditorCurveOverlays.cpp
//  19  paintQuickBar                 -                                  control  view/PianoRollEditorQuickBar.cpp
//  20  paintMarquee                  -                                  control  view/PianoRollEditorOverlays.cpp
//  21  paintNoteSelectionBox         -                                  control  view/PianoRollEditorOverlays.cpp
//  22  paintPointSelectionBox        -                                  control  view/PianoRollEditorOverlays.cpp
//  23  paintCutLine                  -                                  control  view/PianoRollEditorOverlays.cpp
//  24  paintBrushStroke,             -                                  control  panels/strokes/PianoRollEditorBrushPanel.cpp
//      then paintPulsingNoteGhosts,                                             panels/strokes/PianoRollEditorSpectrogramTrace.cpp
//      then paintTracePreview
//  25  paintStampPreview             -                                  control  panels/stamps/PianoRollEditorStampGhosts.cpp
//  26  paintPatternStampPreview      -                                  control  panels/stamps/PianoRollEditorStampGhosts.cpp
//  27  paintStampPanel               -                                  control  panels/stamps/PianoRollEditorStampPanel.cpp
//  28  paintBrushPanel               -                                  control  panels/strokes/PianoRollEditorBrushPanel.cpp
//  29  paintPlayhead                 -                                  control  view/PianoRollEditorPlayheads.cpp
//  30  paintPointValueLabels         -                                  control  view/PianoRollEditorCurveOverlays.cpp
//  31  paintSaveAsPatternPanel       saveAsPatternOpen                  control  panels/stamps/PianoRollEditorSaveAsPatternPanel.cpp
//  32  paintPerformPanel             -                                  control  panels/strokes/PianoRollEditorPerformPanel.cpp
//  33  paintPlayheadRunner           -                                  control  view/PianoRollEditorPlayheads.cpp
//  34  paintGamepadOverlay           -                                  control  view/PianoRollEditorOverlays.cpp
//  35  paintScanStatus               -                                  control  view/PianoRollEditorBadges.cpp
//  36  paintScanPanel                -                                  control  panels/scan/ScanPanelPaint.cpp
//  37  paintGuideLines               -                                  control  view/PianoRollEditorOverlays.cpp
//  38  paintKeyboard                 -                                  control  view/PianoRollEditorKeyboard.cpp
//  39  paintPitchMarkers             -                                  control  view/PianoRollEditorBadges.cpp
//  40  paintBottomShadow             the grid is more than 9 px high    -        view/PianoRollEditorPaint.cpp
//  41  paintExpressionPanel          -                                  expr     view/PianoRollEditorExpressionPanel.cpp
//  42  paintVoiceTrail               showPitchTrace                     dialogs  commands/PianoRollEditorVoiceTrail.cpp
//  43  paintSnapToolbar              -                                  dialogs  view/PianoRollEditorSnapToolbar.cpp
//  44  paintImagePanel               -                                  dialogs  commands/PianoRollEditorImagePanel.cpp
//  45  paintLinkAndHelpButtons       -                                  dialogs  view/PianoRollEditorBadges.cpp
//  46  paintShortcutsButton          -                                  dialogs  view/PianoRollEditorBadges.cpp
//  47  paintNoteDesignPanel          noteDesignPanelOpen                dialogs  panels/design/
//  48  paintHelpOverlayFaded         helpOverlayOpen                    dialogs  view/PianoRollEditorPaint.cpp
//      (paintHelpOverlay, in a transparency layer while it fades in)          panels/PianoRollEditorSettingsPanels.cpp
//  49  paintDesignPanel              designPanelOpen                    dialogs  panels/theme/
//  50  paintExportPanel              exportPanelOpen                    dialogs  panels/PianoRollEditorSettingsPanels.cpp
//  51  paintDisabledOverlay          the plug-in is disabled            dialogs  view/PianoRollEditorBadges.cpp
//  52  paintBanner                   -                                  dialogs  view/PianoRollEditorBadges.cpp
//  53  paintLongPressRing            -                                  dialogs  view/PianoRollEditorOverlays.cpp
//  54  paintPointHighlight           -                                  dialogs  view/PianoRollEditorOverlays.cpp
//  55  paintComputerKeyboardWarning  -                                  dialogs  view/PianoRollEditorBadges.cpp
//  56  paintShortcutsOverlay         shortcutsPanelOpen                 dialogs  view/PianoRollEditorShortcutsOverlay.cpp
//  57  paintFileDropOverlay          a file drag is over the roll       dialogs  view/PianoRollEditorDropOverlay.cpp
//  58  paintUserPreferences          preferencesPanelOpen               dialogs  panels/PianoRollEditorSettingsPanels.cpp
//  59  paintCameraSettings           cameraPanelOpen                    dialogs  panels/PianoRollEditorSettingsPanels.cpp
//  60  paintScanAudioDialog          scanAudioPanelOpen                 dialogs  panels/scan/PianoRollEditorScanAudioDialog.cpp
//  61  paintNavigator                navigator shown and floating       dialogs  view/PianoRollEditorNavigator.cpp
//  62  paintLinkPanel                linkPanelOpen (else its hit        dialogs  panels/PianoRollEditorLinkPanels.cpp
//                                    areas are emptied)
//  63  paintSynthSwapPrompt          promptOverlayOpen                  dialogs  view/PianoRollEditorDropOverlay.cpp
//  64  paintLinkMergeCard             a link merge drag runs             dialogs  panels/PianoRollEditorLinkPanels.cpp
//  65  paintRecArmedBadge            armed for recording (its bounds    dialogs  view/PianoRollEditorBadges.cpp
//                                    are emptied first, every frame)
//  66  paintCaptureLanesPanel        capturePanelOpen and the badge     dialogs  panels/settings/PianoRollEditorCaptureLanesPanel.cpp
//                                    was drawn (else its hit areas
//                                    are emptied)
//  67  paintMpeDefaultsPanel         mpeDefaultsPanelOpen               dialogs  panels/settings/PianoRollEditorMpeDefaults.cpp
//  68  paintRecordingPanel           recordingPanelOpen                 dialogs  panels/settings/PianoRollEditorRecordingPanel.cpp
//  69  paintTuningSnapPanel          tuningSnapPanelOpen                dialogs  panels/PianoRollEditorSettingsPanels.cpp
//  70  paintSetPitchPanel            setPitchPanelOpen                  dialogs  panels/PianoRollEditorSettingsPanels.cpp
//  71  paintStretchMidiPanel         stretchPanelOpen                   dialogs  panels/settings/PianoRollEditorStretchMidi.cpp
//  72  paintPlaybackSettings         playbackPanelOpen                  dialogs  panels/PianoRollEditorSettingsPanels.cpp
//
// Sections marked * are timed inside their painter with a PaintTimer on that slot. The whole pass
// goes to the processor's "paint.total" slot. No timer reads a clock while the performance display
// is off (or there is no processor).
//
// Painters that draw notes and their overlays save the graphics state, clip to the grid area taken
// to whole pixels and restore the state at their end; the pass itself clips only around the
// background image.

#include "roll/view/PianoRollEditor.h"

#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/PaintTimer.h"
#include "ui/foundation/KeptGradient.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
const juce::Colour kKeyboardShadow { 0x38000000 };
const juce::Colour kBottomShadow { 0x40000000 };
constexpr float kKeyboardShadowWidth = 7.0f;
constexpr float kBottomShadowHeight = 9.0f;
} // namespace

void PianoRollEditor::paint (juce::Graphics& g)
{
    using Paint = RollPaintState;
    const bool timed = isPerfHudEnabled();
    auto& times = paintState.paintTimes;

    float totalMs = timed ? processor->perfPaintPeakMs.load() : 0.0f;
    PaintTimer total (totalMs, timed, clocks);

    // What an idle roll must keep at zero, and when the view last moved on screen.
    const auto repainted = g.getClipBounds();
    ++paintState.paintCount;
    paintState.paintedPixels += static_cast<std::int64_t> (repainted.getWidth()) * repainted.getHeight();
    paintState.lastPaintMs = clocks.getMillisecondCounter();

    PaintTimer prep (times[Paint::prepSection], timed, clocks);
    settleTimeline();
    g.fillAll (currentThemeBackground());
    settleHorizontalView();
    prep.finish();

    runLayer (g, 1, "paintGridCached", &PianoRollEditor::paintGridCached);
    runLayer (g, 2, "paintPitchRangeBackdrop", &PianoRollEditor::paintPitchRangeBackdrop);

    if (processor != nullptr)
    {
        notePaintStep (3, "lookUpLinkSourceColour");
        lookUpLinkSourceColour();
    }

    {
        PaintTimer ghosts (times[Paint::ghostsSection], timed, clocks);
        runLayer (g, 4, "paintLinkGhostLayers", &PianoRollEditor::paintLinkGhostLayers);
    }

    const bool spectrogramOverNotes = Settings::get().isScanOverlayOnTop();

    if (! spectrogramOverNotes)
        runLayer (g, 5, "paintSpectrogram", &PianoRollEditor::paintSpectrogram);

    if (image.hasBackgroundImage && image.backgroundImage.isValid())
    {
        PaintTimer imageTimer (times[Paint::imageSection], timed, clocks);
        runLayer (g, 6, "paintBackgroundImage", &PianoRollEditor::paintBackgroundImage);
    }

    PaintTimer headnavTimer (times[Paint::headnavSection], timed, clocks);
    runLayer (g, 7, "paintTimeRuler", &PianoRollEditor::paintTimeRuler);
    runLayer (g, 8, "paintTopStrip", &PianoRollEditor::paintTopStrip);
    runLayer (g, 9, "paintTriggerLane", &PianoRollEditor::paintTriggerLane);

    if (view.showNavigator && ! view.navigatorFloating)
        runLayer (g, 10, "paintNavigatorStrip", &PianoRollEditor::paintNavigatorStrip);

    runLayer (g, 11, "paintLoopMarkers", &PianoRollEditor::paintLoopMarkers);
    runLayer (g, 12, "paintToolButtons", &PianoRollEditor::paintToolButtons);
    runLayer (g, 13, "paintCameraPath", &PianoRollEditor::paintCameraPath);
    headnavTimer.finish();

    runLayer (g, 14, "paintKeyboardEdgeShadow", &PianoRollEditor::paintKeyboardEdgeShadow);
    runLayer (g, 15, "paintNotes", &PianoRollEditor::paintNotes);

    if (spectrogramOverNotes)
        runLayer (g, 16, "paintSpectrogram", &PianoRollEditor::paintSpectrogram);

    runLayer (g, 17, "paintCurveOverlays", &PianoRollEditor::paintCurveOverlays);

    PaintTimer controlTimer (times[Paint::controlSection], timed, clocks);
    notePaintStep (18, "clearSegmentButtons");
    clearSegmentButtons();
    runLayer (g, 19, "paintQuickBar", &PianoRollEditor::paintQuickBar);
    runLayer (g, 20, "paintMarquee", &PianoRollEditor::paintMarquee);
    runLayer (g, 21, "paintNoteSelectionBox", &PianoRollEditor::paintNoteSelectionBox);
    runLayer (g, 22, "paintPointSelectionBox", &PianoRollEditor::paintPointSelectionBox);
    runLayer (g, 23, "paintCutLine", &PianoRollEditor::paintCutLine);
    runLayer (g, 24, "paintBrushStroke", &PianoRollEditor::paintBrushStroke);
    runLayer (g, 24, "paintPulsingNoteGhosts", &PianoRollEditor::paintPulsingNoteGhosts);
    runLayer (g, 24, "paintTracePreview", &PianoRollEditor::paintTracePreview);
    runLayer (g, 25, "paintStampPreview", &PianoRollEditor::paintStampPreview);
    runLayer (g, 26, "paintPatternStampPreview", &PianoRollEditor::paintPatternStampPreview);
    runLayer (g, 27, "paintStampPanel", &PianoRollEditor::paintStampPanel);
    runLayer (g, 28, "paintBrushPanel", &PianoRollEditor::paintBrushPanel);
    runLayer (g, 29, "paintPlayhead", &PianoRollEditor::paintPlayhead);
    runLayer (g, 30, "paintPointValueLabels", &PianoRollEditor::paintPointValueLabels);

    if (panels.saveAsPatternOpen)
        runLayer (g, 31, "paintSaveAsPatternPanel", &PianoRollEditor::paintSaveAsPatternPanel);

    runLayer (g, 32, "paintPerformPanel", &PianoRollEditor::paintPerformPanel);
    runLayer (g, 33, "paintPlayheadRunner", &PianoRollEditor::paintPlayheadRunner);
    runLayer (g, 34, "paintGamepadOverlay", &PianoRollEditor::paintGamepadOverlay);
    runLayer (g, 35, "paintScanStatus", &PianoRollEditor::paintScanStatus);
    runLayer (g, 36, "paintScanPanel", &PianoRollEditor::paintScanPanel);
    runLayer (g, 37, "paintGuideLines", &PianoRollEditor::paintGuideLines);
    runLayer (g, 38, "paintKeyboard", &PianoRollEditor::paintKeyboard);
    runLayer (g, 39, "paintPitchMarkers", &PianoRollEditor::paintPitchMarkers);
    controlTimer.finish();

    if (const auto grid = getGridArea(); grid.getBottom() - kBottomShadowHeight > grid.getY())
        runLayer (g, 40, "paintBottomShadow", &PianoRollEditor::paintBottomShadow);

    {
        PaintTimer expression (times[Paint::exprSection], timed, clocks);
        runLayer (g, 41, "paintExpressionPanel", &PianoRollEditor::paintExpressionPanel);
    }

    PaintTimer dialogsTimer (times[Paint::dialogsSection], timed, clocks);

    if (voice.showPitchTrace)
        runLayer (g, 42, "paintVoiceTrail", &PianoRollEditor::paintVoiceTrail);

    runLayer (g, 43, "paintSnapToolbar", &PianoRollEditor::paintSnapToolbar);
    runLayer (g, 44, "paintImagePanel", &PianoRollEditor::paintImagePanel);
    runLayer (g, 45, "paintLinkAndHelpButtons", &PianoRollEditor::paintLinkAndHelpButtons);
    runLayer (g, 46, "paintShortcutsButton", &PianoRollEditor::paintShortcutsButton);

    if (panels.noteDesignPanelOpen)
        runLayer (g, 47, "paintNoteDesignPanel", &PianoRollEditor::paintNoteDesignPanel);

    // A closed overlay forgets its fade, so the next opening fades in again.
    if (panels.helpOverlayOpen)
        runLayer (g, 48, "paintHelpOverlayFaded", &PianoRollEditor::paintHelpOverlayFaded);
    else
        panels.helpFadeStarted = false;

    if (panels.designPanelOpen)
        runLayer (g, 49, "paintDesignPanel", &PianoRollEditor::paintDesignPanel);

    if (panels.exportPanelOpen)
        runLayer (g, 50, "paintExportPanel", &PianoRollEditor::paintExportPanel);

    if (pluginDisabledFlag != nullptr && pluginDisabledFlag->load())
        runLayer (g, 51, "paintDisabledOverlay", &PianoRollEditor::paintDisabledOverlay);

    runLayer (g, 52, "paintBanner", &PianoRollEditor::paintBanner);
    runLayer (g, 53, "paintLongPressRing", &PianoRollEditor::paintLongPressRing);
    runLayer (g, 54, "paintPointHighlight", &PianoRollEditor::paintPointHighlight);
    runLayer (g, 55, "paintComputerKeyboardWarning", &PianoRollEditor::paintComputerKeyboardWarning);

    if (panels.shortcutsPanelOpen)
        runLayer (g, 56, "paintShortcutsOverlay", &PianoRollEditor::paintShortcutsOverlay);

    if (fileDrop.dragHoverActive)
        runLayer (g, 57, "paintFileDropOverlay", &PianoRollEditor::paintFileDropOverlay);

    if (panels.preferencesPanelOpen)
        runLayer (g, 58, "paintUserPreferences", &PianoRollEditor::paintUserPreferences);

    if (panels.cameraPanelOpen)
        runLayer (g, 59, "paintCameraSettings", &PianoRollEditor::paintCameraSettings);

    if (panels.scanAudioPanelOpen)
        runLayer (g, 60, "paintScanAudioDialog", &PianoRollEditor::paintScanAudioDialog);

    if (view.showNavigator && view.navigatorFloating)
        runLayer (g, 61, "paintNavigator", &PianoRollEditor::paintNavigator);

    // A closed panel must leave nothing clickable where its rows were.
    if (panels.linkPanelOpen)
        runLayer (g, 62, "paintLinkPanel", &PianoRollEditor::paintLinkPanel);
    else
        linkPanel.clearHitAreas();

    if (panels.promptOverlayOpen)
        runLayer (g, 63, "paintSynthSwapPrompt", &PianoRollEditor::paintSynthSwapPrompt);

    if (linkPanel.mergeDrag)
        runLayer (g, 64, "paintLinkMergeCard", &PianoRollEditor::paintLinkMergeCard);

    tick.recArmedBadgeBounds = {};
    bool recArmedBadgeDrawn = false;

    if (processor != nullptr && processor->midiTakeRecorder.recordMidiNotes.load())
    {
        notePaintStep (65, "paintRecArmedBadge");
        recArmedBadgeDrawn = paintRecArmedBadge (g);
    }

    if (panels.capturePanelOpen && recArmedBadgeDrawn)
        runLayer (g, 66, "paintCaptureLanesPanel", &PianoRollEditor::paintCaptureLanesPanel);
    else
        capturePanel.clearHitAreas();

    if (panels.mpeDefaultsPanelOpen)
        runLayer (g, 67, "paintMpeDefaultsPanel", &PianoRollEditor::paintMpeDefaultsPanel);

    if (panels.recordingPanelOpen)
        runLayer (g, 68, "paintRecordingPanel", &PianoRollEditor::paintRecordingPanel);

    if (panels.tuningSnapPanelOpen)
        runLayer (g, 69, "paintTuningSnapPanel", &PianoRollEditor::paintTuningSnapPanel);

    if (panels.setPitchPanelOpen)
        runLayer (g, 70, "paintSetPitchPanel", &PianoRollEditor::paintSetPitchPanel);

    if (panels.stretchPanelOpen)
        runLayer (g, 71, "paintStretchMidiPanel", &PianoRollEditor::paintStretchMidiPanel);

    if (panels.playbackPanelOpen)
        runLayer (g, 72, "paintPlaybackSettings", &PianoRollEditor::paintPlaybackSettings);

    dialogsTimer.finish();
    total.finish();

    if (timed)
        processor->perfPaintPeakMs.store (totalMs);
}

void PianoRollEditor::runLayer (juce::Graphics& g, int step, const char* name, Painter painter)
{
    notePaintStep (step, name);
    (this->*painter) (g);
}

void PianoRollEditor::notePaintStep (int step, const char* name)
{
    if (onPaintStep)
        onPaintStep (step, name);
}

//==================================================================================================
void PianoRollEditor::settleTimeline()
{
    syncNoteCache();

    // While a note is moved or resized the timeline holds still, so the grid does not rescale under
    // the pointer.
    if (! gestures.isNoteDragActive())
    {
        const int length = getTimelineLengthBeats();

        // A growing timeline keeps the beats on screen by zooming in with it, unless the view is
        // meant to widen.
        if (! Settings::get().isAutoExpandTimeline() && view.visibleBeats > 0 && view.visibleBeats < length)
            view.zoomX *= static_cast<float> (length) / static_cast<float> (view.visibleBeats);

        view.visibleBeats = length;
    }

    view.zoomX = juce::jlimit (1.0f, static_cast<float> (std::max (view.visibleBeats, 128)), view.zoomX);
}

void PianoRollEditor::settleHorizontalView()
{
    if (tools.followMode != 0 && updateCamera())
        return;

    const auto beats = static_cast<float> (view.visibleBeats);
    view.scrollX = clampScrollBeat (view.scrollX, std::max (0.0f, beats - beats / view.zoomX));
}

void PianoRollEditor::lookUpLinkSourceColour()
{
    paintState.linkSourceColour = 0;

    const auto* source = processor->instanceLink.getNotesLinkSource();

    if (source == nullptr)
        return;

    for (const auto& entry : InstanceRegistry::get().listInstances (processor))
        if (entry.processor == source)
            paintState.linkSourceColour = entry.colour;
}

//==================================================================================================
void PianoRollEditor::paintBackgroundImage (juce::Graphics& g)
{
    const auto& picture = image.backgroundImage;
    const auto geometry = getGeometry();

    // The image keeps its beat and pitch and scales with the zoom, relative to the zoom it was
    // placed at.
    const float placedPixelsPerBeat = (geometry.width - geometry.keyboardWidth)
                                    / (static_cast<float> (view.visibleBeats) / image.imageZoomX);
    const float placedRowHeight = (geometry.height - geometry.gridTop) / (128.0f / image.imageZoomY);

    const auto x = static_cast<int> (beatToX (image.imageBeat));
    const auto y = static_cast<int> (pitchToY (static_cast<int> (image.imagePitch)));
    const auto shownSize = image.backgroundImageSize.isOrigin() ? picture.getBounds().getBottomRight() : image.backgroundImageSize;
    const auto w = static_cast<int> (static_cast<float> (shownSize.x) * image.imageScaleW
                                     * geometry.getPixelsPerBeat() / placedPixelsPerBeat);
    const auto h = static_cast<int> (static_cast<float> (shownSize.y) * image.imageScaleH
                                     * geometry.getRowHeight() / placedRowHeight);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (geometry.getGridArea().getSmallestIntegerContainer());
    g.setOpacity (image.imageOpacity);
    g.drawImage (picture, x, y, w, h, 0, 0, picture.getWidth(), picture.getHeight());
    g.setOpacity (1.0f);
}

void PianoRollEditor::paintKeyboardEdgeShadow (juce::Graphics& g)
{
    const auto grid = getGridArea();
    const auto left = static_cast<float> (view.keyboardWidth);

    g.setGradientFill (keptLinearGradient (kKeyboardShadow, { left, 0.0f }, kKeyboardShadow.withAlpha ((juce::uint8) 0),
                                           { left + kKeyboardShadowWidth, 0.0f }));
    g.fillRect (juce::Rectangle<float> (left, grid.getY(), kKeyboardShadowWidth, grid.getHeight()));
}

void PianoRollEditor::paintBottomShadow (juce::Graphics& g)
{
    const float bottom = getGridArea().getBottom();
    const float top = bottom - kBottomShadowHeight;

    g.setGradientFill (keptLinearGradient (kBottomShadow.withAlpha ((juce::uint8) 0), { 0.0f, top }, kBottomShadow,
                                           { 0.0f, bottom }));
    g.fillRect (juce::Rectangle<float> (0.0f, top, static_cast<float> (getWidth()), kBottomShadowHeight));
}

void PianoRollEditor::paintHelpOverlayFaded (juce::Graphics& g)
{
    const auto now = clocks.getMillisecondCounter();

    if (! panels.helpFadeStarted)
    {
        panels.helpFadeStarted = true;
        panels.helpFadeStartMs = now;
    }

    // A signed difference stays right across the counter's wrap.
    const auto elapsed = static_cast<juce::int32> (now - panels.helpFadeStartMs);
    const float opacity = RollPaintState::helpFadeOpacity (elapsed);

    if (opacity >= 0.999f)
    {
        paintHelpOverlay (g);
        return;
    }

    g.beginTransparencyLayer (opacity);
    paintHelpOverlay (g);
    g.endTransparencyLayer();

    // The fade runs at paint speed: each faded frame asks for the next one.
    repaintRoll();
}
