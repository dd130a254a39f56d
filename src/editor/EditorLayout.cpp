/*
 * Turns window sizes, the UI scale and a few widget states into rectangles, keeping nothing
 * between calls. computeEditorLayout derives EditorMetrics first, places the right cluster from
 * the edge leftwards, takes a limit from it for the centre group, then cuts up the space under the
 * toolbar from the top down. The other calculations stand apart from that pass: window size
 * limits, mixer placement, fitting a hosted view, fullscreen bounds and the quick-start pane.
 */
#include "editor/EditorLayout.h"

#include "editor/toolbar/BpmDisplay.h"

#include <algorithm>
#include <cmath>

namespace
{
int scaled (float k, float s) noexcept
{
    return (int) (k * s);
}
} // namespace

// Members initialise in declaration order, so toolbarHeight and buttonSize must stay declared
// before buttonTop, which reads them. At scale 1 it is (48 - 28) / 2 = 10.
EditorMetrics::EditorMetrics (float uiScale)
    : s (uiScale),
      toolbarHeight (scaled (48, uiScale)),
      buttonSize (scaled (28, uiScale)),
      buttonTop ((toolbarHeight - buttonSize) / 2),
      gap (scaled (4, uiScale)),
      rightMargin (scaled (10, uiScale)),
      synthTabWidth (scaled (100, uiScale)),
      undoWidth (scaled (26, uiScale)),
      undoRedoGap (scaled (2, uiScale)),
      mixerWidth (scaled (34, uiScale)),
      tempoGap (scaled (6, uiScale)),
      pillHeight (scaled (24, uiScale))
{
}

bool isWholeTempo (double tempo) noexcept
{
    // 119.9996 counts as whole, 119.999 does not.
    return std::abs (tempo - std::round (tempo)) <= 0.0005;
}

int tempoDisplayWidth (double shownTempo, float uiScale)
{
    if (isWholeTempo (shownTempo))
        return scaled (92, uiScale);

    // Five characters ask for 80 + 20 = 100; three or fewer stay at the 92 minimum. The scale is
    // applied after that choice.
    return scaled ((float) std::max (92, 80 + 4 * BpmDisplay::formatBpm (shownTempo).length()), uiScale);
}

EditorLayout computeEditorLayout (const EditorLayoutInput& in)
{
    const EditorMetrics m (in.scale);
    const int W = in.width, H = in.height;
    const int B = m.buttonSize, by = m.buttonTop, G = m.gap, C = m.synthTabWidth, U = m.undoWidth,
              T2 = m.undoRedoGap, M = m.mixerWidth, TB = m.toolbarHeight, S6 = m.tempoGap;

    EditorLayout out;

    // The right cluster, from the right edge leftwards.
    int x = W - m.rightMargin;

    if (in.fullscreenButtonVisible)
    {
        x -= B;
        out.fullscreenButton = { x, by, B, B };
        x -= G;
    }

    x -= B;
    out.preferencesButton = { x, by, B, B };
    x -= G;
    // From here x stays put and each button is offset from it. Left to right they end up as undo,
    // redo, file, mixer, synth tab, preferences.
    out.synthTab = { x - C, by, C, B };
    out.fileButton = { x - C - G - M - G - TB, by, TB, B };
    out.undoButton = { x - 2 * (U + G) - T2 - TB - G - M - C, by, U, B };
    out.redoButton = { out.undoButton.getX() + T2 + U, by, U, B };
    out.mixerButton = { x - M - C - G, by, M, B };
    // Equals the undo button's left edge while the fullscreen button is hidden: 910 for a width of
    // 1200 at scale 1.
    out.centreLimit = W - M - 2 * U - 4 * G - B - T2 - TB - C - m.rightMargin;
    const int A = out.centreLimit;

    // The centre group: transport, tempo, then Follow and Reveal when there is room (or they are on).
    const int BW = tempoDisplayWidth (in.shownTempo, in.scale);
    const int CW = 5 * B;
    const bool anyOn = in.followOn || in.revealOn;
    // K is the width reserved beside the tempo display: just a gap when neither toggle is on and
    // both would cross the limit, else room for the two. At scale 1 with a 92 wide tempo and both
    // off, widths below 970 give the small K, which centres the group without them.
    const int K = (! anyOn && (S6 + BW + CW) / 2 + W / 2 + 2 * M + S6 + (int) (2.0f * in.scale) > A) ? S6
                                                                                                      : 2 * (S6 + M);
    const int T = BW + K + CW;
    // For a width of 1200 at scale 1 and a whole tempo, T is 92 + 80 + 140 = 312 and L is 600 -
    // 156 = 444.
    const int L = W / 2 - T / 2;

    const int pillWidth = in.pillTextWidth + (int) (24.0f * in.scale);
    out.outputModePill = { L - (int) (8.0f * in.scale) - pillWidth, (TB - m.pillHeight) / 2, pillWidth, m.pillHeight };

    out.soundButton = { L, by, B, B };
    out.playButton = { L + B, by, B, B };
    out.micButton = { L + 2 * B, by, B, B };
    out.recordButton = { L + 3 * B, by, B, B };
    out.metronomeButton = { L + 4 * B, by, B, B };
    out.transportCluster = juce::Rectangle<int> (L, by, CW, B).toFloat();

    out.tempoDisplay = { L + S6 + CW, by, BW, B };
    const int x2 = L + 2 * S6 + CW + BW;

    // Both toggles show if they end left of the limit, or regardless of room when both are on.
    // Failing that, a single active one takes the first slot, so an active toggle is never hidden.
    if (x2 + T2 + 2 * M < A || (in.followOn && in.revealOn))
    {
        out.followButton = { x2, by, M, B };
        out.revealButton = { x2 + M, by, M, B };
        out.followVisible = out.revealVisible = true;
    }
    else if (in.followOn)
    {
        out.followButton = { x2, by, M, B };
        out.followVisible = true;
    }
    else if (in.revealOn)
    {
        out.revealButton = { x2, by, M, B };
        out.revealVisible = true;
    }

    // The content column below the toolbar band.
    const int h0 = std::min (H, TB);
    const int rest = std::max (0, H - h0);
    const int cw = std::max (0, W - 12);
    int y = h0;
    // Keeps 6 pixels free at the bottom. From here on y and r describe the space still unassigned,
    // and the min calls stop r going negative in a very low window.
    int r = rest - std::min (rest, 6);

    if (in.updateBannerVisible)
    {
        const int b = std::min (r, (int) (26.0f * in.scale));
        out.updateBanner = { 6, y, cw, b };
        // The gap of 4 shrinks with the space left, so at scale 1 a banner normally uses 26 + 4 =
        // 30.
        const int used = b + std::min (4, r - b);
        y += used;
        r -= used;
    }

    out.roll = { 6, y, cw, r };
    // Lies over the foot of the roll rather than taking height from it.
    out.statusBar = { 106, y + r - m.pillHeight, std::max (0, std::min (700, W - 132)), (int) (22.0f * in.scale) };

    const int st = std::min (r, (int) (40.0f * in.scale));
    // The strip and the pages together cover the same rectangle as the roll, so these are
    // alternative contents for one area.
    out.synthPages = { 6, y + st, cw, r - st };
    out.paramStrip = { 6, y, cw, st };
    return out;
}

//==================================================================================================
int maxEditorWidthFor (juce::Rectangle<int> displaysUnion) noexcept
{
    // Two displays of 1920 side by side give 3840 + 64 = 3904.
    return displaysUnion.isEmpty() ? 2000 : std::max (2000, displaysUnion.getWidth() + 64);
}

int maxEditorHeightFor (juce::Rectangle<int> displaysUnion) noexcept
{
    return displaysUnion.isEmpty() ? 1200 : std::max (1200, displaysUnion.getHeight() + 64);
}

juce::Point<int> openingEditorSize (int savedWidth, int savedHeight, int minWidth, int minHeight,
                                    juce::Rectangle<int> mainUserArea) noexcept
{
    int w = std::max (savedWidth, minWidth);
    int h = std::max (savedHeight, minHeight);

    // Applied after the minimum, so the display wins: a minimum height of 800 on a 768 high area
    // opens at 728.
    if (mainUserArea.getWidth() > 200 && mainUserArea.getHeight() > 200)
    {
        w = std::min (w, mainUserArea.getWidth());
        h = std::min (h, mainUserArea.getHeight() - 40);
    }

    return { w, h };
}

//==================================================================================================
juce::Rectangle<int> placeMixerPanel (const MixerPlacementInput& in) noexcept
{
    int x, y;

    if (in.savedX >= 0 && in.savedY >= 0)
    {
        // A panel 400 wide saved at x = 900 in an editor 1000 wide moves to 600. One wider than
        // the editor starts at 0.
        x = std::min (in.savedX, std::max (0, in.editorWidth - in.panelWidth));
        y = in.savedY;
    }
    else
    {
        x = std::max (0, in.editorWidth - in.panelWidth - 56);
        y = 60 + (int) (40.0f * in.scale);
    }

    // A panel taller than the editor may still be moved down, but its top stays at least 40 pixels
    // above the bottom edge when the editor is that high.
    int maxY = in.editorHeight >= in.panelHeight ? in.editorHeight - in.panelHeight
                                                  : std::max (0, in.editorHeight - 40);
    maxY = std::max (0, maxY);
    y = y < 0 ? 0 : std::min (y, maxY);

    return { x, y, in.panelWidth, in.panelHeight };
}

//==================================================================================================
juce::Point<int> hostedViewLogicalSize (juce::Point<int> viewSize, double displayScale) noexcept
{
    // At scale 1.5 a view of 1800 x 1000 becomes 1200 x 666, while one of 1200 x 800 is returned
    // unchanged.
    if (displayScale > 1.0 && (viewSize.x > 1400 || viewSize.y > 900))
        return { (int) (viewSize.x / displayScale), (int) (viewSize.y / displayScale) };

    return viewSize;
}

juce::Point<int> fittedEditorSize (const HostedFitInput& in) noexcept
{
    const auto view = hostedViewLogicalSize (in.hostedViewSize, in.displayScale);
    const int dw = view.x - in.hostedPageSize.x;
    const int dh = view.y - in.hostedPageSize.y;

    // The 26 and 53 are added to the difference between view and page. A view 200 wider than its
    // page widens the editor by 226; one narrower by 26 or more leaves the width alone instead of
    // shrinking it.
    int w = dw + 26 > 0 ? in.editorSize.x + dw + 26 : in.editorSize.x;
    int h = dh + 53 > 0 ? in.editorSize.y + dh + 53 : in.editorSize.y;
    w = std::max (900, w);
    h = std::max (400, h);

    // Comes after the 900 x 400 minimum, so a smaller display overrides it.
    if (! in.displayUserArea.isEmpty())
    {
        w = std::min (w, in.displayUserArea.getWidth());
        h = std::min (h, in.displayUserArea.getHeight());
    }

    return { w, h };
}

//==================================================================================================
juce::Rectangle<int> fullscreenRestoreBounds (juce::Rectangle<int> remembered, juce::Rectangle<int> area) noexcept
{
    auto r = remembered;

    // Within 8 pixels of the area in either direction counts as display-sized, since restoring
    // such bounds would hardly look like leaving fullscreen.
    if (r.getWidth() < 1 || r.getHeight() < 1 || r.getWidth() >= area.getWidth() - 8
        || r.getHeight() >= area.getHeight() - 8)
    {
        const int w = std::min (1280, area.getWidth() - 120);
        const int h = std::min (860, area.getHeight() - 120);
        r = juce::Rectangle<int> (w, h).withCentre (area.getCentre());
    }

    const auto keepInside = [] (int v, int start, int length, int size)
    {
        // The inner max keeps jlimit's upper bound from dropping below its lower one. With start
        // 0, length 1920 and size 1280, a position of 1000 becomes 640.
        return v >= start ? juce::jlimit (start, start + std::max (0, length - size), v) : start;
    };

    const int x = keepInside (r.getX(), area.getX(), area.getWidth(), r.getWidth());
    const int y = keepInside (r.getY(), area.getY(), area.getHeight(), r.getHeight());
    return { x, y, std::min (r.getWidth(), area.getWidth()), std::min (r.getHeight(), area.getHeight()) };
}

//==================================================================================================
QuickStartPaneLayout computeMpeCompatPaneLayout (juce::Rectangle<int> area, float s) noexcept
{
    const float aw = (float) area.getWidth(), ah = (float) area.getHeight();
    const float paneW = 560.0f * s, paneH = 484.0f * s, p = 32.0f * s;
    // Relative to the area's own corner; an area smaller than the pane gives negative offsets.
    const float x0 = (aw - paneW) / 2.0f, y0 = (ah - paneH) / 2.0f;

    QuickStartPaneLayout out;
    out.pane = { x0, y0, paneW, paneH };
    out.button = { x0 + paneW - p - 124.0f * s, y0 + paneH - 30.0f * s - 38.0f * s, 124.0f * s, 38.0f * s };
    out.checkBox = { x0 + p, out.button.getY() + (38.0f * s - 16.0f * s) / 2.0f, 16.0f * s, 16.0f * s };
    // Starts at the box's left edge and so covers it too, reaching an unscaled 4 pixels above and
    // below.
    out.checkLabel = { x0 + p, out.checkBox.getY() - 4.0f, std::max (0.0f, 200.0f * s), 16.0f * s + 8.0f };
    out.contentBottom = out.button.getY() - 16.0f * s;
    return out;
}

juce::Rectangle<int> fullscreenFitBounds (juce::Rectangle<int> displayArea) noexcept
{
    const auto grown = [] (int size) { return size > 0 ? size + 2 : 0; };
    // A display of 1920 x 1080 at 0, 0 becomes 1922 x 1082 at -1, -1.
    return { displayArea.getX() - 1, displayArea.getY() - 1, grown (displayArea.getWidth()), grown (displayArea.getHeight()) };
}
