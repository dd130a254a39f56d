/*
 * Paints whole frames of a roll into images and checks when the lane picture is reused, redrawn or
 * bypassed. Each frame is followed by a look at lastPaint(), which tells how the latest paint got
 * the lane, and by a pixel comparison with another frame. The order of calls matters: a picture is
 * reused only once the view has stood still, so the tests paint a few frames before they change
 * anything, and they read lastPaint() before the next frame replaces it.
 */
#include "roll/view/panel/ExpressionPanelFixtures.h"
#include "roll/view/RollTestRig.h"

#include <gtest/gtest.h>

#include <functional>

// The lane body's picture: a frame from it looks like the lane drawn straight onto the frame, and
// every change of what the lane shows draws it again.

namespace
{
using LastPaint = ExpressionLanePicture::LastPaint;

/** The largest difference of any channel between two frames, and how many pixels differ. */
struct Difference
{
    int largest = 0;
    int pixels = 0;
};

// Walks the size of the first image and reads four bytes per pixel, so both images must be ARGB
// and the second at least as large as the first. A pixel counts once however many of its channels
// differ: differences of 2, 0, 5 and 0 add one pixel and can raise the largest to 5.
Difference differenceOf (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto* pa = da.getPixelPointer (x, y);
            const auto* pb = db.getPixelPointer (x, y);
            int most = 0;

            for (int c = 0; c < 4; ++c)
                most = std::max (most, std::abs ((int) pa[c] - (int) pb[c]));

            d.pixels += most > 0 ? 1 : 0;
            d.largest = std::max (d.largest, most);
        }
    }

    return d;
}

/** Only a label's edge past the body is blended twice: a level or two of 255. */
constexpr int kBlendTolerance = 3;

/** A 1000 x 600 roll in the dark skin over the review sketch; skin and settings put back after. */
struct LanePictureRig
{
    // Declared first so that it is destroyed last: skin and settings are put back only after the
    // roll is gone. The references below point into the rig and need it to be built before them.
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig standalone;
    PianoRollEditor& roll = standalone.rig.roll;
    NoteStore& store = standalone.ownStore;
    nvtest::ExpressionSketch ids;
    ExpressionLanePicture& picture = roll.expressionPanel.lanePicture;

    explicit LanePictureRig (int kind = 1)
    {
        ThemeStore::get().setSkinIndex (0);
        show (kind);
    }

    // Adds a new set of notes and a CC lane to the store on every call, so it is meant to run once
    // per rig. The lane id has to exist before the panel is opened on it.
    void show (int kind)
    {
        ids = nvtest::addExpressionSketch (store, roll);
        nvtest::openExpressionPanel (roll, kind, ids.laneId);
    }

    juce::Image frame()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paint (g);
        return image;
    }

    juce::Image directFrame()
    {
        // Switched off for this one frame only, so the frame after it can use the picture again.
        picture.enabled = false;
        auto image = frame();
        picture.enabled = true;
        return image;
    }
};

// Built with the rig's default kind, so these tests show the pressure lane.
struct LanePictureTest : ::testing::Test, LanePictureRig
{
};
} // namespace

TEST (ExpressionLanePicture, AFrameFromThePictureMatchesTheLaneDrawnStraightOntoIt)
{
    for (const int kind : { 1, 2, 3, 4 })
    {
        SCOPED_TRACE (kind);
        LanePictureRig t (kind);
        // An extra frame to get the picture made. Of the frames kept below, the second is the one
        // that must come from it.
        t.frame();
        const auto first = t.frame();
        const auto again = t.frame();
        // Has to be asked before directFrame(), which paints once more with the picture off.
        EXPECT_EQ (t.picture.lastPaint(), LastPaint::fromPicture);
        EXPECT_EQ (differenceOf (first, again).pixels, 0);

        const auto direct = t.directFrame();
        const auto d = differenceOf (direct, again);
        EXPECT_LE (d.largest, kBlendTolerance);
        EXPECT_LT (d.pixels, 200) << "only the edges of labels";
    }
}

TEST (ExpressionLanePicture, EveryChangeOfWhatTheLaneShowsDrawsItAgain)
{
    struct Case
    {
        const char* name;
        int kind;
        std::function<void (LanePictureRig&)> change;
    };

    // Works on a copy of the stored note, writes it back and then syncs the roll's cache, so the
    // next frame shows the edit.
    const auto editFocus = [] (LanePictureRig& t, std::function<void (Note&)> edit) {
        auto note = nvtest::storedNote (t.store, t.ids.focus);
        edit (note);
        t.store.replaceNote (note.id, note);
        t.roll.syncNoteCache();
    };

    const Case cases[] = {
        { "the focus note's pressure edited", 1, [&] (LanePictureRig& t) { editFocus (t, [] (Note& n) { n.pressurePoints[1].value = 0.05; }); } },
        { "a selected note moved", 1,
          [] (LanePictureRig& t) {
              auto note = nvtest::storedNote (t.store, t.ids.chordMate);
              note.startBeat += 0.5;
              t.store.replaceNote (note.id, note);
              t.roll.syncNoteCache();
          } },
        { "another focus note", 1, [] (LanePictureRig& t) { t.roll.selection.focusNoteId = t.ids.chordMate; } },
        { "a note deselected", 2, [] (LanePictureRig& t) { t.roll.selection.selectedNoteIds.erase (t.ids.chopped); } },
        { "scrolled", 1, [] (LanePictureRig& t) { t.roll.view.scrollX += 0.5f; } },
        { "zoomed", 3, [] (LanePictureRig& t) { t.roll.view.zoomX *= 1.5f; } },
        { "another lane", 1, [] (LanePictureRig& t) { t.roll.view.expressionLaneKind = 2; } },
        { "a point pressed", 1,
          [] (LanePictureRig& t) {
              auto& ex = t.roll.expressionPanel;
              ex.exprPointPressed = true;
              ex.exprPointPressedNoteId = t.ids.focus;
              ex.exprPointPressedIndex = 2;
          } },
        { "a point selected", 1,
          [] (LanePictureRig& t) {
              t.roll.expressionPanel.exprSelectedPointsNoteId = t.ids.focus;
              t.roll.expressionPanel.exprSelectedPoints = { 1 };
          } },
        { "playing hides the LFO's base curve", 1, [] (LanePictureRig& t) { t.roll.timeline.isPlaying = true; } },
        { "another skin", 1, [] (LanePictureRig&) { ThemeStore::get().setSkinIndex (1); } },
        { "a taller panel", 1, [] (LanePictureRig& t) { t.roll.view.expressionPanelHeight += 40; } },
        { "a CC point moved", 4,
          [] (LanePictureRig& t) {
              // The sketch adds its lane last, so it is at the back of the cache. Its third point
              // goes from 0.5 to 0.95.
              auto points = t.roll.ccLaneCache.back().points;
              points[2].value = 0.95;
              t.store.replaceCcLanePoints (t.ids.laneId, points);
              t.roll.syncCcLanes();
          } },
        { "a CC rubber band", 4,
          [] (LanePictureRig& t) {
              t.roll.expressionPanel.ccLassoActive = true;
              t.roll.expressionPanel.ccLassoRect = { 200.0f, 450.0f, 320.0f, 520.0f };
          } },
        { "the ruler's range selection", 1,
          [] (LanePictureRig& t) {
              auto& ex = t.roll.expressionPanel;
              ex.exprRangeSelectionShown = true;
              ex.exprRangeSelectionNoteId = t.ids.focus;
              ex.exprRangeSelectionFractions = { 0.2, 0.5 };
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LanePictureRig t (c.kind);
        t.frame();
        t.frame();
        const auto before = t.frame();
        // Without this a redraw after the change would prove nothing, as the lane might have been
        // drawn again anyway.
        ASSERT_EQ (t.picture.lastPaint(), LastPaint::fromPicture);

        c.change (t);
        const auto after = t.frame();
        EXPECT_EQ (t.picture.lastPaint(), LastPaint::redrawn);
        // A redraw alone could be for no reason. The frames must differ, so the case really
        // changes something the lane shows.
        EXPECT_GT (differenceOf (before, after).pixels, 0) << "the change shows";

        t.frame();
        EXPECT_EQ (t.picture.lastPaint(), LastPaint::fromPicture) << "and is kept again";
        // The lane's body: the notes above it are drawn stretched while a zoom is under way.
        const auto body = t.roll.getExpressionPanelArea().toNearestInt();
        // Catches a picture that was drawn again with only part of the change: it would differ
        // from the old frame and still not match the lane drawn directly.
        EXPECT_LE (differenceOf (t.directFrame().getClippedImage (body), after.getClippedImage (body)).largest,
                   kBlendTolerance);
    }
}

TEST_F (LanePictureTest, WhileTheViewMovesFrameAfterFrameTheLaneIsDrawnStraightOntoIt)
{
    frame();
    frame();

    // The first frame after a change still makes a picture. Only a second change in a row, below,
    // makes the lane skip it, and two still frames then lead back through redrawn to fromPicture.
    roll.view.scrollX += 0.25f;
    frame();
    EXPECT_EQ (picture.lastPaint(), LastPaint::redrawn);

    roll.view.scrollX += 0.25f;
    const auto moving = frame();
    EXPECT_EQ (picture.lastPaint(), LastPaint::drawnDirectly) << "a picture would be thrown away at once";
    const auto body = roll.getExpressionPanelArea().toNearestInt();
    // No tolerance here: neither frame goes through a picture, so no label edge is blended twice.
    EXPECT_EQ (differenceOf (directFrame().getClippedImage (body), moving.getClippedImage (body)).pixels, 0);

    frame();
    EXPECT_EQ (picture.lastPaint(), LastPaint::redrawn) << "the view stood still";
    frame();
    EXPECT_EQ (picture.lastPaint(), LastPaint::fromPicture);
}
