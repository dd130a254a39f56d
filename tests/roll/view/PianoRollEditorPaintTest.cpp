/*
 * Paints whole frames of the roll and checks what a paint pass does: how it settles the timeline
 * length, zoom and scroll, which painters run and in what order, which click areas it clears, when
 * it times its sections, and the pixels of the shadows, keys and image underlay. Much of the
 * roll's state is only brought up to date inside the paint, so tests change a field, take a
 * snapshot and then read the state back, and some need a snapshot first to settle it. Painter
 * order is read through the onPaintStep hook, and timing through clocks that advance when they are
 * read.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollPaintTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using Step = std::pair<int, std::string>;

/** Records the painters the pass runs, in order. */
std::vector<Step> recordPass (PianoRollEditor& roll)
{
    std::vector<Step> steps;
    roll.onPaintStep = [&steps] (int step, const char* painter) { steps.emplace_back (step, painter); };
    nvtest::snapshotOf (roll);
    // The hook writes to a local list, so it is removed before returning; a later paint would
    // otherwise write to a list that no longer exists.
    roll.onPaintStep = nullptr;
    return steps;
}

bool ran (const std::vector<Step>& steps, const std::string& painter)
{
    return std::any_of (steps.begin(), steps.end(), [&] (const Step& s) { return s.second == painter; });
}

// Gives the first run of the painter. One that did not run gets the list's size, so it compares as
// coming after all that did.
size_t indexOf (const std::vector<Step>& steps, const std::string& painter)
{
    return (size_t) (std::find_if (steps.begin(), steps.end(), [&] (const Step& s) { return s.second == painter; })
                     - steps.begin());
}

Note noteEndingAt (double end)
{
    Note note;
    note.noteNumber = 60;
    // One beat long and ending exactly at the given beat, which lets a test set the timeline's
    // length by the note's end alone.
    note.startBeat = end - 1.0;
    note.lengthBeats = 1.0;
    return note;
}

/** The roll's clocks, each read moving the high-resolution clock on by 1 ms, counted. */
class SteppingClocks final : public RollClocks
{
public:
    // The other two clocks stand still, so only reads of the high-resolution clock can make time
    // pass.
    juce::uint32 getMillisecondCounter() const noexcept override { return 100000; }
    juce::int64 getWallClockMs() const noexcept override         { return 1700000000000; }
    double getHighResolutionMs() const noexcept override         { return static_cast<double> (++reads); }

    // A measured time equals the number of reads made since it began. A timed section therefore
    // never measures zero, and a timer round others measures more than they do. It is mutable
    // because the clock's methods are const.
    mutable int reads = 0;
};
} // namespace

TEST (PianoRollEditorPaint, AGrowingTimelineZoomsInWithItUnlessTheViewIsMeantToWiden)
{
    for (const bool autoExpand : { false, true })
    {
        // The settings are shared by the whole process, so a change made here must be put back for
        // later tests.
        nvtest::ScopedFrameSettings restore;
        Settings::get().autoExpandTimeline = autoExpand;
        nvtest::StandaloneRollRig rig;
        auto& roll = rig.rig.roll;

        // The length of the timeline is worked out during the paint; this first frame settles the
        // starting values that the next note changes.
        nvtest::snapshotOf (roll);
        ASSERT_EQ (roll.view.visibleBeats, 64);
        ASSERT_FLOAT_EQ (roll.view.zoomX, 2.0f);

        // A note ending at beat 96 and eight bars after it: a timeline of 128 beats.
        rig.ownStore.addNoteWithData (noteEndingAt (96.0));
        nvtest::snapshotOf (roll);
        EXPECT_EQ (roll.view.visibleBeats, 128);
        // At first 64 / 2 = 32 beats are in view. With the timeline doubled, the zoom must double
        // as well to keep 32, since 128 / 4 = 32; left at 2, the view widens to 64 beats.
        EXPECT_FLOAT_EQ (roll.view.zoomX, autoExpand ? 2.0f : 4.0f) << "the same 32 beats stay on screen";

        // While a note is dragged the timeline holds still.
        roll.gestures.editGestureKind = RollGestureState::kNoteMoveDrag;
        // This note would need a timeline well beyond 128 beats, but a change of scale during a
        // drag would move the notes under the pointer.
        rig.ownStore.addNoteWithData (noteEndingAt (200.0));
        nvtest::snapshotOf (roll);
        EXPECT_EQ (roll.view.visibleBeats, 128);
        roll.gestures.editGestureKind = 0;
    }
}

TEST (PianoRollEditorPaint, ZoomStaysBetweenOneAndTheTimelineOrOneHundredTwentyEightBeats)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    // A function and not a value, because the paint can change the length of the timeline between
    // two checks.
    const auto highest = [&] { return static_cast<float> (std::max (roll.view.visibleBeats, 128)); };

    // The limit is the larger of the timeline and 128, here max (64, 128) = 128.
    roll.view.zoomX = 500.0f;
    nvtest::snapshotOf (roll);
    EXPECT_FLOAT_EQ (roll.view.zoomX, 128.0f) << "a 64-beat timeline still zooms to 128";

    roll.view.zoomX = 7.0f;
    nvtest::snapshotOf (roll);
    EXPECT_FLOAT_EQ (roll.view.zoomX, 7.0f);

    // Zoomed out past the timeline: the timeline reaches the view's edge and the zoom follows it,
    // never below 1.
    roll.view.zoomX = 0.25f;
    nvtest::snapshotOf (roll);
    EXPECT_GE (roll.view.zoomX, 1.0f);
    EXPECT_LE (roll.view.zoomX, highest());

    // A long timeline lets the zoom reach its own length.
    rig.ownStore.addNoteWithData (noteEndingAt (400.0));
    // This frame lets the timeline grow, which can change the zoom too; the zoom under test is
    // therefore set only after it.
    nvtest::snapshotOf (roll);
    roll.view.zoomX = 1000.0f;
    nvtest::snapshotOf (roll);
    EXPECT_GT (roll.view.visibleBeats, 128);
    EXPECT_FLOAT_EQ (roll.view.zoomX, highest());

    // The view starts at beat 0, or a quarter of a screen before it while that is allowed.
    roll.view.zoomX = 2.0f;
    roll.view.scrollX = -50.0f;
    nvtest::snapshotOf (roll);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 0.0f);

    Settings::get().viewBeforeBarOne = true;
    roll.view.scrollX = -500.0f;
    nvtest::snapshotOf (roll);
    // The scroll is in beats, and length divided by zoom is the number of beats on screen. With 64
    // beats at zoom 2 that is 32, so the view could start at beat -8.
    EXPECT_FLOAT_EQ (roll.view.scrollX, -0.25f * static_cast<float> (roll.view.visibleBeats) / roll.view.zoomX);
}

TEST (PianoRollEditorPaint, LayersRunInTheTableOrderConditionalOnesOnlyUnderTheirFlags)
{
    nvtest::ScopedFrameSettings restore;
    NorvalentoAudioProcessor processor;
    nvtest::RollTestRig rig (processor.noteStore);
    auto& roll = rig.roll;

    // Everything switched on.
    roll.processor = &processor;
    processor.midiTakeRecorder.recordMidiNotes = true;
    // The roll keeps only a pointer to the flag, so clearing the flag further down also switches
    // the overlay off.
    std::atomic<bool> disabled { true };
    roll.pluginDisabledFlag = &disabled;
    Settings::get().scanOverlayOnTop = true;
    roll.image.backgroundImage = juce::Image (juce::Image::ARGB, 8, 8, true);
    roll.image.hasBackgroundImage = true;
    roll.view.navigatorFloating = true;
    roll.fileDrop.dragHoverActive = true;
    roll.linkPanel.mergeDrag = true;

    // A reference to the roll's own panel state, so the flags set here and the reset further down
    // act on the roll.
    auto& p = roll.panels;
    for (auto* flag : { &p.saveAsPatternOpen, &p.noteDesignPanelOpen, &p.helpOverlayOpen, &p.designPanelOpen,
                        &p.exportPanelOpen, &p.shortcutsPanelOpen, &p.preferencesPanelOpen, &p.cameraPanelOpen,
                        &p.scanAudioPanelOpen, &p.linkPanelOpen, &p.promptOverlayOpen, &p.capturePanelOpen,
                        &p.mpeDefaultsPanelOpen, &p.recordingPanelOpen, &p.tuningSnapPanelOpen,
                        &p.setPitchPanelOpen, &p.stretchPanelOpen, &p.playbackPanelOpen })
        *flag = true;

    // The numbers are the table's steps, not a running count: 5 and 10 are absent from this frame,
    // and three painters share step 24. With the overlay setting on, the spectrogram runs at step
    // 16, straight after the notes.
    const std::vector<Step> expected {
        { 1, "paintGridCached" }, { 2, "paintPitchRangeBackdrop" }, { 3, "lookUpLinkSourceColour" },
        { 4, "paintLinkGhostLayers" }, { 6, "paintBackgroundImage" }, { 7, "paintTimeRuler" }, { 8, "paintTopStrip" },
        { 9, "paintTriggerLane" }, { 11, "paintLoopMarkers" }, { 12, "paintToolButtons" }, { 13, "paintCameraPath" },
        { 14, "paintKeyboardEdgeShadow" }, { 15, "paintNotes" }, { 16, "paintSpectrogram" },
        { 17, "paintCurveOverlays" }, { 18, "clearSegmentButtons" }, { 19, "paintQuickBar" }, { 20, "paintMarquee" },
        { 21, "paintNoteSelectionBox" }, { 22, "paintPointSelectionBox" }, { 23, "paintCutLine" },
        { 24, "paintBrushStroke" }, { 24, "paintPulsingNoteGhosts" }, { 24, "paintTracePreview" },
        { 25, "paintStampPreview" },
        { 26, "paintPatternStampPreview" }, { 27, "paintStampPanel" }, { 28, "paintBrushPanel" },
        { 29, "paintPlayhead" }, { 30, "paintPointValueLabels" }, { 31, "paintSaveAsPatternPanel" },
        { 32, "paintPerformPanel" }, { 33, "paintPlayheadRunner" }, { 34, "paintGamepadOverlay" },
        { 35, "paintScanStatus" }, { 36, "paintScanPanel" }, { 37, "paintGuideLines" }, { 38, "paintKeyboard" },
        { 39, "paintPitchMarkers" }, { 40, "paintBottomShadow" }, { 41, "paintExpressionPanel" },
        { 42, "paintVoiceTrail" }, { 43, "paintSnapToolbar" }, { 44, "paintImagePanel" },
        { 45, "paintLinkAndHelpButtons" }, { 46, "paintShortcutsButton" }, { 47, "paintNoteDesignPanel" },
        { 48, "paintHelpOverlayFaded" }, { 49, "paintDesignPanel" }, { 50, "paintExportPanel" },
        { 51, "paintDisabledOverlay" }, { 52, "paintBanner" }, { 53, "paintLongPressRing" },
        { 54, "paintPointHighlight" }, { 55, "paintComputerKeyboardWarning" }, { 56, "paintShortcutsOverlay" },
        { 57, "paintFileDropOverlay" }, { 58, "paintUserPreferences" }, { 59, "paintCameraSettings" },
        { 60, "paintScanAudioDialog" }, { 61, "paintNavigator" }, { 62, "paintLinkPanel" },
        { 63, "paintSynthSwapPrompt" }, { 64, "paintLinkMergeCard" }, { 65, "paintRecArmedBadge" },
        { 66, "paintCaptureLanesPanel" }, { 67, "paintMpeDefaultsPanel" }, { 68, "paintRecordingPanel" }, { 69, "paintTuningSnapPanel" },
        { 70, "paintSetPitchPanel" }, { 71, "paintStretchMidiPanel" }, { 72, "paintPlaybackSettings" },
    };

    // Compares numbers, names and order at once, so a painter that is added, removed or moved has
    // to be entered in the list above as well.
    EXPECT_EQ (recordPass (roll), expected);

    // Everything off: only the unconditional layers, and the spectrogram under the notes.
    processor.midiTakeRecorder.recordMidiNotes = false;
    disabled = false;
    Settings::get().scanOverlayOnTop = false;
    roll.image.hasBackgroundImage = false;
    roll.view.navigatorFloating = false;
    roll.fileDrop.dragHoverActive = false;
    roll.linkPanel.mergeDrag = false;
    // The pitch trace is on by default, which is why paintVoiceTrail is in the full list without
    // being switched on above.
    roll.voice.showPitchTrace = false;
    // A fresh state closes every panel at once, including those that the loop above opened.
    p = RollPanelState();

    const auto plain = recordPass (roll);
    EXPECT_LT (indexOf (plain, "paintSpectrogram"), indexOf (plain, "paintBackgroundImage"));
    EXPECT_LT (indexOf (plain, "paintSpectrogram"), indexOf (plain, "paintNotes"));
    EXPECT_TRUE (ran (plain, "paintNavigatorStrip")) << "docked";
    // The exact count catches an additional painter that none of the names below would reveal.
    EXPECT_EQ (plain.size(), 48u);

    for (const char* conditional : { "paintBackgroundImage", "paintSaveAsPatternPanel", "paintVoiceTrail",
                                      "paintHelpOverlayFaded", "paintDisabledOverlay", "paintFileDropOverlay",
                                      "paintNavigator", "paintLinkPanel", "paintLinkMergeCard", "paintRecArmedBadge",
                                      "paintCaptureLanesPanel", "paintPlaybackSettings" })
        EXPECT_FALSE (ran (plain, conditional)) << conditional;

    // Equal neighbours are allowed because several painters can share one step, as the three at
    // step 24 do.
    for (size_t i = 1; i < plain.size(); ++i)
        EXPECT_LE (plain[i - 1].first, plain[i].first) << "in the table's order";

    // Without a processor there is no link colour to look up.
    roll.processor = nullptr;
    // Only the processor is taken away, so the colour lookup depends on it and not on a link being
    // there.
    EXPECT_FALSE (ran (recordPass (roll), "lookUpLinkSourceColour"));
}

TEST (PianoRollEditorPaint, ClosedPanelsLeaveNothingClickableAndTheBadgeBoundsAreRenewedEveryFrame)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    // Areas as an earlier frame would leave them. If the paint kept them, a click could still hit
    // a panel that is no longer drawn.
    roll.linkPanel.linkPanelRect = { 100.0f, 100.0f, 300.0f, 200.0f };
    roll.linkPanel.linkPanelCloseRect = { 380.0f, 100.0f, 20.0f, 20.0f };
    roll.linkPanel.linkSelfToggleRect = { 110.0f, 150.0f, 20.0f, 20.0f };
    roll.linkPanel.linkRows.push_back ({ nullptr, { 110.0f, 180.0f, 40.0f, 20.0f }, { 160.0f, 180.0f, 40.0f, 20.0f } });
    roll.capturePanel.capturePanelRect = { 500.0f, 100.0f, 200.0f, 100.0f };
    roll.capturePanel.captureCloseRect = { 680.0f, 100.0f, 20.0f, 20.0f };
    roll.capturePanel.captureItems.push_back ({ { 510.0f, 120.0f, 50.0f, 20.0f }, 1, 0 });
    roll.panels.capturePanelOpen = true; // open, but without its badge it is not drawn
    roll.tick.recArmedBadgeBounds = { 1.0f, 1.0f, 10.0f, 10.0f };

    nvtest::snapshotOf (roll);

    EXPECT_TRUE (roll.linkPanel.linkPanelRect.isEmpty());
    EXPECT_TRUE (roll.linkPanel.linkPanelCloseRect.isEmpty());
    EXPECT_TRUE (roll.linkPanel.linkSelfToggleRect.isEmpty());
    EXPECT_TRUE (roll.linkPanel.linkRows.empty());
    EXPECT_TRUE (roll.capturePanel.capturePanelRect.isEmpty());
    EXPECT_TRUE (roll.capturePanel.captureCloseRect.isEmpty());
    EXPECT_TRUE (roll.capturePanel.captureItems.empty());
    EXPECT_TRUE (roll.tick.recArmedBadgeBounds.isEmpty());
}

TEST (PianoRollEditorPaint, SectionsAreTimedOnlyWhileThePerformanceDisplayIsOn)
{
    NorvalentoAudioProcessor processor;
    SteppingClocks clocks;
    PianoRollEditor roll (processor.noteStore, clocks);
    roll.setSize (1000, 600);
    // No rig stands behind this roll, so its repaint requests are taken here and dropped.
    roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
    const auto untimed = roll.paintState.paintTimes;

    // Without a processor, and with the display off, no clock is read and nothing is stored.
    nvtest::snapshotOf (roll);
    // The two conditions are tried one after the other: first no processor, then a processor whose
    // display is off. The read count must still be zero after both.
    roll.processor = &processor;
    nvtest::snapshotOf (roll);
    EXPECT_EQ (clocks.reads, 0);
    EXPECT_EQ (roll.paintState.paintTimes, untimed);
    EXPECT_EQ (processor.perfPaintPeakMs.load(), 0.0f);

    processor.perf.perfTimingEnabled = true;
    nvtest::snapshotOf (roll);
    EXPECT_GT (clocks.reads, 0);
    EXPECT_GT (processor.perfPaintPeakMs.load(), 0.0f);

    using Paint = RollPaintState;
    // The clock moves only when it is read, so a value above zero shows that the section was
    // really timed, however quickly it was drawn.
    for (const auto section : { Paint::prepSection, Paint::gridSection, Paint::ghostsSection, Paint::spectroSection,
                                Paint::headnavSection, Paint::notesSection, Paint::lfoSection, Paint::controlSection,
                                Paint::exprSection, Paint::dialogsSection })
        EXPECT_GT (roll.paintState.paintTimes[(size_t) section], 0.0f) << Paint::kSectionLabels[(size_t) section];

    EXPECT_EQ (roll.paintState.paintTimes[Paint::imageSection], 0.0f) << "no image, no image time";
    EXPECT_GT (processor.perfPaintPeakMs.load(), roll.paintState.paintTimes[Paint::dialogsSection])
        << "the whole pass takes longer than any section";
}

TEST (PianoRollEditorPaint, TheLinkSourceColourIsTheFeedingInstancesRegistryColour)
{
    NorvalentoAudioProcessor feeding, fed;
    nvtest::RollTestRig rig (fed.noteStore);
    rig.roll.processor = &fed;

    // Starts from a value other than zero, so the check for zero proves that the paint writes it
    // for an unlinked roll.
    rig.roll.paintState.linkSourceColour = 0x12345678;
    nvtest::snapshotOf (rig.roll);
    EXPECT_EQ (rig.roll.paintState.linkSourceColour, 0u) << "not linked";

    fed.linkNotesFrom (&feeding);
    ASSERT_EQ (fed.instanceLink.getNotesLinkSource(), &feeding);
    nvtest::snapshotOf (rig.roll);

    juce::uint32 feedingColour = 0;
    for (const auto& entry : InstanceRegistry::get().listInstances (&fed))
        if (entry.processor == &feeding)
            feedingColour = entry.colour;

    // Without this check, an instance missing from the list would leave 0 here, and the comparison
    // below could pass on two zeros.
    EXPECT_NE (feedingColour, 0u);
    EXPECT_EQ (rig.roll.paintState.linkSourceColour, feedingColour);
    fed.unlinkNotes();
}

TEST (PianoRollEditorPaint, TheHelpOverlayFadesInEachTimeItOpens)
{
    const struct
    {
        // The fade takes 150 ms and is not linear: halfway, at 75 ms, the opacity is already 0.75.
        // Times before the start and after the end are held at 0 and 1.
        double ms;
        float opacity;
    } curve[] = { { -5.0, 0.0f }, { 0.0, 0.0f }, { 75.0, 0.75f }, { 150.0, 1.0f }, { 400.0, 1.0f } };

    for (const auto& point : curve)
        EXPECT_FLOAT_EQ (RollPaintState::helpFadeOpacity (point.ms), point.opacity) << point.ms;

    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    auto& clocks = rig.rig.clocks;
    auto& repaints = rig.rig.repaints;

    roll.panels.helpOverlayOpen = true;
    repaints.clear();
    // The fade starts with the first painted frame and not with the flag, so its start time is the
    // clock at this paint.
    nvtest::snapshotOf (roll);
    EXPECT_TRUE (roll.panels.helpFadeStarted);
    EXPECT_EQ (roll.panels.helpFadeStartMs, clocks.counterMs);
    EXPECT_EQ (rig.rig.wholeRepaints(), 1) << "a fading frame asks for the next one";

    clocks.advance (75);
    repaints.clear();
    nvtest::snapshotOf (roll);
    EXPECT_EQ (rig.rig.wholeRepaints(), 1);

    // 75 + 75 = 150 ms, the end of the fade, so this frame is fully opaque and must stop the chain
    // of repaints.
    clocks.advance (75);
    repaints.clear();
    nvtest::snapshotOf (roll);
    EXPECT_EQ (rig.rig.wholeRepaints(), 0) << "fully shown: no more frames needed";

    roll.panels.helpOverlayOpen = false;
    // A frame has to be painted while the overlay is closed, as that is what clears the started
    // flag; only then does the next opening begin a new fade.
    nvtest::snapshotOf (roll);
    EXPECT_FALSE (roll.panels.helpFadeStarted);

    clocks.advance (1000);
    roll.panels.helpOverlayOpen = true;
    repaints.clear();
    nvtest::snapshotOf (roll);
    EXPECT_EQ (roll.panels.helpFadeStartMs, clocks.counterMs) << "reopening fades in again";
    EXPECT_EQ (rig.rig.wholeRepaints(), 1);
}

TEST (PianoRollEditorPaint, ShadowsOfTheKeyboardAndTheBottomPanelsAndTheShadeBeforeTheStartBar)
{
    nvtest::ScopedFrameSettings restore;
    ThemeStore::get().setSkinIndex (1); // a white skin shows each shade clearly
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    // One flat tone over the first four bars: no lines, no key tones.
    roll.view.flatBackground = true;
    roll.view.showGridLines = false;
    // Bars count from 1, so a start at bar 3 leaves bars 1 and 2, or beats 0 to 8, before it.
    roll.timeline.loopStartBar = 3.0;
    const auto image = nvtest::snapshotOf (roll);
    nvtest::saveImageSnapshot (image, "roll-paint-shapes");

    const auto grid = roll.getGridArea();
    ASSERT_FLOAT_EQ (grid.getX(), 46.0f);
    ASSERT_FLOAT_EQ (grid.getBottom(), 560.0f);
    const float ppb = roll.getPixelsPerBeat();
    const int y = 300;
    // The reference tone is taken at beat 12, past the shaded bars and far from both shadows.
    const auto flat = image.getPixelAt ((int) (46.0f + 12.0f * ppb), y);

    // Beats 0..8 (two bars in 4/4) lie before the start bar: shaded by 0x50000000.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) (46.0f + 4.0f * ppb), y, nvtest::darkenedBy (flat, 0x50), 2));
    // Two pixels to either side of beat 8 place the shade's edge without testing the edge pixel
    // itself.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) (46.0f + 8.0f * ppb) - 2, y, nvtest::darkenedBy (flat, 0x50), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, (int) (46.0f + 8.0f * ppb) + 2, y, flat));

    // The keyboard's edge shadow on the grid (its 1 px edge line covers x 46), gone by x 53.
    const int y2 = 450;
    const auto beside = image.getPixelAt (60, y2);
    // Red must rise with every pixel to the right, which shows a smooth fade and not one even
    // band.
    for (int x = 47; x <= 52; ++x)
        EXPECT_LT (image.getPixelAt (x, y2).getRed(), image.getPixelAt (x + 1, y2).getRed()) << x;
    EXPECT_TRUE (nvtest::pixelIs (image, 53, y2, beside));

    // The bottom shadow over the 9 px above the grid's bottom, darkest at the bottom, across the
    // whole width. Its last row (y 559) lies under the seam of the expression header strip.
    const auto darkening = [&] (int x, int yy) {
        // Turns a pixel back into the alpha of the black laid over it. Black with alpha a leaves c
        // x (1 - a / 255) of a channel c, so 255 x (1 - ratio) gives a. The pixel at y 540 in the
        // same column, above the shadow, supplies c.
        return 255.0f * (1.0f - image.getPixelAt (x, yy).getFloatRed() / image.getPixelAt (x, 540).getFloatRed());
    };

    // One column inside the grid and the last one of the 1000 px wide roll.
    for (const int x : { (int) (46.0f + 12.0f * ppb), 999 })
    {
        EXPECT_NEAR (darkening (x, 550), 0.0f, 1.5f) << x;
        // The gradient starts at y 551 and a pixel counts at its centre: 555.5 is 4.5 px in, so
        // the alpha is 64 x 4.5 / 9 = 32. At y 558 it is 64 x 7.5 / 9, about 53.
        EXPECT_NEAR (darkening (x, 555), 0x40 * 4.5f / 9.0f, 4.0f) << x;
        EXPECT_NEAR (darkening (x, 558), 0x40 * 7.5f / 9.0f, 4.0f) << x;
    }
}

TEST (PianoRollEditorPaint, TheShadowPaintersAloneDrawTheirGradients)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    // On an empty transparent image each pixel's alpha is the shadow itself, so no background has
    // to be worked out. The inner block ends the drawing before pixels are read.
    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    {
        juce::Graphics g (image);
        roll.paintKeyboardEdgeShadow (g);
        roll.paintBottomShadow (g);
    }

    const auto alpha = [&] (int x, int y) { return (int) image.getPixelAt (x, y).getAlpha(); };

    // Each pixel takes the gradient near its centre (the renderer's gradient table is coarse):
    // 0x38000000 at x 46.0, transparent at 53.0.
    for (int x = 46; x < 53; ++x)
        EXPECT_NEAR (alpha (x, 300), 0x38 * (1.0 - (x + 0.5 - 46.0) / 7.0), 4.0) << x;

    EXPECT_EQ (alpha (53, 300), 0);
    EXPECT_EQ (alpha (45, 300), 0) << "nothing over the keyboard";
    EXPECT_EQ (alpha (46, 99), 0) << "only beside the grid";

    // Transparent at 9 px above the grid's bottom, 0x40000000 at the bottom.
    for (int y = 551; y < 560; ++y)
    {
        // This gives about 3.6 in the first row, y 551, and 60.4 in the last, y 559.
        const double expected = 0x40 * (y + 0.5 - 551.0) / 9.0;
        EXPECT_NEAR (alpha (500, y), expected, 4.0) << y;
        EXPECT_EQ (alpha (0, y), alpha (500, y)) << "over the keyboard column too";
    }

    EXPECT_EQ (alpha (500, 550), 0);
    EXPECT_EQ (alpha (500, 560), 0) << "nothing over the panels below";
}

TEST (PianoRollEditorPaint, KeyboardKeysInTheirColours)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    // Default view: 20 px rows, C#5 (61) at y 320..340 and C5 (60) at 340..360; 46 px keys.
    Settings::get().realisticPianoKeys = true;
    const auto realistic = nvtest::snapshotOf (roll);
    nvtest::saveImageSnapshot (realistic, "roll-keyboard-realistic");
    EXPECT_TRUE (nvtest::pixelIs (realistic, 40, 350, juce::Colour (0xFFEDF0F4), 0)) << "white key";
    EXPECT_TRUE (nvtest::pixelIs (realistic, 3, 330, juce::Colour (0xFF1B2027), 0)) << "black key";
    // A black key ends at 0.74 x 46, about x 34, so x 32 is still on it and x 36 is already past
    // it.
    EXPECT_TRUE (nvtest::pixelIs (realistic, 32, 330, juce::Colour (0xFF1B2027), 0)) << "up to 0.74 of the width";
    EXPECT_TRUE (nvtest::pixelIs (realistic, 36, 325, juce::Colour (0xFFEDF0F4), 0)) << "the white key beside it";
    EXPECT_TRUE (nvtest::pixelIs (realistic, 46, 330, ThemeStore::get().getTonedGridLineDimmer(), 0)) << "the edge line";

    Settings::get().realisticPianoKeys = false;
    const auto flat = nvtest::snapshotOf (roll);
    EXPECT_TRUE (nvtest::pixelIs (flat, 40, 350, ThemeStore::get().getBackgroundLightened(), 0));
    // The flat style colours the whole row: C#5 is dark even at x 40, where the realistic style
    // shows a white key.
    EXPECT_TRUE (nvtest::pixelIs (flat, 40, 330, ThemeStore::get().getBackgroundDarkened(), 0));
}

TEST (PianoRollEditorPaint, TheImageUnderlayKeepsItsBeatAndPitchAndScalesWithTheZoom)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    roll.view.flatBackground = true;
    roll.view.showGridLines = false;

    roll.image.backgroundImage = juce::Image (juce::Image::ARGB, 40, 20, true);
    roll.image.backgroundImage.clear (roll.image.backgroundImage.getBounds(), juce::Colours::red);
    roll.image.hasBackgroundImage = true;
    roll.image.imageOpacity = 0.5f;
    roll.image.imageBeat = 4.0f;
    roll.image.imagePitch = 60.0f;

    // Paints a second frame without the image to learn what lies beneath it at that pixel. The
    // flag goes back on because the callers keep painting with the image.
    const auto withoutImage = [&] (int x, int y) {
        roll.image.hasBackgroundImage = false;
        const auto pixel = nvtest::snapshotOf (roll).getPixelAt (x, y);
        roll.image.hasBackgroundImage = true;
        return pixel;
    };

    // Placed at the current zoom: drawn at its own size from beat 4 and the top of row 60.
    auto image = nvtest::snapshotOf (roll);
    // Positions are read after the paint, since the paint may still adjust the zoom and scroll
    // they depend on.
    const int x = (int) roll.beatToX (4.0);
    const int y = (int) roll.pitchToY (60);
    const auto halfRed = [&] (juce::Colour under) { return under.interpolatedWith (juce::Colours::red, 0.5f); };
    EXPECT_TRUE (nvtest::pixelIs (image, x + 2, y + 2, halfRed (withoutImage (x + 2, y + 2)), 2));
    // Near the far corner of the 40 x 20 image, which together with the sample at its near corner
    // shows its full size; the next sample, at 42 px, is just outside.
    EXPECT_TRUE (nvtest::pixelIs (image, x + 37, y + 17, halfRed (withoutImage (x + 37, y + 17)), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, x + 42, y + 10, withoutImage (x + 42, y + 10), 0));

    // Twice the horizontal zoom: twice as wide, still from beat 4.
    roll.view.zoomX = 4.0f;
    image = nvtest::snapshotOf (roll);
    const int x2 = (int) roll.beatToX (4.0);
    // 40 px become 80, so 77 px from the left edge is inside and 82 px is outside. The image still
    // starts at beat 4, though that beat has moved on screen.
    EXPECT_TRUE (nvtest::pixelIs (image, x2 + 77, y + 10, halfRed (withoutImage (x2 + 77, y + 10)), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, x2 + 82, y + 10, withoutImage (x2 + 82, y + 10), 0));

    // Clipped to the grid: three times as tall from pitch 50 (y 540), it stops at the grid's
    // bottom (y 560) above the bottom panels.
    roll.image.imagePitch = 50.0f;
    roll.image.imageScaleH = 3.0f;
    // Three times 20 px from y 540 would reach y 600, so the sample at y 580 would be red if the
    // image were not cut off at the grid's bottom.
    image = nvtest::snapshotOf (roll);
    EXPECT_TRUE (nvtest::pixelIs (image, x2 + 10, 545, halfRed (withoutImage (x2 + 10, 545)), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, x2 + 10, 580, withoutImage (x2 + 10, 580), 0));
}
