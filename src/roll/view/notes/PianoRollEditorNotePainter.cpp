// The note painter: one note of the note layer, in the order shadow, body, link tint, edges,
// label, LFO marks and point handles. A chopped note is painted as its parts
// (PianoRollEditorChopPreview.cpp). The decisions live in RollNotePainting.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "roll/view/notes/CurveNoteBody.h"
#include "roll/view/notes/ExpressionGradientFill.h"
#include "roll/view/notes/PlainNoteBody.h"
#include "roll/view/notes/RollNotePainting.h"
#include "roll/view/notes/ScopedInkClip.h"
#include "roll/view/RollNoteIndex.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/AudioScan.h"

using namespace RollNotePainting;

namespace
{
const juce::Colour kBlack = juce::Colours::black;
const juce::Colour kWhite = juce::Colours::white;
// The line and the dot share one orange: the line at alpha 0x99, 153 of 255 or 60 percent, the dot
// opaque, so the dot stays the stronger mark where the two overlap.
const juce::Colour kHandleLine { 0x99F97316 };
const juce::Colour kHandleDot { 0xFFF97316 };
constexpr juce::uint8 kHandleRimAlpha = 204;
constexpr float kHandleDiameter = 8.0f;
constexpr float kRectCorner = 3.0f;
constexpr float kHaloCorner = 4.0f;
constexpr float kHaloGrowth = 2.0f;
constexpr float kLfoMarkMargin = 50.0f;
constexpr float kLfoMarkThickness = 1.5f;
constexpr float kCentreLineThickness = 0.8f;

/** The painter's working shapes, kept from note to note and frame to frame, so a frame of
    thousands of bodies takes no memory for each: the curve body built last and the edge band filled
    last (their paths keep the storage they grew), a two-stop vertical gradient that is only
    recoloured, and the expression gradients by their number of stops. The painter runs on the
    message thread only; one set serves every roll on it. */
struct PainterScratch
{
    // Holds one body at a time: the next curve built overwrites it, so a note must be finished
    // with its path before another note's body is built.
    CurveNoteBody curveBody;
    juce::Path edgeBand;
    // The constructor places a stop at 0 and one at 1; step 7 recolours them by index and relies
    // on both being there.
    juce::ColourGradient verticalFill { kBlack, 0.0f, 0.0f, kBlack, 0.0f, 1.0f, false };
    ExpressionGradientFill expressionFill;
};

PainterScratch& painterScratch()
{
    // Made at a thread's first call and kept until the thread ends. A chopped note paints its
    // parts through nested paintNote calls before it would take this scratch itself, so the parts
    // never overwrite a shape that is still in use.
    thread_local PainterScratch scratch;
    return scratch;
}

/** How a body is filled: the selected underlay and the colour fill, over a path or a rounded
    rectangle. */
struct BodyShape
{
    // Borrowed, not owned: it points into the painter's scratch or at a local ribbon, so a
    // BodyShape must not outlive the paintNote call that filled it.
    const juce::Path* path = nullptr;     // null: the rounded rectangle `rect`
    juce::Rectangle<float> rect;
    juce::Point<float> gradientTop, gradientBottom;
    // The box the expression gradient is laid over. For a path it is the note's own row and
    // length, not the bounds of the bent shape.
    juce::Rectangle<float> expressionArea;

    // Uses whatever fill g holds at that moment, so the colour or gradient has to be set first.
    void fill (juce::Graphics& g) const
    {
        if (path != nullptr)
            fillPathInk (g, *path);
        else
            fillRoundedRectangleInk (g, rect, kRectCorner);
    }
};

// Replaces g's current fill, so a gradient set earlier is gone afterwards and must be set again.
void fillWith (juce::Graphics& g, const BodyShape& shape, juce::Colour colour)
{
    g.setColour (colour);
    shape.fill (g);
}

/** Step 11: under each pitch LFO, the note's own curve that the LFO's wave replaces, sampled
    where the grid shows it. */
void paintLfoMarks (PianoRollEditor& roll, juce::Graphics& g, const Note& note, const NoteBodyGeometry& body,
                    const NotePaintFrame& frame)
{
    const bool dialogOpen = RollDialogs::isShowing (roll.dialogs.lfoDialog);
    const auto markColour = lfoMarkColour (note, frame.noteColour);
    const auto& sel = roll.selection;
    auto& mark = roll.notePaint.strokeScratch;

    for (size_t i = 0; i < note.pitchLfos.size(); ++i)
    {
        if (! lfoMarksShown (frame.isPlaying, dialogOpen, sel.lfoDialogNoteId, sel.lfoDialogLfoIndex, note.id, (int) i))
            continue;

        const auto& lfo = note.pitchLfos[i];
        // startT and endT are fractions of the note's length. A body at x 100 and 200 px wide,
        // with an LFO from 0.25 to 0.75, gives a mark from 150 to 250.
        const double lx0 = body.x + lfo.startT * body.w, lx1 = body.x + lfo.endT * body.w;

        if (lx1 < frame.grid.getX() - kLfoMarkMargin || lx0 > frame.grid.getRight() + kLfoMarkMargin)
            continue;

        // The step count follows the LFO's whole width on screen, not its visible part, so
        // scrolling leaves the sample positions on the curve where they were.
        const int steps = lfoMarkSteps (lx1 - lx0);
        const auto window = visibleSteps (lx0, lx1 - lx0, steps, frame.grid.getX(), frame.grid.getRight());
        roll.notePaint.samples.lfoMarks += window.count();

        // A line needs two points. The samples of a shorter window have already been counted
        // above.
        if (window.count() < 2)
            continue;

        mark.clear();

        for (int j = window.first; j <= window.last; ++j)
        {
            // The fraction is taken over all steps even when the window starts later. In the
            // example of 150 to 250 with 40 steps, step 10 gives 0.25: x is 175 and the curve is
            // read at note time 0.375.
            const double f = (double) j / steps;
            const double value = evalPitchCurve (note.pitchPoints, lfo.startT + (lfo.endT - lfo.startT) * f);
            // Pitch grows upwards while y grows downwards, hence the minus: a value of 2 at 20 px
            // per row lies 40 px above the centre.
            const juce::Point<float> point ((float) (lx0 + (lx1 - lx0) * f), (float) (body.centreY - value * body.rowH));

            // The path opens at the first visible step, which need not be step 0.
            if (j == window.first)
                mark.startNewSubPath (point);
            else
                mark.lineTo (point);
        }

        g.setColour (markColour);
        strokePathInk (g, mark, juce::PathStrokeType (kLfoMarkThickness, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
    }
}
} // namespace

//==================================================================================================
NotePaintFrame PianoRollEditor::makeNotePaintFrame()
{
    // Copied from a frame made once: a default font, made anew, takes memory for its state on
    // every frame, a copy only counts a reference.
    thread_local const NotePaintFrame blank;
    NotePaintFrame f = blank;
    const auto& settings = Settings::get();
    const auto& theme = ThemeStore::get();

    // Grid, row height and zoom below are all read from this one copy of the geometry, so they
    // agree with each other for the whole frame.
    f.geometry = getGeometry();
    f.grid = f.geometry.getGridArea();
    f.rowH = f.geometry.getRowHeight();
    f.pixelsPerBeat = f.geometry.getPixelsPerBeat();
    f.uiScale = settings.getUiScale();
    f.isPlaying = timeline.isPlaying;
    f.hideGhostsDuringPlayback = settings.isHideGhostsDuringPlayback();
    f.scanHasData = audioScan != nullptr && audioScan->hasData();
    f.cleanUi = tools.cleanUi;
    f.currentTool = tools.currentTool;
    f.widthSourceKind = settings.getAssignWidthSrc();

    f.accent = theme.getAccent();
    f.noteColour = theme.getNoteColour();
    f.noteColourLight = theme.getNoteColourLightened();
    f.noteColourPale = theme.getNoteColourPale();
    // A raw ARGB value; step 8 of paintNote takes alpha 0 to mean that there is no link and skips
    // the tint.
    f.linkSource = juce::Colour (paintState.linkSourceColour);

    // The sketch's pitch range, kept by the note index edit by edit.
    f.exprSources.exprPitchGlobal = tools.exprPitchGlobal;
    f.exprSources.pitchRange = getNoteIndex().getPitchRange();
    // An address, not a copy: the frame may only be used while this editor and its lane cache
    // live.
    f.exprSources.ccLanes = &ccLaneCache;

    f.labelSize = labelFontSize (f.rowH, f.uiScale);

    // At size 0 the blank frame's default font stays in place; paintNote checks labelSize before
    // it uses the font.
    if (f.labelSize > 0.0f)
        f.labelFont = VoiceStyle::sairaBold (f.labelSize);

    f.labelColour = labelColour (f.accent, false);
    f.ghostLabelColour = labelColour (f.accent, true);
    return f;
}

// Both the Bezier handles here and the pitch points of the note layer ask this one method, so they
// agree on which points count as selected.
bool PianoRollEditor::isCellSelected (int noteId, int pointIndex) const noexcept
{
    // The namespace has to be spelled out: inside this member, the plain name would find the
    // member itself and hide the free function.
    return RollNotePainting::isCellSelected (selection.selectedPoints, selection.hoverSegmentNoteId,
                                             selection.hoverSegmentIndex, noteId, pointIndex);
}

// Builds a whole frame for a single note. Loops over many notes should make the frame once and
// call the overload that takes it.
void PianoRollEditor::paintNote (juce::Graphics& g, const Note& note, bool selected)
{
    paintNote (g, note, selected, makeNotePaintFrame());
}

void PianoRollEditor::paintPointHandles (juce::Graphics& g, const Note& note, bool selected)
{
    paintPointHandles (g, note, selected, makeNotePaintFrame());
}

//==================================================================================================
void PianoRollEditor::paintNote (juce::Graphics& g, const Note& note, bool selected, const NotePaintFrame& frame)
{
    // 1. A note outside the grid's columns costs one comparison.
    const float x = frame.geometry.beatToX (note.startBeat);
    // Length in pixels: 2.5 beats at 80 px per beat give 200.
    const float w = frame.pixelsPerBeat * (float) note.lengthBeats;

    if (! isHorizontallyVisible (x, w, frame.grid))
        return;

    // 2. A chopped note shows as the notes it sounds as.
    if (note.hasChop && paintChopPreview (g, note, selected, frame))
        return;

    // 3. A ghost may vanish while the sketch plays.
    if (isGhostHidden (note.ghosted, frame.isPlaying, frame.hideGhostsDuringPlayback))
        return;

    // 4. Where the note lies and how strongly it is drawn.
    auto body = NoteBodyGeometry::place (note, x, frame.pixelsPerBeat, frame.rowH, frame.geometry.gridTop,
                                         frame.geometry.scrollY);
    // The same width the visibility test used, so the shape and the test cannot disagree.
    body.w = w;
    body.gridArea = frame.grid;
    body.pitchDivisions = scale.pitchDivisions;
    body.noteWidthFactor = view.noteWidthFactor;

    // This asks the selection by id, while the halo and fill below follow the `selected` argument.
    // The parts of a chopped note carry id 0, so the two can differ for them; that is why
    // lookKeyOf hashes isNoteSelected (0). The alphas of shadows, plain fills and edges are
    // multiplied by d: at d 0.5 a shadow of 0.22 becomes 0.11.
    const float d = bodyAlpha (note.opacity, note.ghosted, frame.scanHasData, isNoteSelected (note.id));

    // 5. The body's shape.
    const auto source = WidthSource::forNote (note, frame.widthSourceKind);
    const auto kind = chooseNoteBodyKind (note, w, source);
    auto& scratch = notePaint.bodyScratch;

    auto& shapes = painterScratch();
    auto& curve = shapes.curveBody;
    // Declared ahead of the branches because shape.path may point into it; inside its branch it
    // would be destroyed before the later steps fill it.
    FlatWidthRibbon ribbon;
    BodyShape shape;

    if (kind == NoteBodyKind::curve)
    {
        // Leaves the tube's outline in `scratch` as well as the path in `curve`. Step 9 reads
        // both, so no other body may be built in between.
        buildCurveNoteBody (note, body, source, scratch, curve);
        shape.path = &curve.path;
        // The gradient spans the note's own row, not the bent path: with the row top at 100 and 20
        // px rows it runs from 100 to 120, and parts bent beyond that keep the nearer end colour.
        shape.gradientTop = { x, body.rowTop };
        shape.gradientBottom = { x, body.rowTop + body.rowH };
        shape.expressionArea = { x, body.rowTop, w, body.rowH };
    }
    else if (kind == NoteBodyKind::flatRibbon)
    {
        ribbon = buildFlatWidthRibbon (note, body, source, scratch);
        shape.path = &ribbon.path;
        // A ribbon's thickness varies, so its gradient is stretched over the path's real top and
        // bottom.
        const auto bounds = ribbon.path.getBounds();
        shape.gradientTop = bounds.getTopLeft();
        shape.gradientBottom = bounds.getBottomLeft();
        shape.expressionArea = { x, body.rowTop, w, body.rowH };
    }
    else
    {
        const auto rect = plainNoteBodyRect (body);
        shape.rect = rect;
        shape.gradientTop = rect.getTopLeft();
        shape.gradientBottom = rect.getBottomLeft();
        shape.expressionArea = rect;
    }

    // 6. The drop shadow.
    if (kind == NoteBodyKind::curve)
    {
        // Two offset layers make a shadow that fades outwards. Where they overlap at d 1 they
        // darken by 1 - 0.78 * 0.9, about 0.3. Both must come before the fill, which covers their
        // inner part.
        g.setColour (atAlpha (kBlack, 0.22 * d));
        fillPathInk (g, curve.path, juce::AffineTransform::translation (2.5f, 2.5f));
        g.setColour (atAlpha (kBlack, 0.1 * d));
        fillPathInk (g, curve.path, juce::AffineTransform::translation (4.0f, 4.0f));
    }
    else if (kind == NoteBodyKind::flatRibbon)
    {
        g.setColour (atAlpha (kBlack, 0.18 * d));
        fillPathInk (g, ribbon.path, juce::AffineTransform::translation (2.0f, 2.0f));
    }
    else
    {
        const auto rect = shape.rect;
        // Starting 1 px in and growing by 3 px puts the shadow 4 px past the right and bottom
        // edges: a body from 10 to 30 casts one from 11 to 34. The second, wider layer ends at 37.
        // The clamps keep a tiny or negative size from turning the rectangle inside out.
        g.setColour (atAlpha (kBlack, 0.22 * d));
        fillRoundedRectangleInk (g, { rect.getX() + 1.0f, rect.getY() + 1.0f, std::max (0.0f, rect.getWidth() + 3.0f),
                                      std::max (0.0f, rect.getHeight() + 3.0f) }, 4.0f);
        g.setColour (atAlpha (kBlack, 0.12 * d));
        fillRoundedRectangleInk (g, { rect.getX() + 1.0f, rect.getY() + 1.0f, std::max (0.0f, rect.getWidth() + 6.0f),
                                      std::max (0.0f, rect.getHeight() + 6.0f) }, 6.0f);
    }

    // 7. The fill.
    const bool coloursByExpression = note.exprColourMode != 0;
    // Sets the gradient anew on each call, because the selected underlay drawn before it has
    // changed g's fill.
    const auto fillExpression = [&] {
        g.setGradientFill (shapes.expressionFill.of (note, shape.expressionArea, design.gradientPresets, frame.exprSources));
        shape.fill (g);
    };

    if (selected)
    {
        const auto S = selectedNoteColour (note, frame.noteColourPale);

        // Only a flat note gets a halo; a curve's shape already stands out.
        if (shape.path != nullptr)
        {
            fillWith (g, shape, atAlpha (S, 0.2 * d));
        }
        else
        {
            g.setColour (atAlpha (S, 0.3 * d));
            fillRoundedRectangleInk (g, shape.rect.expanded (kHaloGrowth), kHaloCorner);
        }

        // Expression colours win over the selection colour, so a selected note coloured by
        // expression shows its selection only through the underlay or halo just drawn.
        if (coloursByExpression)
            fillExpression();
        else
            fillWith (g, shape, atAlpha (S, d));
    }
    else if (coloursByExpression)
    {
        fillExpression();
    }
    else
    {
        const bool custom = note.hasCustomColours;
        const auto top = custom ? juce::Colour (note.colourA) : frame.noteColourLight;
        const auto bottom = custom ? juce::Colour (note.colourB) : frame.noteColour;

        // Two equal custom colours need no gradient, so one plain fill does.
        if (custom && note.colourA == note.colourB)
        {
            fillWith (g, shape, atAlpha (top, d));
        }
        else
        {
            // Colours and end points still belong to the last note that used this gradient; all
            // four have to be set before the fill.
            auto& gradient = shapes.verticalFill;
            gradient.setColour (0, atAlpha (top, d));
            gradient.setColour (1, atAlpha (bottom, d));
            gradient.point1 = shape.gradientTop;
            gradient.point2 = shape.gradientBottom;
            g.setGradientFill (gradient);
            shape.fill (g);
        }
    }

    // 8. A note fed by a linked instance takes on that instance's colour; a curve keeps its own,
    //    so its expression stays readable.
    if (kind != NoteBodyKind::curve && frame.linkSource.getAlpha() != 0)
        fillWith (g, shape, atAlpha (frame.linkSource, 0.28 * d));

    // 9. Edges.
    if (kind == NoteBodyKind::curve)
    {
        if (curve.shape == CurveNoteBody::Shape::tube)
        {
            // A band runs along the outline and needs at least two points of it.
            if (scratch.tube.outlinePoints >= 2)
            {
                // Paired by index with the bands from tubeEdgeBands: the two lists must keep the
                // same order and length.
                const juce::Colour bandColours[] = { atAlpha (kWhite, 0.2 * d), atAlpha (kBlack, 0.22 * d),
                                                     atAlpha (kWhite, 0.1 * d), atAlpha (kWhite, 0.1 * d) };
                const auto bands = tubeEdgeBands (curve.baseT);

                for (size_t i = 0; i < bands.size(); ++i)
                {
                    // Each band is filled before the next is built, since they all reuse one path.
                    buildEdgeBandPath (scratch, bands[i].upper, bands[i].fraction, bands[i].cap, shapes.edgeBand);
                    g.setColour (bandColours[i]);
                    fillPathInk (g, shapes.edgeBand);
                }
            }
        }
        else
        {
            g.setColour (atAlpha (kWhite, 0.15 * d));
            strokePathInk (g, curve.centreLine, juce::PathStrokeType (kCentreLineThickness, juce::PathStrokeType::mitered,
                                                                      juce::PathStrokeType::butt));
        }
    }
    else if (kind == NoteBodyKind::roundedRect)
    {
        const auto r = shape.rect;

        // The two side edges take 2 px together, which would cover nearly all of a narrower note.
        if (r.getWidth() > 2.5f)
        {
            g.setColour (atAlpha (kBlack, 0.38 * d));
            g.fillRect (juce::Rectangle<float> (r.getX(), r.getY(), 1.0f, r.getHeight()));
            g.fillRect (juce::Rectangle<float> (r.getRight() - 1.0f, r.getY(), 1.0f, r.getHeight()));
        }

        // The lines stop 2 px short of each side to clear the rounded corners. Their y is cut to a
        // whole pixel: a body from 100.6 to 118.6 gets its light line in row 100 and its dark one
        // in row 117.
        g.setColour (atAlpha (kWhite, 0.3 * d));
        g.drawHorizontalLine ((int) r.getY(), r.getX() + 2.0f, r.getRight() - 2.0f);
        g.setColour (atAlpha (kBlack, 0.25 * d));
        g.drawHorizontalLine ((int) (r.getBottom() - 1.0f), r.getX() + 2.0f, r.getRight() - 2.0f);
    }

    // 10. The label.
    if (! frame.cleanUi && frame.labelSize > 0.0f)
    {
        // -1 tells labelBox that the note has no pitch points, as opposed to a first point at time
        // 0.
        const double firstTime = note.pitchPoints.empty() ? -1.0 : note.pitchPoints.front().time;
        const auto box = labelBox (x, w, body.rowTop, body.rowH, frame.geometry.keyboardWidth, firstTime, frame.uiScale);

        if (! box.isEmpty())
        {
            g.setFont (frame.labelFont);
            g.setColour (note.ghosted ? frame.ghostLabelColour : frame.labelColour);
            g.drawText (getPitchLabel (note.noteNumber), box, juce::Justification::centredLeft, false);
        }
    }

    // 11. LFO marks: the curve each pitch LFO replaces, traced faintly under its wave.
    if (! note.pitchLfos.empty() && ! frame.isPlaying)
        paintLfoMarks (*this, g, note, body, frame);

    // 12. Point handles.
    paintPointHandles (g, note, selected, frame);
}

//==================================================================================================
void PianoRollEditor::paintPointHandles (juce::Graphics& g, const Note& note, bool selected, const NotePaintFrame& frame)
{
    if (note.pitchPoints.empty())
        return;

    HandleGate gate;
    gate.hasPitchPoints = true;
    gate.selected = selected;
    gate.lfoDialogOnNote = RollDialogs::isShowing (dialogs.lfoDialog) && selection.lfoDialogNoteId == note.id;
    gate.lfoEditedOrHovered = note.id == lfoEdit.lfoEditNoteId || note.id == lfoEdit.lfoHoverNoteId;
    gate.tool = frame.currentTool;
    // Looked up only for an unselected note; for a selected one `selected` already says enough.
    gate.hasSelectedPoint = ! selected && selection.selectedPoints.containsNote (note.id);

    // The gate decides for the note as a whole; the loop below still tests each point.
    if (! pointHandlesShown (gate))
        return;

    const float x = frame.geometry.beatToX (note.startBeat);
    const float w = frame.pixelsPerBeat * (float) note.lengthBeats;
    const float rowH = frame.rowH;
    // The same formula as NotePlace in the note layer, so the handles start from the centre of the
    // points drawn there.
    const float centreY = frame.geometry.pitchToYFractional (note.getExactPitch()) + rowH / 2.0f;

    const auto drawHandle = [&] (juce::Point<float> point, double hxOffset, double hyOffset) {
        if (hxOffset == 0.0 && hyOffset == 0.0)
            return;

        // Offsets are a fraction of the note's length and a number of rows: (0.1, 1.5) on a 200 px
        // note with 20 px rows puts the dot 20 px right of and 30 px above its point.
        const juce::Point<float> handle (point.x + (float) hxOffset * w, point.y - (float) hyOffset * rowH);
        const auto dot = juce::Rectangle<float> (kHandleDiameter, kHandleDiameter).withCentre (handle);
        // Covers the dot and the line back to the point, plus 2 px for the rim and antialiasing.
        // It lasts until the lambda returns, so each handle gets a clip of its own.
        ScopedInkClip clip (g, dot.getUnion (juce::Rectangle<float> (point, handle)).expanded (2.0f));

        g.setColour (kHandleLine);
        g.drawLine ({ point, handle }, 1.0f);
        g.setColour (kHandleDot);
        g.fillEllipse (dot);
        g.setColour (kWhite.withAlpha (kHandleRimAlpha));
        g.drawEllipse (dot, 1.0f);
    };

    for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
    {
        const auto& p = note.pitchPoints[(size_t) i];

        // A point's handles show only while it is selected or ends the hovered segment, and they
        // are hidden on a segment being bent.
        if (! p.hasHandles() || ! isCellSelected (note.id, i)
            || isPointOfBentSegment (gestures.segmentBendActive, gestures.segmentBendNoteId, gestures.segmentBendIndex,
                                     note.id, i))
            continue;

        const juce::Point<float> point (x + (float) p.time * w, centreY - (float) p.value * rowH);
        drawHandle (point, p.handleInX, p.handleInY);
        drawHandle (point, p.handleOutX, p.handleOutY);
    }
}
