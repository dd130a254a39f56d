#include "roll/editing/RollMouseDriver.h"
#include "roll/view/notes/NoteLayerCache.h"
#include "roll/view/notes/NoteLayerTestSupport.h"
#include "support/ComponentSnapshot.h"
#include "support/DenseRollView.h"

#include <functional>

// The note layer while the view moves: a frame drawn from the picture moved with a scroll, or
// stretched by a zoom and then drawn sharp once the view holds still, or patched around a dragged
// note, shows what a picture drawn from scratch shows; and the work of a moving frame follows
// what came into view or changed, not the notes in view. The dense sketch, a quarter of it on
// screen, so that notes lie beyond every edge; the real wheel and mouse handlers move the view.
namespace
{
/** The largest difference of any channel of any pixel. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            for (int c = 0; c < 4; ++c)
                largest = std::max (largest, std::abs ((int) da.getPixelPointer (x, y)[c] - (int) db.getPixelPointer (x, y)[c]));

    return largest;
}

/** The share of the pixels, in percent, whose largest channel difference passes `threshold`. */
double percentDiffering (const juce::Image& a, const juce::Image& b, int threshold)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    std::int64_t differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            int largest = 0;

            for (int c = 0; c < 4; ++c)
                largest = std::max (largest, std::abs ((int) da.getPixelPointer (x, y)[c] - (int) db.getPixelPointer (x, y)[c]));

            differing += largest > threshold ? 1 : 0;
        }

    return 100.0 * (double) differing / ((double) a.getWidth() * a.getHeight());
}

/** As the note layer's own tests: composing the layer before laying it over the frame rounds each
    blend once more than drawing every shape straight onto the frame. */
constexpr int kMotionBlendTolerance = 6;

/** A stretched picture blurs edges by a pixel and moves them by less: a pixel counts as off when a
    channel differs by more than this, and few may be (well under one in two hundred of the frame;
    a picture stretched two pixels off puts about one in twelve off). */
constexpr int kStretchTolerance = 64;
constexpr double kMostPixelsSoftenedPercent = 2.0;

struct MovingRig
{
    MovingRig()
    {
        Settings::get().assignWidthSrc = 1;
        rig.processor.noteStore.replaceAllNotes (nvtest::denseVisibleSketch());
        roll.syncNoteCache();
        frame();
        nvtest::showWholeDenseVisibleSketch (roll);
        roll.view.zoomX *= 4.0f;
        roll.view.scrollX = 20.3f;
        roll.view.zoomY *= 1.5f;
        roll.view.scrollY += 5.7f;
        frame();
        frame();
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
        roll.notePaint.layerCache.enabled = false;
        auto image = frame();
        roll.notePaint.layerCache.enabled = true;
        return image;
    }

    /** The layer alone from its picture as it is, and from a picture drawn from scratch. */
    juce::Image layer() { return rig.paintLayer(); }

    juce::Image freshLayer()
    {
        roll.notePaint.layerCache.invalidate();
        return layer();
    }

    juce::Point<float> centre() const { return roll.getGridArea().getCentre(); }

    const NoteLayerCache::UpdateStats& stats() const { return roll.notePaint.layerCache.lastUpdate(); }

    /** The items the layer lists for the notes in view: each note's body, and for a note with a
        curve its dashed base line and its points. */
    int itemsInView() const
    {
        int items = 0;

        for (const auto* list : { &roll.notePaint.unselectedNotes, &roll.notePaint.selectedNotes })
            for (const auto* note : *list)
                items += note->pitchPoints.empty() || note->ghosted ? 1 : 3;

        return items;
    }

    nvtest::NoteLayerRig rig;
    PianoRollEditor& roll = rig.roll;
    nvtest::RollMouseDriver mouse { roll, rig.rig.clocks };
};

/** What a moving frame drew must match the layer drawn from scratch, within the blend's rounding,
    both as a layer and laid over the whole frame. */
void expectMatchesFreshDrawing (MovingRig& r, juce::Image shown)
{
    EXPECT_LE (largestDifference (shown, r.directFrame()), kMotionBlendTolerance) << "against the frame drawn directly";

    const auto kept = r.layer();
    EXPECT_LE (largestDifference (kept, r.freshLayer()), kMotionBlendTolerance) << "against a fresh picture";
}
} // namespace

TEST (NoteLayerMotion, ScrolledFramesFromTheMovedPictureMatchFreshOnes)
{
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

    const struct
    {
        const char* name;
        std::function<void (MovingRig&)> scroll;
        /** Everything left the view: nothing of the picture can be kept. */
        bool allNew;
        /** The most a frame may draw, as a share of the items in view: a move across both axes
            redraws the notes cut by any of the four edges, not two. */
        int itemsDivisor = 4;
    } cases[] = {
        { "a notch to the right", [] (MovingRig& r) { r.mouse.wheel (r.centre().x, r.centre().y, -0.25f, 0.0f); }, false },
        { "a trackpad's nudge to the left", [] (MovingRig& r) { r.mouse.wheel (r.centre().x, r.centre().y, 0.02f, 0.0f, {}, true); }, false },
        { "a notch down", [] (MovingRig& r) { r.mouse.wheel (r.centre().x, r.centre().y, 0.0f, -0.25f); }, false },
        { "up and left at once", [] (MovingRig& r) { r.mouse.wheel (r.centre().x, r.centre().y, 0.03f, 0.03f, {}, true); }, false, 3 },
        { "Shift and the wheel through time", [shift] (MovingRig& r) { r.mouse.wheel (r.centre().x, r.centre().y, 0.0f, 0.5f, shift); }, false },
        { "less than a pixel", [] (MovingRig& r) { r.roll.view.scrollX += 0.2f / r.roll.getPixelsPerBeat(); }, false },
        { "the expression panel opening", [] (MovingRig& r) {
              r.roll.view.expressionPanelOpen = true;
              r.roll.view.expressionPanelAnim = 0.4f;
          }, false },
        { "a jump past the whole view", [] (MovingRig& r) { r.roll.view.scrollX += 20.0f; }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MovingRig r;
        c.scroll (r);
        const auto shown = r.frame();

        if (c.allNew)
        {
            EXPECT_TRUE (r.stats().redrewAll);
        }
        else
        {
            EXPECT_FALSE (r.stats().redrewAll);
            EXPECT_FALSE (r.stats().drewDirectly);
            // The strips that came into view and the notes at the edges, not the notes in view.
            EXPECT_LT (r.stats().itemsDrawn, r.itemsInView() / c.itemsDivisor) << "of " << r.itemsInView();
        }

        expectMatchesFreshDrawing (r, shown);
    }
}

TEST (NoteLayerMotion, AScrollFindsWhatComesIntoViewDrawnAlready)
{
    // The picture reaches beyond the grid on every side: most notches of a scroll only move it,
    // and a frame draws notes only when the view comes near the picture's edge. Through pitch, a
    // strip drawn every notch would draw every note whose curve may reach into it, rows of them.
    const struct
    {
        const char* name;
        float deltaX, deltaY;
    } scrolls[] = {
        { "through time", -0.25f, 0.0f },
        { "through pitch, down", 0.0f, -0.05f },
        { "through pitch, up", 0.0f, 0.05f },
    };

    for (const auto& scroll : scrolls)
    {
        SCOPED_TRACE (scroll.name);
        MovingRig r;
        int framesDrawingNothing = 0;
        constexpr int notches = 8;
        const auto originBefore = r.roll.getGeometry().getScrollPixelsY();

        for (int i = 0; i < notches; ++i)
        {
            r.mouse.wheel (r.centre().x, r.centre().y, scroll.deltaX, scroll.deltaY);
            const auto shown = r.frame();
            EXPECT_TRUE (r.stats().moved);
            EXPECT_FALSE (r.stats().redrewAll);
            // Each frame as if drawn from scratch: a note's look must not follow where the scroll
            // left it by a rounding.
            EXPECT_LE (largestDifference (shown, r.directFrame()), kMotionBlendTolerance) << "notch " << i;
            framesDrawingNothing += r.stats().itemsDrawn == 0 ? 1 : 0;
        }

        if (scroll.deltaY != 0.0f)
            ASSERT_NE (r.roll.getGeometry().getScrollPixelsY(), originBefore) << "the wheel moved the view through pitch";

        EXPECT_GE (framesDrawingNothing, notches - 3);
    }
}

TEST (NoteLayerMotion, ZoomedFramesStretchUntilTheViewHoldsStillThenDrawSharp)
{
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);

    const struct
    {
        const char* name;
        std::function<void (MovingRig&)> zoom;
    } cases[] = {
        { "time zoomed in", [ctrl] (MovingRig& r) { r.mouse.wheel (r.centre().x, r.centre().y, 0.0f, 0.1f, ctrl); } },
        { "time zoomed out", [ctrl] (MovingRig& r) { r.mouse.wheel (r.centre().x, r.centre().y, 0.0f, -0.1f, ctrl); } },
        { "pitch zoomed in", [alt] (MovingRig& r) { r.mouse.wheel (r.centre().x, r.centre().y, 0.0f, 0.1f, alt); } },
        { "pinched out, one event of a gesture", [] (MovingRig& r) { r.mouse.pinch (r.centre().x, r.centre().y, 0.95f); } },
        { "zoomed twice, then scrolled", [ctrl] (MovingRig& r) {
              r.mouse.wheel (r.centre().x, r.centre().y, 0.0f, -0.1f, ctrl);
              r.frame();
              r.mouse.wheel (r.centre().x, r.centre().y, 0.0f, -0.1f, ctrl);
              r.frame();
              r.mouse.wheel (r.centre().x, r.centre().y, -0.25f, 0.0f);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MovingRig r;
        c.zoom (r);
        const auto stretched = r.frame();
        auto& cache = r.roll.notePaint.layerCache;
        EXPECT_TRUE (cache.isApproximate());
        EXPECT_FALSE (r.stats().redrewAll);
        EXPECT_LT (r.stats().itemsDrawn, r.itemsInView() / 2) << "only what the stretched picture leaves uncovered";

        // While frames keep coming the tick leaves the picture alone; a tick after the view held
        // still asks for the sharp frame.
        auto& repaints = r.rig.rig.repaints;
        repaints.clear();
        r.rig.rig.clocks.advance (10);
        r.roll.timerCallback();
        EXPECT_TRUE (repaints.empty());

        r.rig.rig.clocks.advance (33);
        r.roll.timerCallback();
        ASSERT_EQ (repaints.size(), 1u);
        EXPECT_EQ (repaints[0], r.roll.getGridArea().getSmallestIntegerContainer());
        EXPECT_TRUE (r.roll.isTickRunning());

        const auto sharp = r.frame();
        EXPECT_FALSE (cache.isApproximate());
        EXPECT_TRUE (r.stats().redrewAll);

        // The stretched picture stands where the sharp one does, only softer: a picture stretched
        // from the wrong place, or by the wrong amount, puts every curve beside itself.
        const double differing = percentDiffering (stretched, sharp, kStretchTolerance);
        EXPECT_LT (differing, kMostPixelsSoftenedPercent);
        expectMatchesFreshDrawing (r, sharp);
        EXPECT_EQ (largestDifference (r.layer(), r.freshLayer()), 0);
    }
}

TEST (NoteLayerMotion, ADraggedNoteRedrawsAroundItselfFrameAfterFrame)
{
    MovingRig r;
    r.roll.tools.currentTool = RollToolState::pencilTool;

    // Two plain neighbours near the middle, selected, then pressed and dragged together: pressed a
    // fifth of the way along, clear of the curve's points.
    std::vector<const Note*> near;

    for (const auto& note : r.roll.noteCache)
        if (note.exprColourMode == 0 && ! note.hasChop && note.pitchLfos.empty()
            && r.roll.getGridArea().reduced (200.0f, 100.0f).contains (r.rig.xOf (note.startBeat + note.lengthBeats * 0.2),
                                                                        r.rig.yOf (note.noteNumber)))
            near.push_back (&note);

    ASSERT_GE (near.size(), 2u);
    const auto& pressed = *near[0];
    r.roll.selection.selectedNoteIds = { pressed.id, near[1]->id };
    r.roll.selection.focusNoteId = pressed.id;
    const juce::Point<float> from (r.rig.xOf (pressed.startBeat + pressed.lengthBeats * 0.2),
                                   r.rig.yOf (pressed.noteNumber) - (float) evalPitchCurve (pressed.pitchPoints, 0.2)
                                                                        * r.roll.getRowHeight());
    r.mouse.press (from.x, from.y);
    r.frame();
    const auto versionBefore = r.rig.processor.noteStore.getVersion();

    for (int step = 1; step <= 6; ++step)
    {
        SCOPED_TRACE (step);
        r.mouse.drag (from.x + 9.0f * (float) step, from.y + 4.0f * (float) step);
        const auto shown = r.frame();
        EXPECT_FALSE (r.stats().redrewAll);
        EXPECT_LT (r.stats().pixelsRedrawn, 120000) << "around the two notes";
        expectMatchesFreshDrawing (r, shown);
    }

    EXPECT_GT (r.rig.processor.noteStore.getVersion(), versionBefore) << "the notes moved";
    r.mouse.release (from.x + 54.0f, from.y + 24.0f);
    nvtest::saveImageSnapshot (r.frame(), "note-layer-after-drag");
}
