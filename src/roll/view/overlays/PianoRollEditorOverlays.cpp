// The editing overlays drawn inline by the paint pass: the marquee (step 20), the note and point
// selection boxes (21, 22), the cut line (23), the game-controller cursor (34), the crosshair guide
// lines (37), the long-press ring (53) and the pitch point highlight (54). Each draws only while
// its gesture is on; none keeps state of its own.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/overlays/RollEditOverlays.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
const juce::Colour kAmber { 0xFFFBBF24 };
const juce::Colour kSelectionBlue { 0xCC52A0FF };
const juce::Colour kGuideCyan { 0xFF00E5FF };
const juce::Colour kGamepadLabelFill { 0xDD0A1520 };
// Dash and gap share this length, so the loops in dashedBox step by twice its value.
constexpr float kBoxDash = 5.0f;

/** A box's outline as 1 px dashes (5 on, 5 off), each edge starting at its left or top end, the
    last dash cut at the corner. */
void dashedBox (juce::Graphics& g, juce::Rectangle<float> box)
{
    // The strip is centred on y, half a pixel to each side. An edge 23 px long gets dashes at 0 to
    // 5, 10 to 15 and 20 to 23; an edge of no length gets none.
    const auto horizontal = [&] (float y)
    {
        for (float x = box.getX(); x < box.getRight(); x += 2.0f * kBoxDash)
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x, y - 0.5f, std::min (x + kBoxDash, box.getRight()),
                                                                    y + 0.5f));
    };
    const auto vertical = [&] (float x)
    {
        for (float y = box.getY(); y < box.getBottom(); y += 2.0f * kBoxDash)
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x - 0.5f, y, x + 0.5f,
                                                                    std::min (y + kBoxDash, box.getBottom())));
    };

    horizontal (box.getY());
    horizontal (box.getBottom());
    vertical (box.getX());
    vertical (box.getRight());
}

/** White square grips with an amber edge. */
void boxHandles (juce::Graphics& g, const std::vector<juce::Point<float>>& handles, float size)
{
    for (const auto& p : handles)
    {
        const auto square = juce::Rectangle<float> (size, size).withCentre (p);
        g.setColour (juce::Colours::white);
        g.fillRect (square);
        g.setColour (kAmber);
        g.drawRect (square, 1.0f);
    }
}

// The embedded face has no arrow glyphs: the left and right arrows of a label are drawn.
constexpr juce::juce_wchar kLeftArrow = 0x2190;
constexpr juce::juce_wchar kRightArrow = 0x2192;

bool isArrow (juce::juce_wchar c) noexcept { return c == kLeftArrow || c == kRightArrow; }

// The measuring and the drawing of a label both take an arrow's room from here, which keeps them
// in step: a font height of 10 gives 8 px.
float arrowWidth (const juce::Font& font) noexcept { return font.getHeight() * 0.8f; }

// Adds up the text runs between arrows plus a fixed width per arrow. It must split the text just
// as drawLabelText does, or gamepadLabel would size its pill and centre its text wrongly.
float labelTextWidth (const juce::String& text, const juce::Font& font)
{
    float width = 0.0f;
    juce::String run;

    for (const auto c : text)
    {
        if (isArrow (c))
        {
            width += font.getStringWidthFloat (run) + arrowWidth (font);
            run.clear();
        }
        else
        {
            run += c;
        }
    }

    // The run after the last arrow is still pending here; it is empty when the text ends in an
    // arrow.
    return width + font.getStringWidthFloat (run);
}

/** Draws the text from x, its arrows as small strokes, vertically centred on centreY. */
void drawLabelText (juce::Graphics& g, const juce::String& text, const juce::Font& font, float x, float centreY)
{
    g.setFont (font);
    juce::String run;

    // Draws the pending run and moves x past it. The lambda changes the function's own copy of x,
    // so the arrows and runs that follow continue from there.
    const auto flush = [&]
    {
        const float w = font.getStringWidthFloat (run);
        // The rectangle is 1 px wider than the measured text because JUCE drops glyphs that do not
        // fit, and rounding could cost the last one. x still advances by the measured width alone,
        // to agree with labelTextWidth.
        g.drawText (run, juce::Rectangle<float> (x, centreY - font.getHeight() * 0.5f, w + 1.0f, font.getHeight()),
                    juce::Justification::centredLeft, false);
        x += w;
        run.clear();
    };

    for (const auto c : text)
    {
        if (! isArrow (c))
        {
            run += c;
            continue;
        }

        // The text before the arrow must go out first, since that moves x to where the arrow
        // starts.
        flush();
        const float w = arrowWidth (font);
        const float y = centreY;
        // The shaft stops 1 px short of the arrow's room at both ends. With x = 100 and w = 8, a
        // left arrow has its tip at 101 and its tail at 107; a right arrow swaps them.
        const float tip = c == kLeftArrow ? x + 1.0f : x + w - 1.0f;
        const float tail = c == kLeftArrow ? x + w - 1.0f : x + 1.0f;
        // The offset from the tip back towards the tail, so its sign follows the arrow: for w = 8
        // it is +2.8 for left and -2.8 for right.
        const float head = (c == kLeftArrow ? 1.0f : -1.0f) * w * 0.35f;
        g.drawLine (tail, y, tip, y, 1.0f);
        g.drawLine (tip, y, tip + head, y - w * 0.3f, 1.0f);
        g.drawLine (tip, y, tip + head, y + w * 0.3f, 1.0f);
        x += w;
    }

    // Without this last call the text after the final arrow, or a whole label with no arrow, would
    // not be drawn.
    flush();
}

/** A dark pill with accent text, as the game-controller hints use. */
void gamepadLabel (juce::Graphics& g, const juce::String& text, float centreX, float top, juce::Colour accent)
{
    const auto font = VoiceStyle::juraSemiBold (10.0f);
    const float textWidth = labelTextWidth (text, font);
    // Leaves 6 px on both sides of the text: a text of 48 px gives a pill of 60.
    const float w = textWidth + 12.0f;
    const juce::Rectangle<float> box (centreX - w * 0.5f, top, w, 16.0f);

    g.setColour (kGamepadLabelFill);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (accent);
    drawLabelText (g, text, font, box.getCentreX() - textWidth * 0.5f, box.getCentreY());
}

// The values are passed by position: lowest and highest beat, then lowest and highest pitch.
RollEditOverlays::Span spanOf (const PianoRollEditor::SelectionBounds& bounds)
{
    return { bounds.minBeat, bounds.maxBeat, bounds.minPitch, bounds.maxPitch };
}
} // namespace

void PianoRollEditor::paintMarquee (juce::Graphics& g)
{
    if (! gestures.marqueeActive)
        return;

    // JUCE orders the two corners itself, so a drag up or to the left gives a proper rectangle
    // too.
    const auto area = juce::Rectangle<float> (gestures.marqueeStart, gestures.marqueeEnd);
    const bool highlight = gestures.marqueeHighlight;

    // These literals repeat the RGB of kAmber and kSelectionBlue with their own alpha, so a change
    // to those constants does not reach the marquee.
    g.setColour (juce::Colour (highlight ? 0x21FBBF24u : 0x2052A0FFu));
    g.fillRect (area);
    g.setColour (juce::Colour (highlight ? 0xABFBBF24u : 0xAA52A0FFu));
    g.drawRect (area, 1.5f);
}

void PianoRollEditor::paintNoteSelectionBox (juce::Graphics& g)
{
    const int tool = tools.currentTool;
    // The Pencil shows the box while its grips scale the selection, through the drags they start.
    const bool toolShowsBox = tool == RollToolState::selectTool || tool == RollToolState::stampTool
                           || (tool == RollToolState::pencilTool
                               && (gestures.highlightSelecting || noteGestures.transformBoxShown));

    // The box gives way to a running marquee. The empty test also comes before the bounds are
    // asked for, so they are taken over at least one selected note.
    if (selection.selectedNoteIds.empty() || gestures.marqueeActive || ! toolShowsBox)
        return;

    const auto geometry = getGeometry();
    const auto box = RollEditOverlays::noteSelectionBox (geometry, spanOf (getNoteSelectionBounds()));

    if (! box)
        return;

    g.setColour (kSelectionBlue);
    dashedBox (g, *box);
    // The 4 is half the 8 px grip size, just as the point box passes 3.5 for its 7 px grips;
    // change them in pairs.
    boxHandles (g, RollEditOverlays::boxHandles (*box, geometry.getGridArea(), 4.0f), 8.0f);
}

void PianoRollEditor::paintPointSelectionBox (juce::Graphics& g)
{
    const int tool = tools.currentTool;

    // Two selected points get no box, three do. While highlight selecting has notes selected this
    // box stays away, so under the Pencil it does not overlap the note box, which that same state
    // brings up.
    if ((tool != RollToolState::pencilTool && tool != RollToolState::pointTool) || selection.selectedPoints.size() < 3
        || (gestures.highlightSelecting && ! selection.selectedNoteIds.empty()))
        return;

    const auto geometry = getGeometry();
    const auto box = RollEditOverlays::pointSelectionBox (geometry, spanOf (getPointSelectionBounds()), view.pitchPointSize);

    if (! box)
        return;

    // The cast picks JUCE's alpha overload of 0 to 255 instead of the float one of 0 to 1. 0xCC is
    // 80 %, and the fill's 0x0F about 6 %.
    g.setColour (kAmber.withAlpha ((juce::uint8) 0xCC));
    dashedBox (g, *box);
    g.setColour (kAmber.withAlpha ((juce::uint8) 0x0F));
    g.fillRect (*box);

    const auto grid = geometry.getGridArea();
    boxHandles (g, RollEditOverlays::boxHandles (*box, grid, 3.5f), 7.0f);

    // The move handle in the middle.
    const auto centre = box->getCentre();

    // When the box's centre lies outside the grid, the move handle is left out rather than shifted
    // to a visible spot.
    if (grid.contains (centre))
    {
        g.setColour (kAmber.withAlpha ((juce::uint8) 0x40));
        g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
        g.drawLine (centre.x - 5.0f, centre.y, centre.x + 5.0f, centre.y, 1.5f);
        g.drawLine (centre.x, centre.y - 5.0f, centre.x, centre.y + 5.0f, 1.5f);
        g.setColour (kAmber);
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (centre));
    }
}

void PianoRollEditor::paintCutLine (juce::Graphics& g)
{
    if (! gestures.cutDragActive || ! RollEditOverlays::isCutLineShown (gestures.cutStart, gestures.cutEnd))
        return;

    const float dashes[] = { 6.0f, 4.0f };
    g.setColour (juce::Colour (0x73FF3333));
    // The 2 is the number of entries in the dash array, 6 px on and 4 px off, and must follow its
    // length.
    g.drawDashedLine ({ gestures.cutStart, gestures.cutEnd }, dashes, 2, 1.0f);
}

void PianoRollEditor::paintGamepadOverlay (juce::Graphics& g)
{
    const auto& padCursor = gamepad.gamepadCursor;

    if (! gamepad.gamepadActive || ! padCursor.active)
        return;

    const auto geometry = getGeometry();
    const float rowH = geometry.getRowHeight();
    const auto accent = ThemeStore::get().getAccent();

    // The cursor painter gets the roll's coordinates through two functions, which hold their own
    // copies of the geometry.
    paintGamepadCursor (padCursor, g, [geometry] (int pitch) { return geometry.pitchToY (pitch); },
                        [geometry] (double beat) { return geometry.beatToX (beat); }, rowH, accent);

    const float cursorX = geometry.beatToX (padCursor.snappedBeat);

    // Mode 0 has no label. Otherwise the pill hangs 12 px below the cursor's row: with the row's
    // top at 200 and a height of 20, it starts at 232.
    if (gamepad.gamepadEditMode != 0)
        gamepadLabel (g, RollEditOverlays::gamepadModeLabel (gamepad.gamepadEditMode), cursorX,
                      geometry.pitchToY (padCursor.pitchRow) + rowH + 12.0f, accent);

    if (gamepad.gamepadBoxSelecting)
    {
        const juce::Point<float> anchor (geometry.beatToX (gamepad.gamepadBoxAnchorBeat),
                                         geometry.pitchToY (static_cast<int> (gamepad.gamepadBoxAnchorPitch)));
        const juce::Point<float> corner (cursorX, geometry.pitchToY (padCursor.pitchRow) + rowH);
        const juce::Rectangle<float> box (anchor, corner);

        g.setColour (accent.withAlpha (0.12f));
        g.fillRect (box);
        g.setColour (accent.withAlpha (0.6f));
        g.drawRect (box, 1.5f);

        // The count shows once something is selected. The pill is 16 px high, so starting 18 above
        // the box leaves a 2 px gap.
        if (! selection.selectedNoteIds.empty())
            gamepadLabel (g, RollEditOverlays::selectedCountLabel (static_cast<int> (selection.selectedNoteIds.size())),
                          box.getCentreX(), box.getY() - 18.0f, accent);
    }
}

void PianoRollEditor::paintGuideLines (juce::Graphics& g)
{
    if (! gestures.guideLinesShown)
        return;

    const auto geometry = getGeometry();
    const auto grid = geometry.getGridArea();
    g.setColour (kGuideCyan.withAlpha (0.7f));

    // The two lines are tested apart: with guideX over the keyboard the vertical line is dropped,
    // while the horizontal one can still show. Rounding down sets the 1 px strip on a whole
    // coordinate, so 120.7 fills 120 to 121 instead of smearing over two columns.
    if (gestures.guideX >= geometry.keyboardWidth && gestures.guideX <= geometry.width)
        g.fillRect (juce::Rectangle<float> (std::floor (gestures.guideX), grid.getY(), 1.0f, grid.getHeight()));

    if (gestures.guideY >= geometry.gridTop && gestures.guideY <= geometry.height)
        g.fillRect (juce::Rectangle<float> (grid.getX(), std::floor (gestures.guideY), grid.getWidth(), 1.0f));
}

void PianoRollEditor::paintLongPressRing (juce::Graphics& g)
{
    // A negative id means no note is held, so the flag alone does not bring up the ring.
    if (! gestures.longPressActive || gestures.longPressNoteId < 0)
        return;

    // Unsigned difference: right across the millisecond counter's wrap.
    const auto ring = RollEditOverlays::longPressRing (clocks.getMillisecondCounter() - gestures.longPressStartMs);

    if (! ring)
        return;

    // 16 px right and 16 up puts the centre about 22.6 px from the press, so the disc, 13 px in
    // radius, leaves the pressed spot uncovered.
    const juce::Point<float> centre (gestures.longPressX + 16.0f, gestures.longPressY - 16.0f);
    const float a = ring->alpha;

    // Multiplying keeps the colour's own 40 % as the ceiling: a fade of 0.5 gives 20 %. The accent
    // arc below takes the fade as its whole alpha instead.
    g.setColour (juce::Colour (0x66000000).withMultipliedAlpha (a));
    g.fillEllipse (juce::Rectangle<float> (26.0f, 26.0f).withCentre (centre));
    g.setColour (juce::Colour (0x66FFFFFF).withMultipliedAlpha (a));
    g.drawEllipse (juce::Rectangle<float> (22.0f, 22.0f).withCentre (centre), 2.0f);

    juce::Path arc;
    // JUCE measures arc angles clockwise from the top, so a progress of 0.25 ends at three
    // o'clock. The radius of 11 matches the 22 px track, which the arc covers as it grows.
    arc.addCentredArc (centre.x, centre.y, 11.0f, 11.0f, 0.0f, 0.0f,
                       juce::MathConstants<float>::twoPi * ring->progress, true);
    g.setColour (ThemeStore::get().getAccent().withAlpha (a));
    g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PianoRollEditor::paintPointHighlight (juce::Graphics& g)
{
    if (! gestures.pointHighlightActive || gestures.longPressNoteId < 0)
        return;

    // The note is looked up by id on each paint, so one that has left the cache draws nothing and
    // no stale pointer is kept.
    const auto note = std::find_if (noteCache.begin(), noteCache.end(),
                                    [id = gestures.longPressNoteId] (const Note& n) { return n.id == id; });

    if (note == noteCache.end())
        return;

    const auto geometry = getGeometry();
    const float rowH = geometry.getRowHeight();

    for (const int index : { gestures.pointHighlightA, gestures.pointHighlightB })
    {
        // The stored indexes are checked against the note's present points, one by one: if one is
        // negative or past the end, the other is still drawn.
        if (index < 0 || index >= static_cast<int> (note->pitchPoints.size()))
            continue;

        const auto& point = note->pitchPoints[(size_t) index];
        // Time is a fraction of the note's length and value an offset in rows from its pitch. For
        // a 2-beat note at 40 px per beat, time 0.25 lies 20 px after the start; with rows of 20
        // px, value 1.5 lies 30 px above the middle of the note's row.
        const juce::Point<float> centre (
            geometry.beatToX (note->startBeat)
                + static_cast<float> (point.time * note->lengthBeats) * geometry.getPixelsPerBeat(),
            geometry.pitchToYFractional (note->getExactPitch()) + rowH * 0.5f - static_cast<float> (point.value) * rowH);

        g.setColour (kAmber.withAlpha ((juce::uint8) 0x44));
        g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (centre));
        g.setColour (kAmber);
        g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre));
    }
}
