// The Stamp tool's ghosts: under the mouse, what a click would place, a chord (with the label
// that names it) or a whole pattern. The chord ghost draws the notes the release would create.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "roll/panels/stamps/StampChordFamilies.h"
#include "roll/panels/stamps/StampGhostArea.h"
#include "roll/panels/stamps/StampGhostLabel.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "roll/panels/stamps/StampPlacement.h"
#include "roll/view/notes/InkBoundsRecorder.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

namespace
{
// Shows the outcome of a click before it happens. The two painters read the same hover state and
// exclude each other by the patterns tab flag, so at most one ghost appears. Each turns the mouse
// into a root pitch and a start beat, finds the lowest tone for the tuning shift, draws the notes
// clipped to the grid and then puts a label on top without that clip. stampGhostArea runs both
// painters against a recorder to learn where they would ink, so they must also work outside a real
// repaint.
const juce::Colour kArpeggioGhost (0xff22c55e);
const juce::Colour kBassGhost (0xfff59e0b);
const juce::Colour kLabelFill (0xee0f172a);
/** Shorter than this, a placing drag shows the remembered length (the release's own limit is
    a quarter beat). */
constexpr double kShortestShownDrag = 0.2;

/** The label box beside the mouse: right of it, or left when it would leave the roll; above it,
    or below when it would rise over the grid's top. */
juce::Rectangle<float> labelBox (juce::Point<float> mouse, float width, float height, float above, float rollWidth,
                                 float gridTop)
{
    // With the mouse at 500, a width of 100 and a roll 600 wide, 518 + 100 runs over the edge, so
    // the box goes to 392 and ends 8 pixels left of the mouse.
    float x = mouse.x + 18.0f;
    if (x + width > rollWidth)
        x = mouse.x - width - 8.0f;

    // With a lift of 30, a mouse at 70 and the grid's top at 50, 40 is too high, so the box drops
    // to 90, below the pointer.
    float y = mouse.y - above;
    if (y < gridTop)
        y = mouse.y + 20.0f;

    return { x, y, width, height };
}

/** The chord ghost's label box: beside the mouse as any label, but never over the chord's rows,
    which are the notes a click has just placed there: below the lowest tone, or above the highest
    when the grid ends first. */
juce::Rectangle<float> chordLabelBox (juce::Point<float> mouse, float width, float height, juce::Range<float> chordRows,
                                      float rollWidth, juce::Range<float> grid)
{
    constexpr float kGap = 6.0f;
    // Only the horizontal place is taken from here; y is replaced on return, which is why the lift
    // is 0.
    auto box = labelBox (mouse, width, height, 0.0f, rollWidth, grid.getStart());
    float y = chordRows.getEnd() + kGap;

    // For rows from 100 to 160, a height of 42 and a grid from 40 to 200, 166 + 42 passes the end,
    // so the label goes above, at 52. If there is no room there either, the grid's top wins.
    if (y + height > grid.getEnd())
        y = std::max (grid.getStart(), chordRows.getStart() - kGap - height);

    return box.withY (y);
}
} // namespace

void PianoRollEditor::paintStampPreview (juce::Graphics& g)
{
    const auto& st = stamp;
    const auto grid = getGridArea();
    const juce::Point<float> mouse (st.stampMouseX, st.stampMouseY);

    // The tab test is the opposite of the one in paintPatternStampPreview, which keeps the two
    // ghosts apart. The mouse must also be over the grid, off the panel and not in a press that
    // began on a note.
    if (tools.currentTool != RollToolState::stampTool || st.stampPatternsTab || st.stampPressOnNote
        || ! grid.contains (mouse) || st.stampPanelRect.contains (mouse))
        return;

    // While a placement is held, root and start stay at the anchor of the press and the mouse
    // changes only the length. When merely hovering, both follow the mouse.
    const bool placing = st.stampPlacement;
    const int root = placing ? st.stampAnchorPitch : yToPitch (mouse.y);
    const double start = placing ? st.stampAnchorBeat : getStampBeatAt (*this, mouse.x);
    double length = getStampClickLength (*this);

    if (placing)
    {
        // Signed, so a drag to the left is negative and keeps the click length. From an anchor at
        // beat 4, a mouse at 5.5 shows 1.5 beats, while one at 4.1 still shows the click length.
        const double dragged = getStampBeatAt (*this, mouse.x) - st.stampAnchorBeat;
        if (dragged >= kShortestShownDrag)
            length = dragged;
    }

    const auto notes = getStampPlacementNotes (*this, root, start, length);
    const auto accent = ThemeStore::get().getAccent();
    const float rowH = getRowHeight();
    const float fillAlpha = placing ? 0.35f : 0.25f;

    // Starts as one row at the mouse and only grows in the loop, so the label has a range to avoid
    // even if no note comes back.
    juce::Range<float> chordRows (mouse.y, mouse.y + rowH);

    {
        // The clip ends with this block. The label is drawn after it and may reach beyond the
        // grid.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (grid.toNearestInt());

        // The tuning shift of each tone depends on the lowest one, so that must be known before
        // the first note is drawn. 127 is the highest MIDI pitch, hence a neutral start.
        int lowest = 127;
        for (const auto& n : notes)
            lowest = std::min (lowest, n.pitch);

        for (const auto& n : notes)
        {
            const float x0 = beatToX (n.start);
            const float x1 = beatToX (n.start + n.length);
            // The shift is counted in rows and scaled to pixels here. It is subtracted below
            // because y grows downwards, so a positive shift raises the note.
            const float shift = getStampGhostTuningShift (*this, n.pitch, lowest) * rowH;
            const juce::Rectangle<float> r (x0, pitchToY (n.pitch) - shift, std::max (1.0f, x1 - x0), rowH);
            chordRows = chordRows.getUnionWith ({ r.getY(), r.getBottom() });
            // Bass wins over arpeggio when a note is both.
            const auto colour = n.bass ? kBassGhost : (n.arpeggiated ? kArpeggioGhost : accent);

            g.setColour (colour.withAlpha (fillAlpha));
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (colour.withAlpha (0.5f));
            g.drawRoundedRectangle (r.reduced (0.5f), 2.0f, 1.0f);
        }
    }

    const auto label = StampGhostLabel::make (placing, getChordFamilyName (st.stampFamily), root, getCurrentStampChordName(),
                                              st.stampInversion, length);
    const auto hintFont = VoiceStyle::juraMedium (10.0f);
    const auto familyFont = VoiceStyle::juraMedium (10.0f);
    const auto chordFont = VoiceStyle::juraSemiBold (13.0f);
    const float familyW = familyFont.getStringWidthFloat (label.family);
    const float chordW = chordFont.getStringWidthFloat (label.chord);
    // As wide as the longer of the two lines, hint or family plus chord, with 16 pixels to spare.
    const float width = std::max ({ hintFont.getStringWidthFloat (label.hint), familyW + chordW, chordW }) + 16.0f;
    const auto box = chordLabelBox (mouse, width, 42.0f, chordRows, (float) getWidth(), { grid.getY(), grid.getBottom() });

    g.setColour (kLabelFill);
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (accent.withAlpha (0.5f));
    g.drawRoundedRectangle (box, 5.0f, 0.5f);

    g.setFont (hintFont);
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText (label.hint, box.withHeight (16.0f), juce::Justification::centred, false);

    // Family and chord share one line in two fonts, so the chord's rectangle starts where the
    // measured family text ends.
    const juce::Rectangle<float> line (box.getX() + 7.0f, box.getY() + 16.0f, box.getWidth() - 7.0f, 22.0f);
    g.setFont (familyFont);
    g.setColour (accent.withAlpha (0.6f));
    g.drawText (label.family, line.withWidth (familyW + 1.0f), juce::Justification::centredLeft, false);
    g.setFont (chordFont);
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    g.drawText (label.chord, line.withTrimmedLeft (familyW), juce::Justification::centredLeft, false);
}

void PianoRollEditor::paintPatternStampPreview (juce::Graphics& g)
{
    const auto& st = stamp;
    const auto grid = getGridArea();
    const juce::Point<float> mouse (st.stampMouseX, st.stampMouseY);

    // A negative index means that no pattern is chosen, as after a deletion, and leaves nothing to
    // preview.
    if (tools.currentTool != RollToolState::stampTool || ! st.stampPatternsTab || st.stampPatternIndex < 0
        || st.stampPressOnNote || ! grid.contains (mouse) || st.stampPanelRect.contains (mouse))
        return;

    const auto* pattern = StampLibrary::getInstance().getStamp (st.stampPatternIndex);

    if (pattern == nullptr || pattern->notes.empty())
        return;

    const int root = yToPitch (mouse.y);
    const double start = getStampBeatAt (*this, mouse.x);
    const auto accent = ThemeStore::get().getAccent();
    const float rowH = getRowHeight();

    // Taken after clamping to 0 to 127, exactly as the drawing loop does it; otherwise the shift
    // would refer to a pitch that is not drawn. A root of 120 with an offset of 12 counts as 127.
    int lowest = 127;
    for (const auto& n : pattern->notes)
        lowest = std::min (lowest, juce::jlimit (0, 127, root + n.pitchOffset));

    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (grid.toNearestInt());

        for (const auto& n : pattern->notes)
        {
            const int pitch = juce::jlimit (0, 127, root + n.pitchOffset);
            // placePatternStamp uses the same clamps, and the two must stay alike for the ghost to
            // match the result. A start at beat 1 with an offset of -2 becomes 0, and the note
            // keeps its full length.
            const double noteStart = std::max (0.0, start + n.beatOffset);
            const float x0 = beatToX (noteStart);
            const float x1 = beatToX (noteStart + n.lengthBeats);
            const float top = pitchToY (pitch) - getStampGhostTuningShift (*this, pitch, lowest) * rowH;

            // A note without pitch points has no curve to follow and is drawn as a plain bar, at
            // least one pixel wide.
            if (n.pitchPoints.empty())
            {
                const juce::Rectangle<float> r (x0, top, std::max (1.0f, x1 - x0), rowH);
                g.setColour (accent.withAlpha (0.25f));
                g.fillRoundedRectangle (r, 2.0f);
                g.setColour (accent.withAlpha (0.5f));
                g.drawRoundedRectangle (r.reduced (0.5f), 2.0f, 1.0f);
                continue;
            }

            // The pitch curve from its first point to the note's end, as a tube around the row.
            const double t0 = n.pitchPoints.front().time;
            // Point times are fractions of the note's length: a first point at 0.25 in a note from
            // 100 to 200 pixels starts the tube at 125.
            const float cx0 = x0 + (float) t0 * (x1 - x0);
            const float width = x1 - cx0;

            if (width < 1.0f)
                continue;

            // About one step per 6 pixels, but at least 12: a width of 60 gives 12 steps, a width
            // of 300 gives 50.
            const int steps = std::max (12, (int) (width / 6.0f));
            const float centre = top + rowH * 0.5f;
            juce::Path curve;

            for (int i = 0; i <= steps; ++i)
            {
                // Runs from t0 at i = 0 to exactly 1 at i = steps, which is why the loop includes
                // its upper end.
                const double t = t0 + (1.0 - t0) * (double) i / (double) steps;
                const float px = x0 + (float) t * (x1 - x0);
                // A curve value of 1 lifts the line by one row, that is by one semitone.
                const float py = centre - (float) evaluatePitchPointCurve (n.pitchPoints, t) * rowH;

                if (i == 0)
                    curve.startNewSubPath (px, py);
                else
                    curve.lineTo (px, py);
            }

            // The stroke is turned into an outline of its own, so that the tube can be filled and
            // then edged like the plain bars. Its thickness follows the roll's note width, but
            // never falls below 1.5 pixels.
            juce::Path tube;
            juce::PathStrokeType (std::max (1.5f, rowH * view.noteWidthFactor), juce::PathStrokeType::curved,
                                  juce::PathStrokeType::rounded)
                .createStrokedPath (tube, curve);
            g.setColour (accent.withAlpha (0.25f));
            g.fillPath (tube);
            g.setColour (accent.withAlpha (0.5f));
            g.strokePath (tube, juce::PathStrokeType (1.0f));
        }
    }

    const auto text = makePatternGhostLabel (pattern->name, (int) pattern->notes.size());
    const juce::Font font (12.0f);
    // Lifted by 30 with a height of 22, the label ends 8 pixels above the pointer, unless the
    // grid's top sends it below.
    const auto box = labelBox (mouse, font.getStringWidthFloat (text) + 16.0f, 22.0f, 30.0f, (float) getWidth(), grid.getY());

    g.setColour (kLabelFill);
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (accent.withAlpha (0.5f));
    g.drawRoundedRectangle (box, 5.0f, 0.5f);
    g.setFont (font);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.drawText (text, box.reduced (4.0f, 0.0f), juce::Justification::centred, false);
}

// Measures with the real painters instead of repeating their geometry, so a change to a ghost or
// its label carries over here by itself. Both can be called without asking which applies, since
// each returns early when it is not its turn.
juce::Rectangle<int> stampGhostArea (PianoRollEditor& roll)
{
    // The painters run through a recorder that only notes where they would ink: the ghost's
    // shapes are built, nothing is drawn.
    InkBoundsRecorder measurer (roll.getLocalBounds());

    {
        // Graphics keeps a reference to the recorder, so the recorder must outlive it. The inner
        // block ends the drawing before the result is taken.
        juce::Graphics g (measurer);
        roll.paintStampPreview (g);
        roll.paintPatternStampPreview (g);
    }

    return measurer.takeInk();
}
