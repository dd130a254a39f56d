// The note layer (paint pass step 15): everything that belongs to the notes themselves, in passes
// that cover one another in this order: dashed base lines at the written pitch, the shared
// pitch-wheel previews, the note bodies (unselected below selected, each group by start and
// pitch), pitch points, end handles of the selected notes, the places notes had before the
// Quantize preview moved them, notes being recorded from MIDI input, and the chop ranges. Its time
// goes to the "paint.notes" section.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/PaintTimer.h"
#include "roll/view/PitchPointSprites.h"
#include "roll/view/RollNotePainting.h"
#include "roll/view/RollRevealClip.h"
#include "roll/view/ScopedInkClip.h"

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
void paintBaseLines (juce::Graphics& g, const PianoRollEditor& roll, const NotePaintFrame& f)
{
    g.setColour (atAlpha (kBaseLine, kBaseLineAlpha));

    forEachVisibleCurve (roll, f, [&] (const Note& note, const NotePlace& place) {
        const int y = (int) place.centreY;
        const float firstTime = (float) note.pitchPoints.front().time;
        const float sx = place.x0 + place.w * firstTime;
        const float e = place.w - place.w * firstTime;
        const float end = std::min (f.grid.getRight() - sx, e);

        for (float o = std::max (std::floor ((f.grid.getX() - sx) / kDashPeriod) * kDashPeriod, 0.0f); o < end;
             o += kDashPeriod)
            g.drawHorizontalLine (y, sx + o, sx + std::min (o + kDashLength, e));
    });
}

//==================================================================================================
// 4. The bodies, culled to what is being repainted, in their stacking order.
void paintBodies (juce::Graphics& g, PianoRollEditor& roll, const NotePaintFrame& f)
{
    auto& unselected = roll.notePaint.unselectedNotes;
    auto& selected = roll.notePaint.selectedNotes;
    unselected.clear();
    selected.clear();

    const auto clip = g.getClipBounds();
    const juce::Rectangle<int> repainted (clip.getX() - kRepaintMargin, clip.getY() - kRepaintMargin,
                                          std::max (0, clip.getWidth() + 2 * kRepaintMargin),
                                          std::max (0, clip.getHeight() + 2 * kRepaintMargin));

    for (const auto& note : roll.noteCache)
    {
        const float x0 = f.geometry.beatToX (note.startBeat);
        const float w = f.pixelsPerBeat * (float) note.lengthBeats;

        if (! isInPaintWindow (x0, w, f.geometry.pitchToY (note.noteNumber), f.rowH, f.grid, repainted))
            continue;

        (roll.isNoteSelected (note.id) ? selected : unselected).push_back (&note);
    }

    stackForPainting (unselected);
    stackForPainting (selected);

    for (const auto* note : unselected)
        roll.paintNote (g, *note, false, f);

    for (const auto* note : selected)
        roll.paintNote (g, *note, true, f);
}

//==================================================================================================
// 5. Pitch points.
void paintPitchPoints (juce::Graphics& g, PianoRollEditor& roll, const NotePaintFrame& f)
{
    const auto& sel = roll.selection;
    const auto scale = pitchPointScale (f.rowH, roll.view.pitchPointSize, f.currentTool == RollToolState::pointTool);
    const bool lfoDialogOpen = RollDialogs::isShowing (roll.dialogs.lfoDialog);

    forEachVisibleCurve (roll, f, [&] (const Note& note, const NotePlace& place) {
        PitchPointState state;
        state.noteSelected = roll.isNoteSelected (note.id);
        state.baseColour = pointColourOf (note, f.accent);

        const bool inLfo = lfoDialogOpen && note.id == sel.lfoDialogNoteId;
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
            point.look = lookOfPitchPoint (scale, state);
            point.origin = state.origin;
            point.hovered = state.hovered;

            if (point.look.drawn)
                roll.notePaint.pointSprites.draw (g, point);
        }
    });
}

//==================================================================================================
// 6. The chevron after each selected note's end, where its length is dragged.
void paintEndHandles (juce::Graphics& g, const PianoRollEditor& roll, const NotePaintFrame& f)
{
    const auto& gs = roll.gestures;

    for (const auto& note : roll.noteCache)
    {
        if (! roll.isNoteSelected (note.id))
            continue;

        bool hasGeneratedLfo = false;

        for (const auto& lfo : note.pitchLfos)
            hasGeneratedLfo = hasGeneratedLfo || ! lfo.generatedPoints.empty();

        if (note.pitchPoints.empty() && ! hasGeneratedLfo)
            continue;

        const NotePlace place (f, note);
        const double v = note.pitchPoints.empty() ? 0.0 : note.pitchOffsetAt (note.startBeat + note.lengthBeats);

        float size = std::min (f.rowH + 2.0f, 24.0f);
        float hx = place.x0 + place.w + 12.0f;
        float hy = place.centreY - f.rowH * (float) v - size / 2.0f;

        const bool hot = (gs.endHandleHovered && note.id == gs.endHandleHoverNoteId)
                      || (gs.endDragActive && note.id == gs.endDragNoteId);
        double s = 0.45;
        auto H = note.hasCustomColours ? juce::Colour (note.colourA) : f.accent;

        if (hot)
        {
            const float grown = size * 1.1f;
            hx -= (grown - size) / 2.0f;
            hy -= (grown - size) / 2.0f;
            size = grown;
            s = 1.0;

            const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (int) (255.0 - (255.0 - c) * 0.7142857); };
            H = juce::Colour (lighten (H.getRed()), lighten (H.getGreen()), lighten (H.getBlue()), H.getAlpha());
        }

        const float u = size / 32.0f;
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
}

//==================================================================================================
// 7. Where notes were before the Quantize dialog's live preview moved them.
void paintPreQuantizeOutlines (juce::Graphics& g, const PianoRollEditor& roll, const NotePaintFrame& f)
{
    if (! RollDialogs::isShowing (roll.dialogs.quantizeDialog) || roll.selection.preQuantizeNotes.empty())
        return;

    g.setColour (f.accent.withAlpha (kPreQuantizeAlpha));

    // The cache's notes by id (the first of equal ids first), so that a preview of the whole
    // sketch finds each of its notes without a scan of the sketch.
    std::vector<const Note*> byId;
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

        const juce::Rectangle<float> place (f.geometry.beatToX (before.startBeat),
                                            f.geometry.pitchToYFractional (before.getExactPitch()) + 1.0f,
                                            f.pixelsPerBeat * (float) before.lengthBeats, f.rowH - 2.0f);
        ScopedInkClip clip (g, place.expanded (2.0f));
        g.drawRoundedRectangle (place, 2.0f, 1.0f);
    }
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

    for (const auto& note : roll.noteCache)
    {
        if (! note.hasChop || note.pitchPoints.empty())
            continue;

        const NotePlace place (f, note);
        const double rs = note.chop.rangeStart, k = note.chop.rangeEnd - note.chop.rangeStart;
        const double x0 = place.x0 + place.w * rs, span = k * place.w;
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

        if (! tools.cleanUi)
            paintBaseLines (g, *this, frame);

        if (processor != nullptr && processor->midiOutputMode.load() == 1)
            paintSharedBendPreviews (g, noteCache);

        paintBodies (g, *this, frame);

        if (! view.pitchPointsHidden)
            paintPitchPoints (g, *this, frame);

        if (selection.focusNoteId >= 0)
            paintEndHandles (g, *this, frame);

        paintPreQuantizeOutlines (g, *this, frame);

        if (processor != nullptr && processor->midiTakeRecorder.recordMidiNotes.load())
            paintRecordingNotes (g, *this, frame, *processor, clocks.getMillisecondCounter());
    }

    // 9. The chop ranges lie over everything else, in a fresh clip.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (gridClip);
    clipToRevealedArea (g);
    paintChopRanges (g, *this, frame);
}
