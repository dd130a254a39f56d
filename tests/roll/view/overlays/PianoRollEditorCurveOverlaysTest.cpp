/*
 * Paints the roll's curve overlays (link glyphs, LFO offer badges, and an LFO's bracket, label,
 * buttons and handles) and checks the pixels along with the hit rectangles that the paint leaves
 * in curveOverlays. The tests set hover, edit, selection and dialog state straight on the editor,
 * then paint, then read, so a changed state shows only after another paint. Expected positions
 * rest on one layout: the grid starts at x 46, an unscrolled beat is 29.8125 px wide, a semitone
 * is 20 px high and pitch 60 is centred on y 350.
 */
#include "roll/view/overlays/RollLfoControls.h"
#include "roll/view/overlays/RollOverlayFixtures.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::beatX;

// Runs the overlay pass by itself, so whatever stands out from the plain layer background was
// drawn by the overlays and not by the notes or the grid.
juce::Image curveOverlaysAlone (PianoRollEditor& roll)
{
    return nvtest::paintAlone (roll, &PianoRollEditor::paintCurveOverlays);
}
using nvtest::rowCentre;

/** How far apart two colours are, summed over the channels. */
int distance (juce::Colour a, juce::Colour b)
{
    // 0 for equal colours, up to 3 * 255 = 765 for black against white; alpha is left out. The
    // tests compare two such sums to see which colour a pixel is nearer to, so no exact blend is
    // demanded.
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
         + std::abs (a.getBlue() - b.getBlue());
}

/** Pitch 60 from beat 4 for 4 beats with an LFO over its middle half: x 195.06 .. 254.69, a wave
    1 semitone deep around the row centre 350. */
Note noteWithLfo (double depth = 1.0, std::initializer_list<CurvePoint> envelope = {})
{
    // The fractions 0.25 and 0.75 are of the note's 4 beats, so the LFO covers beats 4 + 1 = 5 to
    // 4 + 3 = 7.
    auto note = nvtest::plainNote (60, 4.0, 4.0);
    note.pitchLfos.push_back (nvtest::renderedLfo (0.25, 0.75, 2.0, depth, envelope));
    return note;
}

// 46 + 5 * 29.8125 and 46 + 7 * 29.8125, the x of beats 5 and 7 without scrolling. Both values are
// exact as floats.
constexpr float kLfoX0 = 195.0625f;
constexpr float kLfoX1 = 254.6875f;

/** A visible dialog in a slot, as an open dialog is. */
void openDialog (RollDialogs::Slot& slot)
{
    // The slot owns the component, so resetting the slot closes the dialog. A juce::Component
    // starts out invisible, hence the explicit setVisible.
    slot = std::make_unique<juce::Component>();
    slot->setVisible (true);
}

void editLfo (PianoRollEditor& roll, int noteId, int index)
{
    // Note id and index name the LFO together, the index counting within that note's pitchLfos.
    roll.lfoEdit.lfoEditNoteId = noteId;
    roll.lfoEdit.lfoEditIndex = index;
    roll.selection.focusNoteId = noteId;
}

void hoverLfo (PianoRollEditor& roll, int noteId, int index, int mode = 0)
{
    // Hovering leaves the edit fields alone, so a test that goes from editing to hovering has to
    // set lfoEditNoteId back to -1 itself.
    roll.lfoEdit.lfoHoverNoteId = noteId;
    roll.lfoEdit.lfoHoverIndex = index;
    roll.lfoEdit.lfoHoverMode = mode;
    roll.selection.focusNoteId = noteId;
}
} // namespace

TEST (PianoRollEditorCurveOverlays, BelowEightPixelsPerBeatNothingIsDrawnAndNoRectangleStays)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    Settings::get().autoExpandTimeline = true;
    rig.add (nvtest::plainNote (60, 300.0, 1.0));  // a long sketch, so the zoom can go far out

    auto note = noteWithLfo();
    note.linkGroup = 1;
    const int id = rig.add (note);

    // Stops the test if the long sketch did not push the zoom under the limit, since the checks
    // that follow would then prove nothing about it.
    rig.paint();
    ASSERT_LT (roll.getPixelsPerBeat(), 8.0f);

    // Gives the overlays something to show: an edited LFO with its speed editor open and a
    // selected segment, on a linked note. An empty image then comes from the zoom and not from a
    // lack of things to draw.
    editLfo (roll, id, 0);
    roll.lfoEdit.lfoSpeedEditorNoteId = id;
    roll.lfoEdit.lfoSpeedEditorIndex = 0;
    roll.selection.selectedSegments = { { id, 0 } };
    auto& hits = roll.curveOverlays;
    const juce::Rectangle<float> stale (10.0f, 10.0f, 10.0f, 10.0f);

    // Old rectangles are planted first, because ones that were empty from the start would pass
    // without being cleared. A rectangle left behind would answer clicks for a button that is no
    // longer drawn.
    for (auto* r : { &hits.lfoShapeButton, &hits.lfoFlipButton, &hits.lfoRangeStartHandle, &hits.lfoRangeEndHandle,
                     &hits.lfoSpeedEditorButton, &hits.lfoSegmentButton, &hits.chopSegmentButton,
                     &roll.lfoEdit.lfoSpeedEditorBounds })
        *r = stale;

    hits.lfoOfferHitAreas.push_back ({ id, 0, -1, 1.0f, 1.0f, 50.0f, 8.0f });

    EXPECT_EQ (nvtest::drawnBounds (curveOverlaysAlone (roll)), juce::Rectangle<int>());

    for (auto* r : { &hits.lfoShapeButton, &hits.lfoFlipButton, &hits.lfoRangeStartHandle, &hits.lfoRangeEndHandle,
                     &hits.lfoSpeedEditorButton, &hits.lfoSegmentButton, &hits.chopSegmentButton,
                     &roll.lfoEdit.lfoSpeedEditorBounds })
        EXPECT_TRUE (r->isEmpty());

    EXPECT_TRUE (hits.lfoOfferHitAreas.empty());
}

TEST (PianoRollEditorCurveOverlays, ALinkedNoteShowsItsGlyphJustBeforeItsCurve)
{
    struct Case
    {
        const char* what;
        Note note;
        juce::Rectangle<float> glyph;  // empty: none
    };

    // The glyph is 14 px square, starts 21 px left of the note and is centred on the curve's first
    // point: 350 - 7 = 343 for a flat pitch 60, 350 - 2 * 20 - 7 = 303 with the first point 2
    // semitones up. At beat 0.5 only 14.9 px lie between keyboard and note, too few for the 21.
    const Case cases[] = {
        { "level with the note's row", nvtest::plainNote (60, 4.0, 2.0), { beatX (4.0) - 21.0f, 343.0f, 14.0f, 14.0f } },
        { "level with the curve's first point", nvtest::plainNote (60, 4.0, 2.0, { { 0.0, 2.0 }, { 1.0, 0.0 } }),
          { beatX (4.0) - 21.0f, 303.0f, 14.0f, 14.0f } },
        { "starting less than 21 px right of the keyboard", nvtest::plainNote (60, 0.5, 2.0), {} },
        { "above the grid", nvtest::plainNote (73, 4.0, 2.0), {} },
    };

    for (const auto& c : cases)
    {
        nvtest::OverlayRig rig;
        auto linked = c.note;
        linked.linkGroup = 2;
        rig.add (linked);
        const auto difference = nvtest::drawnBounds (curveOverlaysAlone (rig.roll));

        if (c.glyph.isEmpty())
        {
            EXPECT_TRUE (difference.isEmpty()) << c.what;
            continue;
        }

        EXPECT_FALSE (difference.isEmpty()) << c.what;
        // The glyph and its shadow, 0.6 right and 0.9 down.
        EXPECT_TRUE (c.glyph.withSize (15.6f, 15.9f).getSmallestIntegerContainer().contains (difference))
            << c.what << ": " << difference.toString();
    }
}

TEST (PianoRollEditorCurveOverlays, SelectedSegmentRunsAndASimpleFocusNoteAreOffered)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    // Five points over 4 beats stand one beat apart, and segment i joins points i and i + 1.
    // Segments 0 and 1 therefore merge into one run two beats wide, while the unselected segment 2
    // keeps segment 3 apart, starting at beat 4 + 3 = 7.
    const auto curve = nvtest::plainNote (60, 4.0, 4.0, { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, 1.0 },
                                                          { 1.0, 0.0 } });
    const int id = rig.add (curve);
    const int simple = rig.add (nvtest::plainNote (55, 10.0, 2.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }));
    const int threePoints = rig.add (nvtest::plainNote (55, 14.0, 2.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } }));
    // A reference, so it shows what the latest paint left there; each change of state below needs
    // a rig.paint() before hits is read.
    const auto& hits = roll.curveOverlays.lfoOfferHitAreas;

    // Two runs of one note's segments: points 0..2 and 3..4.
    roll.selection.selectedSegments = { { id, 0 }, { id, 1 }, { id, 3 } };
    rig.paint();
    ASSERT_EQ (hits.size(), 2u);
    EXPECT_EQ (std::make_tuple (hits[0].noteId, hits[0].fromPoint, hits[0].toPoint), std::make_tuple (id, 0, 2));
    EXPECT_EQ (std::make_tuple (hits[1].noteId, hits[1].fromPoint, hits[1].toPoint), std::make_tuple (id, 3, 4));
    EXPECT_FLOAT_EQ (hits[0].x, beatX (4.0));
    EXPECT_FLOAT_EQ (hits[0].width, 2.0f * nvtest::kPixelsPerBeat);
    EXPECT_FLOAT_EQ (hits[1].x, beatX (7.0));
    EXPECT_FLOAT_EQ (hits[0].height, 8.0f);

    // With nothing selected, a focused note of at most two points is offered whole.
    roll.selection.selectedSegments.clear();
    roll.selection.focusNoteId = simple;
    rig.paint();
    ASSERT_EQ (hits.size(), 1u);
    EXPECT_EQ (std::make_tuple (hits[0].noteId, hits[0].fromPoint, hits[0].toPoint), std::make_tuple (simple, 0, 1));
    EXPECT_FLOAT_EQ (hits[0].width, 2.0f * nvtest::kPixelsPerBeat);

    roll.selection.focusNoteId = threePoints;
    rig.paint();
    EXPECT_TRUE (hits.empty()) << "a note with a bend is offered by its segments";

    // A note without points is offered as (0, -1), start to end.
    const int pointless = rig.add (nvtest::plainNote (57, 18.0, 1.5));
    roll.selection.focusNoteId = pointless;
    rig.paint();
    ASSERT_EQ (hits.size(), 1u);
    EXPECT_EQ (std::make_tuple (hits[0].fromPoint, hits[0].toPoint), std::make_tuple (0, -1));
    EXPECT_FLOAT_EQ (hits[0].x, beatX (18.0));
    EXPECT_FLOAT_EQ (hits[0].width, 1.5f * nvtest::kPixelsPerBeat);

    // One narrower than 14 px on screen has no badge and nothing to click.
    roll.selection.focusNoteId = rig.add (nvtest::plainNote (57, 22.0, 13.0 / nvtest::kPixelsPerBeat));
    rig.paint();
    EXPECT_TRUE (hits.empty());

    roll.selection.focusNoteId = simple;
    // The focus stays on the note that was offered before, so it is the size of the selection that
    // withholds the offer.
    roll.selection.selectedNoteIds = { simple, threePoints };
    rig.paint();
    EXPECT_TRUE (hits.empty()) << "several notes selected";
    roll.selection.selectedNoteIds.clear();

    // Nothing is offered while an LFO is made or edited or its dialogs are open.
    struct Block
    {
        const char* what;
        std::function<void()> set, clear;
    };

    const Block blocks[] = {
        { "an LFO edited", [&] { roll.lfoEdit.lfoEditNoteId = id; }, [&] { roll.lfoEdit.lfoEditNoteId = -1; } },
        { "a new LFO's depth dragged", [&] { roll.lfoEdit.lfoOfferDragNoteId = id; },
          [&] { roll.lfoEdit.lfoOfferDragNoteId = -1; } },
        { "the LFO dialog open", [&] { openDialog (roll.dialogs.lfoDialog); }, [&] { roll.dialogs.lfoDialog.reset(); } },
        { "the Chop dialog open", [&] { openDialog (roll.dialogs.chopDialog); }, [&] { roll.dialogs.chopDialog.reset(); } },
    };

    for (const auto& block : blocks)
    {
        // One offer, for the focused two-point note, is the resting state. Painting again after
        // clear() shows that the offer returns, so a state left set by one block cannot make the
        // next one pass.
        block.set();
        rig.paint();
        EXPECT_TRUE (hits.empty()) << block.what;
        block.clear();
        rig.paint();
        EXPECT_EQ (hits.size(), 1u) << block.what;
    }
}

TEST (PianoRollEditorCurveOverlays, TheHoveredOfferIsThisFramesHoverIndex)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const int id = rig.add (nvtest::plainNote (60, 4.0, 4.0, { { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } }));
    roll.selection.selectedSegments = { { id, 0 }, { id, 2 } };

    const auto plain = curveOverlaysAlone (roll);
    ASSERT_EQ (roll.curveOverlays.lfoOfferHitAreas.size(), 2u);
    // Copied out after the first paint, which filled the list, so the position stays usable while
    // the next paint fills the list again.
    const auto second = roll.curveOverlays.lfoOfferHitAreas[1];
    const int x = juce::roundToInt (second.x + second.width * 0.5f);
    const int y = juce::roundToInt (second.y + 4.0f);

    roll.lfoEdit.lfoOfferHoverIndex = 1;
    const auto hovered = curveOverlaysAlone (roll);
    const auto amber = amberColour();
    // How strongly a hovered badge turns amber is left open: the pixel in its middle only has to
    // be nearer to amber than it was.
    EXPECT_LT (distance (hovered.getPixelAt (x, y), amber), distance (plain.getPixelAt (x, y), amber));

    // Only the second badge changed.
    const auto first = roll.curveOverlays.lfoOfferHitAreas[0];
    // Only the inner part of the first badge has to be untouched: its one-beat width of 30 px is
    // cut to 22, starting 2 px in.
    EXPECT_FALSE (nvtest::differenceBounds (plain, hovered).intersects (first.getBounds().toNearestInt().withX (
        juce::roundToInt (first.x) + 2).withWidth (juce::roundToInt (first.width) - 8)));
}

TEST (PianoRollEditorCurveOverlays, AnLfoWithoutGeneratedPointsHasNoOverlay)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    auto note = noteWithLfo();
    note.pitchLfos[0].generatedPoints.clear();
    const int id = rig.add (note);

    // The LFO is both edited and hovered, the two states that would otherwise give it buttons and
    // handles. The empty lfoTopCache further down shows that no band top was stored either.
    editLfo (roll, id, 0);
    hoverLfo (roll, id, 0);
    EXPECT_EQ (nvtest::drawnBounds (nvtest::curveOverlaysFromTheirOwnBand (roll)), juce::Rectangle<int>());
    EXPECT_TRUE (roll.curveOverlays.lfoShapeButton.isEmpty());
    EXPECT_TRUE (roll.curveOverlays.lfoRangeStartHandle.isEmpty());
    EXPECT_TRUE (roll.notePaint.bodyScratch.lfoTopCache.empty());
}

TEST (PianoRollEditorCurveOverlays, TheCyclesHandleShowsWhileItsSpanReachesSixteenPixelsIntoTheGrid)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const int id = rig.add (noteWithLfo());
    const auto accent2 = ThemeStore::get().getAccent2();
    // Keyboard width plus the margin: x 62 is the spot probed when the roll reports no handle
    // position.
    const float inset = 46.0f + 16.0f;

    const auto handleShown = [&] (float scrollX)
    {
        roll.view.scrollX = scrollX;
        roll.selection.focusNoteId = id;
        const auto with = curveOverlaysAlone (roll);

        // Over the middle of the span, kept 16 px inside the grid: where the mouse finds it too.
        const auto handle = roll.getLfoBadgePosition (rig.cached (id), 0);
        const int x = juce::roundToInt (handle ? handle->x : inset);
        // The handle stands 30 px tall on the LFO's range line, so 15 px above that line is its
        // middle.
        const int y = juce::roundToInt (roll.getLfoScreenRange (rig.cached (id), 0)->y - 15.0f);
        // Counts as drawn when the pixel is nearer to the accent colour than the background is, by
        // more than 40 summed over the three channels. The result must agree with
        // getLfoBadgePosition, or the mouse would find a handle that is not visible.
        const bool drawn = distance (with.getPixelAt (x, y), accent2) + 40 < distance (nvtest::kLayerBackground, accent2);
        EXPECT_EQ (drawn, handle.has_value()) << scrollX;
        return drawn;
    };

    // The LFO spans beats 5 to 7.
    EXPECT_TRUE (handleShown (0.0f));
    // scrollX counts beats. Here the LFO starts at x 61 but runs on past x 62, so the handle
    // shows. Ending at x 71 it still does; ending at x 61 the span no longer reaches the margin.
    EXPECT_TRUE (handleShown (static_cast<float> (5.0 - 15.0 / nvtest::kPixelsPerBeat))) << "begun 15 px from the keyboard";
    EXPECT_TRUE (handleShown (static_cast<float> (7.0 - 25.0 / nvtest::kPixelsPerBeat))) << "begun left of the keys";
    EXPECT_FALSE (handleShown (static_cast<float> (7.0 - 15.0 / nvtest::kPixelsPerBeat))) << "ended 15 px from the keyboard";
}

TEST (PianoRollEditorCurveOverlays, AnEmptyDepthEnvelopeGivesAStraightBracketAtTheTopOfTheBand)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const int id = rig.add (noteWithLfo());
    hoverLfo (roll, id, 0);
    const auto image = nvtest::curveOverlaysFromTheirOwnBand (roll);

    // The band's top: a semitone above the flat curve.
    ASSERT_EQ (roll.notePaint.bodyScratch.lfoTopCache.count ({ id, 0 }), 1u);
    EXPECT_FLOAT_EQ (roll.notePaint.bodyScratch.lfoTopCache.at ({ id, 0 }), 330.0f);

    // Dashes of 5 px every 9 px along y 330, in the lighter amber of a bracket over its band.
    const juce::Colour onBand (0xFFFBCB4F);

    for (int dash = 0; dash < 6; ++dash)
    {
        // Starts in the middle of the first dash, 2.5 px in, and steps by one period: x 198, 207
        // and so on to 243, short of the LFO's end at 254.69. The pixel 5 px lower must look
        // different, so a filled area cannot pass for a line.
        const int x = juce::roundToInt (kLfoX0 + 2.5f) + 9 * dash;
        EXPECT_TRUE (nvtest::pixelIs (image, x, 330, onBand, 24)) << "dash " << dash;
        EXPECT_FALSE (nvtest::pixelIs (image, x, 335, onBand, 60)) << "dash " << dash;
    }
}

TEST (PianoRollEditorCurveOverlays, TheDepthLabelStaysInsideTheRoll)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    // An LFO ending 5 px before the right edge, half a semitone deep.
    auto note = noteWithLfo (0.5);
    // Solved backwards from the right edge: the LFO ends 0.75 * 4 = 3 beats into the note, and 46
    // + (startBeat + 3) * 29.8125 has to be 995.
    note.startBeat = (1000.0 - 5.0 - 46.0) / nvtest::kPixelsPerBeat - 3.0;
    const int id = rig.add (note);

    hoverLfo (roll, id, 0);
    const auto with = curveOverlaysAlone (roll);

    const auto font = VoiceStyle::juraSemiBold (11.0f);
    // The literal is split because a hex escape swallows the hex digits that follow it: without
    // the break, the 0 of 0.50 would become part of the second escape. The two bytes are the UTF-8
    // plus-minus sign.
    const float labelWidth = font.getStringWidthFloat (juce::String::fromUTF8 ("\xc2\xb1" "0.50 st")) + 10.0f;
    const float rangeY = roll.getLfoScreenRange (rig.cached (id), 0)->y;
    // The label is held 4 px from the edge of the 1000 px wide roll, so it ends at x 996. The
    // probe at x 993 falls in the padding right of the text, the one at x 998 just outside the
    // box.
    const juce::Rectangle<float> box (1000.0f - labelWidth - 4.0f, rangeY - 8.0f, labelWidth, 16.0f);

    // The box's dark fill beside the text (above the bracket, which runs through the label's
    // middle), and nothing of it past its right end.
    const juce::Colour fill (0xE0080C14);
    const int y = juce::roundToInt (rangeY);
    EXPECT_TRUE (nvtest::pixelIs (with, 993, y - 5, nvtest::overBackground (fill), 3));
    EXPECT_TRUE (nvtest::pixelIs (with, 998, y - 6, nvtest::kLayerBackground, 3));
    EXPECT_LE (box.getRight(), 1000.0f);
}

TEST (PianoRollEditorCurveOverlays, WhileTheLfoDialogPreviewsTheBandFollowsTheCurveFromBeforeIt)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const int id = rig.add (noteWithLfo());
    auto& cache = roll.notePaint.bodyScratch.lfoTopCache;
    hoverLfo (roll, id, 0);

    // Paints before reading, because lfoTopCache holds what the latest paint worked out; at()
    // throws if that paint stored no top for this LFO.
    const auto bandTop = [&]
    {
        nvtest::curveOverlaysFromTheirOwnBand (roll);
        return cache.at ({ id, 0 });
    };

    EXPECT_FLOAT_EQ (bandTop(), 330.0f);

    // The dialog's copy of the curve from before it opened sits 3 semitones higher.
    roll.selection.lfoDialogBasePoints = { { 0.0, 3.0 }, { 1.0, 3.0 } };
    roll.selection.lfoDialogNoteId = id;
    EXPECT_FLOAT_EQ (bandTop(), 330.0f) << "the dialog is not open";

    openDialog (roll.dialogs.lfoDialog);
    // 3 semitones of the saved curve plus 1 of depth: y 350 - 80 = 270. It takes both an open
    // dialog and a matching note id; the checks before and after this one each lack one of the
    // two.
    EXPECT_FLOAT_EQ (bandTop(), 350.0f - 20.0f * 4.0f);

    roll.selection.lfoDialogNoteId = id + 1;
    EXPECT_FLOAT_EQ (bandTop(), 330.0f) << "the dialog previews another note";
}

TEST (PianoRollEditorCurveOverlays, TheEditedLfoCarriesItsButtonsHandlesAndSpeedEditor)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const int id = rig.add (noteWithLfo());
    editLfo (roll, id, 0);
    const auto& hits = roll.curveOverlays;

    nvtest::curveOverlaysFromTheirOwnBand (roll);
    // The range at the band's top (330); the cycles handle from 300 to 330; the button 6 px above
    // the handle.
    EXPECT_EQ (hits.lfoShapeButton, juce::Rectangle<float> ((kLfoX0 + kLfoX1) * 0.5f - 28.0f, 274.0f, 56.0f, 20.0f));
    // The flip button is placed from the shape button, so the two move together. Their shared top
    // is 330 - 30 for the handle - 6 for the gap - 20 for the height = 274.
    EXPECT_EQ (hits.lfoFlipButton, hits.lfoShapeButton.withX (hits.lfoShapeButton.getRight() + 4.0f).withWidth (20.0f));
    // The range handles are bars 1.6 px wide that stay inside the span, so each centre lies 0.8 px
    // in from its end.
    EXPECT_FLOAT_EQ (hits.lfoRangeStartHandle.getCentreX(), kLfoX0 + 1.6f * 0.5f);
    EXPECT_FLOAT_EQ (hits.lfoRangeEndHandle.getCentreX(), kLfoX1 - 1.6f * 0.5f);
    EXPECT_FLOAT_EQ (hits.lfoRangeStartHandle.getY(), 330.0f);
    EXPECT_FLOAT_EQ (hits.lfoRangeStartHandle.getHeight(), 8.0f);
    EXPECT_TRUE (roll.lfoEdit.lfoSpeedEditorBounds.isEmpty());

    // A hovered LFO that is not edited has buttons but no range handles.
    roll.lfoEdit.lfoEditNoteId = -1;
    hoverLfo (roll, id, 0);
    nvtest::curveOverlaysFromTheirOwnBand (roll);
    EXPECT_FALSE (hits.lfoShapeButton.isEmpty());
    EXPECT_TRUE (hits.lfoRangeStartHandle.isEmpty());

    // The speed editor opens 4 px above the band's panel line, and the buttons ride on it.
    editLfo (roll, id, 0);
    roll.lfoEdit.lfoSpeedEditorNoteId = id;
    roll.lfoEdit.lfoSpeedEditorIndex = 0;
    nvtest::curveOverlaysFromTheirOwnBand (roll);
    // The panel line is at 330 - 32 = 298; taking off the 4 px gap and the editor's own 44 px puts
    // its top at 250. The shape button then ends at 244 where it ended at 294 before.
    EXPECT_EQ (roll.lfoEdit.lfoSpeedEditorBounds, juce::Rectangle<float> (kLfoX0, 330.0f - 32.0f - 48.0f,
                                                                           kLfoX1 - kLfoX0, 44.0f));
    EXPECT_FLOAT_EQ (hits.lfoShapeButton.getBottom(), roll.lfoEdit.lfoSpeedEditorBounds.getY() - 6.0f);

    // The segment buttons and the speed editor's button are never given a size.
    for (auto* r : { &roll.curveOverlays.lfoSpeedEditorButton, &roll.curveOverlays.lfoSegmentButton,
                     &roll.curveOverlays.chopSegmentButton })
        *r = { 1.0f, 1.0f, 5.0f, 5.0f };

    nvtest::curveOverlaysFromTheirOwnBand (roll);
    EXPECT_TRUE (hits.lfoSpeedEditorButton.isEmpty());
    EXPECT_TRUE (hits.lfoSegmentButton.isEmpty());
    EXPECT_TRUE (hits.chopSegmentButton.isEmpty());

    // A speed editor left open on another LFO is closed.
    roll.lfoEdit.lfoSpeedEditorIndex = 1;
    // Painting changes edit state here, not just rectangles: the speed editor names LFO 1 while
    // LFO 0 is the edited one, so the paint sets both of its fields to -1.
    nvtest::curveOverlaysFromTheirOwnBand (roll);
    EXPECT_EQ (roll.lfoEdit.lfoSpeedEditorNoteId, -1);
    EXPECT_EQ (roll.lfoEdit.lfoSpeedEditorIndex, -1);
    EXPECT_TRUE (roll.lfoEdit.lfoSpeedEditorBounds.isEmpty());
}

TEST (PianoRollEditorCurveOverlays, ANarrowLfoGetsAButtonItsOwnWidth)
{
    nvtest::OverlayRig rig;
    auto note = noteWithLfo();
    note.pitchLfos[0] = nvtest::renderedLfo (0.25, 0.5);  // 29.8 px wide
    const int id = rig.add (note);
    editLfo (rig.roll, id, 0);
    rig.paint();
    // A quarter of 4 beats is one beat, 29.8125 px, less than the button's usual 56, so the button
    // shrinks to the span instead of reaching past the LFO.
    EXPECT_FLOAT_EQ (rig.roll.curveOverlays.lfoShapeButton.getWidth(), nvtest::kPixelsPerBeat);
}

TEST (PianoRollEditorCurveOverlays, ButtonsLightUpUnderTheMouse)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const int id = rig.add (noteWithLfo());
    editLfo (roll, id, 0);
    // The point is captured by value because the stored function is called later, during painting.
    // (600, 500) is far from both buttons, which makes this image the unlit reference.
    roll.mousePositionSource = [p = juce::Point<float> (600.0f, 500.0f)] { return std::optional<juce::Point<float>> (p); };
    const auto away = curveOverlaysAlone (roll);
    const auto shape = roll.curveOverlays.lfoShapeButton;
    const auto flip = roll.curveOverlays.lfoFlipButton;

    for (const auto& button : { shape, flip })
    {
        roll.mousePositionSource = [p = button.getCentre()] { return std::optional<juce::Point<float>> (p); };
        const auto difference = nvtest::differenceBounds (away, curveOverlaysAlone (roll));
        EXPECT_FALSE (difference.isEmpty());
        // 2 px around the lit button may change. The other button is 4 px away, so lighting both
        // would fail.
        EXPECT_TRUE (button.expanded (2.0f).getSmallestIntegerContainer().contains (difference)) << difference.toString();
    }
}

TEST (PianoRollEditorCurveOverlays, ADraggedDepthPointShowsItsValueUnlessAHandleIsDragged)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const int id = rig.add (noteWithLfo (1.5, { { 0.0, 0.5 }, { 1.0, 1.0 } }));
    editLfo (roll, id, 0);
    roll.lfoEdit.lfoDragDepthPoint = 0;
    // A value of 1 names a handle of the point, 0 the point itself. The two images share
    // everything else, so their difference is the label alone.
    roll.lfoEdit.lfoDragDepthHandle = 1;
    const auto handleDragged = curveOverlaysAlone (roll);

    roll.lfoEdit.lfoDragDepthHandle = 0;
    const auto pointDragged = curveOverlaysAlone (roll);

    const auto point = *roll.getLfoPointPosition (rig.cached (id), 0, 0);
    const auto font = VoiceStyle::juraSemiBold (13.0f);
    // The label gives the LFO's depth times the envelope's value at the point: 1.5 * 0.5 = 0.75
    // semitone.
    const float width = font.getStringWidthFloat ("0.75 st") + 14.0f;
    const juce::Rectangle<float> label (point.x + 10.0f - 5.0f, point.y - 26.0f, width, 20.0f);

    const auto difference = nvtest::differenceBounds (handleDragged, pointDragged);
    EXPECT_FALSE (difference.isEmpty());
    EXPECT_TRUE (label.expanded (1.0f).getSmallestIntegerContainer().contains (difference)) << difference.toString();
}

TEST (PianoRollEditorCurveOverlays, RevealModeCutsTheOverlaysAtThePlayHeadUnlessItIsLeftOfTheGrid)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const int id = rig.add (noteWithLfo());
    hoverLfo (roll, id, 0);
    const auto overlay = nvtest::drawnBounds (curveOverlaysAlone (roll));
    ASSERT_FALSE (overlay.isEmpty());

    // Playing in reveal mode with the play head at beat 5.5 (x 210): nothing right of it.
    roll.tools.revealMode = true;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 5.5;
    const auto cut = nvtest::drawnBounds (curveOverlaysAlone (roll));
    EXPECT_FALSE (cut.isEmpty());
    // Beat 5.5 is at 46 + 5.5 * 29.8125 = 209.97, so the drawing may reach x 211 at most. The
    // unchanged left edge checked next shows that the overlays are trimmed, not moved.
    EXPECT_LE (cut.getRight(), juce::roundToInt (beatX (5.5)) + 1);
    EXPECT_EQ (cut.getX(), overlay.getX());

    // With the play head still left of the grid the overlays are drawn whole.
    roll.view.scrollX = 1.0f;
    // Scrolled by one beat, beat 0.5 lies at x 31.1, left of the grid's start at 46, where a cut
    // would remove the overlays entirely. The image must match the one painted with reveal mode
    // off.
    roll.timeline.playheadBeat = 0.5;
    const auto early = curveOverlaysAlone (roll);
    roll.tools.revealMode = false;
    EXPECT_FALSE (nvtest::drawnBounds (early).isEmpty());
    EXPECT_TRUE (nvtest::differenceBounds (early, curveOverlaysAlone (roll)).isEmpty());
}

TEST (PianoRollEditorCurveOverlays, WritesEditedAndHoveredLfosAndOffersForReview)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    roll.view.zoomY = 3.0f;  // taller rows
    roll.view.scrollY = 40.0f;

    auto edited = nvtest::plainNote (62, 2.0, 8.0, { { 0.0, 0.0 }, { 0.2, 0.0 }, { 0.8, 0.0 }, { 1.0, -1.0 } });
    edited.pitchLfos.push_back (nvtest::renderedLfo (0.2, 0.8, 4.0, 1.0, { { 0.0, 0.2 }, { 0.6, 1.0 }, { 1.0, 0.5 } }));
    edited.pitchLfos[0].depthPoints[1].handleInX = -0.15;
    edited.pitchLfos[0].depthPoints[1].handleOutX = 0.15;
    edited.pitchLfos[0].speedPoints = { { 0.0, 0.5 }, { 1.0, 2.0 } };
    const int editedId = rig.add (edited);

    auto hovered = nvtest::plainNote (58, 12.0, 8.0);
    hovered.linkGroup = 1;
    hovered.pitchLfos.push_back (nvtest::renderedLfo (0.1, 0.9, 2.5, 0.5));
    const int hoveredId = rig.add (hovered);

    const int offered = rig.add (nvtest::plainNote (66, 22.0, 6.0, { { 0.0, 0.0 }, { 0.3, 1.0 }, { 0.6, 1.0 },
                                                                    { 1.0, 0.0 } }));

    roll.lfoEdit.lfoEditNoteId = editedId;
    roll.lfoEdit.lfoEditIndex = 0;
    roll.lfoEdit.lfoSpeedEditorNoteId = editedId;
    roll.lfoEdit.lfoSpeedEditorIndex = 0;
    roll.lfoEdit.lfoDragDepthPoint = 1;
    roll.lfoEdit.lfoHoverNoteId = hoveredId;
    roll.lfoEdit.lfoHoverIndex = 0;
    roll.lfoEdit.lfoHoverMode = 2;
    roll.selection.selectedNoteIds = { editedId, hoveredId };
    // Parks the mouse in the corner, away from the buttons, so the saved image does not depend on
    // where the real pointer is.
    roll.mousePositionSource = [p = juce::Point<float> (0.0f, 0.0f)] { return std::optional<juce::Point<float>> (p); };
    const auto lfos = nvtest::saveComponentSnapshot (roll, "roll-lfo-edited-and-hovered");
    EXPECT_FALSE (roll.curveOverlays.lfoShapeButton.isEmpty());

    // A fresh state ends editing, dragging and hovering at once. With an LFO still edited, the
    // offers for segments 0 and 2 would be withheld and the second image would lack its badges.
    roll.lfoEdit = RollLfoEditState();
    roll.selection.selectedNoteIds.clear();
    roll.selection.selectedSegments = { { offered, 0 }, { offered, 2 } };
    roll.lfoEdit.lfoOfferHoverIndex = 1;
    nvtest::saveComponentSnapshot (roll, "roll-lfo-offers");
    EXPECT_EQ (roll.curveOverlays.lfoOfferHitAreas.size(), 2u);
}
