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
#include "roll/view/notes/CurveNoteBody.h"
#include "roll/view/notes/NoteLayerCache.h"
#include "roll/view/notes/NoteLayerItemIds.h"
#include "roll/view/PaintTimer.h"
#include "roll/view/notes/PitchPointSprites.h"
#include "roll/view/notes/RepeatedDrawings.h"
#include "roll/view/notes/RollNotePainting.h"
#include "roll/view/notes/RollRevealClip.h"
#include "roll/view/notes/ScopedInkClip.h"
#include "roll/view/RollNoteIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <utility>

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
constexpr float kPointInk = 3.0f;       // a hovered point grows 0.75 px, its shadow lies 1.5 px below
constexpr float kHandleReach = 8.0f;    // a Bezier handle's dot, 8 px across, and its rim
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
constexpr int kOverscanBlock = 96;      // px; the layer's picture reaches this far beyond the grid's sides
constexpr int kOverscanRowBlock = 64;   // px; and this far above and below the grid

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

/** The beats between two x positions, a pixel wider on either side so that no note at the edge
    is lost to rounding; everything when the zoom gives no pixels per beat. */
std::pair<double, double> beatsBetween (const NotePaintFrame& f, float left, float right) noexcept
{
    if (! (f.pixelsPerBeat > 0.0f))
        return { std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max() };

    const double pixel = 1.0 / f.pixelsPerBeat;
    return { f.geometry.xToBeat (left) - pixel, f.geometry.xToBeat (right) + pixel };
}

/** The curved notes that reach into the grid's columns, in list order, into notePaint.spanNotes:
    what the passes over curves (base lines, points, chop ranges) go through. Plain notes, however
    many, are not looked at. */
void collectSpanNotes (PianoRollEditor& roll, const NotePaintFrame& f)
{
    const auto [from, to] = beatsBetween (f, f.grid.getX(), f.grid.getRight());
    roll.getNoteIndex().collectCurvedInSpan (from, to, roll.notePaint.spanNotes);
}

/** Calls fn (list index, note, place) for every note with a pitch curve that is not a ghost and
    reaches into the grid's columns, in list order: the notes whose base lines and points are
    drawn. */
template <typename Fn>
void forEachVisibleCurve (const PianoRollEditor& roll, const NotePaintFrame& f, Fn fn)
{
    for (const int i : roll.notePaint.spanNotes)
    {
        const auto& note = roll.noteCache[(size_t) i];

        if (note.ghosted || note.pitchPoints.empty())
            continue;

        const NotePlace place (f, note);

        if (isHorizontallyVisible (place.x0, place.w, f.grid))
            fn (i, note, place);
    }
}

/** The selected notes that may carry an end handle (a pitch curve or pitch LFOs), their places in
    the list in list order, into notePaint.selectedInOrder. Found by walking the selection or the
    curved notes, whichever is fewer: a whole imported file selected is not looked up note by note. */
void collectSelectedInOrder (PianoRollEditor& roll)
{
    auto& out = roll.notePaint.selectedInOrder;
    out.clear();
    const auto& index = roll.getNoteIndex();
    const auto& curved = index.getCurvedNotes();
    const auto& selection = roll.selection;

    // Whichever is fewer is walked: the selection, each note found by its id, or the curves.
    if (selection.selectedNoteIds.size() + 1 < curved.size())
    {
        const auto add = [&] (int id) {
            if (const int i = roll.noteCache.indexOfId (id); i >= 0 && index.isCurved ((size_t) i))
                out.push_back (i);
        };

        if (selection.focusNoteId >= 0)
            add (selection.focusNoteId);

        for (const int id : selection.selectedNoteIds)
            add (id);

        std::sort (out.begin(), out.end());
        out.erase (std::unique (out.begin(), out.end()), out.end());
        return;
    }

    for (const int i : curved)
        if (roll.isNoteSelected (roll.noteCache[(size_t) i].id))
            out.push_back (i);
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
/** Tells which notes are selected, asked in stacking order. The notes of an imported file or a
    paste are numbered as they stack, so their ids mostly come in ascending order: the cursor then
    steps through the ordered selection from where it last stood instead of searching it afresh
    for each note, which for a whole selected file of 300,000 notes is most of the layer's work. */
class SelectionCursor
{
public:
    explicit SelectionCursor (const RollSelectionState& s)
        : selected (s.selectedNoteIds), focus (s.focusNoteId), at (selected.begin())
    {
    }

    bool isSelected (int id)
    {
        if (id == focus)
            return true;

        // `at` stands on the first selected id not below the last id asked about.
        if (id < lastId)
        {
            at = selected.lower_bound (id);
        }
        else
        {
            for (int step = 0; at != selected.end() && *at < id; ++step, ++at)
            {
                if (step == kSteps)
                {
                    at = selected.lower_bound (id);
                    break;
                }
            }
        }

        lastId = id;
        return at != selected.end() && *at == id;
    }

private:
    /** Past this many steps forward a search is cheaper. */
    static constexpr int kSteps = 8;

    const NoteIdSet& selected;
    const int focus;
    NoteIdSet::const_iterator at;
    int lastId = std::numeric_limits<int>::min();
};

/** Whether the note's body draws from its look alone, the same for any note that shares its look
    fingerprint and its selection: its chop parts, its LFOs' marks and the Bezier handles of a
    selected curve ask which note it is. */
bool bodyDrawsFromLookAlone (const PianoRollEditor& roll, const Note& note, bool selected)
{
    return ! note.hasChop && note.pitchLfos.empty()
        && (note.pitchPoints.empty() || (! selected && ! roll.selection.selectedPoints.containsNote (note.id)));
}

void stackBodies (PianoRollEditor& roll, const NotePaintFrame& f, juce::Rectangle<int> window)
{
    auto& np = roll.notePaint;
    np.unselectedNotes.clear();
    np.selectedNotes.clear();
    np.unselectedIndices.clear();
    np.selectedIndices.clear();

    const float left = std::max ((float) window.getX(), f.grid.getX());
    const float right = std::min ((float) window.getRight(), f.grid.getRight());

    if (right < left)
        return;

    // The index hands the notes of the window's beats out in stacking order already.
    const auto [from, to] = beatsBetween (f, left, right);
    const auto& index = roll.getNoteIndex();
    // A pile of alike notes draws a few hundred of them: the rest would change no pixel. Each
    // group is painted on its own, so each counts its runs on its own.
    RepeatedDrawings unselectedRuns, selectedRuns;
    SelectionCursor selection (roll.selection);
    // Notes of one look lie in one place: the window's verdict on a note holds for the next of its look.
    std::optional<std::uint64_t> placedLook;
    bool inWindow = false;

    // What a pile's notes share is read from the index: a note is read itself only when it is
    // drawn, or when its look is new, or when it is more than a plain body.
    index.forEachInSpan (from, to, [&] (int i) {
        const auto& note = roll.noteCache[(size_t) i];
        const auto look = index.getLookFingerprint ((size_t) i);

        if (placedLook != look)
        {
            placedLook = look;
            inWindow = isInPaintWindow (f.geometry.beatToX (note.startBeat), f.pixelsPerBeat * (float) note.lengthBeats,
                                        f.geometry.pitchToY (note.noteNumber), f.rowH, f.grid, window);
        }

        if (! inWindow)
            return;

        const bool selected = selection.isSelected (index.getId ((size_t) i));
        const bool alike = index.isPlain ((size_t) i) || bodyDrawsFromLookAlone (roll, note, selected);

        if (! (selected ? selectedRuns : unselectedRuns).changesPicture (look, alike))
            return;

        (selected ? np.selectedNotes : np.unselectedNotes).push_back (&note);
        (selected ? np.selectedIndices : np.unselectedIndices).push_back (i);
    });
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
void forEachPreQuantizePlace (const PianoRollEditor& roll, Fn fn)
{
    if (! RollDialogs::isShowing (roll.dialogs.quantizeDialog) || roll.selection.preQuantizeNotes.empty())
        return;

    // The first of the cache's notes with the id: a search, so that a preview of the whole sketch
    // finds each of its notes without a scan of the sketch.
    for (const auto& before : roll.selection.preQuantizeNotes)
        if (const auto* now = roll.noteCache.findById (before.id); now != nullptr && wasMovedByPreview (*now, before))
            fn (before);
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
/** A chop range's dashes as last drawn, with everything they were dashed from. Dashing a curve
    costs many times what filling the dashes does, and a frame in which the note lies where it lay
    (the view held still, or only other notes changed) fills them again as they were. */
struct ChopRangeDashes
{
    std::uint64_t curve = 0;
    float x0 = 0.0f, w = 0.0f, centreY = 0.0f, rowH = 0.0f;
    int steps = 0, first = 0, last = -1;
    bool made = false;
    juce::Path dashes;

    /** What the dashes follow: the pitch curve and the range, and nothing else of the note, so
        that a chop dialog's step that changes the slices, gaps or velocities keeps them. */
    static std::uint64_t curveOf (const Note& note) noexcept
    {
        LookHash h;
        hashCurvePoints (h, note.pitchPoints);
        return h.add (note.chop.rangeStart).add (note.chop.rangeEnd).get();
    }

    bool isFor (std::uint64_t noteCurve, const NotePlace& place, float rowHeight, int stepCount,
                const StepWindow& window) const noexcept
    {
        return made && curve == noteCurve && x0 == place.x0 && w == place.w && centreY == place.centreY
            && rowH == rowHeight && steps == stepCount && first == window.first && last == window.last;
    }
};

/** The dashes by the note's place in the list, made for the chopped notes only: a sketch of
    300,000 plain notes keeps a pointer each, not a path each. One list serves the rolls of the
    message thread. */
std::vector<std::unique_ptr<ChopRangeDashes>>& keptChopRangeDashes()
{
    thread_local std::vector<std::unique_ptr<ChopRangeDashes>> kept;
    return kept;
}

/** Where the chop range of the note lies in this frame: its place, its columns and the steps of
    its dashed curve that reach into the grid's columns. Given the layer's frame, whose columns
    hold still on the sketch while the view scrolls, the dashes begin at the same step frame after
    frame and do not crawl along the curve. Empty when too little of it shows. */
struct ChopRangeSpan
{
    NotePlace place;
    double x0 = 0.0, span = 0.0;
    int steps = 0;
    StepWindow window;

    ChopRangeSpan (const NotePaintFrame& f, const Note& note) noexcept
        : place (f, note),
          x0 (place.x0 + place.w * note.chop.rangeStart),
          span ((note.chop.rangeEnd - note.chop.rangeStart) * place.w),
          steps (chopRangeSteps (span)),
          window (visibleSteps (x0, span, steps, f.grid.getX(), f.grid.getRight()))
    {
    }

    bool isShown() const noexcept { return window.count() >= 2; }
    double left() const noexcept { return std::min (x0, x0 + span); }
    double right() const noexcept { return std::max (x0, x0 + span); }
};

bool hasChopRange (const Note& note) noexcept
{
    return note.hasChop && ! note.pitchPoints.empty();
}

/** Fills the dashes of the chop range of the note at `index` in the list, made anew only when
    what they follow moved or changed. */
void paintChopRange (juce::Graphics& g, PianoRollEditor& roll, const NotePaintFrame& f, int index, const ChopRangeSpan& at)
{
    auto& kept = keptChopRangeDashes();

    if (kept.size() != roll.noteCache.size())
    {
        kept.clear();
        kept.resize (roll.noteCache.size());
    }

    const auto& note = roll.noteCache[(size_t) index];
    const double rs = note.chop.rangeStart, k = note.chop.rangeEnd - note.chop.rangeStart;
    roll.notePaint.samples.chopRanges += at.window.count();
    auto& slot = kept[(size_t) index];

    if (slot == nullptr)
        slot = std::make_unique<ChopRangeDashes>();

    auto& entry = *slot;
    const auto curve = ChopRangeDashes::curveOf (note);

    if (! entry.isFor (curve, at.place, f.rowH, at.steps, at.window))
    {
        auto& path = roll.notePaint.strokeScratch;
        path.clear();

        for (int i = at.window.first; i <= at.window.last; ++i)
        {
            const double fraction = (double) i / at.steps;
            const juce::Point<float> point ((float) (at.x0 + at.span * fraction),
                                            at.place.centreY - f.rowH * (float) evalPitchCurve (note.pitchPoints, rs + k * fraction));

            if (i == at.window.first)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        juce::PathStrokeType (1.0f).createDashedStroke (entry.dashes, path, kChopDashes, 2);
        entry.curve = curve;
        entry.x0 = at.place.x0;
        entry.w = at.place.w;
        entry.centreY = at.place.centreY;
        entry.rowH = f.rowH;
        entry.steps = at.steps;
        entry.first = at.window.first;
        entry.last = at.window.last;
        entry.made = true;
    }

    g.setColour (kChopRangeFill);
    fillPathInk (g, entry.dashes);
}

void paintChopRanges (juce::Graphics& g, PianoRollEditor& roll, const NotePaintFrame& f)
{
    // A playing roll repaints a strip under the playhead: a range that lies wholly beside what is
    // repainted would only be drawn to be clipped away.
    const auto repainted = g.getClipBounds().toDouble().expanded (kChopRangeInk, 0.0);

    for (const int index : roll.notePaint.spanNotes)
    {
        const auto& note = roll.noteCache[(size_t) index];

        if (! hasChopRange (note))
            continue;

        const ChopRangeSpan at (f, note);

        if (at.right() < repainted.getX() || at.left() > repainted.getRight() || ! at.isShown())
            continue;

        paintChopRange (g, roll, f, index, at);
    }
}

/** The chop ranges lie over everything else the layer draws; only notes being recorded are drawn
    between, and then the ranges are drawn straight onto the frame after them. Otherwise they are
    the last items of the layer's picture: filling their dashes every frame costs an edge table
    each. */
bool chopRangesInPicture (const PianoRollEditor& roll)
{
    return roll.processor == nullptr || ! roll.processor->midiTakeRecorder.recordMidiNotes.load();
}

//==================================================================================================
// The passes 2 to 7 drawn straight onto the frame.
void paintNoteLayerDirectly (juce::Graphics& g, PianoRollEditor& roll, const NotePaintFrame& f)
{
    if (! f.cleanUi)
        forEachVisibleCurve (roll, f, [&] (int, const Note& note, const NotePlace& place) {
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
        forEachVisibleCurve (roll, f, [&] (int, const Note& note, const NotePlace& place) {
            forEachDrawnPoint (roll, f, pf, note, place,
                               [&] (const PlacedPitchPoint& point) { roll.notePaint.pointSprites.draw (g, point); });
        });
    }

    if (roll.selection.focusNoteId >= 0)
        for (const int i : roll.notePaint.selectedInOrder)
            if (const auto handle = endHandleOf (roll, f, roll.noteCache[(size_t) i]))
                paintEndHandle (g, *handle);

    forEachPreQuantizePlace (roll, [&] (const Note& before) { paintPreQuantizeOutline (g, f, before); });
}

//==================================================================================================
// The passes 2 to 7 as items of the layer's picture, each keyed by what its look depends on with
// its place taken before scrolling, so that a scroll keeps every key.
using Kind = NoteLayerItem::Kind;

std::uint64_t itemId (Kind kind, int noteId) noexcept
{
    return NoteLayerItemIds::make (kind, noteId);
}

/** What every item's look shares in one frame besides the view's scroll and zoom: the
    preferences, the theme, the open LFO dialog and the label texts. */
std::uint64_t lookKeyOf (const PianoRollEditor& roll, const NotePaintFrame& f)
{
    const auto& geo = f.geometry;
    LookHash h;
    h.add (f.uiScale).add (f.isPlaying).add (f.hideGhostsDuringPlayback).add (f.scanHasData).add (f.cleanUi)
        .add (f.currentTool).add (f.widthSourceKind).add (f.accent).add (f.noteColour).add (f.noteColourLight)
        .add (f.noteColourPale).add (f.linkSource).add (f.labelColour).add (f.ghostLabelColour)
        .add (f.exprSources.exprPitchGlobal);
    // The component's size: the LFO marks reach this far beyond it.
    h.add (geo.width).add (geo.height);
    h.add (roll.scale.pitchDivisions).add (roll.view.noteWidthFactor).add (roll.view.pitchPointSize);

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

/** A zoom as the layer's keys and picture take it, to about six significant digits: keeping the
    beats on screen while the timeline grows under a scroll moves the zoom in its last bits, which
    must not count as a zoom. */
double steadyZoom (float pixels) noexcept
{
    int exponent = 0;
    const double mantissa = std::frexp ((double) pixels, &exponent);
    return std::ldexp (std::round (mantissa * 131072.0) / 131072.0, exponent);
}

/** How the view lays the layer out: the scroll in whole pixels and the zoom. */
NoteLayerPlacement placementOf (const NotePaintFrame& f) noexcept
{
    NoteLayerPlacement p;
    // The scroll's whole pixels move the picture; its phase (the fraction a zoom left) is part
    // of where things lie unscrolled, so a new phase draws the picture anew like a new zoom.
    const auto& geometry = f.geometry;
    p.origin = { (int) std::lround (geometry.getScrollPixelsX() - geometry.scrollPhaseX),
                 (int) std::lround (geometry.getScrollPixelsY() - geometry.scrollPhaseY) };
    p.pixelsPerBeat = steadyZoom (f.pixelsPerBeat);
    p.rowHeight = steadyZoom (f.rowH);
    p.left = (float) (geometry.keyboardWidth - geometry.scrollPhaseX);
    p.top = (float) (geometry.gridTop - geometry.scrollPhaseY);
    return p;
}

/** Where a run of whole blocks of `block` pixels, counted in unscrolled pixels, begins on screen
    so that it reaches at least a block beyond `start`: the first block is the one before the block
    that holds the unscrolled pixel start + scrolled. */
int overscanStart (int start, int scrolled, int block) noexcept
{
    const int unscrolled = start + scrolled;
    const int firstBlock = (unscrolled >= 0 ? unscrolled / block : -((-unscrolled + block - 1) / block)) - 1;
    return firstBlock * block - scrolled;
}

/** The frame the layer's picture is composed with: it reaches beyond the grid's sides by at least
    kOverscanBlock pixels, and above and below it by at least kOverscanRowBlock, on whole blocks
    counted in unscrolled pixels. While the view scrolls, through time or through pitch, the
    picture's pixels then hold still on the sketch, and what comes into view has been drawn
    already: a new block is drawn only when the grid comes within a block of the picture's edge,
    rather than a strip of notes every frame (a strip a few pixels high still draws every note
    whose curve may reach into it, rows of them). The size stays the same, so the pictures are
    never made anew. */
NotePaintFrame layerFrameOf (const NotePaintFrame& f) noexcept
{
    const auto grid = wholePixels (f.grid);
    const auto scrolled = placementOf (f).origin;

    auto layer = f;
    layer.grid = juce::Rectangle<int> (overscanStart (grid.getX(), scrolled.x, kOverscanBlock),
                                       overscanStart (grid.getY(), scrolled.y, kOverscanRowBlock),
                                       grid.getWidth() + 3 * kOverscanBlock, grid.getHeight() + 3 * kOverscanRowBlock)
                     .toFloat();
    return layer;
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

/** A rectangle of float edges, grown to whole pixels. */
juce::Rectangle<int> wholeReach (float left, float top, float right, float bottom) noexcept
{
    return juce::Rectangle<float>::leftTopRightBottom (left, top, std::max (left, right), std::max (top, bottom))
        .getSmallestIntegerContainer();
}

class NoteLayerComposer final : public NoteLayerItemPainter
{
public:
    NoteLayerComposer (PianoRollEditor& r, const NotePaintFrame& f, bool withChopRanges)
        : roll (r), frame (f), points (r, f), placement (placementOf (f)), index (r.getNoteIndex()),
          listsChopRanges (withChopRanges)
    {
    }

    const NoteLayerPlacement& getPlacement() const noexcept { return placement; }

    /** Lists the items of this frame in drawing order. */
    void list (std::vector<NoteLayerItem>& items)
    {
        auto& np = roll.notePaint;

        if (! frame.cleanUi)
            forEachVisibleCurve (roll, frame, [&] (int i, const Note& note, const NotePlace& place) {
                const auto line = baseLineOf (note, place);
                LookHash h;
                h.add (index.getLookFingerprint ((size_t) i)).add (unscrolledX (note)).add (unscrolledY (note));
                auto it = item (Kind::baseLine, note, h.get());
                it.reach = wholeReach (line.sx, (float) line.y, line.sx + line.e, (float) line.y + 1.0f).expanded (2);
                items.push_back (it);
            });

        if (roll.processor != nullptr && roll.processor->midiOutputMode.load() == 1)
        {
            // Each note's band follows whichever note drives the shared wheel, the one with the
            // larger id among equals: any edit redraws all.
            LookHash h;
            h.add ((std::uint64_t) index.size());

            for (size_t i = 0; i < index.size(); ++i)
                h.add (index.getLookFingerprint (i)).add (roll.noteCache[i].id);

            NoteLayerItem bends;
            bends.kind = Kind::sharedBends;
            bends.id = itemId (Kind::sharedBends, 0);
            bends.key = h.get();
            items.push_back (bends);
        }

        // The picture holds the whole grid, whatever part of it this frame repaints.
        stackBodies (roll, frame, repaintWindow (frame.grid.getSmallestIntegerContainer()));

        for (size_t k = 0; k < np.unselectedNotes.size(); ++k)
            items.push_back (bodyItem (*np.unselectedNotes[k], np.unselectedIndices[k], false));

        for (size_t k = 0; k < np.selectedNotes.size(); ++k)
            items.push_back (bodyItem (*np.selectedNotes[k], np.selectedIndices[k], true));

        if (! roll.view.pitchPointsHidden)
            forEachVisibleCurve (roll, frame, [&] (int i, const Note& note, const NotePlace& place) {
                LookHash h;
                h.add (index.getLookFingerprint ((size_t) i)).add (unscrolledX (note)).add (unscrolledY (note));
                int drawn = 0;
                forEachDrawnPoint (roll, frame, points, note, place, [&h, &drawn] (const PlacedPitchPoint& p) {
                    h.add (p.look.highlighted).add (p.look.radius).add (p.look.diameter).add (p.look.opacity)
                        .add (p.look.colour).add (p.origin).add (p.hovered);
                    ++drawn;
                });
                h.add (drawn);
                auto it = item (Kind::points, note, h.get());
                it.reach = curveReach (i, place, kPointMargin + points.scale.J * points.scale.pointSize * 0.5f + kPointInk);
                items.push_back (it);
            });

        if (roll.selection.focusNoteId >= 0)
            for (const int i : np.selectedInOrder)
            {
                const auto& note = roll.noteCache[(size_t) i];

                if (const auto e = endHandleOf (roll, frame, note))
                {
                    LookHash h;
                    h.add (index.getLookFingerprint ((size_t) i)).add (unscrolledX (note)).add (unscrolledY (note))
                        .add (e->size).add (e->s).add (e->H);
                    auto it = item (Kind::endHandle, note, h.get());
                    it.reach = wholeReach (e->hx, e->hy, e->hx + e->size, e->hy + e->size).expanded ((int) kChevronInk + 1);
                    items.push_back (it);
                }
            }

        forEachPreQuantizePlace (roll, [&] (const Note& before) {
            LookHash h;
            h.add (noteLookFingerprint (before)).add (unscrolledX (before)).add (unscrolledY (before));
            auto it = item (Kind::preQuantize, before, h.get());
            const NotePlace place (frame, before);
            it.reach = wholeReach (place.x0, place.centreY - frame.rowH, place.x0 + place.w, place.centreY + frame.rowH)
                           .expanded (3);
            items.push_back (it);
        });

        if (listsChopRanges)
            for (const int i : np.spanNotes)
            {
                const auto& note = roll.noteCache[(size_t) i];

                if (! hasChopRange (note))
                    continue;

                // The dashes begin at the first step in the layer's columns: a scroll through time
                // that moves the columns by a block draws them anew.
                const ChopRangeSpan at (frame, note);

                if (! at.isShown())
                    continue;

                LookHash h;
                h.add (ChopRangeDashes::curveOf (note)).add (unscrolledX (note)).add (unscrolledY (note))
                    .add ((float) (placement.pixelsPerBeat * note.lengthBeats)).add (at.steps).add (at.window.first)
                    .add (at.window.last);
                auto it = item (Kind::chopRange, note, h.get());
                const auto ink = (float) kChopRangeInk + 1.0f;
                it.reach = curveReach (i, at.place, ink).getIntersection (
                    wholeReach ((float) at.left() - ink, -1.0e6f, (float) at.right() + ink, 1.0e6f));
                items.push_back (it);
            }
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
            case Kind::chopRange:
                if (const int i = roll.noteCache.indexOfId (it.note->id); i >= 0)
                    paintChopRange (g, roll, frame, i, ChopRangeSpan (frame, *it.note));
                break;
        }

        if (measuring)
            roll.notePaint.samples = counted;
    }

    /** The body builder notes the top of each pitch LFO's wave while it draws, and the curve
        overlay lifts it to its band's top after; a body taken from the picture is not built, so
        the tops it noted when it was are put back for every frame, as if it had been, where the
        scroll has moved them since. A stretched picture's tops would be another zoom's: then the
        overlay places its labels by the curve itself until the picture is drawn sharp. */
    void restoreLfoTops (bool approximate)
    {
        auto& np = roll.notePaint;

        if (approximate)
        {
            np.bodyScratch.lfoTopCache.clear();
            return;
        }

        int withLfos = 0;

        for (const auto* list : { &np.unselectedNotes, &np.selectedNotes })
        {
            for (const auto* note : *list)
            {
                if (note->pitchLfos.empty())
                    continue;

                ++withLfos;

                if (const auto found = np.bodyLfoTops.find (note->id); found != np.bodyLfoTops.end())
                    for (const auto& [lfo, top] : found->second)
                        np.bodyScratch.storeLfoTop (note->id, lfo, top - (float) placement.origin.y);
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
                tops.emplace_back (i, found->second + (float) placement.origin.y);
    }

    /** Where a note lies before scrolling, at this zoom: what an item's key holds of its place. */
    float unscrolledX (const Note& note) const noexcept
    {
        return (float) (placement.pixelsPerBeat * note.startBeat);
    }

    float unscrolledY (const Note& note) const noexcept
    {
        return (float) (placement.rowHeight * (127.0 - note.getExactPitch()));
    }

    /** The columns and the rows the curve of the note at index i can reach, grown by `margin` pixels. */
    juce::Rectangle<int> curveReach (int i, const NotePlace& place, float margin) const
    {
        const auto curve = index.getCurveReach ((size_t) i);
        const float rowTop = place.centreY - frame.rowH / 2.0f;
        // A width ribbon may be up to a row thicker than its line; its caps round past both ends.
        return wholeReach (place.x0 - frame.rowH - margin, rowTop - ((float) curve.above + 2.0f) * frame.rowH - margin,
                           place.x0 + place.w + frame.rowH + margin,
                           rowTop + (3.0f - (float) curve.below) * frame.rowH + margin);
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

    NoteLayerItem bodyItem (const Note& note, int i, bool selected)
    {
        LookHash h;
        h.add (index.getLookFingerprint ((size_t) i)).add (selected).add (unscrolledX (note)).add (unscrolledY (note))
            .add ((float) (placement.pixelsPerBeat * note.lengthBeats));
        addHandleState (h, roll, note.id);

        if (note.hasChop)
            addHandleState (h, roll, 0);

        if (note.exprColourMode == ExpressionColourMode::kCcLane)
            h.add (lanesKey());

        // Pitch colouring maps over the whole sketch's range.
        if (note.exprColourMode == ExpressionColourMode::kPitch)
            h.add (frame.exprSources.pitchRange.lo).add (frame.exprSources.pitchRange.hi);

        auto it = item (Kind::body, note, h.get());
        it.selected = selected;
        const NotePlace place (frame, note);
        it.reach = curveReach (i, place, (float) kRepaintMargin);

        // Bezier handles of a selected curve reach wherever they point.
        if (! note.pitchPoints.empty() && (selected || roll.selection.selectedPoints.containsNote (note.id)))
            for (const auto& p : note.pitchPoints)
                for (const auto& [hx, hy] : { std::pair (p.handleInX, p.handleInY), std::pair (p.handleOutX, p.handleOutY) })
                {
                    const float x = place.x0 + place.w * (float) (p.time + hx);
                    const float y = place.centreY - frame.rowH * (float) (p.value + hy);
                    it.reach = it.reach.getUnion (wholeReach (x, y, x, y).expanded ((int) kHandleReach));
                }

        return it;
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
    const NoteLayerPlacement placement;
    const RollNoteIndex& index;
    std::uint64_t lanesFingerprint = 0;
    bool lanesKeyTaken = false;
    const bool listsChopRanges;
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
    auto& cache = notePaint.layerCache;
    // Drawn straight onto the frame too, the layer takes in what lies beyond the grid's sides, so a
    // note just outside still lays its shadow and caps over the grid's edge as in the picture.
    const auto layerFrame = layerFrameOf (frame);
    notePaint.samples = {};

    // The notes the layer may draw and the selected ones, found once for every pass.
    collectSpanNotes (*this, layerFrame);
    collectSelectedInOrder (*this);
    const bool rangesInPicture = chopRangesInPicture (*this);
    bool fromPicture = false;

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (gridClip);
        clipToRevealedArea (g);

        // 2. to 7. From the notes and the view: drawn once into the layer's picture and reused
        //    while they look the same, moved along while the view moves.
        if (cache.enabled)
        {
            NoteLayerComposer composer (*this, layerFrame, rangesInPicture);
            composer.list (cache.beginFrame());
            fromPicture = cache.update (wholePixels (layerFrame.grid), composer.getPlacement(),
                                        lookKeyOf (*this, frame), composer);
            composer.restoreLfoTops (fromPicture && cache.isApproximate());

            // A stretched picture is drawn sharp once the view holds still: the tick asks for that.
            if (fromPicture && cache.isApproximate() && ! isTimerRunning())
                startTick();
        }

        if (fromPicture)
            cache.paint (g);
        else
            paintNoteLayerDirectly (g, *this, layerFrame);

        // 8. Live: drawn every frame.
        if (! rangesInPicture)
            paintRecordingNotes (g, *this, frame, *processor, clocks.getMillisecondCounter());
    }

    // 9. The chop ranges lie over everything else, in a fresh clip (or in the picture).
    if (fromPicture && rangesInPicture)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (gridClip);
    clipToRevealedArea (g);
    paintChopRanges (g, *this, layerFrame);
}
