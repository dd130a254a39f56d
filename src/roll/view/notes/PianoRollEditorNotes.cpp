// The note layer (paint pass step 15): everything that belongs to the notes themselves, in passes
// that cover one another in this order: dashed base lines at the written pitch, the shared
// pitch-wheel previews, the note bodies (unselected below selected, each group by start and
// pitch), pitch points, end handles of the selected notes, the places notes had before the
// Quantize preview moved them, notes being recorded from MIDI input, and the chop ranges. Its time
// goes to the "paint.notes" section.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "model/CcLane.h"
#include "roll/view/notes/NoteLayerCache.h"
#include "roll/view/PaintTimer.h"
#include "roll/view/notes/PitchPointSprites.h"
#include "roll/view/notes/RollNotePainting.h"
#include "roll/view/notes/RollRevealClip.h"
#include "roll/view/notes/ScopedInkClip.h"
#include "roll/view/RollNoteIndex.h"

#include <optional>

using namespace RollNotePainting;

namespace
{
const juce::Colour kBaseLine { 0xFF334155 };
constexpr double kBaseLineAlpha = 0.65;
constexpr float kDashPeriod = 8.0f;
constexpr float kDashLength = 4.0f;
constexpr int kRepaintMargin = 24;
constexpr float kPointMargin = 12.0f;
constexpr float kChevronInk = 3.0f;     // the chevron's shadow lies 1.5 px below, its strokes 1 px out
constexpr double kLfoPreviewSlack = 0.0001;
const juce::Colour kPlainBlack = juce::Colours::black;
const juce::Colour kPlainWhite = juce::Colours::white;
constexpr juce::uint8 kPreQuantizeAlpha = 76;
const juce::Colour kRecordingPulse { 0xFFEF4444 };
const juce::Colour kPressureTrail { 0xFFF472B6 };
const juce::Colour kSlideTrail { 0xFF60A5FA };
const juce::Colour kChopRangeFill { 0x40FBBF24 };
const float kChopDashes[] = { 4.0f, 3.0f };
constexpr double kChopRangeInk = 2.0;    // the dashes' stroke and antialiasing beyond the range

juce::Rectangle<int> wholePixels (juce::Rectangle<float> r) noexcept
{
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
             juce::roundToInt (r.getHeight()) };
}

/** Where one note lies in this frame. */
struct NotePlace
{
    float x0 = 0.0f, w = 0.0f, centreY = 0.0f;

    NotePlace (const NotePaintFrame& f, const Note& note) noexcept
        : x0 (f.geometry.beatToX (note.startBeat)),
          w (f.pixelsPerBeat * (float) note.lengthBeats),
          centreY (f.geometry.pitchToYFractional (note.getExactPitch()) + f.rowH / 2.0f)
    {
    }
};

/** Calls fn (note, place) for every note with a pitch curve that is not a ghost and reaches into
    the grid's columns: the notes whose base lines and points are drawn. */
template <typename Fn>
void forEachVisibleCurve (const PianoRollEditor& roll, const NotePaintFrame& f, Fn fn)
{
    for (const auto& note : roll.noteCache)
    {
        if (note.ghosted || note.pitchPoints.empty())
            continue;

        const NotePlace place (f, note);

        if (isHorizontallyVisible (place.x0, place.w, f.grid))
            fn (note, place);
    }
}

//==================================================================================================
// 2. Dashed lines at each curved note's written pitch, from its first point on.
struct BaseLine
{
    int y = 0;
    float sx = 0.0f, e = 0.0f;
};

BaseLine baseLineOf (const Note& note, const NotePlace& place) noexcept
{
    const float firstTime = (float) note.pitchPoints.front().time;
    return { (int) place.centreY, place.x0 + place.w * firstTime, place.w - place.w * firstTime };
}

void paintBaseLine (juce::Graphics& g, const NotePaintFrame& f, const BaseLine& line)
{
    g.setColour (atAlpha (kBaseLine, kBaseLineAlpha));
    const float end = std::min (f.grid.getRight() - line.sx, line.e);

    for (float o = std::max (std::floor ((f.grid.getX() - line.sx) / kDashPeriod) * kDashPeriod, 0.0f); o < end;
         o += kDashPeriod)
        g.drawHorizontalLine (line.y, line.sx + o, line.sx + std::min (o + kDashLength, line.e));
}

//==================================================================================================
// 4. The bodies, culled to the region `window` (already grown by 24 px), in their stacking order:
//    notePaint.unselectedNotes below notePaint.selectedNotes.
void stackBodies (PianoRollEditor& roll, const NotePaintFrame& f, juce::Rectangle<int> window)
{
    auto& unselected = roll.notePaint.unselectedNotes;
    auto& selected = roll.notePaint.selectedNotes;
    unselected.clear();
    selected.clear();

    for (const auto& note : roll.noteCache)
    {
        const float x0 = f.geometry.beatToX (note.startBeat);
        const float w = f.pixelsPerBeat * (float) note.lengthBeats;

        if (! isInPaintWindow (x0, w, f.geometry.pitchToY (note.noteNumber), f.rowH, f.grid, window))
            continue;

        (roll.isNoteSelected (note.id) ? selected : unselected).push_back (&note);
    }

    stackForPainting (unselected);
    stackForPainting (selected);
}

juce::Rectangle<int> repaintWindow (juce::Rectangle<int> clip) noexcept
{
    return { clip.getX() - kRepaintMargin, clip.getY() - kRepaintMargin,
             std::max (0, clip.getWidth() + 2 * kRepaintMargin), std::max (0, clip.getHeight() + 2 * kRepaintMargin) };
}

//==================================================================================================
// 5. Pitch points.
/** What every note's points share in one frame. */
struct PointFrame
{
    PitchPointScale scale;
    bool lfoDialogOpen = false;

    PointFrame (const PianoRollEditor& roll, const NotePaintFrame& f)
        : scale (pitchPointScale (f.rowH, roll.view.pitchPointSize, f.currentTool == RollToolState::pointTool)),
          lfoDialogOpen (RollDialogs::isShowing (roll.dialogs.lfoDialog))
    {
    }
};

/** Calls fn (point) for every pitch point of the note that is drawn, in order. */
template <typename Fn>
void forEachDrawnPoint (const PianoRollEditor& roll, const NotePaintFrame& f, const PointFrame& pf, const Note& note,
                        const NotePlace& place, Fn fn)
{
    const auto& sel = roll.selection;
    PitchPointState state;
    state.noteSelected = roll.isNoteSelected (note.id);
    state.baseColour = pointColourOf (note, f.accent);

    const bool inLfo = pf.lfoDialogOpen && note.id == sel.lfoDialogNoteId;
    const int count = (int) note.pitchPoints.size();
    const int step = pitchPointStep (count);

    for (int i = 0; i < count; ++i)
    {
        const auto& p = note.pitchPoints[(size_t) i];
        // Selected, or an end of the hovered segment.
        const bool cellSelected = roll.isCellSelected (note.id, i);

        // a. A dense curve shows every step-th point, and always the ones the user works on.
        if (! isPointOnDenseCurveShown (step, i, cellSelected))
            continue;

        // b. The open LFO dialog rewrites these points; its own preview shows them.
        if (inLfo && sel.lfoPreviewT0 + kLfoPreviewSlack < p.time && p.time < sel.lfoPreviewT1 - kLfoPreviewSlack)
            continue;

        const float px = place.x0 + place.w * (float) p.time;

        if (px < f.grid.getX() - kPointMargin || px > f.grid.getRight() + kPointMargin)
            continue;

        const double value = p.isOrigin ? evalPitchCurve (note.pitchPoints, p.time) : p.value;

        state.pointSelected = (roll.gestures.pointDragActive && i == roll.gestures.dragPointIndex
                               && note.id == sel.focusNoteId)
                           || cellSelected;
        state.hovered = note.id == sel.hoverPointNoteId && i == sel.hoverPointIndex;
        state.origin = p.isOrigin;

        PlacedPitchPoint point;
        point.x = px;
        point.y = place.centreY - f.rowH * (float) value;
        point.look = lookOfPitchPoint (pf.scale, state);
        point.origin = state.origin;
        point.hovered = state.hovered;

        if (point.look.drawn)
            fn (point);
    }
}

//==================================================================================================
// 6. The chevron after each selected note's end, where its length is dragged.
struct EndHandle
{
    float hx = 0.0f, hy = 0.0f, size = 0.0f;
    double s = 0.45;
    juce::Colour H;
};

/** The note's end handle; nothing for a note without a curve or generated LFO points. */
std::optional<EndHandle> endHandleOf (const PianoRollEditor& roll, const NotePaintFrame& f, const Note& note)
{
    const auto& gs = roll.gestures;
    bool hasGeneratedLfo = false;

    for (const auto& lfo : note.pitchLfos)
        hasGeneratedLfo = hasGeneratedLfo || ! lfo.generatedPoints.empty();

    if (note.pitchPoints.empty() && ! hasGeneratedLfo)
        return std::nullopt;

    const NotePlace place (f, note);
    const double v = note.pitchPoints.empty() ? 0.0 : note.pitchOffsetAt (note.startBeat + note.lengthBeats);

    EndHandle e;
    e.size = std::min (f.rowH + 2.0f, 24.0f);
    e.hx = place.x0 + place.w + 12.0f;
    e.hy = place.centreY - f.rowH * (float) v - e.size / 2.0f;
    e.H = note.hasCustomColours ? juce::Colour (note.colourA) : f.accent;

    const bool hot = (gs.endHandleHovered && note.id == gs.endHandleHoverNoteId)
                  || (gs.endDragActive && note.id == gs.endDragNoteId);

    if (hot)
    {
        const float grown = e.size * 1.1f;
        e.hx -= (grown - e.size) / 2.0f;
        e.hy -= (grown - e.size) / 2.0f;
        e.size = grown;
        e.s = 1.0;

        const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (int) (255.0 - (255.0 - c) * 0.7142857); };
        e.H = juce::Colour (lighten (e.H.getRed()), lighten (e.H.getGreen()), lighten (e.H.getBlue()), e.H.getAlpha());
    }

    return e;
}

void paintEndHandle (juce::Graphics& g, const EndHandle& e)
{
    const float hx = e.hx, hy = e.hy, u = e.size / 32.0f;
    const double s = e.s;
    const auto H = e.H;
    juce::Path chevron;
    chevron.startNewSubPath (hx + 11.0f * u, hy + 5.0f * u);
    chevron.lineTo (hx + 21.0f * u, hy + 15.0f * u);
    chevron.lineTo (hx + 11.0f * u, hy + 26.0f * u);
    chevron.lineTo (hx + 16.0f * u, hy + 15.0f * u);
    chevron.closeSubPath();

    const auto dark = darkOf (H);
    ScopedInkClip clip (g, chevron.getBounds().expanded (kChevronInk));
    g.setColour (atAlpha (kPlainBlack, 0.35 * s));
    g.fillPath (chevron, juce::AffineTransform::translation (1.0f, 1.5f));
    g.setColour (atAlpha (H, s));
    g.fillPath (chevron);
    g.setColour (atAlpha (dark, s));
    g.strokePath (chevron, juce::PathStrokeType (1.0f));
    g.setColour (atAlpha (kPlainWhite, 0.25 * s));
    g.fillPath (chevron, juce::AffineTransform::translation (-0.5f, -0.8f));
    g.setColour (atAlpha (H, s));
    g.fillPath (chevron);
    g.setColour (atAlpha (dark, 0.7 * s));
    g.strokePath (chevron, juce::PathStrokeType (0.8f));
}

//==================================================================================================
// 7. Where notes were before the Quantize dialog's live preview moved them.
/** Calls fn (saved note) for every note the open Quantize preview moved. */
template <typename Fn>
void forEachPreQuantizePlace (const PianoRollEditor& roll, std::vector<const Note*>& byId, Fn fn)
{
    if (! RollDialogs::isShowing (roll.dialogs.quantizeDialog) || roll.selection.preQuantizeNotes.empty())
        return;

    // The cache's notes by id (the first of equal ids first), so that a preview of the whole
    // sketch finds each of its notes without a scan of the sketch.
    byId.clear();
    byId.reserve (roll.noteCache.size());

    for (const auto& note : roll.noteCache)
        byId.push_back (&note);

    std::stable_sort (byId.begin(), byId.end(), [] (const Note* a, const Note* b) { return a->id < b->id; });

    for (const auto& before : roll.selection.preQuantizeNotes)
    {
        const auto now = std::lower_bound (byId.begin(), byId.end(), before.id,
                                           [] (const Note* n, int id) { return n->id < id; });

        if (now == byId.end() || (*now)->id != before.id || ! wasMovedByPreview (**now, before))
            continue;

        fn (before);
    }
}

void paintPreQuantizeOutline (juce::Graphics& g, const NotePaintFrame& f, const Note& before)
{
    const juce::Rectangle<float> place (f.geometry.beatToX (before.startBeat),
                                        f.geometry.pitchToYFractional (before.getExactPitch()) + 1.0f,
                                        f.pixelsPerBeat * (float) before.lengthBeats, f.rowH - 2.0f);
    g.setColour (f.accent.withAlpha (kPreQuantizeAlpha));
    ScopedInkClip clip (g, place.expanded (2.0f));
    g.drawRoundedRectangle (place, 2.0f, 1.0f);
}

//==================================================================================================
// 8. Notes being recorded from MIDI input, growing as they arrive.
/** Strokes a trail through its pairs in order; returns how many pairs it read. */
template <typename YOf>
int strokeTrail (juce::Graphics& g, juce::Path& path, const RecordingDisplayEntry::Point* points, int rawCount,
                  float x, float w, YOf yOf, juce::Colour colour, float thickness)
{
    // The audio thread writes the count while we read: never trust it past the trail's size.
    const int count = clampTrailCount (rawCount, RecordingDisplayEntry::kMaxPoints);

    if (count < 2)
        return 0;

    path.clear();
    path.startNewSubPath (x + w * points[0].t, yOf (points[0].value));

    for (int i = 1; i < count; ++i)
        path.lineTo (x + w * points[i].t, yOf (points[i].value));

    g.setColour (colour);
    strokePathInk (g, path, juce::PathStrokeType (thickness));
    return count;
}

void paintRecordingNotes (juce::Graphics& g, PianoRollEditor& roll, const NotePaintFrame& f,
                          const NorvalentoAudioProcessor& processor, juce::uint32 nowMs)
{
    const auto noteColour = f.noteColour;
    const float pulse = std::sin (0.006f * (float) nowMs) * 0.5f + 0.5f;

    for (const auto& slot : processor.recordingDisplay.getEntries())
    {
        // Each value is read once: the audio thread may refresh the slot meanwhile.
        const bool active = slot.active;
        const double startBeat = slot.startBeat, endBeat = slot.nowBeat;

        if (! isRecordingShown (active, startBeat, endBeat))
            continue;

        const float x = f.geometry.beatToX (startBeat);
        const float w = f.pixelsPerBeat * (float) (endBeat - startBeat);
        const float y = f.geometry.pitchToY (slot.note);
        const float rowH = f.rowH;

        if (f.grid.getX() > x + w || x > f.grid.getRight() || f.grid.getY() > y + rowH || y > f.grid.getBottom())
            continue;

        const juce::Rectangle<float> R (x, y + 1.0f, w, rowH - 2.0f);
        g.setColour (atAlpha (noteColour, 0.45));
        fillRoundedRectangleInk (g, R, 2.0f);
        {
            ScopedInkClip clip (g, R.expanded (2.0f));
            g.setColour (atAlpha (kRecordingPulse, 0.7 * pulse));
            g.drawRoundedRectangle (R, 2.0f, 1.5f);
        }
        g.setColour (atAlpha (f.accent, 0.3 * pulse + 0.7));
        g.fillRect (juce::Rectangle<float> (x + w - 2.0f, y + 1.0f, 2.0f, rowH - 2.0f));

        const float c = y + rowH / 2.0f;
        auto& path = roll.notePaint.strokeScratch;
        auto& read = roll.notePaint.samples.recordingTrails;
        read += strokeTrail (g, path, slot.pitchPoints.data(), slot.pitchCount, x, w,
                             [&] (float v) { return c - rowH * v; }, atAlpha (noteColour, 0.65), 1.5f);
        read += strokeTrail (g, path, slot.pressurePoints.data(), slot.pressureCount, x, w,
                             [&] (float v) { return c - 2.0f * rowH * v; }, atAlpha (kPressureTrail, 0.4), 1.0f);
        read += strokeTrail (g, path, slot.slidePoints.data(), slot.slideCount, x, w,
                             [&] (float v) { return c + 2.0f * rowH * (v - 0.5f); }, atAlpha (kSlideTrail, 0.4), 1.0f);
    }
}

//==================================================================================================
// 9. The chop range of each chopped curve, dashed along the note's own curve.
void paintChopRanges (juce::Graphics& g, PianoRollEditor& roll, const NotePaintFrame& f)
{
    auto& path = roll.notePaint.strokeScratch;
    juce::Path dashed;
    // A playing roll repaints a strip under the playhead: a range that lies wholly beside what is
    // repainted would only be drawn to be clipped away.
    const auto repainted = g.getClipBounds().toDouble().expanded (kChopRangeInk, 0.0);

    for (const auto& note : roll.noteCache)
    {
        if (! note.hasChop || note.pitchPoints.empty())
            continue;

        const NotePlace place (f, note);
        const double rs = note.chop.rangeStart, k = note.chop.rangeEnd - note.chop.rangeStart;
        const double x0 = place.x0 + place.w * rs, span = k * place.w;

        if (std::max (x0, x0 + span) < repainted.getX() || std::min (x0, x0 + span) > repainted.getRight())
            continue;

        const int steps = chopRangeSteps (span);
        const auto window = visibleSteps (x0, span, steps, f.grid.getX(), f.grid.getRight());
        roll.notePaint.samples.chopRanges += window.count();

        if (window.count() < 2)
            continue;

        path.clear();

        for (int i = window.first; i <= window.last; ++i)
        {
            const double fraction = (double) i / steps;
            const juce::Point<float> point ((float) (x0 + span * fraction),
                                            place.centreY - f.rowH * (float) evalPitchCurve (note.pitchPoints, rs + k * fraction));

            if (i == window.first)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        dashed.clear();
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, path, kChopDashes, 2);
        g.setColour (kChopRangeFill);
        fillPathInk (g, dashed);
    }
}
//==================================================================================================
// The passes 2 to 7 drawn straight onto the frame.
void paintNoteLayerDirectly (juce::Graphics& g, PianoRollEditor& roll, const NotePaintFrame& f)
{
    if (! f.cleanUi)
        forEachVisibleCurve (roll, f, [&] (const Note& note, const NotePlace& place) {
            paintBaseLine (g, f, baseLineOf (note, place));
        });

    if (roll.processor != nullptr && roll.processor->midiOutputMode.load() == 1)
        roll.paintSharedBendPreviews (g, roll.noteCache);

    stackBodies (roll, f, repaintWindow (g.getClipBounds()));

    for (const auto* note : roll.notePaint.unselectedNotes)
        roll.paintNote (g, *note, false, f);

    for (const auto* note : roll.notePaint.selectedNotes)
        roll.paintNote (g, *note, true, f);

    if (! roll.view.pitchPointsHidden)
    {
        const PointFrame pf (roll, f);
        forEachVisibleCurve (roll, f, [&] (const Note& note, const NotePlace& place) {
            forEachDrawnPoint (roll, f, pf, note, place,
                               [&] (const PlacedPitchPoint& point) { roll.notePaint.pointSprites.draw (g, point); });
        });
    }

    if (roll.selection.focusNoteId >= 0)
        for (const auto& note : roll.noteCache)
            if (roll.isNoteSelected (note.id))
                if (const auto handle = endHandleOf (roll, f, note))
                    paintEndHandle (g, *handle);

    std::vector<const Note*> byId;
    forEachPreQuantizePlace (roll, byId, [&] (const Note& before) { paintPreQuantizeOutline (g, f, before); });
}

//==================================================================================================
// The passes 2 to 7 as items of the layer's picture, each keyed by what its look depends on.
using Kind = NoteLayerItem::Kind;

std::uint64_t itemId (Kind kind, int noteId) noexcept
{
    return ((std::uint64_t) kind << 40) ^ (std::uint64_t) (std::uint32_t) noteId;
}

/** What the bodies of every note share in one frame: the view, the preferences, the theme, the
    open LFO dialog and the expression sources. */
std::uint64_t bodyFrameKey (const PianoRollEditor& roll, const NotePaintFrame& f)
{
    const auto& geo = f.geometry;
    LookHash h;
    h.add (f.grid).add (f.rowH).add (f.pixelsPerBeat).add (f.uiScale).add (f.isPlaying).add (f.hideGhostsDuringPlayback)
        .add (f.scanHasData).add (f.cleanUi).add (f.currentTool).add (f.widthSourceKind).add (f.accent).add (f.noteColour)
        .add (f.noteColourLight).add (f.noteColourPale).add (f.linkSource).add (f.labelSize).add (f.labelColour)
        .add (f.ghostLabelColour).add (f.exprSources.exprPitchGlobal).add (f.exprSources.pitchRange.lo)
        .add (f.exprSources.pitchRange.hi);
    h.add (geo.width).add (geo.height).add (geo.keyboardWidth).add (geo.gridTop).add (geo.zoomX).add (geo.zoomY)
        .add (geo.scrollX).add (geo.scrollY).add (geo.visibleBeats);
    h.add (roll.scale.pitchDivisions).add (roll.view.noteWidthFactor);

    // The labels' texts.
    h.add (roll.scale.scaleRoot).add (roll.scale.scaleMode).add (roll.scale.nameRowsByDegree);

    for (const auto& [key, label] : roll.scale.keyLabels)
        h.add (key).add ((std::uint64_t) label.name.hashCode64());

    h.add (RollDialogs::isShowing (roll.dialogs.lfoDialog)).add (roll.selection.lfoDialogNoteId)
        .add (roll.selection.lfoDialogLfoIndex);
    // The parts of a chopped note carry id 0.
    h.add (roll.isNoteSelected (0));

    for (const auto& preset : roll.design.gradientPresets)
        for (const auto& stop : preset.stops)
            h.add (stop.position).add (stop.colour);

    return h.get();
}

/** What decides the Bezier handles drawn on the note with this id. */
void addHandleState (LookHash& h, const PianoRollEditor& roll, int noteId)
{
    const auto& sel = roll.selection;
    const auto& gs = roll.gestures;
    h.add (noteId == roll.lfoEdit.lfoEditNoteId).add (noteId == roll.lfoEdit.lfoHoverNoteId)
        .add (noteId == sel.hoverSegmentNoteId ? sel.hoverSegmentIndex : -1)
        .add (gs.segmentBendActive && noteId == gs.segmentBendNoteId ? gs.segmentBendIndex : -1);
    h.add ((std::uint64_t) 0x5E1EC7);
    sel.selectedPoints.forEachPointOf (noteId, [&h] (int index) { h.add (index); });
}

std::uint64_t ccLanesFingerprint (const std::vector<CcLane>& lanes) noexcept
{
    LookHash h;

    for (const auto& lane : lanes)
    {
        h.add (lane.id).add (lane.ccNumber);
        hashCurvePoints (h, lane.points);

        for (const auto& lfo : lane.lfos)
            hashCurvePoints (h, lfo.generatedPoints);
    }

    return h.get();
}

class NoteLayerComposer final : public NoteLayerItemPainter
{
public:
    NoteLayerComposer (PianoRollEditor& r, const NotePaintFrame& f) : roll (r), frame (f), points (r, f) {}

    /** Lists the items of this frame in drawing order. */
    void list (std::vector<NoteLayerItem>& items)
    {
        auto& np = roll.notePaint;
        refreshFingerprints();

        if (! frame.cleanUi)
            forEachVisibleCurve (roll, frame, [&] (const Note& note, const NotePlace& place) {
                const auto line = baseLineOf (note, place);
                LookHash h;
                h.add (line.y).add (line.sx).add (line.e).add (frame.grid);
                items.push_back (item (Kind::baseLine, note, h.get()));
            });

        if (roll.processor != nullptr && roll.processor->midiOutputMode.load() == 1)
        {
            // Each note's band follows whichever note drives the shared wheel: any edit redraws all.
            LookHash h;
            h.add (bodyKey).add ((std::uint64_t) np.noteFingerprints.size());

            for (const auto fp : np.noteFingerprints)
                h.add (fp);

            NoteLayerItem bends;
            bends.kind = Kind::sharedBends;
            bends.id = itemId (Kind::sharedBends, 0);
            bends.key = h.get();
            items.push_back (bends);
        }

        // The picture holds the whole grid, whatever part of it this frame repaints.
        stackBodies (roll, frame, repaintWindow (frame.grid.getSmallestIntegerContainer()));

        for (const auto* note : np.unselectedNotes)
            items.push_back (bodyItem (*note, false));

        for (const auto* note : np.selectedNotes)
            items.push_back (bodyItem (*note, true));

        if (! roll.view.pitchPointsHidden)
            forEachVisibleCurve (roll, frame, [&] (const Note& note, const NotePlace& place) {
                LookHash h;
                forEachDrawnPoint (roll, frame, points, note, place, [&h] (const PlacedPitchPoint& p) {
                    h.add (p.x).add (p.y).add (p.look.highlighted).add (p.look.radius).add (p.look.diameter)
                        .add (p.look.opacity).add (p.look.colour).add (p.origin).add (p.hovered);
                });
                items.push_back (item (Kind::points, note, h.get()));
            });

        if (roll.selection.focusNoteId >= 0)
            for (const auto& note : roll.noteCache)
                if (roll.isNoteSelected (note.id))
                    if (const auto e = endHandleOf (roll, frame, note))
                    {
                        LookHash h;
                        h.add (e->hx).add (e->hy).add (e->size).add (e->s).add (e->H);
                        items.push_back (item (Kind::endHandle, note, h.get()));
                    }

        forEachPreQuantizePlace (roll, byId, [&] (const Note& before) {
            LookHash h;
            h.add (bodyKey).add (noteLookFingerprint (before));
            items.push_back (item (Kind::preQuantize, before, h.get()));
        });
    }

    void paintItem (juce::Graphics& g, const NoteLayerItem& it, bool measuring) override
    {
        // A measure is no frame's work: it leaves the counts of samples taken as they were.
        const auto counted = roll.notePaint.samples;

        switch (it.kind)
        {
            case Kind::baseLine:
                paintBaseLine (g, frame, baseLineOf (*it.note, NotePlace (frame, *it.note)));
                break;
            case Kind::sharedBends:
                roll.paintSharedBendPreviews (g, roll.noteCache);
                break;
            case Kind::body:
                roll.paintNote (g, *it.note, it.selected, frame);
                keepLfoTops (*it.note);
                break;
            case Kind::points:
                forEachDrawnPoint (roll, frame, points, *it.note, NotePlace (frame, *it.note),
                                   [&] (const PlacedPitchPoint& point) { roll.notePaint.pointSprites.draw (g, point); });
                break;
            case Kind::endHandle:
                if (const auto e = endHandleOf (roll, frame, *it.note))
                    paintEndHandle (g, *e);
                break;
            case Kind::preQuantize:
                paintPreQuantizeOutline (g, frame, *it.note);
                break;
        }

        if (measuring)
            roll.notePaint.samples = counted;
    }

    /** The body builder notes the top of each pitch LFO's wave while it draws, and the curve
        overlay lifts it to its band's top after; a body taken from the picture is not built, so
        the tops it noted when it was are put back for every frame, as if it had been. */
    void restoreLfoTops()
    {
        auto& np = roll.notePaint;
        int withLfos = 0;

        for (const auto* list : { &np.unselectedNotes, &np.selectedNotes })
        {
            for (const auto* note : *list)
            {
                if (note->pitchLfos.empty())
                    continue;

                ++withLfos;

                if (const auto found = np.bodyLfoTops.find (note->id); found != np.bodyLfoTops.end())
                    for (const auto& [index, top] : found->second)
                        np.bodyScratch.storeLfoTop (note->id, index, top);
            }
        }

        // Notes long gone are dropped now and then, not on every frame.
        if (np.bodyLfoTops.size() > (size_t) (2 * withLfos + kLfoTopsSlack))
            np.bodyLfoTops.clear();
    }

private:
    static constexpr int kLfoTopsSlack = 64;

    void keepLfoTops (const Note& note)
    {
        if (note.pitchLfos.empty())
            return;

        auto& np = roll.notePaint;
        auto& tops = np.bodyLfoTops[note.id];
        tops.clear();

        for (int i = 0; i < (int) note.pitchLfos.size(); ++i)
            if (const auto found = np.bodyScratch.lfoTopCache.find ({ note.id, i }); found != np.bodyScratch.lfoTopCache.end())
                tops.emplace_back (i, found->second);
    }

    NoteLayerItem item (Kind kind, const Note& note, std::uint64_t key) const noexcept
    {
        NoteLayerItem it;
        it.kind = kind;
        it.id = itemId (kind, note.id);
        it.key = key;
        it.note = &note;
        return it;
    }

    NoteLayerItem bodyItem (const Note& note, bool selected)
    {
        const NotePlace place (frame, note);
        LookHash h;
        h.add (bodyKey).add (fingerprintOf (note)).add (selected).add (place.x0).add (place.w).add (place.centreY);
        addHandleState (h, roll, note.id);

        if (note.hasChop)
            addHandleState (h, roll, 0);

        if (note.exprColourMode == ExpressionColourMode::kCcLane)
            h.add (lanesKey());

        auto it = item (Kind::body, note, h.get());
        it.selected = selected;
        return it;
    }

    /** The notes' fingerprints are worked out once per version of the note copy. */
    void refreshFingerprints()
    {
        auto& np = roll.notePaint;
        const auto& notes = roll.noteCache;

        if (np.noteFingerprintsVersion == roll.noteCacheVersion && np.noteFingerprints.size() == notes.size())
            return;

        // The note index keeps them edit by edit.
        const auto& index = roll.getNoteIndex();
        np.noteFingerprints.resize (notes.size());

        for (size_t i = 0; i < notes.size(); ++i)
            np.noteFingerprints[i] = index.getLookFingerprint (i);

        np.noteFingerprintsVersion = roll.noteCacheVersion;
    }

    std::uint64_t fingerprintOf (const Note& note) const noexcept
    {
        const auto& notes = roll.noteCache;

        // A record of the copy (not a saved note of the same id) has its fingerprint kept.
        if (const int i = notes.indexOfId (note.id); i >= 0 && (size_t) i < roll.notePaint.noteFingerprints.size()
                                                      && &notes[(size_t) i] == &note)
            return roll.notePaint.noteFingerprints[(size_t) i];

        return noteLookFingerprint (note);
    }

    std::uint64_t lanesKey()
    {
        if (! lanesKeyTaken)
        {
            lanesFingerprint = ccLanesFingerprint (roll.ccLaneCache);
            lanesKeyTaken = true;
        }

        return lanesFingerprint;
    }

    PianoRollEditor& roll;
    const NotePaintFrame& frame;
    const PointFrame points;
    const std::uint64_t bodyKey = bodyFrameKey (roll, frame);
    std::vector<const Note*> byId;
    std::uint64_t lanesFingerprint = 0;
    bool lanesKeyTaken = false;
};
} // namespace

//==================================================================================================
bool PianoRollEditor::clipToRevealedArea (juce::Graphics& g)
{
    return RollRevealClip::clipOverlaysToRevealedArea (g, getGeometry(), tools.revealMode, timeline.isPlaying,
                                                      timeline.playheadBeat)
           == RollRevealClip::Result::clipped;
}

void PianoRollEditor::paintNotes (juce::Graphics& g)
{
    // 1. The layer is timed as a whole and drawn inside the grid, in reveal mode only left of the
    //    playhead.
    PaintTimer timer (paintState.paintTimes[RollPaintState::notesSection], isPerfHudEnabled(), clocks);

    const auto frame = makeNotePaintFrame();
    const auto gridClip = wholePixels (frame.grid);
    notePaint.samples = {};

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (gridClip);
        clipToRevealedArea (g);

        // 2. to 7. From the notes and the view: drawn once into the layer's picture and reused
        //    while they look the same.
        auto& cache = notePaint.layerCache;

        bool fromPicture = false;

        if (cache.enabled)
        {
            NoteLayerComposer composer (*this, frame);
            composer.list (cache.beginFrame());
            fromPicture = cache.update (gridClip, composer);
            composer.restoreLfoTops();
        }

        if (fromPicture)
            cache.paint (g);
        else
            paintNoteLayerDirectly (g, *this, frame);

        // 8. Live: drawn every frame.
        if (processor != nullptr && processor->midiTakeRecorder.recordMidiNotes.load())
            paintRecordingNotes (g, *this, frame, *processor, clocks.getMillisecondCounter());
    }

    // 9. The chop ranges lie over everything else, in a fresh clip.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (gridClip);
    clipToRevealedArea (g);
    paintChopRanges (g, *this, frame);
}
