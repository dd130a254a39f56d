/*
 * Checks the editor's geometry as plain arithmetic: sizes, scale and flags go in, rectangles come
 * out, and no window is opened. Most of the tests change one thing in an otherwise fixed input and
 * compare whole pixel positions. The later ones cover the opening size, the mixer panel, the fit
 * around a hosted view, the window after fullscreen and the quick start pane, each through a
 * function of its own.
 */
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
// Height and pill text width stay fixed, so the tests vary width and scale; the other fields keep
// their defaults, which leaves the fullscreen button and the update banner out.
EditorLayoutInput inputAt (int width, float scale)
{
    EditorLayoutInput in;
    in.width = width;
    in.height = 850;
    in.scale = scale;
    in.pillTextWidth = 60;
    return in;
}
} // namespace

TEST (EditorLayout, RightClusterAtEveryScale)
{
    struct Case
    {
        float scale;
        int undoX, redoX, fileX, fileWidth, mixerX, synthTabX, preferencesX;
    };

    // Sizes and gaps scale while the window width does not. The preferences button starts at 1400
    // - 10 - 28 = 1362 at scale 1, and at 1400 - 15 - 42 = 1343 at 1.5.
    const Case cases[] = {
        { 1.0f, 1110, 1138, 1168, 48, 1220, 1258, 1362 },
        { 1.5f, 965, 1007, 1052, 72, 1130, 1187, 1343 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto layout = computeEditorLayout (inputAt (1400, c.scale));
        EXPECT_EQ (layout.undoButton.getX(), c.undoX);
        EXPECT_EQ (layout.redoButton.getX(), c.redoX);
        EXPECT_EQ (layout.fileButton.getX(), c.fileX);
        EXPECT_EQ (layout.fileButton.getWidth(), c.fileWidth);
        EXPECT_EQ (layout.mixerButton.getX(), c.mixerX);
        EXPECT_EQ (layout.synthTab.getX(), c.synthTabX);
        EXPECT_EQ (layout.preferencesButton.getX(), c.preferencesX);
        EXPECT_TRUE (layout.fullscreenButton.isEmpty());
    }
}

TEST (EditorLayout, StandaloneFullscreenButtonTakesTheRightEdge)
{
    auto in = inputAt (1400, 1.0f);
    in.fullscreenButtonVisible = true;
    const auto layout = computeEditorLayout (in);

    EXPECT_EQ (layout.fullscreenButton, juce::Rectangle<int> (1362, 10, 28, 28));
    EXPECT_EQ (layout.preferencesButton.getX(), 1362 - 28 - 4);
    EXPECT_EQ (layout.undoButton.getX(), 1110 - 32);
    // The centre group's limit does not count the fullscreen button.
    EXPECT_EQ (layout.centreLimit, computeEditorLayout (inputAt (1400, 1.0f)).centreLimit);
}

TEST (EditorLayout, TempoDisplayWidthFollowsTheNumber)
{
    struct Case
    {
        double tempo;
        float scale;
        int width;
    };

    // The widths fit 80 plus 4 for each character shown, times the scale: 120 has three characters
    // and gives 92, 120.5 has five and gives 100, 120.25 and 99.125 have six and give 104. The
    // extra 0.0004 does not widen the display.
    const Case cases[] = {
        { 120.0, 1.0f, 92 },  { 120.0004, 1.0f, 92 }, { 120.5, 1.0f, 100 }, { 120.25, 1.0f, 104 },
        { 99.125, 1.0f, 104 }, { 120.5, 1.5f, 150 },  { 120.0, 1.5f, 138 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (tempoDisplayWidth (c.tempo, c.scale), c.width) << c.tempo << " at " << c.scale;

        auto in = inputAt (1400, c.scale);
        in.shownTempo = c.tempo;
        EXPECT_EQ (computeEditorLayout (in).tempoDisplay.getWidth(), c.width);
    }
}

TEST (EditorLayout, CentreGroupAroundTheMiddle)
{
    const auto layout = computeEditorLayout (inputAt (1400, 1.0f));

    // Transport 5 x 28, the tempo display 92 and room for Follow and Reveal: 312 wide, centred.
    EXPECT_EQ (layout.soundButton, juce::Rectangle<int> (544, 10, 28, 28));
    EXPECT_EQ (layout.metronomeButton.getX(), 544 + 4 * 28);
    EXPECT_EQ (layout.transportCluster, juce::Rectangle<float> (544.0f, 10.0f, 140.0f, 28.0f));
    // Gaps of 6 separate the groups: 544 + 140 + 6 = 690, then 690 + 92 + 6 = 788. Follow and
    // Reveal touch, so the whole is 140 + 6 + 92 + 6 + 68 = 312, and (1400 - 312) / 2 = 544.
    EXPECT_EQ (layout.tempoDisplay, juce::Rectangle<int> (690, 10, 92, 28));
    EXPECT_EQ (layout.followButton, juce::Rectangle<int> (788, 10, 34, 28));
    EXPECT_EQ (layout.revealButton, juce::Rectangle<int> (822, 10, 34, 28));
    EXPECT_TRUE (layout.followVisible && layout.revealVisible);
    // The pill ends 8 pixels before the transport; it is 24 wider than its text.
    EXPECT_EQ (layout.outputModePill, juce::Rectangle<int> (544 - 8 - 84, 12, 84, 24));
}

TEST (EditorLayout, NarrowWindowShowsFollowAndRevealOnlyWhileOn)
{
    struct Case
    {
        bool followOn, revealOn;
        bool followVisible, revealVisible;
    };

    // At 600 wide the two buttons lose their standing room, so each shows exactly when it is on.
    const Case cases[] = {
        { false, false, false, false },
        { true, false, true, false },
        { false, true, false, true },
        { true, true, true, true },
    };

    for (const auto& c : cases)
    {
        auto in = inputAt (600, 1.0f);
        in.followOn = c.followOn;
        in.revealOn = c.revealOn;
        const auto layout = computeEditorLayout (in);

        EXPECT_EQ (layout.followVisible, c.followVisible);
        EXPECT_EQ (layout.revealVisible, c.revealVisible);

        // The one that is on sits right after the tempo display.
        const int afterTempo = layout.tempoDisplay.getRight() + 6;

        if (c.followOn)
        {
            EXPECT_EQ (layout.followButton.getX(), afterTempo);
        }
        else if (c.revealOn)
        {
            EXPECT_EQ (layout.revealButton.getX(), afterTempo);
        }
    }
}

TEST (EditorLayout, ContentColumnWithAndWithoutTheBanner)
{
    auto in = inputAt (1400, 1.0f);
    auto layout = computeEditorLayout (in);

    // The toolbar takes 48 at the top and a margin of 6 stays at the other edges: 1400 - 12 = 1388
    // and 850 - 48 - 6 = 796. The parameter strip's 40 come off the synth pages, not the roll.
    EXPECT_EQ (layout.roll, juce::Rectangle<int> (6, 48, 1388, 796));
    EXPECT_EQ (layout.statusBar, juce::Rectangle<int> (106, 48 + 796 - 24, 700, 22));
    EXPECT_EQ (layout.paramStrip, juce::Rectangle<int> (6, 48, 1388, 40));
    EXPECT_EQ (layout.synthPages, juce::Rectangle<int> (6, 88, 1388, 756));

    in.updateBannerVisible = true;
    layout = computeEditorLayout (in);
    EXPECT_EQ (layout.updateBanner, juce::Rectangle<int> (6, 48, 1388, 26));
    // The banner's 26 and a gap of 4 move the roll's top from 48 to 78, while its bottom stays at
    // 844.
    EXPECT_EQ (layout.roll, juce::Rectangle<int> (6, 78, 1388, 766));

    // A window too low for its toolbar keeps every height at 0 or more.
    in.height = 30;
    layout = computeEditorLayout (in);
    EXPECT_EQ (layout.roll.getHeight(), 0);
    EXPECT_GE (layout.synthPages.getHeight(), 0);
}

TEST (EditorLayout, OpeningSizeAndLimits)
{
    struct Case
    {
        int savedW, savedH, minW, minH;
        juce::Rectangle<int> userArea;
        juce::Point<int> expected;
    };

    // In turn: a size that fits is kept; a width of 300 rises to the minimum of 900; a low display
    // keeps 40 free, 800 - 40 = 760; without a display area the saved size stands; an area
    // narrower than the minimum width is ignored altogether, so its height limits nothing either.
    const Case cases[] = {
        { 1400, 850, 600, 400, { 0, 0, 1920, 1040 }, { 1400, 850 } },
        { 300, 850, 900, 600, { 0, 0, 1920, 1040 }, { 900, 850 } },
        { 1400, 850, 600, 400, { 0, 0, 1280, 800 }, { 1280, 760 } },
        { 1400, 850, 600, 400, {}, { 1400, 850 } },
        { 1400, 850, 600, 400, { 0, 0, 200, 800 }, { 1400, 850 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (openingEditorSize (c.savedW, c.savedH, c.minW, c.minH, c.userArea), c.expected)
            << c.savedW << "x" << c.savedH << " in " << c.userArea.toString();

    EXPECT_EQ (maxEditorWidthFor ({}), 2000);
    EXPECT_EQ (maxEditorHeightFor ({}), 1200);
    // The limit is the display's size plus 64, but at least 2000 by 1200: 1920 + 64 = 1984 gives
    // 2000, while 3840 + 64 = 3904. The area's origin plays no part.
    EXPECT_EQ (maxEditorWidthFor ({ 0, 0, 1920, 1080 }), 2000);
    EXPECT_EQ (maxEditorWidthFor ({ -1920, 0, 3840, 2160 }), 3904);
    EXPECT_EQ (maxEditorHeightFor ({ -1920, 0, 3840, 2160 }), 2224);
}

TEST (EditorLayout, MixerPanelPlacement)
{
    struct Case
    {
        const char* what;
        MixerPlacementInput in;
        juce::Point<int> expected;
    };

    // Positions are clamped to keep the panel inside: 1400 - 330 = 1070 and 850 - 254 = 596. A
    // panel taller than the editor cannot fit, so its top may go down to 300 - 40 = 260. In the
    // narrow editor the default would be 300 - 330 - 56 = -86, hence 0.
    const Case cases[] = {
        { "default place at 100 %", { 1400, 850, 330, 254, -1, -1, 1.0f }, { 1400 - 330 - 56, 100 } },
        { "default place at 150 %", { 1400, 850, 495, 381, -1, -1, 1.5f }, { 1400 - 495 - 56, 120 } },
        { "either coordinate -1 is the default", { 1400, 850, 330, 254, 500, -1, 1.0f }, { 1014, 100 } },
        { "saved place kept", { 1400, 850, 330, 254, 200, 300, 1.0f }, { 200, 300 } },
        { "beyond the right edge pulled in", { 1400, 850, 330, 254, 1300, 100, 1.0f }, { 1070, 100 } },
        { "below the bottom pulled up", { 1400, 850, 330, 254, 100, 800, 1.0f }, { 100, 596 } },
        { "taller than the editor: within 0 .. H - 40", { 1000, 300, 330, 400, 100, 900, 1.0f }, { 100, 260 } },
        { "taller, placed high: kept", { 1000, 300, 330, 400, 100, 10, 1.0f }, { 100, 10 } },
        { "narrower editor than panel: at 0", { 300, 850, 330, 254, -1, -1, 1.0f }, { 0, 100 } },
    };

    for (const auto& c : cases)
    {
        const auto bounds = placeMixerPanel (c.in);
        EXPECT_EQ (bounds.getPosition(), c.expected) << c.what;
        EXPECT_EQ (bounds.getWidth(), c.in.panelWidth) << c.what;
        EXPECT_EQ (bounds.getHeight(), c.in.panelHeight) << c.what;
    }
}

TEST (EditorLayout, HostedEditorFit)
{
    // A large view on a scaled display counts in logical pixels.
    EXPECT_EQ (hostedViewLogicalSize ({ 2000, 1300 }, 1.5), juce::Point<int> (1333, 866));
    EXPECT_EQ (hostedViewLogicalSize ({ 1200, 800 }, 1.5), juce::Point<int> (1200, 800));
    EXPECT_EQ (hostedViewLogicalSize ({ 2000, 1300 }, 1.0), juce::Point<int> (2000, 1300));

    HostedFitInput in;
    in.hostedViewSize = { 2000, 1300 };
    in.hostedPageSize = { 1388, 756 };
    in.editorSize = { 1400, 850 };
    in.displayScale = 1.5;
    in.displayUserArea = { 0, 0, 2560, 1400 };
    // 1333 fits the page's 1388; 866 needs 110 more than the page, plus the frame's 53.
    EXPECT_EQ (fittedEditorSize (in), juce::Point<int> (1400, 850 + 110 + 53));

    // Now the view asks for 1400 + 612 = 2012 by 850 + 544 + 53 = 1447, more than the display has,
    // so the display's area is the result.
    in.displayScale = 1.0;
    in.displayUserArea = { 0, 0, 1920, 1040 };
    EXPECT_EQ (fittedEditorSize (in), juce::Point<int> (1920, 1040));

    // A view smaller than the page asks for no growth, yet the small editor still comes up to 900
    // by 400.
    in.hostedViewSize = { 300, 200 };
    in.editorSize = { 700, 380 };
    EXPECT_EQ (fittedEditorSize (in), juce::Point<int> (900, 400));
}

TEST (EditorLayout, FullscreenRestoreBounds)
{
    const juce::Rectangle<int> area { 0, 0, 1920, 1040 };

    struct Case
    {
        const char* what;
        juce::Rectangle<int> remembered, expected;
    };

    // A remembered size that fits is moved, not shrunk: 1920 - 1400 = 520 and 1040 - 850 = 190.
    // One that nearly fills the display is treated like an empty one and gets the centred default,
    // (1920 - 1280) / 2 = 320.
    const Case cases[] = {
        { "kept", { 100, 80, 1400, 850 }, { 100, 80, 1400, 850 } },
        { "pulled inside", { 1000, 500, 1400, 850 }, { 520, 190, 1400, 850 } },
        { "left of the area", { -300, 20, 1400, 850 }, { 0, 20, 1400, 850 } },
        { "empty: centred 1280 x 860", {}, { 320, 90, 1280, 860 } },
        { "as large as the display: centred", { 0, 0, 1915, 1000 }, { 320, 90, 1280, 860 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fullscreenRestoreBounds (c.remembered, area), c.expected) << c.what;

    // A small display gets a window 120 pixels smaller than itself.
    EXPECT_EQ (fullscreenRestoreBounds ({}, { 0, 0, 1024, 768 }), juce::Rectangle<int> (60, 60, 904, 648));
}

TEST (EditorLayout, QuickStartPaneGeometry)
{
    const auto pane = computeMpeCompatPaneLayout ({ 50, 50, 1400, 850 }, 1.0f);

    // Centred by the size of the bounds alone, without their origin of 50: (1400 - 560) / 2 = 420
    // and (850 - 484) / 2 = 183.
    EXPECT_EQ (pane.pane, juce::Rectangle<float> (420.0f, 183.0f, 560.0f, 484.0f));
    EXPECT_EQ (pane.button, juce::Rectangle<float> (420.0f + 560 - 32 - 124, 183.0f + 484 - 68, 124.0f, 38.0f));
    // The check box is centred on the button's height, (38 - 16) / 2 = 11, and the label on the
    // check box, (24 - 16) / 2 = 4.
    EXPECT_EQ (pane.checkBox, juce::Rectangle<float> (452.0f, pane.button.getY() + 11.0f, 16.0f, 16.0f));
    EXPECT_EQ (pane.checkLabel, juce::Rectangle<float> (452.0f, pane.checkBox.getY() - 4.0f, 200.0f, 24.0f));
    EXPECT_FLOAT_EQ (pane.contentBottom, pane.button.getY() - 16.0f);
}
