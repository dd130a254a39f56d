/*
 * Checks the roll's notices: the fading banner, the link and help buttons, scan progress, the
 * disabled veil, pitch markers, the REC ARMED badge and the keyboard warning, plus the placing of
 * a settings dialog. Most tests set state on the roll or its processor, paint one notice alone
 * over a plain background and sample pixels at offsets from its layout. The paint methods also
 * store rectangles such as linkButtonRect and scanCancelRect on the roll, so a test paints first
 * and reads them afterwards. The last tests call RollNotices' layout functions with plain numbers,
 * which pins down scaling and clamping without painting.
 */
#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/overlays/RollNotices.h"
#include "roll/view/overlays/RollOverlayFixtures.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::kLayerBackground;
using nvtest::overBackground;

const juce::Colour kSlate { 0xFF475569 };

/** A roll of 1000 x 600 on a processor of its own. */
struct ProcessorNoticeRig
{
    // Runs after all members exist, so the roll is already built when it is given the processor.
    ProcessorNoticeRig() { roll.processor = &processor; }

    // The order of these members matters. The rig is built from the processor's note store, so the
    // processor must come before it and outlive it; the settings guard is built first and
    // therefore destroyed last.
    nvtest::ScopedFrameSettings restore;
    NorvalentoAudioProcessor processor;
    nvtest::RollTestRig rig { processor.noteStore };
    PianoRollEditor& roll = rig.roll;
};

/** A frame, then the REC ARMED badge alone over the plain background. */
juce::Image recArmedBadgeAlone (PianoRollEditor& roll)
{
    // The image is dropped; the call is made for the effects of a full frame, which include the
    // paint steps reported through onPaintStep.
    nvtest::snapshotOf (roll);
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (kLayerBackground);
    roll.paintRecArmedBadge (g);
    return image;
}

/** The leftmost column of the area whose pixels differ from the colour. */
int leftmostInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour plain)
{
    // Scans column by column from the left, so the first differing pixel gives the answer.
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (! nvtest::closeTo (image.getPixelAt (x, y), plain, 12))
                return x;

    // An area with no ink gives its right edge, one past the last column, which reads as further
    // right than any ink.
    return area.getRight();
}
} // namespace

//==================================================================================================
TEST (PianoRollEditorBanner, TheFourFixedBannersReadVerbatim)
{
    nvtest::StandaloneRollRig base;
    auto& roll = base.rig.roll;

    const struct
    {
        // Pointers to member functions, so one loop can call each banner's own method.
        void (PianoRollEditor::*show)();
        const char* title;
        const char* detail;
    } cases[] = {
        { &PianoRollEditor::showStuckNotesBanner, "Stuck notes detected", "Press ESC to kill all notes" },
        { &PianoRollEditor::showMaxPolyphonyBanner, "Max polyphony reached (15 voices)",
          "Some notes may be cut off -- reduce overlapping notes at the playhead" },
        { &PianoRollEditor::showOutputDisabledBanner, "Output is disabled", "Right-click the loop bar to re-enable output" },
        { &PianoRollEditor::showPauseDawBanner, "Pause the DAW to use plugin playback",
          "Drag the playhead to set a start location" },
    };

    for (const auto& c : cases)
    {
        (roll.*c.show)();
        EXPECT_EQ (roll.notices.bannerLine1, juce::String (c.title));
        EXPECT_EQ (roll.notices.bannerLine2, juce::String (c.detail));
        EXPECT_TRUE (roll.notices.bannerActive);
    }
}

TEST (PianoRollEditorBanner, ASecondBannerRestartsAndTheFadeHidesItOnStep182AboutSeventyThreePixelsUp)
{
    nvtest::StandaloneRollRig base;
    auto& roll = base.rig.roll;

    // Fading with no banner up must not ask for a repaint.
    roll.fadeBanner();
    EXPECT_TRUE (base.rig.repaints.empty()) << "nothing to fade";

    roll.showBanner ("First", "one");
    // Fifty steps of fade that the second banner must discard. If they carried over, it would
    // vanish fifty steps early and the count of 181 below would fail.
    for (int i = 0; i < 50; ++i)
        roll.fadeBanner();

    roll.showBanner ("Second", "");
    EXPECT_EQ (roll.notices.bannerAlpha, 1.0f);
    EXPECT_EQ (roll.notices.bannerRise, 0.0f);
    EXPECT_EQ (roll.notices.bannerLine1, juce::String ("Second"));
    EXPECT_EQ (roll.notices.bannerLine2, juce::String());

    for (int step = 1; step <= 181; ++step)
        roll.fadeBanner();

    EXPECT_TRUE (roll.notices.bannerActive) << "still shown after 181 steps";
    EXPECT_GT (roll.notices.bannerAlpha, 0.0f);

    // Cleared so that the count below covers just the step that hides the banner. That step has to
    // repaint too, or the last faint frame would stay on screen.
    base.rig.repaints.clear();
    roll.fadeBanner();
    EXPECT_FALSE (roll.notices.bannerActive);
    EXPECT_EQ (roll.notices.bannerAlpha, 0.0f);
    // 182 steps of 0.4 px each.
    EXPECT_NEAR (roll.notices.bannerRise, 72.8f, 0.01f);
    EXPECT_EQ (base.rig.wholeRepaints(), 1);
    EXPECT_EQ (roll.notices.bannerLine1, juce::String ("Second")) << "the lines stay stored";
}

TEST (PianoRollEditorBanner, TheBoxKeepsItsHeightWithAnEmptyDetailAndRisesWithTheFade)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    roll.showBanner ("Template applied: Wide", "");

    const auto layout = RollNotices::bannerLayout (1000.0f, 600.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // Centred on the roll: (1000 - 560) / 2 = 220 and (600 - 78) / 2 = 261. Both text widths are
    // zero here, so this is the box's least width at scale 1.
    EXPECT_EQ (layout.box, juce::Rectangle<float> (220.0f, 261.0f, 560.0f, 78.0f));

    auto image = nvtest::paintAlone (roll, &PianoRollEditor::paintBanner);
    const auto shade = nvtest::darkenedBy (kLayerBackground, 166);
    // The box spans y 261 to 339, so 336 lies inside and 341 just below. Column 240 is 20 px in
    // from the left edge.
    EXPECT_TRUE (nvtest::pixelIs (image, 240, 336, shade, 2)) << "the bottom of a 78 px box";
    EXPECT_TRUE (nvtest::pixelIs (image, 240, 341, kLayerBackground));
    EXPECT_TRUE (nvtest::pixelIs (image, 240, 263, shade, 2));
    // The drawn bounds are trimmed by 2 px above and below, which leaves room for soft edges.
    EXPECT_TRUE (layout.box.toNearestInt().contains (nvtest::drawnBounds (image).reduced (0, 2)));

    // Thirty steps later: a fainter box 12 px higher.
    for (int i = 0; i < 30; ++i)
        roll.fadeBanner();

    image = nvtest::paintAlone (roll, &PianoRollEditor::paintBanner);
    // Thirty steps of 0.4 px lift the box by 12, so its bottom is at 327. The alpha has dropped to
    // about 1 - 30/182 = 0.835, and 0.835 x 166 rounds to 139.
    EXPECT_TRUE (nvtest::pixelIs (image, 240, 336 - 12, nvtest::darkenedBy (kLayerBackground, 139), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, 240, 336, kLayerBackground));

    // The alpha is still well above zero here, so an empty image shows that the flag alone stops
    // the painting.
    roll.notices.bannerActive = false;
    EXPECT_TRUE (nvtest::drawnBounds (nvtest::paintAlone (roll, &PianoRollEditor::paintBanner)).isEmpty());
}

//==================================================================================================
TEST (PianoRollEditorNotices, TheLinkButtonIsGreyAloneAndShowsTheCountOfOtherInstances)
{
    ProcessorNoticeRig r;
    // The registry is shared by the whole test program, so a processor left alive elsewhere would
    // turn the button from grey to accent. The assert ends the test early in that case.
    ASSERT_EQ (InstanceRegistry::get().countOtherInstances (&r.processor), 0);

    auto image = nvtest::paintAlone (r.roll, &PianoRollEditor::paintLinkAndHelpButtons);
    const auto link = r.roll.notices.linkButtonRect;
    const auto buttons = RollNotices::cornerButtons (r.roll.getGridArea(), r.roll.getGridBottom(), 1.0f);
    EXPECT_EQ (link, buttons.link);
    EXPECT_EQ (r.roll.notices.helpButtonRect, buttons.help);

    // The first point is 3 px inside the button's left edge, on its fill. The second is 3 px
    // beyond its right edge, where only the badge can put ink.
    const int fillX = (int) link.getX() + 3, fillY = (int) link.getCentreY();
    const int badgeX = (int) link.getRight() + 3, badgeY = (int) link.getY() + 6;
    EXPECT_TRUE (nvtest::pixelIs (image, fillX, fillY, overBackground (kSlate.withAlpha (0.12f)), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, badgeX, badgeY, kLayerBackground)) << "no badge";

    {
        // Constructing a processor is enough to register it. Both live until the end of this
        // block, so the image has to be painted inside it; the checks after the block use that
        // finished image.
        NorvalentoAudioProcessor second, third;
        ASSERT_EQ (InstanceRegistry::get().countOtherInstances (&r.processor), 2);
        image = nvtest::paintAlone (r.roll, &PianoRollEditor::paintLinkAndHelpButtons);
        nvtest::saveImageSnapshot (image.getClippedImage (link.expanded (12.0f).toNearestInt()).rescaled (160, 160),
                                   "RollNotices_linkBadge");
    }

    const auto accent = ThemeStore::get().getAccent();
    EXPECT_TRUE (nvtest::pixelIs (image, fillX, fillY, overBackground (accent.withAlpha (0.2f)), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, badgeX, badgeY, accent, 2)) << "the badge";

    // The "2" in white inside the badge's disc.
    const juce::Rectangle<int> badge ((int) link.getRight() - 8, (int) link.getY() - 1, 14, 14);
    // Counts pixels that are bright and nearly colourless, which sets the digit apart from the
    // accent-coloured disc. Each test adds 0 or 1.
    int white = 0;
    for (int y = badge.getY(); y < badge.getBottom(); ++y)
        for (int x = badge.getX(); x < badge.getRight(); ++x)
            white += image.getPixelAt (x, y).getBrightness() > 0.9f && image.getPixelAt (x, y).getSaturation() < 0.2f;
    EXPECT_GT (white, 3);
}

TEST (PianoRollEditorNotices, UnderTheHelpOverlayNeitherButtonIsDrawnButBothRectanglesAreStored)
{
    nvtest::OverlayRig rig;
    rig.roll.panels.helpOverlayOpen = true;

    const auto image = nvtest::paintAlone (rig.roll, &PianoRollEditor::paintLinkAndHelpButtons);
    EXPECT_TRUE (nvtest::drawnBounds (image).isEmpty());
    EXPECT_FALSE (rig.roll.notices.linkButtonRect.isEmpty());
    EXPECT_FALSE (rig.roll.notices.helpButtonRect.isEmpty());
    // The help button lies 28 px below the link button at scale 1.
    EXPECT_EQ (rig.roll.notices.helpButtonRect.getY() - rig.roll.notices.linkButtonRect.getY(), 28.0f);
}

TEST (PianoRollEditorNotices, TheScanBoxShowsProgressAndItsFillOnlyBeyondTwoPixels)
{
    nvtest::OverlayRig rig;
    AudioScan scan;
    rig.roll.audioScan = &scan;
    scan.importing = true;

    EXPECT_EQ (RollNotices::scanProgressText (0.42f), juce::String ("Analyzing... 42%"));
    // Half a percent reads as 0%, not 1%.
    EXPECT_EQ (RollNotices::scanProgressText (0.005f), juce::String ("Analyzing... 0%"));

    const auto centre = rig.roll.getGridArea().getCentre();
    scan.progress = 0.42f;
    auto box = RollNotices::scanProgressBox (centre, 0.42f);
    auto image = nvtest::paintAlone (rig.roll, &PianoRollEditor::paintScanStatus);
    EXPECT_EQ (rig.roll.notices.scanCancelRect, box.cancel);
    // 0.42 of a track 220 px wide.
    EXPECT_NEAR (box.fill.getWidth(), 92.4f, 1e-3f);
    EXPECT_TRUE (nvtest::pixelIs (image, (int) box.track.getX() + 20, (int) box.track.getY() + 18, juce::Colour (0xFF22D3EE)));
    nvtest::saveImageSnapshot (image.getClippedImage (box.box.expanded (4.0f).toNearestInt()), "RollNotices_scanProgress");

    scan.progress = 0.005f;
    box = RollNotices::scanProgressBox (centre, 0.005f);
    // 0.005 x 220 = 1.1 px, under the 2 px limit, so no fill is laid out.
    EXPECT_TRUE (box.fill.isEmpty());
    image = nvtest::paintAlone (rig.roll, &PianoRollEditor::paintScanStatus);
    // The track with no fill: the box's colour over the background, then the track's faint white.
    // The sample 1 px into the track would catch a stray sliver of fill.
    const auto track = overBackground (juce::Colour (0xEE0A1520)).overlaidWith (juce::Colour (0x33FFFFFF));
    EXPECT_TRUE (nvtest::pixelIs (image, (int) box.track.getX() + 1, (int) box.track.getY() + 18, track, 2));

    // A failed import: the failure box, and no cancel button.
    scan.importing = false;
    scan.failed = true;
    image = nvtest::paintAlone (rig.roll, &PianoRollEditor::paintScanStatus);
    // The rectangle must be emptied, since the one stored while importing would otherwise still
    // mark a cancel button that is no longer drawn.
    EXPECT_TRUE (rig.roll.notices.scanCancelRect.isEmpty());
    EXPECT_TRUE (nvtest::pixelIs (image, (int) centre.x - 140, (int) centre.y + 15, overBackground (juce::Colour (0xEE1A0A0A)), 2));
    nvtest::saveImageSnapshot (image.getClippedImage (rig.roll.getGridArea().withSizeKeepingCentre (320, 60).toNearestInt()),
                               "RollNotices_scanFailed");

    scan.failed = false;
    EXPECT_TRUE (nvtest::drawnBounds (nvtest::paintAlone (rig.roll, &PianoRollEditor::paintScanStatus)).isEmpty());
}

TEST (PianoRollEditorNotices, TheDisabledOverlayCoversTheGridWhileTheFlagIsSet)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    std::vector<int> steps;
    // Records the number of each paint step a frame runs. Step 51 is the one that appears once the
    // disabled flag is set.
    roll.onPaintStep = [&steps] (int step, const char*) { steps.push_back (step); };

    nvtest::snapshotOf (roll);
    EXPECT_TRUE (std::find (steps.begin(), steps.end(), 51) == steps.end()) << "no flag";

    std::atomic<bool> disabled { false };
    // Two cases paint nothing: no flag attached, as in the frame above, and a flag attached but
    // false.
    roll.pluginDisabledFlag = &disabled;
    EXPECT_TRUE (nvtest::drawnBounds (nvtest::paintAlone (roll, &PianoRollEditor::paintDisabledOverlay)).isEmpty());

    disabled = true;
    // Drops the steps of the earlier frame, so that a 51 found below comes from this one.
    steps.clear();
    nvtest::saveComponentSnapshot (roll, "RollNotices_disabled");
    EXPECT_TRUE (std::find (steps.begin(), steps.end(), 51) != steps.end());

    const auto image = nvtest::paintAlone (roll, &PianoRollEditor::paintDisabledOverlay);
    const auto grid = roll.getGridArea();
    EXPECT_TRUE (nvtest::pixelIs (image, (int) grid.getX() + 2, (int) grid.getY() + 2, overBackground (juce::Colour (0xCC0A0A14)), 2));
    // The veil ends exactly at the grid, leaving the keyboard and the ruler uncovered.
    EXPECT_EQ (nvtest::drawnBounds (image), grid.toNearestInt());

    const auto box = RollNotices::disabledBox (grid, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ (box.getHeight(), 80.0f);
    EXPECT_EQ (box.getCentre(), grid.getCentre());
    // The box is drawn over the veil, so both colours are blended in that order.
    const auto boxFill = overBackground (juce::Colour (0xCC0A0A14)).overlaidWith (juce::Colour (0xEE1A1A2E));
    EXPECT_TRUE (nvtest::pixelIs (image, (int) box.getX() + 20, (int) box.getBottom() - 6, boxFill, 2));
}

TEST (PianoRollEditorNotices, KeyboardEdgeMarkersShowTheVoiceAndTheSoundingChannels)
{
    ProcessorNoticeRig r;
    auto& roll = r.roll;
    const float edge = (float) roll.view.keyboardWidth;
    nvtest::snapshotOf (roll);

    // The default (-1, -1) and no sounding channel: nothing.
    EXPECT_TRUE (nvtest::drawnBounds (nvtest::paintAlone (roll, &PianoRollEditor::paintPitchMarkers)).isEmpty());

    roll.voice.voicePitchMarker[0] = 62.0f;
    roll.voice.voicePitchMarker[1] = 60.0f;
    r.processor.monitoring.channelDisplayPitch[3] = 64.5f;
    // A bit mask of sounding channels: bit 3 stands for index 3 of channelDisplayPitch, so both
    // have to be set for the marker to show.
    r.processor.monitoring.displayPitchChannels = 1 << 3;

    const auto image = nvtest::paintAlone (roll, &PianoRollEditor::paintPitchMarkers);
    // 6 px left of the line between keyboard and grid, inside the markers.
    const int x = (int) edge - 6;
    EXPECT_TRUE (nvtest::pixelIs (image, x, (int) roll.rowCentreY (60.0), juce::Colour (0xFF22C55E), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, x, (int) roll.rowCentreY (62.0), overBackground (juce::Colour (0xAA94A3B8)), 3));
    // The marker follows fractional pitches: with 20 px rows, 64.5 sits 10 px above the centre of
    // row 64.
    EXPECT_TRUE (nvtest::pixelIs (image, x, (int) roll.rowCentreY (64.5), ThemeStore::get().getAccent(), 2));
    EXPECT_EQ (roll.rowCentreY (60.0), roll.pitchToYFractional (60.0) + roll.getRowHeight() / 2.0f);

    // Without a processor only the voice is left.
    roll.processor = nullptr;
    const auto withoutProcessor = nvtest::paintAlone (roll, &PianoRollEditor::paintPitchMarkers);
    EXPECT_TRUE (nvtest::pixelIs (withoutProcessor, x, (int) roll.rowCentreY (64.5), kLayerBackground));
}

TEST (PianoRollEditorNotices, TheRecArmedBadgeNamesItsActionAndThePassFollowsItWithThePanel)
{
    ProcessorNoticeRig r;
    auto& roll = r.roll;
    std::vector<int> steps;
    roll.onPaintStep = [&steps] (int step, const char*) { steps.push_back (step); };

    nvtest::snapshotOf (roll);
    EXPECT_TRUE (roll.tick.recArmedBadgeBounds.isEmpty());

    r.processor.midiTakeRecorder.recordMidiNotes = true;
    EXPECT_EQ (RollNotices::recArmedActionWord (false), juce::String ("settings"));
    EXPECT_EQ (RollNotices::recArmedActionWord (true), juce::String ("close"));

    roll.panels.capturePanelOpen = false;
    const auto settingsImage = recArmedBadgeAlone (roll);
    // Copied before the next paint, which stores the bounds again. Its right edge is at 948 on a
    // roll 1000 px wide.
    const auto badge = roll.tick.recArmedBadgeBounds;
    EXPECT_EQ (badge.getWidth(), 186.0f);
    EXPECT_EQ (badge.getHeight(), 26.0f);
    EXPECT_EQ (badge.getRight(), 1000.0f - 52.0f);
    EXPECT_EQ (badge.getY(), (float) roll.view.gridTop + 10.0f);

    roll.panels.capturePanelOpen = true;
    // Cleared so that the step found below comes from the frame painted with the panel open.
    // recArmedBadgeAlone paints a whole frame before the badge, which is what reports the steps.
    steps.clear();
    const auto closeImage = recArmedBadgeAlone (roll);
    EXPECT_TRUE (std::find (steps.begin(), steps.end(), 66) != steps.end()) << "the capture panel follows the badge";
    nvtest::saveImageSnapshot (closeImage.getClippedImage (badge.expanded (6.0f).toNearestInt()).rescaled (400, 76),
                               "RollNotices_recArmed");

    // The action word is right-aligned: "settings" reaches further left than "close".
    const auto fill = overBackground (juce::Colour (0xE8140A0C));
    // Cuts the 186 x 26 badge down to the part holding the action word: 186 - 110 - 6 = 70 px wide
    // and 26 - 14 = 12 px high. This keeps the label and the border out of the ink search.
    const auto words = badge.toNearestInt().withTrimmedLeft (110).withTrimmedRight (6).reduced (0, 7);
    // The margin demands at least 9 px between the two left edges, more than smoothing of the
    // letters could cause.
    EXPECT_LT (leftmostInk (settingsImage, words, fill), leftmostInk (closeImage, words, fill) - 8);
}

TEST (PianoRollEditorNotices, TheComputerKeyboardWarningHidesUnderOverlays)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    roll.tools.computerKeyboardMidiOn = true;

    const auto image = nvtest::paintAlone (roll, &PianoRollEditor::paintComputerKeyboardWarning);
    const auto area = roll.notices.keyboardWarningRect;
    EXPECT_FALSE (area.isEmpty());
    EXPECT_EQ (area.getBottom(), roll.getGridArea().getBottom() - 32.0f);
    EXPECT_EQ (area.getCentreX(), roll.getGridArea().getCentreX());
    EXPECT_TRUE (area.expanded (1.0f).toNearestInt().contains (nvtest::drawnBounds (image)));
    nvtest::saveImageSnapshot (image.getClippedImage (area.expanded (4.0f).toNearestInt()), "RollNotices_keyboardWarning");

    // Opening a panel has to hide the warning and also empty its stored rectangle, so no area is
    // left behind for something that is not drawn.
    roll.panels.shortcutsPanelOpen = true;
    EXPECT_TRUE (nvtest::drawnBounds (nvtest::paintAlone (roll, &PianoRollEditor::paintComputerKeyboardWarning)).isEmpty());
    EXPECT_TRUE (roll.notices.keyboardWarningRect.isEmpty());
}

TEST (PianoRollEditorNotices, TheShortcutsButtonFollowsItsPanel)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const auto button = RollNotices::shortcutsButton (roll.getGridArea(), 1.0f);

    auto image = nvtest::paintAlone (roll, &PianoRollEditor::paintShortcutsButton);
    // Near the bottom left corner, on the button's fill: slate while the panel is closed, accent
    // once it is open.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) button.getX() + 2, (int) button.getBottom() - 4, kSlate, 2));

    roll.panels.shortcutsPanelOpen = true;
    image = nvtest::paintAlone (roll, &PianoRollEditor::paintShortcutsButton);
    EXPECT_TRUE (nvtest::pixelIs (image, (int) button.getX() + 2, (int) button.getBottom() - 4, ThemeStore::get().getAccent(), 2));
}

TEST (PianoRollEditorNotices, ASnapshotOfEveryNoticeAt150Percent)
{
    // Set before the rig is built, so the roll is created at this scale; being declared first, it
    // is undone last.
    nvtest::ScopedUiScale scale (150);
    ProcessorNoticeRig r;
    auto& roll = r.roll;
    r.processor.midiTakeRecorder.recordMidiNotes = true;
    roll.tools.computerKeyboardMidiOn = true;
    roll.voice.voicePitchMarker[1] = 66.0f;
    roll.showBanner ("Stuck notes detected", "Press ESC to kill all notes");

    const auto image = nvtest::saveComponentSnapshot (roll, "RollNotices_frame150");
    const auto link = roll.notices.linkButtonRect;
    // Sizes grow by 1.5, as with the badge's height of 26 x 1.5 = 39, while the roll itself stays
    // 1000 px wide.
    EXPECT_EQ (link.getWidth(), 36.0f);
    EXPECT_EQ (roll.tick.recArmedBadgeBounds.getHeight(), 39.0f);
    EXPECT_EQ (image.getWidth(), 1000);
}

//==================================================================================================
TEST (RollNotices, NumbersAtOtherScalesAndNarrowRolls)
{
    // The grid's right edge is 46 + 954 = 1000, from which the button's own 36 px and a 12 px
    // margin are taken. The second argument to cornerButtons becomes the link button's top.
    const juce::Rectangle<float> grid (46.0f, 100.0f, 954.0f, 460.0f);
    const auto buttons = RollNotices::cornerButtons (grid, 480.0f, 1.5f);
    EXPECT_EQ (buttons.link, juce::Rectangle<float> (1000.0f - 36.0f - 12.0f, 480.0f, 36.0f, 36.0f));
    EXPECT_EQ (buttons.help.getY(), 480.0f + 42.0f);

    // The banner never grows wider than the roll less 40s, nor narrower than 160 px.
    EXPECT_EQ (RollNotices::bannerLayout (300.0f, 400.0f, 0.0f, 900.0f, 0.0f, 1.0f).textWidth, 260.0f);
    EXPECT_EQ (RollNotices::bannerLayout (150.0f, 400.0f, 0.0f, 0.0f, 0.0f, 1.0f).textWidth, 160.0f);
    // At scale 2 the least width, 1040, exceeds the 700 px of text and stays below the limit of
    // 2000 - 80 = 1920.
    EXPECT_EQ (RollNotices::bannerLayout (2000.0f, 400.0f, 10.0f, 700.0f, 100.0f, 2.0f).textWidth, 1040.0f);
    EXPECT_EQ (RollNotices::bannerLayout (2000.0f, 400.0f, 10.0f, 700.0f, 100.0f, 2.0f).box.getHeight(), 156.0f);

    // The floor of 120 px holds even though the grid is only 100 px wide.
    EXPECT_EQ (RollNotices::disabledBox ({ 0.0f, 0.0f, 100.0f, 100.0f }, 500.0f, 0.0f, 1.0f).getWidth(), 120.0f);
    EXPECT_EQ (RollNotices::recArmedBadge (1000.0f, 100.0f, 200.0f, 60.0f, 1.0f).getWidth(), 26.0f + 200.0f + 10.0f + 60.0f + 8.0f);
    EXPECT_NEAR (RollNotices::recArmedDotAlpha (0.0), 0.72f, 1e-6f);
    // The alpha swings as a sine of the argument over 280: 0.72 at angle zero, and the peak of 1
    // at a quarter turn, about 440.
    EXPECT_NEAR (RollNotices::recArmedDotAlpha (juce::MathConstants<double>::halfPi * 280.0), 1.0f, 1e-6f);
}

TEST (RollNotices, TheKeysSettingsDialogStaysBetweenTheHeaderAndTheBottom)
{
    const struct
    {
        float top, height, expected;
    } cases[] = {
        { 150.0f, 190.0f, 150.0f },   // room below
        { 400.0f, 260.0f, 336.0f },   // expanded near the bottom: 4 px above it
        { 100.0f, 260.0f, 100.0f },   // at the header's edge
        { 40.0f, 190.0f, 100.0f },    // above it: back under the header
    };

    for (const auto& c : cases)
        EXPECT_EQ (RollNotices::customNoteDialogTop (c.top, c.height, 600.0f, 100.0f), c.expected) << c.top;

    nvtest::StandaloneRollRig base;
    auto& roll = base.rig.roll;
    roll.refitCustomNoteSettingsDialog (260); // no dialog: nothing happens

    roll.dialogs.customNoteSettingsDialog = std::make_unique<juce::Component>();
    roll.addAndMakeVisible (*roll.dialogs.customNoteSettingsDialog);
    // At 190 px high the dialog ends at 590 and fits. Growing it to 260 forces the move to 336,
    // while x and the width stay as they were.
    roll.dialogs.customNoteSettingsDialog->setBounds (300, 400, 280, 190);
    roll.refitCustomNoteSettingsDialog (260);
    EXPECT_EQ (roll.dialogs.customNoteSettingsDialog->getBounds(), juce::Rectangle<int> (300, 336, 280, 260));
}
