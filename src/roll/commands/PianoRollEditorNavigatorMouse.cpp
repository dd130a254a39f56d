// The navigator's mouse: presses, drags, hover and release of the docked strip and the floating
// panel, through the rectangles their painters stored. Dragging the view window scrolls, dragging
// its edges zooms, a click on the miniature centres the view there; the panel floats, docks,
// moves and resizes. While the view follows playback it is not the musician's to move.

#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "roll/view/frame/RollNavigator.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pixel sizes here are fixed, except the title bar height, which the press handler multiplies by
// the UI scale.
constexpr float kPanelEdgeZonePx = 5.0f;
constexpr float kStripEdgeZonePx = 4.0f;
constexpr float kStripArrowWidth = 18.0f;
constexpr double kStepBeats = 4.0;
constexpr float kResizeCornerPx = 15.0f;
constexpr float kTitleBarHeight = 22.0f;
constexpr float kFloatMarginPx = 8.0f;
// Zoom 1 shows view.visibleBeats beats. The ceiling in a drag is the larger of visibleBeats and
// kLeastMaxZoomX.
constexpr float kMinZoomX = 1.0f, kLeastMaxZoomX = 128.0f;
// The view shows 128 / zoomY rows, so these limits stand for 256 rows and 16 rows.
constexpr float kMinZoomY = 0.5f, kMaxZoomY = 8.0f;
/** A window narrower than this many beats, or fewer rows than kMinRows, is not a zoom. */
constexpr float kMinSpanBeats = 2.0f;
constexpr float kMinRows = 4.0f, kMaxRows = 128.0f;
constexpr float kMinPanelWidth = 200.0f, kMaxPanelWidth = 800.0f;
constexpr float kMinPanelHeight = 120.0f, kMaxPanelHeight = 500.0f;

// The values start at 1 because 0 means no edge, and the four corners come last because the hover
// code tests for a corner with mode >= topLeft. Keep both when adding a mode.
enum EdgeMode
{
    leftEdge = 1, rightEdge, topEdge, bottomEdge, topLeft, topRight, bottomLeft, bottomRight
};

// A corner answers to one horizontal and one vertical test, which lets the drag handle the two
// axes separately.
bool movesLeft (int mode) noexcept   { return mode == leftEdge || mode == topLeft || mode == bottomLeft; }
bool movesRight (int mode) noexcept  { return mode == rightEdge || mode == topRight || mode == bottomRight; }
bool movesTop (int mode) noexcept    { return mode == topEdge || mode == topLeft || mode == topRight; }
bool movesBottom (int mode) noexcept { return mode == bottomEdge || mode == bottomLeft || mode == bottomRight; }

/** Which edge zone of the panel's view window the point is in; 0 inside, away from the edges. */
int panelEdgeMode (juce::Rectangle<float> window, juce::Point<float> p) noexcept
{
    // Callers check first that the point lies in the window. A point outside would give a negative
    // distance and count as on that edge.
    const bool left = p.x - window.getX() < kPanelEdgeZonePx;
    const bool right = window.getRight() - p.x < kPanelEdgeZonePx;
    const bool top = p.y - window.getY() < kPanelEdgeZonePx;
    const bool bottom = window.getBottom() - p.y < kPanelEdgeZonePx;

    // Corners are tested before plain edges, since a point in a corner is in both zones. In a
    // window under 10 px wide the left and right zones overlap and left wins; top wins over bottom
    // in the same way.
    if (top && left)     return topLeft;
    if (top && right)    return topRight;
    if (bottom && left)  return bottomLeft;
    if (bottom && right) return bottomRight;
    if (left)            return leftEdge;
    if (right)           return rightEdge;
    if (top)             return topEdge;
    if (bottom)          return bottomEdge;
    return 0;
}

/** The rows the content maps to with every pitch a note's curves reach, five rows of margin;
    all 128 rows without notes. */
RollNavigator::PitchRange curveSpan (NoteListView notes, float scrollY, float zoomY)
{
    // Ghosted notes do not count, so a roll with nothing but ghosted notes is treated as empty.
    const bool anyNote = std::any_of (notes.begin(), notes.end(), [] (const Note& n) { return ! n.ghosted; });

    if (! anyNote)
        return { 0, 127 };

    return RollNavigator::widenedForPanel (RollNavigator::pitchRange (notes, scrollY, zoomY));
}

/** The same from the notes' own rows only. */
RollNavigator::PitchRange noteSpan (NoteListView notes)
{
    // The bounds start inverted so that the first counted note sets both.
    int lo = 127, hi = 0;
    bool any = false;

    for (const auto& note : notes)
    {
        if (note.ghosted)
            continue;

        any = true;
        lo = std::min (lo, note.noteNumber);
        hi = std::max (hi, note.noteNumber);
    }

    if (! any || hi < lo)
        return { 0, 127 };

    // Five rows of margin on each side, kept within 0 to 127: notes from 60 to 72 give 55 to 77,
    // and a lowest note of 5 gives 0.
    return { lo < 6 ? 0 : lo - 5, std::min (hi + 5, 127) };
}

juce::MouseCursor diagonalCursor (int mode)
{
    return mode == topLeft || mode == bottomRight ? juce::MouseCursor::TopLeftCornerResizeCursor
                                                  : juce::MouseCursor::TopRightCornerResizeCursor;
}
} // namespace

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressNavigatorDock (const RollPress& press)
{
    // The panels drawn over the strip and the floating panel come first.
    if (panels.preferencesPanelOpen || panels.mpeDefaultsPanelOpen || panels.recordingPanelOpen
        || panels.tuningSnapPanelOpen || panels.setPitchPanelOpen || panels.playbackPanelOpen
        || panels.designPanelOpen)
        return PressOutcome::passed;

    // navigatorMouseDown() both tests the press and acts on it, so the panel checks above have to
    // come before this call.
    if (! navigatorMouseDown (press))
        return PressOutcome::passed;

    // The release that follows has nothing more to do.
    noteGestures.releaseSwallow[0] = true;
    return PressOutcome::handledQuietly;
}

// Returns true when the navigator takes the press, even if nothing changes. Hit areas are tried in
// order and the first match wins, so small targets come before the larger areas they may lie on.
// At most one of the four gesture flags is set here; navigatorMouseDrag() then acts on it and
// navigatorMouseUp() clears it.
bool PianoRollEditor::navigatorMouseDown (const RollPress& press)
{
    if (! view.showNavigator)
        return false;

    auto& marks = timeMarks;
    const juce::Point<float> p (press.x, press.y);
    const bool following = tools.followMode != 0 && timeline.isPlaying;
    // Beats in view at the current zoom: 64 visibleBeats at zoomX 4 show 16.
    const float visibleSpan = static_cast<float> (view.visibleBeats) / view.zoomX;
    const auto beats = static_cast<float> (getTimelineLengthBeats());
    const auto clampBeat = [this, visibleSpan] (float v)
    {
        // The furthest scroll leaves the last beats in view. The max keeps the limit at 0 when the
        // whole length fits the view.
        return clampScrollBeat (v, std::max (0.0f, getScrollLengthBeats() - visibleSpan));
    };
    // Records where the press and the scroll began. Each drag step is worked out from these and
    // not from the step before, so clamping at an end does not shift the window against the
    // pointer.
    const auto startViewportDrag = [&]
    {
        marks.navigatorViewportDrag = true;
        marks.navigatorPressPosition = p;
        marks.navigatorPressScrollX = view.scrollX;
        marks.navigatorPressScrollY = view.scrollY;
    };

    if (view.navigatorFloating)
    {
        const auto panel = marks.navigatorPanelBounds;

        if (marks.navigatorDockButton.contains (p))
        {
            // The flag changes before updateHeaderLayout(), so the layout runs with the new form
            // already set.
            view.navigatorFloating = false;
            updateHeaderLayout();
            repaintRoll();
            return true;
        }

        if (marks.navigatorPanelStepLeft.contains (p) || marks.navigatorPanelStepRight.contains (p))
        {
            scrollBeatsBy (marks.navigatorPanelStepLeft.contains (p) ? -kStepBeats : kStepBeats);
            return true;
        }

        // The view window is tested before the miniature, otherwise a press on it would re-centre
        // the view instead of starting a drag.
        if (marks.navigatorViewWindow.contains (p))
        {
            if (const int mode = panelEdgeMode (marks.navigatorViewWindow, p); mode != 0)
            {
                marks.navigatorEdgeResize = true;
                marks.navigatorEdgeMode = mode;
            }
            else
            {
                startViewportDrag();
            }

            return true;
        }

        const auto map = marks.navigatorMapArea;

        if (map.contains (p))
        {
            // Following playback, the click is taken and changes nothing.
            if (following || map.getWidth() <= 0.0f || map.getHeight() <= 0.0f)
                return true;

            // fx runs from the left and fy from the bottom, as pitch rises upwards. With 64 beats
            // over 200 px, a click 50 px in is beat 16; a view of 8 beats then starts at 12.
            const float fx = (p.x - map.getX()) / map.getWidth();
            const float fy = 1.0f - (p.y - map.getY()) / map.getHeight();
            view.scrollX = clampBeat (fx * beats - visibleSpan / 2.0f);

            const auto span = curveSpan (noteCache, view.scrollY, view.zoomY);
            const float rows = 128.0f / view.zoomY;
            // scrollY counts rows down from pitch 127, so the clicked pitch is turned into a row
            // and half the view is taken off. With low 48, 24 rows and fy 0.5 the pitch is 60, its
            // row 67, and at zoomY 4 (32 rows shown) the target is 51.
            const float target = 127.0f - (fy * static_cast<float> (span.rows()) + static_cast<float> (span.low)) - rows / 2.0f;
            // The view may pass either end by a quarter of its rows: with 32 rows shown, from -8
            // to 104.
            float lowest = -rows / 4.0f, highest = 128.0f - rows + rows / 4.0f;

            // At zoomY 0.5 the two limits meet at -64, and below that they would cross. jlimit
            // needs them in order, so both become their midpoint.
            if (highest < lowest)
                lowest = highest = (lowest + highest) / 2.0f;

            view.scrollY = juce::jlimit (lowest, highest, target);
            repaintRoll();
            return true;
        }

        const float s = Settings::get().getUiScale();

        // Tested after the buttons, the view window and the miniature, so whatever of these lies
        // on the title bar keeps its own press.
        if (p.x >= panel.getX() && p.x < panel.getRight() && p.y >= panel.getY() && p.y < panel.getY() + kTitleBarHeight * s)
        {
            marks.navigatorPanelMove = true;
            // Keeping the pointer's offset from the panel's corner stops the panel from jumping to
            // the pointer on the first drag.
            marks.navigatorMoveOffset = p - panel.getPosition();
            return true;
        }

        if (p.x >= panel.getRight() - kResizeCornerPx && p.x < panel.getRight() && p.y >= panel.getBottom() - kResizeCornerPx
            && p.y < panel.getBottom())
        {
            marks.navigatorPanelResize = true;
            marks.navigatorPressPosition = p;
            marks.navigatorPressPanel = panel;
            return true;
        }

        // A press elsewhere on the panel is taken so that it does not reach what lies beneath.
        // While floating, the docked strip's areas are not tested at all.
        return panel.contains (p);
    }

    // The docked strip.
    const auto top = static_cast<float> (view.barStripHeight);

    // Only the height is tested here: a press at the strip's height is taken whatever its x, down
    // to the final return.
    if (p.y < top || p.y >= top + static_cast<float> (view.navigatorStripHeight) || view.navigatorStripHeight <= 0)
        return false;

    if (marks.navigatorGripArea.contains (p))
    {
        view.navigatorFloating = true;
        updateHeaderLayout();
        // The grid is read after the new layout, and the panel goes into its top right corner with
        // its size kept: a grid ending at x 1000 and a panel 300 wide give x 692.
        const auto grid = getGridArea();
        auto& panel = marks.navigatorPanelBounds;
        panel.setPosition (grid.getRight() - panel.getWidth() - kFloatMarginPx, grid.getY() + kFloatMarginPx);
        repaintRoll();
        return true;
    }

    if (marks.navigatorOptionsButton.contains (p))
    {
        const auto button = marks.navigatorOptionsButton;
        // The one-pixel rectangle at the button's lower left corner is the anchor the menu opens
        // below.
        showRollMenuBelow (buildSnappingMenu(), { button.getX(), button.getBottom(), 1.0f, 1.0f },
                           [this] (int result) { handleSnappingMenuResult (result); }, 180);
        return true;
    }

    if (marks.navigatorLeftButton.contains (p) || marks.navigatorRightButton.contains (p))
    {
        scrollBeatsBy (marks.navigatorLeftButton.contains (p) ? -kStepBeats : kStepBeats);
        return true;
    }

    if (const auto window = marks.navigatorViewWindow; window.contains (p))
    {
        if (p.x - window.getX() < kStripEdgeZonePx || window.getRight() - p.x < kStripEdgeZonePx)
        {
            marks.navigatorEdgeResize = true;
            // In a window under 8 px wide both zones can hold the point; the left edge then wins.
            marks.navigatorEdgeMode = p.x - window.getX() < kStripEdgeZonePx ? leftEdge : rightEdge;
        }
        else
        {
            startViewportDrag();
        }

        return true;
    }

    const auto strip = marks.navigatorStripBounds;

    // Each end of the strip belongs to an arrow, and the width test keeps the divisor below
    // positive.
    if (strip.contains (p) && ! following && strip.getWidth() > 2.0f * kStripArrowWidth)
    {
        // A strip 436 px wide has 400 px between its arrows, so a click 118 px in gives 0.25.
        // Presses level with the arrows count as the nearest end.
        const float fx = juce::jlimit (0.0f, 1.0f, (p.x - (strip.getX() + kStripArrowWidth)) / (strip.getWidth() - 2.0f * kStripArrowWidth));
        view.scrollX = clampBeat (fx * beats - visibleSpan / 2.0f);
        repaintRoll();
    }

    return true;
}

//==================================================================================================
bool PianoRollEditor::navigatorMouseDrag (const RollPress& drag)
{
    // Carries on whichever gesture the press began and returns false when there is none, so the
    // caller can tell the drag is not the navigator's.
    auto& marks = timeMarks;
    const juce::Point<float> p (drag.x, drag.y);
    const bool following = tools.followMode != 0 && timeline.isPlaying;

    // What the miniature of the form shown covers.
    auto content = marks.navigatorMapArea;

    // The arrows are left out here as in the press, so pixels turn into beats at the same scale in
    // both.
    if (! view.navigatorFloating)
        content = marks.navigatorStripBounds.reduced (kStripArrowWidth, 0.0f);

    const auto beats = static_cast<float> (getTimelineLengthBeats());
    const float visibleSpan = static_cast<float> (view.visibleBeats) / view.zoomX;
    const auto clampBeat = [this, visibleSpan] (float v)
    {
        return clampScrollBeat (v, std::max (0.0f, getScrollLengthBeats() - visibleSpan));
    };

    if (marks.navigatorViewportDrag)
    {
        if (following)
        {
            // Playback that starts mid-drag ends the gesture for good: the view does not jump back
            // to the pointer when playback stops.
            marks.navigatorViewportDrag = false;
            return true;
        }

        // With 80 beats over 400 px a beat is 5 px, so 50 px to the right scrolls 10 beats on from
        // where the press found it.
        if (content.getWidth() > 0.0f && beats > 0.0f)
            view.scrollX = clampBeat ((p.x - marks.navigatorPressPosition.x) / (content.getWidth() / beats)
                                      + marks.navigatorPressScrollX);

        if (view.navigatorFloating && content.getHeight() > 10.0f)
        {
            // noteSpan() depends on the notes alone. curveSpan() also takes the scroll and zoom,
            // which this drag changes, so its scale could shift under the pointer.
            const auto span = noteSpan (noteCache);
            view.scrollY = clampScrollPitch ((p.y - marks.navigatorPressPosition.y)
                                                 / (content.getHeight() / static_cast<float> (span.rows()))
                                             + marks.navigatorPressScrollY);
        }

        repaintRoll();
        return true;
    }

    if (marks.navigatorEdgeResize)
    {
        if (following)
        {
            marks.navigatorEdgeResize = false;
            return true;
        }

        const int mode = marks.navigatorEdgeMode;
        const auto visibleBeats = static_cast<float> (view.visibleBeats);
        // A width above kMinSpanBeats keeps the quotient below visibleBeats / 2, so in practice
        // the lower limit is the one that bites: a window wider than visibleBeats stays at zoom 1.
        const float maxZoom = std::max (visibleBeats, kLeastMaxZoomX);
        const float fraction = content.getWidth() > 0.0f ? juce::jlimit (0.0f, 1.0f, (p.x - content.getX()) / content.getWidth()) : 0.0f;
        const float b = beats * fraction;
        const float b0 = std::max (b, 0.0f);

        if (movesLeft (mode))
        {
            // The right edge stays.
            const float width = visibleBeats / view.zoomX + view.scrollX - b0;

            if (width > kMinSpanBeats)
            {
                // The width is taken from the old scroll and zoom, so it must be computed before
                // either is written. With 64 visibleBeats, zoom 4 and scroll 8 the right edge is
                // 24; dragging to 12 leaves 12 beats, a zoom of about 5.3.
                view.scrollX = b0;
                view.zoomX = juce::jlimit (kMinZoomX, maxZoom, visibleBeats / width);
            }
        }
        else if (movesRight (mode))
        {
            // The left edge is the fixed one here, so scrollX is left alone.
            const float width = b - view.scrollX;

            if (width > kMinSpanBeats)
                view.zoomX = juce::jlimit (kMinZoomX, maxZoom, visibleBeats / width);
        }

        // A separate test, not an else: a corner drag has already changed the horizontal zoom
        // above and now changes the vertical one.
        if (view.navigatorFloating && (movesTop (mode) || movesBottom (mode)) && content.getHeight() > 0.0f)
        {
            const bool anyNote = std::any_of (noteCache.begin(), noteCache.end(), [] (const Note& n) { return ! n.ghosted; });
            auto span = curveSpan (noteCache, view.scrollY, view.zoomY);

            if (! anyNote)
            {
                // Without notes the span follows the view with two rows to spare on each side.
                // Scroll 40 at zoomY 4 shows rows 40 to 72, pitches 87 to 55, and gives 89 down to
                // 53.
                span.high = static_cast<int> (std::min (129.0f - view.scrollY, 127.0f));
                span.low = static_cast<int> (std::max (125.0f - (128.0f / view.zoomY + view.scrollY), 0.0f));
            }

            const float rowHeight = content.getHeight() / static_cast<float> (std::max (1, span.rows()));
            // The pointer's row counted from pitch 127, hence the rows hidden above span.high:
            // with high 89 and 5 px rows, 10 px down is row 38 + 2 = 40.
            const float r = std::max (0.0f, (p.y - content.getY()) / rowHeight + static_cast<float> (127 - span.high));

            if (movesTop (mode))
            {
                // The bottom row stays.
                const float rows = 128.0f / view.zoomY + view.scrollY - r;

                // Outside these limits the step is ignored and the view keeps its last size.
                if (rows > kMinRows && rows < kMaxRows)
                {
                    view.zoomY = juce::jlimit (kMinZoomY, kMaxZoomY, 128.0f / rows);
                    // Uses the zoom just set, since the overscroll of a quarter view depends on
                    // the new row count.
                    const float q = (128.0f / view.zoomY) / 4.0f;
                    view.scrollY = mode == topEdge ? clampScrollPitch (r)
                                                   : juce::jlimit (-q, 128.0f - 128.0f / view.zoomY + q, r);
                }
            }
            else
            {
                const float rows = r - view.scrollY;

                // From scroll 40, dragging to row 72 gives 32 rows and zoomY 4. Dragging to row 50
                // gives 10 rows, which passes the test but is held at zoomY 8, or 16 rows.
                if (rows > kMinRows && rows < kMaxRows)
                    view.zoomY = juce::jlimit (kMinZoomY, kMaxZoomY, 128.0f / rows);
            }
        }

        repaintRoll();
        return true;
    }

    if (marks.navigatorPanelMove)
    {
        marks.navigatorPanelBounds.setPosition (p - marks.navigatorMoveOffset);
        repaintRoll();
        return true;
    }

    if (marks.navigatorPanelResize)
    {
        const auto start = marks.navigatorPressPanel;
        // Measured from the panel as it was at the press, so after passing a limit the size
        // follows again once the pointer comes back. The top left corner stays put.
        marks.navigatorPanelBounds.setSize (
            juce::jlimit (kMinPanelWidth, kMaxPanelWidth, start.getWidth() + p.x - marks.navigatorPressPosition.x),
            juce::jlimit (kMinPanelHeight, kMaxPanelHeight, start.getHeight() + p.y - marks.navigatorPressPosition.y));
        repaintRoll();
        return true;
    }

    return false;
}

bool PianoRollEditor::navigatorMouseUp()
{
    auto& marks = timeMarks;
    // Read before the flags are cleared: the result tells the caller whether a navigator gesture
    // was in progress.
    const bool any = marks.navigatorViewportDrag || marks.navigatorEdgeResize || marks.navigatorPanelMove
                  || marks.navigatorPanelResize;
    marks.navigatorViewportDrag = marks.navigatorEdgeResize = marks.navigatorPanelMove = marks.navigatorPanelResize = false;
    return any;
}

//==================================================================================================
bool PianoRollEditor::navigatorMouseMove (const RollPress& move)
{
    // Returns true while the pointer is over the navigator. The areas are tried in much the same
    // order as in navigatorMouseDown(), so the cursor announces what a press would do; change the
    // two together.
    if (! view.showNavigator)
        return false;

    auto& marks = timeMarks;
    const juce::Point<float> p (move.x, move.y);
    const auto window = marks.navigatorViewWindow;

    if (view.navigatorFloating)
    {
        const auto panel = marks.navigatorPanelBounds;

        if (! panel.contains (p))
            return false;

        if (window.contains (p))
        {
            const int mode = panelEdgeMode (window, p);

            if (mode >= topLeft)
                setMouseCursor (diagonalCursor (mode));
            else if (mode == leftEdge || mode == rightEdge)
                setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
            else if (mode == topEdge || mode == bottomEdge)
                setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
            else
                setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        }
        else if (marks.navigatorMapArea.contains (p))
        {
            setMouseCursor (juce::MouseCursor::PointingHandCursor);
        }
        else if (p.x >= panel.getRight() - kResizeCornerPx && p.y >= panel.getBottom() - kResizeCornerPx)
        {
            setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
        }
        else
        {
            setMouseCursor (juce::MouseCursor::NormalCursor);
        }

        return true;
    }

    const auto top = static_cast<float> (view.barStripHeight);

    // Off the strip the cursor is left as it is, for the caller to set.
    if (view.navigatorStripHeight <= 0 || p.y < top || p.y >= top + static_cast<float> (view.navigatorStripHeight))
    {
        // Off the strip no arrow stays lit.
        if (marks.navigatorArrowState != 0)
        {
            marks.navigatorArrowState = 0;
            repaintRoll();
        }

        return false;
    }

    const bool onLeft = marks.navigatorLeftButton.contains (p);
    const bool onRight = marks.navigatorRightButton.contains (p);

    if (window.contains (p))
    {
        const bool onEdge = p.x - window.getX() < kStripEdgeZonePx || window.getRight() - p.x < kStripEdgeZonePx;
        setMouseCursor (onEdge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::DraggingHandCursor);
    }
    else if (marks.navigatorGripArea.contains (p) || marks.navigatorStripBounds.contains (p))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // The arrow under the pointer lights up.
    const int arrow = onLeft ? -1 : (onRight ? 1 : 0);

    // Repaints only when the lit arrow changes, not on each mouse move. The state is -1 for left,
    // 1 for right and 0 for neither.
    if (arrow != marks.navigatorArrowState)
    {
        marks.navigatorArrowState = arrow;
        repaintRoll();
    }

    return true;
}
