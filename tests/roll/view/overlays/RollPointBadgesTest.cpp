/*
 * Checks the value badges that float over pitch points during a drag or a long press. Most tests
 * fill a scene with notes, a selection and inputs and need no roll: collect decides which points
 * get a badge and with what text, and layout then merges, places and fades them. Both work from
 * the current inputs, so a test can change one flag and ask again. The last two tests paint a real
 * roll, one of them comparing the pixels with the box those two calls give.
 */
#include "roll/view/overlays/RollPointBadges.h"

#include "roll/view/overlays/RollOverlayFixtures.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

using namespace RollPointBadges;

namespace
{
using nvtest::beatX;

/** Badges of a point drag on the focus note (id 1) in the default view. */
struct BadgeScene
{
    BadgeScene()
    {
        in.geometry = nvtest::defaultRollGeometry();
        // Points at the scene's own set, so points selected later are seen by the next call.
        in.selectedPoints = &selected;
        in.pitchLabel = [] (int note) { return PianoRollEditor::getMidiNoteName (note); };
        in.focusNoteId = 1;
        in.pointDragActive = true;
    }

    // Ids follow the order of adding, from 1, so the first note is the focus note by default. The
    // returned reference dangles once a later add makes the vector grow.
    Note& add (Note note)
    {
        note.id = static_cast<int> (notes.size()) + 1;
        notes.push_back (std::move (note));
        return notes.back();
    }

    std::vector<Badge> badges() { return collect (in, notes); }
    std::vector<PlacedBadge> placed() { return layout (in, badges()); }

    PointSelection selected;
    Inputs in;
    std::vector<Note> notes;
};

std::vector<juce::String> textsOf (const std::vector<Badge>& badges)
{
    std::vector<juce::String> texts;

    for (const auto& b : badges)
        texts.push_back (b.text);

    return texts;
}
} // namespace

TEST (RollPointBadges, ABadgeNamesTheNearestPitchAndTheOffset)
{
    struct Case
    {
        int noteNumber;
        double value;
        const char* text;
    };

    // The name is that of the pitch plus the offset, rounded to a whole key, while the offset
    // keeps one decimal: 62 + 2.0 is 64, E5, and 60 + 0.44 is still C5 but reads +0.4. At 126 +
    // 5.0 the key stops at 127 and the offset stays whole.
    const Case cases[] = {
        { 62, 2.0, "E5  +2.0st" },
        { 60, 0.0, "C5  +0.0st" },
        { 60, -1.5, "B4  -1.5st" },    // 58.5: halves round away from zero
        { 60, 0.44, "C5  +0.4st" },
        { 126, 5.0, "G10  +5.0st" },   // beyond the keyboard: the top key's name
    };

    for (const auto& c : cases)
    {
        BadgeScene scene;
        scene.in.dragPointIndex = 1;
        scene.add (nvtest::plainNote (c.noteNumber, 4.0, 2.0, { { 0.0, 0.0 }, { 0.5, c.value }, { 1.0, 0.0 } }));
        const auto badges = scene.badges();
        ASSERT_EQ (badges.size(), 1u) << c.text;
        EXPECT_EQ (badges[0].text, c.text);
        // Time 0.5 of a note from beat 4 for 2 beats is beat 5. The y is the point's own height,
        // 20 px up per semitone: for 62 with +2.0 it is 310 - 40 = 270.
        EXPECT_FLOAT_EQ (badges[0].x, beatX (5.0));
        EXPECT_FLOAT_EQ (badges[0].y, nvtest::rowCentre (c.noteNumber) - 20.0f * static_cast<float> (c.value));
    }

    EXPECT_EQ (valueText (-0.5), "-0.5st");
    EXPECT_EQ (valueText (12.0), "+12.0st");
}

TEST (RollPointBadges, DraggedAndHighlightedPointsGetBadges)
{
    BadgeScene scene;
    scene.add (nvtest::plainNote (60, 4.0, 2.0, { { 0.0, 0.0 }, { 0.3, 1.0 }, { 0.6, 2.0 }, { 1.0, 3.0 } }));
    scene.add (nvtest::plainNote (64, 8.0, 2.0, { { 0.0, 0.0 }, { 0.5, -1.0 }, { 1.0, 0.0 } }));
    auto& in = scene.in;

    // A single point dragged that is not selected.
    in.dragPointIndex = 2;
    EXPECT_EQ (textsOf (scene.badges()), (std::vector<juce::String> { "D5  +2.0st" }));

    // The selected points go along, on any note.
    scene.selected.insert (1, 1);
    scene.selected.insert (2, 1);
    // Badges come in note order, then by point index, so the dragged point 2 follows the selected
    // point 1. Three badges are fine here because the limit counts selected points, and only two
    // are selected.
    EXPECT_EQ (textsOf (scene.badges()), (std::vector<juce::String> { "C#5  +1.0st", "D5  +2.0st", "D#5  -1.0st" }));

    // Three selected points: none, even while dragging.
    scene.selected.insert (1, 3);
    EXPECT_TRUE (scene.badges().empty());
    scene.selected.clear();

    // Hidden points show no badges.
    in.pitchPointsHidden = true;
    EXPECT_TRUE (scene.badges().empty());
    in.pitchPointsHidden = false;

    // No drag: the long press's highlighted points of its note.
    in.pointDragActive = false;
    // The drag index is still 2, but it counts only while a drag is active.
    EXPECT_TRUE (scene.badges().empty());
    in.pointHighlightActive = true;
    in.longPressNoteId = 2;
    in.pointHighlightA = 1;
    in.pointHighlightB = 7;  // no such point
    // Note 2 has points 0 to 2, so index 7 is skipped and index 1 gives 64 - 1, D#5. The focus
    // note, still 1, plays no part.
    EXPECT_EQ (textsOf (scene.badges()), (std::vector<juce::String> { "D#5  -1.0st" }));

    // A note in an LFO gesture shows none.
    in.lfoHoverNoteId = 2;
    EXPECT_TRUE (scene.badges().empty());
    in.lfoHoverNoteId = -1;
    in.lfoEditNoteId = 2;
    EXPECT_TRUE (scene.badges().empty());
}

TEST (RollPointBadges, TheAutomaticEndPointShowsTheCurvesValueThere)
{
    BadgeScene scene;
    auto note = nvtest::plainNote (60, 4.0, 2.0, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 7.0 } });
    // With this flag the stored 7.0 is not shown: the badge reads the +2.0 of the point before, so
    // D5 and not G5.
    note.pitchPoints[2].isOrigin = true;
    scene.add (note);
    scene.in.dragPointIndex = 2;
    EXPECT_EQ (textsOf (scene.badges()), (std::vector<juce::String> { "D5  +2.0st" }));
}

TEST (RollPointBadges, EqualTextsOfOneNoteMergeHigherAtTheirMeanX)
{
    BadgeScene scene;
    scene.add (nvtest::plainNote (60, 4.0, 4.0, { { 0.0, 0.0 }, { 0.25, 2.0 }, { 0.75, 2.0 }, { 1.0, 0.0 } }));
    scene.add (nvtest::plainNote (60, 12.0, 4.0, { { 0.0, 0.0 }, { 0.25, 2.0 }, { 1.0, 0.0 } }));
    scene.in.focusNoteId = 2;
    scene.in.dragPointIndex = 1;
    // Note 1's two points lie at beats 5 and 7, both at +2.0, and share one badge at beat 6. Note
    // 2's dragged point has the same text but keeps its own.
    scene.selected.insert (1, 1);
    scene.selected.insert (1, 2);

    const auto placed = scene.placed();
    ASSERT_EQ (placed.size(), 2u) << "badges of different notes never merge";
    EXPECT_EQ (placed[0].badge.count, 2);
    EXPECT_FLOAT_EQ (placed[0].badge.x, beatX (6.0));
    EXPECT_EQ (placed[1].badge.count, 1);

    // The shared badge floats 9 px higher than a single one at the same height.
    EXPECT_FLOAT_EQ (placed[1].box.getY() - placed[0].box.getY(), 9.0f);
    // The points are at y 310, so the single box starts at 310 - 42 = 268 and the shared one at
    // 259.
    EXPECT_FLOAT_EQ (placed[1].box.getY(), nvtest::rowCentre (62.0) - 5.0f - 26.0f - 11.0f);
    EXPECT_FLOAT_EQ (placed[0].box.getHeight(), 26.0f);
    EXPECT_FLOAT_EQ (placed[0].box.getCentreX(), beatX (6.0));
    EXPECT_FLOAT_EQ (placed[0].box.getWidth(), nameFont().getStringWidthFloat ("D5  +2.0st") + 14.0f);
    EXPECT_FLOAT_EQ (placed[0].nameWidth, nameFont().getStringWidthFloat ("D5  "));
}

TEST (RollPointBadges, BadgesStayRightOfTheKeyboardAndFadeWhenTheyCrowdOneNote)
{
    BadgeScene scene;
    // Points 4 px apart with different values, the first at the grid's left edge.
    auto note = nvtest::plainNote (60, 0.0, 1.0);
    // The note is one beat long, so curve times equal beats and 4 px is 4 / 29.8125, about 0.134.
    const double step = 4.0 / nvtest::kPixelsPerBeat;
    note.pitchPoints = { { 0.0, 0.0 }, { step, 1.0 }, { 2.0 * step, 2.0 }, { 0.9, 3.0 } };
    scene.add (note);

    for (int i = 0; i < 4; ++i)
        scene.selected.insert (1, i);

    // Three selected points would hide every badge: drag with two.
    scene.selected.erase (1, 3);
    scene.selected.erase (1, 2);
    scene.in.dragPointIndex = 3;

    const auto placed = scene.placed();
    // These are points 0, 1 and 3. The second point is 20 px above the first, so their 26 px boxes
    // overlap; the third is 40 px above the second, so theirs do not.
    ASSERT_EQ (placed.size(), 3u);
    EXPECT_FLOAT_EQ (placed[0].box.getX(), 46.0f + 4.0f) << "pushed right of the keyboard";
    EXPECT_FLOAT_EQ (placed[0].fade, 1.0f) << "the first badge of a note is never faded";
    EXPECT_FLOAT_EQ (placed[1].fade, 0.35f) << "overlaps the one before";
    EXPECT_FLOAT_EQ (placed[2].fade, 1.0f) << "far from the one before";

    nvtest::ScopedUiScale scale (200);
    // The geometry is unchanged, so the keyboard still ends at 46 px and only the 4 px gap
    // doubles.
    scene.in.uiScale = 2.0f;
    const auto scaled = scene.placed();
    EXPECT_FLOAT_EQ (scaled[0].box.getX(), 46.0f + 8.0f);
}

TEST (RollPointBadges, LfoWavesHideTheirPointsAndLiftBadgesAboveThem)
{
    BadgeScene scene;
    auto note = nvtest::plainNote (60, 4.0, 4.0, { { 0.0, 0.0 }, { 0.4, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    // The wave covers times 0.45 to 0.9, so point 2 at 0.5 is inside it and point 1 at 0.4 is just
    // before it.
    note.pitchLfos.push_back (nvtest::renderedLfo (0.45, 0.9, 2.0, 3.0));
    scene.add (note);
    scene.in.dragPointIndex = 2;
    EXPECT_TRUE (scene.badges().empty()) << "the point lies under the wave";

    // Without generated points the LFO changes nothing.
    scene.notes[0].pitchLfos[0].generatedPoints.clear();
    EXPECT_EQ (scene.badges().size(), 1u);

    // A badge over the point before the LFO meets the wave's horizontal extent (plus 10 px) and
    // floats above its top, a depth of 3 semitones over the row.
    scene.notes[0].pitchLfos[0] = nvtest::renderedLfo (0.45, 0.9, 2.0, 3.0);
    scene.in.dragPointIndex = 1;
    // Point 1 is 0.05 x 4 beats, about 6 px, left of the wave and so within the 10 px. The wave's
    // top is at 350 - 60 = 290, which puts the box at 290 - 26 - 14 = 250 instead of 308.
    const auto placed = scene.placed();
    ASSERT_EQ (placed.size(), 1u);
    EXPECT_FLOAT_EQ (placed[0].box.getY(), nvtest::rowCentre (60.0) - 60.0f - 26.0f - 14.0f);
}

TEST (RollPointBadges, ThePaintedBadgeSitsOverItsPointAndRespectsRevealMode)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const int id = rig.add (nvtest::plainNote (62, 4.0, 4.0, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } }));
    const auto badgesAlone = [&roll] { return nvtest::paintAlone (roll, &PianoRollEditor::paintPointValueLabels); };

    roll.selection.focusNoteId = id;
    roll.gestures.pointDragActive = true;
    roll.gestures.dragPointIndex = 1;
    nvtest::saveComponentSnapshot (roll, "roll-point-badge");
    const auto with = badgesAlone();

    // Repeats the roll's state by hand, so the box worked out here must match the painted one.
    RollPointBadges::Inputs in;
    in.geometry = roll.getGeometry();
    in.focusNoteId = id;
    in.pointDragActive = true;
    in.dragPointIndex = 1;
    in.pitchLabel = [&roll] (int n) { return roll.getPitchLabel (n); };
    const auto placed = RollPointBadges::layout (in, RollPointBadges::collect (in, roll.noteCache));
    ASSERT_EQ (placed.size(), 1u);
    EXPECT_EQ (placed[0].badge.text, "E5  +2.0st");

    const auto box = placed[0].box;
    // Samples the margin beside the text, 3 px inside the right edge, where only the fill shows.
    const int x = juce::roundToInt (box.getRight() - 3.0f);
    const int y = juce::roundToInt (box.getCentreY());
    const auto fill = juce::Colour (0x0A0F1Au).withAlpha ((juce::uint8) 221);
    EXPECT_TRUE (nvtest::pixelIs (with, x, y, nvtest::overBackground (fill), 3));
    EXPECT_TRUE (box.getSmallestIntegerContainer().expanded (1).contains (nvtest::drawnBounds (with)));

    // Reveal mode while playing: nothing right of the play head...
    roll.tools.revealMode = true;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 5.0;
    // The badge is centred on beat 6, x 224.9, and the play head at beat 5 is at x 195.1, so only
    // the badge's left end remains.
    const auto cut = nvtest::drawnBounds (badgesAlone());
    EXPECT_FALSE (cut.isEmpty());
    EXPECT_LE (cut.getRight(), juce::roundToInt (beatX (5.0)) + 1);

    roll.timeline.playheadBeat = 12.0;
    EXPECT_TRUE (nvtest::differenceBounds (with, badgesAlone()).isEmpty());

    // ... and nothing at all while the play head is left of the grid.
    roll.view.scrollX = 4.0f;
    roll.timeline.playheadBeat = 2.0;
    EXPECT_TRUE (nvtest::drawnBounds (badgesAlone()).isEmpty());
    // The scroll stays as it is, so the badge coming back shows that the play head hid it, not the
    // scrolling.
    roll.tools.revealMode = false;
    EXPECT_FALSE (nvtest::drawnBounds (badgesAlone()).isEmpty());
}

// Writes a picture to be looked at; the only check is that it has the roll's width.
TEST (RollPointBadges, WritesMergedAndCrowdedBadgesForReview)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    // Two points with the same offset share one badge; two close points of another note crowd.
    const int merged = rig.add (nvtest::plainNote (60, 2.0, 6.0, { { 0.0, 0.0 }, { 0.3, 2.0 }, { 0.7, 2.0 }, { 1.0, 0.0 } }));
    const int crowded = rig.add (nvtest::plainNote (55, 12.0, 2.0, { { 0.0, 0.0 }, { 0.4, -1.0 }, { 0.5, -2.0 } }));
    roll.selection.focusNoteId = merged;
    roll.gestures.pointDragActive = true;
    roll.gestures.dragPointIndex = 1;
    roll.selection.selectedPoints.insert (merged, 2);
    // The crowding point 2 is highlighted below rather than selected, since a third selected point
    // would hide every badge.
    roll.selection.selectedPoints.insert (crowded, 1);
    roll.gestures.pointHighlightActive = true;
    roll.gestures.longPressNoteId = crowded;
    roll.gestures.pointHighlightA = 2;

    const auto image = nvtest::saveComponentSnapshot (roll, "roll-point-badges-merged");
    EXPECT_EQ (image.getWidth(), 1000);
}
