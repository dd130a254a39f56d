// Over the notes: the curve overlays with the pitch LFO editing controls (paint pass step 17,
// timed as "paint.lfo"), the reset of the LFO and Chop segment buttons (step 18) and the pitch point
// value badges (step 30).
//
// The curve overlays show pitch-LFO editing on the notes in focus: a link glyph before every linked
// note, offer badges over selected curve stretches that can take a new LFO, and for each rendered
// LFO its depth band (edited or hovered), range bracket, cycles handle and controls. Every
// clickable part stores its rectangle for the mouse code; a part not drawn leaves it empty.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "roll/commands/SegmentRuns.h"
#include "roll/view/PaintTimer.h"
#include "roll/view/RollNoteIndex.h"
#include "roll/view/overlays/RollLfoControls.h"
#include "roll/view/overlays/RollPointBadges.h"
#include "roll/view/notes/RollRevealClip.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/** Below this many pixels per beat the notes are too small to edit LFOs on: the layer is skipped. */
constexpr float kMinPixelsPerBeat = 8.0f;
constexpr float kLinkGlyphSize = 14.0f;
constexpr float kLinkGlyphGap = 21.0f;
/** The range bracket's colour while the LFO's band is shown: a lighter amber that reads on it. */
const juce::Colour kBracketOnBand { 0xFFFBCB4F };
constexpr int kBandSamples = 49;

/** The hover mode in which the mouse is over the cycles handle rather than the bracket. */
constexpr int kCyclesHoverMode = 2;

const float kDashes[] = { 5.0f, 4.0f };

juce::Path dashed (const juce::Path& path, float thickness)
{
    juce::Path result;
    juce::PathStrokeType (thickness).createDashedStroke (result, path, kDashes, 2);
    return result;
}

/** The bracket path's ends: only samples within xa..xb, so it stops at the grid's sides. */
juce::Path bracketPath (const RollLfoGeometry::BracketSamples& samples, float x0, float x1, float xa, float xb)
{
    juce::Path path;
    bool started = false;

    for (int k = 0; k < RollLfoGeometry::kBracketSamples; ++k)
    {
        const float x = x0 + (x1 - x0) * static_cast<float> (k) / 48.0f;

        if (x < xa || x > xb)
            continue;

        if (started)
            path.lineTo (x, samples[(size_t) k]);
        else
            path.startNewSubPath (x, samples[(size_t) k]);

        started = true;
    }

    return path;
}

/** The bracket sample nearest to x. */
float bracketSampleAt (const RollLfoGeometry::BracketSamples& samples, float x0, float x1, float x)
{
    const int k = x1 <= x0 + 0.001f ? 0 : juce::roundToInt (48.0f * std::clamp ((x - x0) / (x1 - x0), 0.0f, 1.0f));
    return samples[(size_t) k];
}

} // namespace

//==================================================================================================
void PianoRollEditor::clearSegmentButtons()
{
    curveOverlays.lfoSegmentButton = {};
    curveOverlays.chopSegmentButton = {};
}

void PianoRollEditor::paintCurveOverlays (juce::Graphics& g)
{
    PaintTimer timer (paintState.paintTimes[RollPaintState::lfoSection], isPerfHudEnabled(), clocks);

    auto& hits = curveOverlays;
    hits.lfoSpeedEditorButton = {};
    hits.lfoShapeButton = {};
    hits.lfoFlipButton = {};
    lfoEdit.lfoSpeedEditorBounds = {};

    if (lfoEdit.lfoSpeedEditorNoteId != lfoEdit.lfoEditNoteId || lfoEdit.lfoSpeedEditorIndex != lfoEdit.lfoEditIndex)
    {
        lfoEdit.lfoSpeedEditorNoteId = -1;
        lfoEdit.lfoSpeedEditorIndex = -1;
    }

    hits.lfoRangeStartHandle = {};
    hits.lfoRangeEndHandle = {};

    const auto geometry = getGeometry();

    // Zoomed this far out nothing of it could be aimed at; no offer may stay clickable either.
    if (geometry.getPixelsPerBeat() < kMinPixelsPerBeat)
    {
        hits.lfoOfferHitAreas.clear();
        return;
    }

    const float rowH = geometry.getRowHeight();

    // Link glyphs: level with the start of a linked note's curve, just before the note. Only linked
    // notes starting over the grid can show one: found by a search over sorted starts, kept in list
    // order. Kept from frame to frame: a scroll through a dense sketch lists thousands every frame.
    thread_local std::vector<int> inView;
    const double glyphBeats = (kLinkGlyphSize + kLinkGlyphGap) / geometry.getPixelsPerBeat();
    inView.clear();
    const auto& notes = getNoteIndex();
    notes.forEachInSpan (geometry.xToBeat (geometry.keyboardWidth) - glyphBeats, geometry.xToBeat (geometry.width) + glyphBeats,
                         [&notes] (int index) {
                             if (notes.isLinked ((size_t) index))
                                 inView.push_back (index);
                         });
    std::sort (inView.begin(), inView.end());

    for (const int index : inView)
    {
        const auto& note = noteCache[(size_t) index];

        if (note.linkGroup < 1 || note.ghosted)
            continue;

        float y = geometry.pitchToYFractional (note.getExactPitch()) + rowH * 0.5f - kLinkGlyphSize * 0.5f;

        if (! note.pitchPoints.empty())
            y += geometry.pitchDeltaToPixels (note.pitchPoints.front().value);

        const juce::Rectangle<float> glyph (geometry.beatToX (note.startBeat) - kLinkGlyphGap, y, kLinkGlyphSize,
                                            kLinkGlyphSize);

        if (glyph.getX() < geometry.keyboardWidth || glyph.getRight() > geometry.width || glyph.getY() < geometry.gridTop)
            continue;

        VoiceStyle::drawCurveGlyph (g, glyph.translated (0.6f, 0.9f), juce::Colours::black.withAlpha (0.45f));
        VoiceStyle::drawCurveGlyph (g, glyph, juce::Colours::white.withAlpha (0.75f));
    }

    juce::Graphics::ScopedSaveState saved (g);
    // With the play head still left of the grid nothing is revealed yet, and the overlays stay
    // unclipped rather than vanish.
    RollRevealClip::clipOverlaysToRevealedArea (g, geometry, tools.revealMode, timeline.isPlaying, timeline.playheadBeat);
    hits.lfoOfferHitAreas.clear();

    const auto findNote = [this] (int id) -> const Note* { return noteCache.findById (id); };

    // Offer badges, while no LFO is being made or edited and no LFO or Chop dialog is open.
    if (lfoEdit.lfoOfferDragNoteId < 0 && lfoEdit.lfoEditNoteId < 0 && ! RollDialogs::isShowing (dialogs.lfoDialog)
        && ! RollDialogs::isShowing (dialogs.chopDialog))
    {
        const auto& segments = selection.selectedSegments;

        if (! segments.empty())
        {
            for (auto it = segments.begin(); it != segments.end(); it = segments.upper_bound ({ it->first, std::numeric_limits<int>::max() }))
            {
                const auto* note = findNote (it->first);

                if (note == nullptr || note->ghosted)
                    continue;

                for (const auto& [first, end] : collectIdRuns (segments, it->first))
                    paintLfoOfferBadge (g, *note, first, end);
            }
        }
        else if (selection.focusNoteId >= 0 && selection.selectedNoteIds.size() <= 1)
        {
            // A note with at most a start and an end point is offered whole.
            if (const auto* note = findNote (selection.focusNoteId);
                note != nullptr && ! note->ghosted && note->pitchPoints.size() <= 2)
                paintLfoOfferBadge (g, *note, 0, static_cast<int> (note->pitchPoints.size()) - 1);
        }
    }

    const auto s = Settings::get().getUiScale();
    const auto amber = amberColour();
    const auto accent2 = ThemeStore::get().getAccent2();

    // The notes in focus (edited, focused or selected), in list order. Only curved notes can carry
    // LFOs: when they are fewer than the selection (a whole imported file selected), they are
    // walked instead of the selection.
    std::vector<int> inFocus;
    const auto& curved = getNoteIndex().getCurvedNotes();

    if (selection.selectedNoteIds.size() + 2 < curved.size())
    {
        for (const int id : { lfoEdit.lfoEditNoteId, selection.focusNoteId })
            if (const int index = noteCache.indexOfId (id); id >= 0 && index >= 0)
                inFocus.push_back (index);

        for (const int id : selection.selectedNoteIds)
            if (const int index = noteCache.indexOfId (id); index >= 0)
                inFocus.push_back (index);

        std::sort (inFocus.begin(), inFocus.end());
        inFocus.erase (std::unique (inFocus.begin(), inFocus.end()), inFocus.end());
    }
    else
    {
        for (const int index : curved)
            if (const int id = noteCache[(size_t) index].id; id == lfoEdit.lfoEditNoteId || isNoteSelected (id))
                inFocus.push_back (index);
    }

    for (const int index : inFocus)
    {
        const auto& note = noteCache[(size_t) index];

        if (note.ghosted || note.pitchLfos.empty())
            continue;

        const auto frame = RollLfoGeometry::NoteFrame::of (geometry, note);

        for (int j = 0; j < static_cast<int> (note.pitchLfos.size()); ++j)
        {
            const auto& lfo = note.pitchLfos[(size_t) j];
            const auto peak = getLfoPeakPosition (note, j);

            if (! peak || peak->x < geometry.keyboardWidth - 1.0f || peak->x > geometry.width || peak->y < geometry.gridTop)
                continue;

            const bool edited = note.id == lfoEdit.lfoEditNoteId && j == lfoEdit.lfoEditIndex;
            const bool hovered = note.id == lfoEdit.lfoHoverNoteId && j == lfoEdit.lfoHoverIndex;
            const bool bandShown = edited || hovered;

            if (bandShown)
            {
                // The band of the LFO's depth around the curve it rides on; while the LFO dialog
                // previews on this note, around the curve as it was before the dialog opened.
                const bool previewing = RollDialogs::isShowing (dialogs.lfoDialog)
                                     && selection.lfoDialogNoteId == note.id && ! selection.lfoDialogBasePoints.empty();
                const auto& base = previewing ? selection.lfoDialogBasePoints : note.pitchPoints;

                juce::Path band, bottomEdge;
                std::array<juce::Point<float>, kBandSamples> bottoms;
                float minTop = std::numeric_limits<float>::max();

                for (int k = 0; k < kBandSamples; ++k)
                {
                    const double u = k / 48.0;
                    const double t = lfo.startT + (lfo.endT - lfo.startT) * u;
                    const double envelope = lfo.depthPoints.empty()
                                              ? 1.0
                                              : std::clamp (evalPitchCurve (lfo.depthPoints, u), 0.0, 1.0);
                    const double centre = evalPitchCurve (base, t);
                    const float x = frame.xAt (t);
                    const float top = frame.yAt (centre + envelope * lfo.depth);
                    bottoms[(size_t) k] = { x, frame.yAt (centre - envelope * lfo.depth) };
                    minTop = std::min (minTop, top);

                    if (k == 0)
                        band.startNewSubPath (x, top);
                    else
                        band.lineTo (x, top);
                }

                for (int k = kBandSamples - 1; k >= 0; --k)
                    band.lineTo (bottoms[(size_t) k]);

                band.closeSubPath();

                bottomEdge.startNewSubPath (bottoms[0]);

                for (int k = 1; k < kBandSamples; ++k)
                    bottomEdge.lineTo (bottoms[(size_t) k]);

                g.setColour (amber.withAlpha (0.06f));
                g.fillPath (band);
                g.setColour (amber.withAlpha (0.3f));
                g.fillPath (dashed (bottomEdge, 1.2f));

                // The bracket and the labels sit on the band's top from now on.
                auto& cache = notePaint.bodyScratch.lfoTopCache;
                const auto [entry, inserted] = cache.emplace (std::make_pair (note.id, j), minTop);

                if (! inserted)
                    entry->second = std::min (entry->second, minTop);

                paintLfoControls (g, note, j, std::max (geometry.gridTop + 1.0f, minTop - 32.0f));

                const bool depthLabelShown = (note.id == lfoEdit.lfoHoverNoteId && lfoEdit.lfoHoverMode != kCyclesHoverMode)
                                          || lfoEdit.lfoDragDepthPoint >= 0 || lfoEdit.lfoDragSpeedPoint >= 0;

                if (depthLabelShown)
                {
                    if (const auto range = getLfoScreenRange (note, j))
                    {
                        const auto font = VoiceStyle::juraSemiBold (11.0f);
                        const auto text = RollLfoControls::depthLabelText (lfo);
                        const float lw = font.getStringWidthFloat (text) + 10.0f * s;
                        const float x = RollLfoControls::keepLabelInRoll (range->x1 + 10.0f * s, lw, geometry);
                        const float y = range->y;
                        RollLfoControls::drawReadout (g, { x - 4.0f * s, y - 8.0f * s, lw, 16.0f * s }, 3.0f * s, text,
                                   { (int) x, (int) (y - 8.0f * s), (int) (lw - 4.0f * s), (int) (16.0f * s) }, amber, font);
                    }
                }
            }

            const auto range = getLfoScreenRange (note, j);

            if (range && (hovered || isLfoHandleVisible (note, j)))
            {
                const bool active = (note.id == lfoEdit.lfoHoverNoteId && lfoEdit.lfoHoverMode != kCyclesHoverMode)
                                 || note.id == lfoEdit.lfoRangeHoverNoteId;
                const float th = active ? 2.4f : 1.6f;
                const auto colour = bandShown ? kBracketOnBand : amber;
                const float xa = std::max (geometry.keyboardWidth + 2.0f, range->x0);
                const float xb = std::min (geometry.width - 2.0f, range->x1);

                if (xb > xa + 2.0f)
                {
                    const auto samples = RollLfoGeometry::bracketSamples (note, lfo, frame, range->y);
                    juce::Path line;

                    if (lfo.depthPoints.empty())
                    {
                        line.startNewSubPath (xa, range->y);
                        line.lineTo (xb, range->y);
                    }
                    else
                    {
                        line = bracketPath (samples, range->x0, range->x1, xa, xb);
                    }

                    if (active)
                    {
                        g.setColour (colour.withAlpha (0.22f));
                        g.strokePath (line, juce::PathStrokeType (6.0f));
                    }

                    const auto dashes = dashed (line, th);
                    g.setColour (juce::Colours::black.withAlpha (0.4f));
                    g.fillPath (dashes, juce::AffineTransform::translation (0.0f, 1.2f));
                    g.setColour (colour.withAlpha (active ? 1.0f : 0.8f));
                    g.fillPath (dashes);

                    // End ticks; one over a depth envelope that starts (or ends) low reaches down
                    // towards that point.
                    const float xs = xa + th * 0.5f;
                    const float xe = xb - th * 0.5f;
                    float tickBottoms[2] {};
                    float tickTops[2] {};

                    for (int side = 0; side < 2; ++side)
                    {
                        const float x = side == 0 ? xs : xe;
                        const float top = bracketSampleAt (samples, range->x0, range->x1, x);
                        float bottom = top + 6.0f;

                        if (! lfo.depthPoints.empty())
                        {
                            const int pointIndex = side == 0 ? 0 : static_cast<int> (lfo.depthPoints.size()) - 1;

                            if (const auto point = getLfoPointPosition (note, j, pointIndex); point && point->y > top + 12.0f)
                                bottom = point->y - 8.0f;
                        }

                        g.drawLine (x, top, x, bottom, th);
                        tickTops[side] = top;
                        tickBottoms[side] = bottom;
                    }

                    if (edited)
                    {
                        hits.lfoRangeStartHandle = { xs - 4.0f, tickTops[0], 8.0f, std::max (8.0f, tickBottoms[0] - tickTops[0]) };
                        hits.lfoRangeEndHandle = { xe - 4.0f, tickTops[1], 8.0f, std::max (8.0f, tickBottoms[1] - tickTops[1]) };
                    }
                }
            }

            if (const auto handle = getLfoBadgePosition (note, j))
            {
                const bool active = (note.id == lfoEdit.lfoHoverNoteId && lfoEdit.lfoHoverMode == kCyclesHoverMode)
                                 || note.id == lfoEdit.lfoCyclesHoverNoteId;
                const float th = active ? 2.4f : 1.6f;
                const float cx = handle->x;

                if (active)
                {
                    g.setColour (accent2.withAlpha (0.22f));
                    g.drawLine (cx, handle->yTop, cx, handle->yBottom, 6.0f);
                }

                g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
                g.drawLine (cx + 1.2f, handle->yTop, cx + 1.2f, handle->yBottom, th);
                g.setColour (accent2.withAlpha (active ? 1.0f : 0.8f));
                g.drawLine (cx, handle->yTop, cx, handle->yBottom, th);
                g.drawLine (cx - 5.0f, handle->yTop + th * 0.5f, cx + 5.0f, handle->yTop + th * 0.5f, th);

                if (note.id == lfoEdit.lfoHoverNoteId && lfoEdit.lfoHoverMode == kCyclesHoverMode)
                {
                    const auto font = VoiceStyle::juraSemiBold (13.0f);
                    const auto text = RollLfoControls::cyclesLabelText (lfo);
                    const float lw = font.getStringWidthFloat (text) + 14.0f * s;
                    const float x = RollLfoControls::keepLabelInRoll (cx + 9.0f * s, lw, geometry);
                    const float y = handle->yTop - 4.0f * s;
                    RollLfoControls::drawReadout (g, { x - 5.0f * s, y, lw, 20.0f * s }, 4.0f * s, text,
                               { (int) x, (int) y, (int) (lw - 5.0f * s), (int) (20.0f * s) }, accent2, font);
                }
            }

            if (edited)
                paintLfoDepthHandles (g, note, j);
        }
    }
}

//==================================================================================================
void PianoRollEditor::paintLfoOfferBadge (juce::Graphics& g, const Note& note, int fromPoint, int toPoint)
{
    const auto geometry = getGeometry();
    const auto badge = RollLfoControls::placeOfferBadge (geometry, note, fromPoint, toPoint, view.noteWidthFactor);

    if (! badge)
        return;

    auto& hits = curveOverlays.lfoOfferHitAreas;
    const bool hovered = static_cast<int> (hits.size()) == lfoEdit.lfoOfferHoverIndex;
    hits.push_back ({ note.id, fromPoint, toPoint, badge->left, badge->y - 4.0f, badge->right - badge->left, 8.0f });

    const float xa = std::max (geometry.keyboardWidth, badge->left);
    const float xb = std::min (geometry.width, badge->right);
    const float y = badge->y;
    const float k = hovered ? 2.2f : 1.4f;
    const auto amber = amberColour();

    if (hovered)
    {
        g.setColour (amber.withAlpha ((juce::uint8) 0x33));
        g.drawLine (xa, y, xb, y, 6.0f);
    }

    g.setColour (juce::Colours::black.withAlpha (hovered ? 0.4f : 0.25f));
    g.drawLine (xa, y + 1.0f, xb, y + 1.0f, k);

    g.setColour (amber.withAlpha (hovered ? 0.95f : 0.4f));
    g.drawLine (xa, y, xb, y, k);
    g.drawLine (xa + k * 0.5f, y, xa + k * 0.5f, y + 5.0f, k);
    g.drawLine (xb - k * 0.5f, y, xb - k * 0.5f, y + 5.0f, k);
}

//==================================================================================================
void PianoRollEditor::paintPointValueLabels (juce::Graphics& g)
{
    RollPointBadges::Inputs in;
    in.geometry = getGeometry();
    in.uiScale = Settings::get().getUiScale();
    in.pitchPointSize = view.pitchPointSize;
    in.pitchPointsHidden = view.pitchPointsHidden;
    in.selectedPoints = &selection.selectedPoints;
    in.focusNoteId = selection.focusNoteId;
    in.pointDragActive = gestures.pointDragActive;
    in.dragPointIndex = gestures.dragPointIndex;
    in.pointHighlightActive = gestures.pointHighlightActive;
    in.longPressNoteId = gestures.longPressNoteId;
    in.pointHighlightA = gestures.pointHighlightA;
    in.pointHighlightB = gestures.pointHighlightB;
    in.lfoHoverNoteId = lfoEdit.lfoHoverNoteId;
    in.lfoEditNoteId = lfoEdit.lfoEditNoteId;
    in.pitchLabel = [this] (int midiNote) { return getPitchLabel (midiNote); };

    // Only dragged or highlighted points get badges: a sketch without curves, however large, or a
    // view where no point is dragged or highlighted, is not walked.
    if (in.pitchPointsHidden || selection.selectedPoints.size() >= 3 || getNoteIndex().getCurvedNotes().empty()
        || ! (in.pointDragActive || in.pointHighlightActive))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (in.geometry.getGridArea().getSmallestIntegerContainer());

    // Badges are values of what is revealed: none before the play head reaches the grid.
    if (RollRevealClip::clipOverlaysToRevealedArea (g, in.geometry, tools.revealMode, timeline.isPlaying,
                                                    timeline.playheadBeat)
        == RollRevealClip::Result::nothingRevealed)
        return;

    const float s = in.uiScale;
    const auto nameFont = RollPointBadges::nameFont();
    const auto valueFont = RollPointBadges::valueFont();
    const auto accent = ThemeStore::get().getAccent();
    const auto valueColour = accent.brighter (0.3f);

    for (const auto& placed : RollPointBadges::layout (in, RollPointBadges::collect (in, noteCache)))
    {
        const float f = placed.fade;
        const auto box = placed.box;
        const auto alpha = [f] (float full) { return (juce::uint8) std::min (255, juce::roundToInt (full * f)); };

        g.setColour (juce::Colour (0x0A0F1Au).withAlpha (alpha (221.0f)));
        g.fillRoundedRectangle (box, 5.0f * s);
        g.setColour (juce::Colours::white.withAlpha (alpha (68.0f)));
        g.drawRoundedRectangle (box, 5.0f * s, 0.7f);

        const float n = placed.nameWidth;
        g.setFont (nameFont);
        g.setColour (juce::Colours::white.withAlpha (alpha (255.0f)));
        g.drawText (placed.badge.name, (int) (box.getX() + 7.0f * s), (int) box.getY(), (int) n, (int) box.getHeight(),
                    juce::Justification::centredLeft, true);

        g.setFont (valueFont);
        g.setColour (valueColour.withAlpha (alpha (static_cast<float> (accent.getAlpha()))));
        g.drawText (placed.badge.valueText, (int) (box.getX() + 7.0f * s + n), (int) box.getY(),
                    (int) (box.getWidth() - n - 14.0f * s), (int) box.getHeight(), juce::Justification::centredLeft, false);
    }
}
