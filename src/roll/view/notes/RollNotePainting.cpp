/*
 * Turns note, zoom and interaction state into drawing decisions: colours, opacities, label boxes,
 * sample ranges and the look of pitch points. The functions keep no state between calls and draw
 * nothing; stackForPainting reorders the caller's vector, the others return values. For pitch
 * points, pitchPointScale derives the sizes from the row height, and lookOfPitchPoint combines
 * them with one point's state. Pixel distances become step counts through clampToInt, because a
 * deep zoom can produce values no int can hold.
 */
#include "roll/view/notes/RollNotePainting.h"

#include "model/ClampToInt.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace RollNotePainting
{
namespace
{
constexpr float kGhostAlpha = 0.3f;
constexpr float kUnderScanAlpha = 0.45f;
constexpr double kSelectedBrighten = 1.55;
constexpr float kSelectedSaturation = 0.6f;
constexpr float kGhostLabelAlpha = 0.5f;
constexpr float kLabelAlpha = 0.85f;
constexpr float kMaxLabelSize = 13.0f;
constexpr float kMinLabelPixels = 7.0f;
constexpr float kMinLabelWidth = 18.0f;
// Kept as a juce::uint8 so that withAlpha reads it on the 0 to 255 scale; a float argument would
// be read as 0 to 1.
constexpr juce::uint8 kLfoMarkAlpha = 76;
constexpr int kMaxDrawnPoints = 800;
constexpr float kPaintRowsAround = 8.0f;
constexpr float kHoverGrowth = 0.75f;          // radius; the diameter grows by 1.5 px
constexpr float kHoverWhiten = 0.38f;
constexpr float kMinPointOpacity = 0.02f;
constexpr float kMinPointDiameter = 0.5f;
constexpr double kMinRecordedBeats = 0.01;
constexpr double kSameTime = 0.000001;
const juce::Colour kSelectedPointColour { 0xFFFBBF24 };

int toStepIndex (double x) noexcept
{
    // Half the int range leaves room for arithmetic on the result, such as last - first + 1 in
    // StepWindow::count.
    return clampToInt (x, INT_MIN / 2, INT_MAX / 2);
}
} // namespace

juce::Colour atAlpha (juce::Colour colour, double alpha) noexcept
{
    juce::uint8 a = 0;

    // Both limits are tested before the 8-bit cast, so it only sees values that fit, and a NaN
    // fails both tests and stays 0. An alpha of 0.5 gives 127.5, rounded to 128.
    if (alpha >= 1.0)
        a = 255;
    else if (alpha > 0.0)
        a = (juce::uint8) std::lround (255.0 * alpha);

    return colour.withAlpha (a);
}

juce::Colour selectedNoteColour (const Note& note, juce::Colour themePale) noexcept
{
    if (! note.hasCustomColours)
        return themePale;

    const juce::Colour a (note.colourA);
    // Shrinks the channel's distance from 255, so the result cannot overflow: 0 becomes 255 -
    // 164.5, truncated to 90, and 255 stays 255.
    const auto brighten = [] (juce::uint8 c) { return (juce::uint8) (255.0 - (255.0 - c) / kSelectedBrighten); };
    const juce::Colour bright (brighten (a.getRed()), brighten (a.getGreen()), brighten (a.getBlue()), a.getAlpha());
    // Pulling the channels towards white washes the colour out, so the saturation is set afresh
    // while hue and brightness come from the brightened colour.
    return juce::Colour (bright.getHue(), kSelectedSaturation, bright.getBrightness(), bright.getAlpha());
}

juce::Colour labelColour (juce::Colour accent, bool ghosted) noexcept
{
    // The two truncating divisions cannot be merged without changing colours: 255 gives 1020 / 7 =
    // 145, then 1450 / 13 = 111, while a single 40 / 91 would give 112.
    const auto darken = [] (juce::uint8 c) { return (juce::uint8) ((c * 4 / 7) * 10 / 13); };
    const juce::Colour dark (darken (accent.getRed()), darken (accent.getGreen()), darken (accent.getBlue()));
    return atAlpha (dark, ghosted ? kGhostLabelAlpha : kLabelAlpha);
}

juce::Colour pointColourOf (const Note& note, juce::Colour accent) noexcept
{
    if (note.hasPointColour)
        return juce::Colour (note.pointColour);

    return note.hasCustomColours ? juce::Colour (note.colourA) : accent;
}

juce::Colour lfoMarkColour (const Note& note, juce::Colour themeNoteColour) noexcept
{
    const auto base = note.hasCustomColours ? juce::Colour (note.colourA) : themeNoteColour;
    return base.withAlpha (kLfoMarkAlpha);
}

//==================================================================================================
float bodyAlpha (float opacity, bool ghosted, bool scanHasData, bool countsAsSelected) noexcept
{
    float d = opacity * (ghosted ? kGhostAlpha : 1.0f);

    // Ghosts are excluded here, so the two reductions never stack: opacity 0.8 becomes 0.24 on a
    // ghost and 0.36 on an unselected note over scanned audio.
    if (scanHasData && ! ghosted && ! countsAsSelected)
        d *= kUnderScanAlpha;

    return d;
}

bool isGhostHidden (bool ghosted, bool isPlaying, bool hideGhostsDuringPlayback) noexcept
{
    return ghosted && isPlaying && hideGhostsDuringPlayback;
}

bool isHorizontallyVisible (float x, float w, juce::Rectangle<float> grid) noexcept
{
    // Only a note wholly to one side is rejected; one that just touches an edge counts as visible.
    return ! (grid.getX() > x + w || x > grid.getRight());
}

float labelFontSize (float rowH, float uiScale) noexcept
{
    // The cap applies to the unscaled size, the 7 px floor to the scaled one. A 30 px row at scale
    // 2 gives 14, capped to 13, which is 26 px once scaled; an 8 px row at scale 1 gives 6 and so
    // returns 0.
    const float size = std::min ((rowH - 2.0f) / uiScale, kMaxLabelSize);
    return size * uiScale < kMinLabelPixels ? 0.0f : size;
}

juce::Rectangle<int> labelBox (float x, float w, float rowTop, float rowH, float keyboardWidth,
                               double firstPointTime, float uiScale) noexcept
{
    const float left = std::max (keyboardWidth + 2.0f, x + 8.0f);
    // The point's time is a fraction of the note's width. With the keyboard 60 wide, x 100, w 200
    // and a first point at 0.25, the curve starts at 150 and the label runs from 108 to 146.
    const float curveStart = firstPointTime >= 0.0 ? x + (float) firstPointTime * w : x + w;
    const float right = std::min (x + w - 2.0f, curveStart - 4.0f);
    const float width = right - left;

    // The width is negative when the curve starts too early or the keyboard covers the note, and
    // that case ends here too.
    if (! (width > kMinLabelWidth * uiScale))
        return {};

    return { (int) left, (int) (rowTop + 1.0f), (int) width, (int) (rowH - 2.0f) };
}

bool pointHandlesShown (const HandleGate& gate) noexcept
{
    constexpr int pencilTool = 0, pointTool = 1;

    return gate.hasPitchPoints && (gate.selected || gate.hasSelectedPoint) && ! gate.lfoDialogOnNote
        && ! gate.lfoEditedOrHovered && (gate.tool == pencilTool || gate.tool == pointTool);
}

bool isPointOfBentSegment (bool segmentBendActive, int bendNoteId, int bendIndex, int noteId, int pointIndex) noexcept
{
    return segmentBendActive && bendNoteId == noteId && (pointIndex == bendIndex || pointIndex == bendIndex + 1);
}

bool isCellSelected (const PointSelection& selectedPoints, int hoverSegmentNoteId, int hoverSegmentIndex,
                     int noteId, int pointIndex) noexcept
{
    if (selectedPoints.contains (noteId, pointIndex))
        return true;

    // The index must be checked for being negative first: with -1 for no segment, the + 1 below
    // would match point 0.
    return noteId == hoverSegmentNoteId && hoverSegmentIndex >= 0
        && (pointIndex == hoverSegmentIndex || pointIndex == hoverSegmentIndex + 1);
}

bool lfoMarksShown (bool isPlaying, bool lfoDialogOpen, int lfoDialogNoteId, int lfoDialogLfoIndex, int noteId,
                    int lfoIndex) noexcept
{
    if (isPlaying)
        return false;

    return ! (lfoDialogOpen && lfoDialogNoteId == noteId && lfoDialogLfoIndex == lfoIndex);
}

//==================================================================================================
StepWindow visibleSteps (double x0, double width, int totalSteps, double left, double right) noexcept
{
    if (totalSteps < 1)
        return {};

    const double from = left - kSampleMargin, to = right + kSampleMargin;

    // Without width every sample sits at x0, so the overlay is taken whole or not at all, and the
    // division below never sees a zero width.
    if (! (width > 0.0))
        return x0 >= from && x0 <= to ? StepWindow { 0, totalSteps } : StepWindow {};

    const double spacing = width / totalSteps;
    // Rounding outwards adds the neighbour on each side. With x0 1, a spacing of 2 and a window of
    // 96 to 204, the steps run from floor (47.5) = 47 to ceil (101.5) = 102.
    const int first = std::max (0, toStepIndex (std::floor ((from - x0) / spacing)));
    const int last = std::min (totalSteps, toStepIndex (std::ceil ((to - x0) / spacing)));

    // Well off to the left, first exceeds totalSteps; well off to the right, last is negative.
    // Both end as the empty window.
    return first <= last ? StepWindow { first, last } : StepWindow {};
}

int lfoMarkSteps (double spanPixels) noexcept
{
    // Two steps mean three samples, so even the shortest mark has a middle point.
    return std::max (2, clampToInt (spanPixels * 0.5, 0, INT_MAX / 2));
}

int chopRangeSteps (double spanPixels) noexcept
{
    return std::max (16, clampToInt (spanPixels * 0.25, 0, INT_MAX / 2));
}

int sharedBendSteps (double notePixels) noexcept
{
    return std::max (12, clampToInt (notePixels / 3.0, 0, INT_MAX / 2));
}

//==================================================================================================
bool isInPaintWindow (float x0, float w, float rowTop, float rowH, juce::Rectangle<float> grid,
                      juce::Rectangle<int> repainted) noexcept
{
    const float x1 = x0 + w;

    if (grid.getX() > x1 || x0 > grid.getRight())
        return false;

    if ((float) repainted.getX() > x1 || x0 > (float) repainted.getRight())
        return false;

    // Both sides measure from the row's top: with 20 px rows a note stays in until rowTop is more
    // than 160 px above the region or below it.
    const float m = kPaintRowsAround * rowH;
    return ! ((float) repainted.getY() > rowTop + m || rowTop - m > (float) repainted.getBottom());
}

void stackForPainting (std::vector<const Note*>& notes)
{
    // The sort has to be stable, or notes equal in both keys could swap places between paints. The
    // pointers must not be null.
    std::stable_sort (notes.begin(), notes.end(), [] (const Note* a, const Note* b) {
        if (a->startBeat != b->startBeat)
            return a->startBeat < b->startBeat;

        return a->noteNumber < b->noteNumber;
    });
}

int pitchPointStep (int pointCount) noexcept
{
    // Division rounded up, so the limit holds just above a multiple: 1600 points give step 2 and
    // 800 drawn, 1601 give step 3.
    return pointCount <= kMaxDrawnPoints ? 1 : (pointCount + kMaxDrawnPoints - 1) / kMaxDrawnPoints;
}

bool isPointOnDenseCurveShown (int step, int index, bool selectedOrSegmentEnd) noexcept
{
    // Testing step <= 1 first also keeps a step of 0 away from the modulo.
    return step <= 1 || index % step == 0 || selectedOrSegmentEnd;
}

PitchPointScale pitchPointScale (float rowH, float pitchPointSize, bool pointTool) noexcept
{
    PitchPointScale s;
    // Full size from 22 px rows up, 0.5 at 11 px, and no smaller below 9.9 px. The fade is 0.5 at
    // 10 px.
    s.J = juce::jlimit (0.45f, 1.0f, rowH / 22.0f);
    s.fade = juce::jlimit (0.0f, 1.0f, (rowH - 7.0f) / 6.0f);
    s.pointSize = pitchPointSize;
    s.pointTool = pointTool;
    return s;
}

PitchPointLook lookOfPitchPoint (const PitchPointScale& scale, const PitchPointState& state) noexcept
{
    PitchPointLook look;

    if (state.hovered)
    {
        look.radius = scale.J * scale.pointSize * 0.5f + kHoverGrowth;
        look.diameter = 2.0f * look.radius;
    }
    else
    {
        look.diameter = scale.J * scale.pointSize;
        look.radius = look.diameter / 2.0f;
    }

    // The factors multiply: an origin point of an unselected note on 10 px rows, without the point
    // tool, gets 0.6 * 0.5 * 0.5 = 0.15.
    float g = state.noteSelected || scale.pointTool ? 1.0f : 0.6f;

    // Points of unselected notes fade out with the rows, so a zoomed-out sketch is not a field of dots.
    if (! (state.noteSelected || state.pointSelected || scale.pointTool))
    {
        g *= scale.fade;

        // Returns with drawn still false and only the sizes filled in, so drawn must be checked
        // before colour or opacity is used.
        if (g <= kMinPointOpacity)
            return look;
    }

    if (state.origin)
        g *= 0.5f;

    look.opacity = g;
    look.highlighted = state.noteSelected || state.pointSelected;

    // Selection wins over hover, so a selected point under the mouse grows but keeps the selection
    // colour.
    if (state.pointSelected)
        look.colour = kSelectedPointColour;
    else if (state.hovered)
        look.colour = state.baseColour.interpolatedWith (juce::Colours::white, kHoverWhiten);
    else
        look.colour = state.baseColour;

    // With J at 0.45 a point size of 1 gives 0.45 px and is left out, unless hovering enlarges it.
    look.drawn = look.diameter > kMinPointDiameter;
    return look;
}

juce::Colour darkOf (juce::Colour c) noexcept
{
    // The product is an int, so it cannot wrap, and multiplying first keeps the fraction: 100
    // gives 200 / 3 = 66.
    const auto dark = [] (juce::uint8 v) { return (juce::uint8) (v * 2 / 3); };
    return juce::Colour (dark (c.getRed()), dark (c.getGreen()), dark (c.getBlue()), c.getAlpha());
}

bool wasMovedByPreview (const Note& now, const Note& before) noexcept
{
    // A tolerance absorbs rounding in computed beats. Only start and length are compared, so a
    // change of pitch alone gives false.
    return ! (std::abs (now.startBeat - before.startBeat) < kSameTime
              && std::abs (now.lengthBeats - before.lengthBeats) < kSameTime);
}

bool isRecordingShown (bool active, double startBeat, double endBeat) noexcept
{
    return active && endBeat - startBeat >= kMinRecordedBeats;
}

int clampTrailCount (int count, int capacity) noexcept
{
    // std::clamp needs its bounds in order, so capacity must not be negative.
    return std::clamp (count, 0, capacity);
}

int revealClipWidth (bool revealMode, bool isPlaying, double playheadBeat, float playheadX, float gridX) noexcept
{
    if (! (revealMode && isPlaying && playheadBeat >= 0.0))
        return 0;

    // Limited before it becomes an int, since a far zoom can put the playhead beyond int range.
    const int width = clampToInt (playheadX - gridX, INT_MIN / 2, INT_MAX / 2);
    return std::max (0, width);
}
} // namespace RollNotePainting
