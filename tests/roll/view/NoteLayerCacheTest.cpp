#include "roll/view/InkBoundsRecorder.h"
#include "roll/view/NoteLayerCache.h"
#include "roll/view/NoteLayerTestSupport.h"
#include "support/DenseRollView.h"
#include "voice/AudioScan.h"

#include <functional>

// The note layer's picture: a frame drawn from it matches the layer drawn straight onto the frame,
// and every change of what a note looks like (an edit, the view, the selection, the hover, the
// tool, the theme, playback) redraws what it must, and only near the change when it is local.
namespace
{
/** How far two frames differ: the largest difference of any channel, and how many pixels differ
    at all. */
struct Difference
{
    int largest = 0;
    int pixels = 0;
    /** Pixels off by more than two levels. */
    int beyondTwo = 0;
    juce::Rectangle<int> where;
};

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

            if (most > 0)
            {
                ++d.pixels;
                d.where = d.where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : d.where.getUnion ({ x, y, 1, 1 });
            }

            d.largest = std::max (d.largest, most);
            d.beyondTwo += most > 2 ? 1 : 0;
        }
    }

    return d;
}

/** Composing the layer before laying it over the frame rounds each blend once more than drawing
    every shape straight onto the frame, and a shape redrawn under the clip of a damaged region
    rounds its antialiasing along the clip's edge a little differently: a few levels of 255 at
    most (measured: 6 on the dense sketch in another theme, 4 in the first), never a visible
    change. A pixel left stale by a redraw differs by a whole colour. */
constexpr int kBlendTolerance = 6;

/** The dense sketch of the frame benchmark, all of it on screen, with a note selected. */
struct DenseRig
{
    DenseRig()
    {
        Settings::get().assignWidthSrc = 1;
        rig.processor.noteStore.replaceAllNotes (nvtest::denseVisibleSketch());
        rig.roll.syncNoteCache();
        nvtest::showWholeDenseVisibleSketch (rig.roll);
        firstId = rig.roll.noteCache.front().id;
    }

    juce::Image frame()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paint (g);
        return image;
    }

    /** The same frame drawn without the picture: every shape straight onto the frame. */
    juce::Image directFrame()
    {
        roll.notePaint.layerCache.enabled = false;
        auto image = frame();
        roll.notePaint.layerCache.enabled = true;
        return image;
    }

    /** The same frame from a picture drawn whole. */
    juce::Image wholeFrame()
    {
        roll.notePaint.layerCache.invalidate();
        return frame();
    }

    const Note& note (int id) const { return rig.cached (id); }

    nvtest::NoteLayerRig rig;
    PianoRollEditor& roll = rig.roll;
    int firstId = 0;
};
} // namespace

TEST (NoteLayerCache, TheDenseFrameFromThePictureMatchesTheLayerDrawnStraightOntoIt)
{
    DenseRig dense;
    const auto direct = dense.directFrame();
    const auto first = dense.frame();
    EXPECT_TRUE (dense.roll.notePaint.layerCache.lastUpdate().redrewAll);

    const auto again = dense.frame();
    const auto& stats = dense.roll.notePaint.layerCache.lastUpdate();
    EXPECT_FALSE (stats.redrewAll);
    EXPECT_EQ (stats.itemsDrawn, 0) << "nothing changed: the picture is reused as it is";
    EXPECT_EQ (differenceOf (first, again).pixels, 0);

    const auto d = differenceOf (direct, first);
    EXPECT_LE (d.largest, kBlendTolerance);
    EXPECT_GT (nvtest::paintedPixels (first, dense.roll.getGridArea().toNearestInt()), 100000) << "the notes are drawn";
}

TEST (NoteLayerCache, EveryChangeOfLookRedrawsAsTheLayerWouldDrawIt)
{
    AudioScan scan;
    scan.setImportedAudio (juce::AudioBuffer<float> (1, 64));

    struct Case
    {
        const char* name;
        std::function<void (DenseRig&)> change;
        /** A change near one note redraws only around it. */
        bool local;
    };

    const auto editFirst = [] (DenseRig& d, std::function<void (Note&)> edit) {
        auto note = d.note (d.firstId);
        edit (note);
        d.rig.processor.noteStore.replaceNote (note.id, note);
        d.roll.syncNoteCache();
    };

    const Case cases[] = {
        { "a point of a note moved", [&] (DenseRig& d) { editFirst (d, [] (Note& n) { n.pitchPoints[1].value += 0.7; }); }, true },
        { "a note moved", [&] (DenseRig& d) { editFirst (d, [] (Note& n) { n.startBeat += 0.4; }); }, true },
        { "a note recoloured", [&] (DenseRig& d) { editFirst (d, [] (Note& n) { n.hasCustomColours = true; n.colourA = n.colourB = 0xFFDC2626; }); }, true },
        { "a note selected", [] (DenseRig& d) { d.roll.selection.selectedNoteIds.insert (d.firstId); }, true },
        { "a point hovered", [] (DenseRig& d) { d.roll.selection.hoverPointNoteId = d.firstId; d.roll.selection.hoverPointIndex = 1; }, true },
        { "a selected note under the Pencil shows handles",
          [] (DenseRig& d) {
              d.roll.selection.selectedPoints.insert (d.firstId, 1);
              d.roll.tools.currentTool = RollToolState::pencilTool;
          },
          true },
        { "a note added", [] (DenseRig& d) { d.rig.add (nvtest::bentNote (50, 3.0, 2.0, { { 0.0, 0.0 }, { 1.0, 2.0 } })); }, true },
        { "a note deleted", [] (DenseRig& d) { d.rig.processor.noteStore.removeNote (d.firstId); d.roll.syncNoteCache(); }, true },
        { "zoomed in", [] (DenseRig& d) { d.roll.view.zoomX *= 1.25f; }, false },
        { "scrolled up", [] (DenseRig& d) { d.roll.view.scrollY -= 1.5f; }, false },
        { "another theme", [] (DenseRig&) { ThemeStore::get().setSkinIndex (ThemeStore::get().getSkinIndex() == 0 ? 1 : 0); }, false },
        { "playing hides the LFO marks", [] (DenseRig& d) { d.roll.timeline.isPlaying = true; }, false },
        { "scanned audio dims the unselected notes", [&] (DenseRig& d) { d.roll.audioScan = &scan; }, false },
        { "Clean UI", [] (DenseRig& d) { d.roll.tools.cleanUi = true; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DenseRig dense;
        dense.frame();
        const auto before = dense.frame();

        c.change (dense);
        const auto cached = dense.frame();
        const auto stats = dense.roll.notePaint.layerCache.lastUpdate();

        EXPECT_GT (differenceOf (before, cached).pixels, 0) << "the change shows";
        EXPECT_EQ (stats.redrewAll, ! c.local);

        if (c.local)
        {
            EXPECT_LT (stats.pixelsRedrawn, 60000) << "only around the change";
        }

        // What a picture drawn whole shows, and what the layer draws straight onto the frame.
        const auto d = differenceOf (dense.wholeFrame(), cached);
        EXPECT_LE (d.largest, kBlendTolerance) << d.where.toString();
        const auto direct = differenceOf (dense.directFrame(), cached);
        EXPECT_LE (direct.largest, kBlendTolerance);

        dense.roll.audioScan = nullptr;
    }
}
