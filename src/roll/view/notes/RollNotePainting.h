#pragma once

#include "model/Note.h"
#include "transforms/PointSelection.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The note layer's and the note painter's decisions as plain functions: how strongly a note is
    drawn, where its label goes, whether its handles and LFO marks show, the order notes are
    stacked in, which pitch points are drawn and how, and how many samples an overlay along a
    note may take. PianoRollEditor::paintNotes and PianoRollEditor::paintNote draw from them. */
namespace RollNotePainting
{
//==================================================================================================
// Colours

/** C with its alpha replaced by a: 0 at or below 0, 255 at or above 1, else 255 a rounded. */
juce::Colour atAlpha (juce::Colour colour, double alpha) noexcept;

/** The colour a selected note is filled with: a custom-coloured note's first colour brightened
    (each channel 255 - (255 - c) / 1.55) and rebuilt at saturation 0.6 with its hue, brightness
    and alpha; the theme's pale note colour for the others. */
juce::Colour selectedNoteColour (const Note& note, juce::Colour themePale) noexcept;

/** The colour of note labels: the theme accent darkened to 4/7 and then 10/13 of each channel
    (truncated each time), half transparent on a ghost. */
juce::Colour labelColour (juce::Colour accent, bool ghosted) noexcept;

/** The colour points and LFO marks of a note start from: its own point colour, else its first
    custom colour, else the theme accent. */
juce::Colour pointColourOf (const Note& note, juce::Colour accent) noexcept;

/** The colour a note's LFO marks are stroked in: its first custom colour or the theme's note
    colour, at alpha 76 of 255 whatever the note's own alpha. */
juce::Colour lfoMarkColour (const Note& note, juce::Colour themeNoteColour) noexcept;

//==================================================================================================
// One note

/** The body alpha d: the note's opacity, 0.3 of it on a ghost, and 0.45 of that for a note that
    is neither ghosted nor selected while scanned audio lies under the notes, so the audio shows
    through. */
float bodyAlpha (float opacity, bool ghosted, bool scanHasData, bool countsAsSelected) noexcept;

/** A ghost vanishes entirely while the roll plays with "hide ghosts during playback" on. */
bool isGhostHidden (bool ghosted, bool isPlaying, bool hideGhostsDuringPlayback) noexcept;

/** Some of [x, x + w] lies within the grid's columns. */
bool isHorizontallyVisible (float x, float w, juce::Rectangle<float> grid) noexcept;

/** The label's font size before the UI scale: the row less 2 px, at most 13; 0 when the scaled
    size would be under 7 px (too small to read, so no label). */
float labelFontSize (float rowH, float uiScale) noexcept;

/** Where a note's label goes: from 8 px into the note (never over the keyboard) to 4 px before
    its first pitch point (its end, for a note without any), and never past 2 px before its end;
    the row less a pixel at the top and bottom. Empty when that is no wider than 18 px at the UI scale. firstPointTime is the
    time 0..1 of the first pitch point, negative for a note without any. */
juce::Rectangle<int> labelBox (float x, float w, float rowTop, float rowH, float keyboardWidth,
                               double firstPointTime, float uiScale) noexcept;

/** What decides whether a note's Bezier handles are drawn. */
struct HandleGate
{
    bool hasPitchPoints = false;
    bool selected = false;
    bool hasSelectedPoint = false;
    /** The open LFO dialog edits this note. */
    bool lfoDialogOnNote = false;
    /** The mouse edits or hovers one of the note's pitch LFOs. */
    bool lfoEditedOrHovered = false;
    int tool = 0;
};

/** Handles show on a note with points that is selected or has a selected point, under the Pencil
    (0) or Point (1) tool, while no LFO of it is being edited (its handles would cover the LFO's
    controls). */
bool pointHandlesShown (const HandleGate& gate) noexcept;

/** The two points of the segment a bend drag is shaping: their handles follow the drag and are
    not drawn. */
bool isPointOfBentSegment (bool segmentBendActive, int bendNoteId, int bendIndex, int noteId, int pointIndex) noexcept;

/** A selected point, or an end of the hovered curve segment. */
bool isCellSelected (const PointSelection& selectedPoints, int hoverSegmentNoteId, int hoverSegmentIndex,
                     int noteId, int pointIndex) noexcept;

/** LFO marks trace the curve under each pitch LFO while the roll stands still, except under the
    LFO the open dialog edits (the dialog draws that one itself). */
bool lfoMarksShown (bool isPlaying, bool lfoDialogOpen, int lfoDialogNoteId, int lfoDialogLfoIndex, int noteId,
                    int lfoIndex) noexcept;

//==================================================================================================
// Sampling an overlay along a note

/** The samples j = first..last of an overlay sampled at steps 0..totalSteps over [x0, x0 + width]
    that fall inside [left - margin, right + margin], plus one on each side. A long note zoomed in
    is thus sampled only where it can be seen, at the same places as if it were sampled whole, so
    the drawn shape does not shimmer while scrolling. Empty (count 0) when none falls inside. */
struct StepWindow
{
    int first = 0;
    int last = -1;

    int count() const noexcept { return last >= first ? last - first + 1 : 0; }
};

StepWindow visibleSteps (double x0, double width, int totalSteps, double left, double right) noexcept;

/** How far beyond the grid the overlays are sampled. */
constexpr double kSampleMargin = 4.0;

/** Steps of an LFO mark: one per 2 px of the LFO's span, at least 2. */
int lfoMarkSteps (double spanPixels) noexcept;
/** Steps of a chop range outline: one per 4 px of the range, at least 16. */
int chopRangeSteps (double spanPixels) noexcept;
/** Steps of a shared-bend preview: one per 3 px of the note, at least 12. */
int sharedBendSteps (double notePixels) noexcept;

//==================================================================================================
// The layer

/** Whether a note is handed to the note painter: some of it lies in the grid's columns and in the
    repainted region V (already grown by 24 px), and its row lies within 8 rows of V, so a curve
    that bends far from its row is still drawn. rowTop is the top of its integer pitch's row. */
bool isInPaintWindow (float x0, float w, float rowTop, float rowH, juce::Rectangle<float> grid,
                      juce::Rectangle<int> repainted) noexcept;

/** Sorts notes stably by start and then note number: earlier and lower notes are painted first
    (below), equal ones keep their order in the cache. */
void stackForPainting (std::vector<const Note*>& notes);

/** Every step-th pitch point is drawn on a dense curve, so at most about 800 per note. */
int pitchPointStep (int pointCount) noexcept;

/** Whether point `index` is considered on a curve drawn at that step: every step-th one, and
    always one that is selected or ends the hovered segment, since the user is working on it. */
bool isPointOnDenseCurveShown (int step, int index, bool selectedOrSegmentEnd) noexcept;

/** Sizes of pitch points in one frame: J shrinks them on short rows (0.45..1 of full size),
    fade hides the unremarkable ones below 13 px rows (0 at 7 px and below). */
struct PitchPointScale
{
    float J = 1.0f;
    float fade = 1.0f;
    float pointSize = 10.0f;
    bool pointTool = false;
};

PitchPointScale pitchPointScale (float rowH, float pitchPointSize, bool pointTool) noexcept;

/** One pitch point's state. */
struct PitchPointState
{
    bool noteSelected = false;
    /** Selected, dragged, or an end of the hovered segment. */
    bool pointSelected = false;
    bool hovered = false;
    /** The automatic end point of the curve. */
    bool origin = false;
    /** K, the note's point colour (pointColourOf). */
    juce::Colour baseColour;
};

/** How one pitch point is drawn: a filled dot when highlighted (its note or the point selected),
    else a ring; its size, opacity g and colour. Not drawn when g is 0.02 or less or the dot 0.5 px
    or less. */
struct PitchPointLook
{
    bool drawn = false;
    bool highlighted = false;
    float radius = 0.0f;
    float diameter = 0.0f;
    float opacity = 0.0f;
    juce::Colour colour;
};

PitchPointLook lookOfPitchPoint (const PitchPointScale& scale, const PitchPointState& state) noexcept;

/** A pitch point about to be drawn: where, and how. */
struct PlacedPitchPoint
{
    float x = 0.0f;
    float y = 0.0f;
    PitchPointLook look;
    bool origin = false;
    bool hovered = false;
};

/** Dark C: each of red, green and blue times 2/3, truncated. */
juce::Colour darkOf (juce::Colour c) noexcept;

/** While the Quantize dialog previews, a note gets an outline at its old place only when the
    preview moved or resized it. */
bool wasMovedByPreview (const Note& now, const Note& before) noexcept;

/** A note being recorded is shown once it is at least 0.01 beat long. */
bool isRecordingShown (bool active, double startBeat, double endBeat) noexcept;

/** A trail count written by the audio thread, held to what a trail can hold: a count it is still
    writing, or a broken one, never reads past the trail. */
int clampTrailCount (int count, int capacity) noexcept;

/** The width of the reveal clip: the playhead's x less the grid's x, truncated; 0 (no clip) when
    reveal mode is off, the roll stands still, the playhead is before the sketch or left of the
    grid. */
int revealClipWidth (bool revealMode, bool isPlaying, double playheadBeat, float playheadX, float gridX) noexcept;
} // namespace RollNotePainting
