#include "roll/view/notes/InkBoundsRecorder.h"
#include "roll/view/notes/NoteLayerCache.h"
#include "roll/view/notes/NoteLayerTestSupport.h"
#include "support/ComponentSnapshot.h"
#include "support/DenseRollView.h"
#include "voice/AudioScan.h"

#include <functional>
#include <map>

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
    every shape straight onto the frame: a few levels of 255 at most (measured: 7 on the dense
    sketch in another theme, at its whole-pixel scroll, 4 in the first), never a visible change. */
constexpr int kBlendTolerance = 7;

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

    /** The note layer alone, over transparency. */
    juce::Image layer() { return rig.paintLayer(); }

    /** The note layer alone from a picture drawn whole. */
    juce::Image wholeLayer()
    {
        roll.notePaint.layerCache.invalidate();
        return layer();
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
    nvtest::saveImageSnapshot (first, "note-layer-dense-from-picture");
    nvtest::saveImageSnapshot (direct, "note-layer-dense-drawn-directly");
    EXPECT_GT (nvtest::paintedPixels (first, dense.roll.getGridArea().toNearestInt()), 100000) << "the notes are drawn";
}

TEST (NoteLayerCache, EveryChangeOfLookRedrawsAsTheLayerWouldDrawIt)
{
    AudioScan scan;
    scan.setSpectrogram (std::vector<float> (AudioScan::kBins, 0.0f), { 0.0f }, 1, 0.0, 1.0, 120.0);

    struct Case
    {
        const char* name;
        std::function<void (DenseRig&)> change;
        /** A change near a few notes redraws only around them, at most this many pixels (0: a
            change everywhere, which redraws everything). */
        std::int64_t mostPixels;
    };

    constexpr std::int64_t kAroundOneNote = 60000;

    const auto editFirst = [] (DenseRig& d, std::function<void (Note&)> edit) {
        auto note = d.note (d.firstId);
        edit (note);
        d.rig.processor.noteStore.replaceNote (note.id, note);
        d.roll.syncNoteCache();
    };

    const Case cases[] = {
        { "a point of a note moved", [&] (DenseRig& d) { editFirst (d, [] (Note& n) { n.pitchPoints[1].value += 0.7; }); }, kAroundOneNote },
        { "a note moved", [&] (DenseRig& d) { editFirst (d, [] (Note& n) { n.startBeat += 0.4; }); }, kAroundOneNote },
        { "a note recoloured", [&] (DenseRig& d) { editFirst (d, [] (Note& n) { n.hasCustomColours = true; n.colourA = n.colourB = 0xFFDC2626; }); }, kAroundOneNote },
        { "a note selected", [] (DenseRig& d) { d.roll.selection.selectedNoteIds.insert (d.firstId); }, kAroundOneNote },
        { "a point hovered", [] (DenseRig& d) { d.roll.selection.hoverPointNoteId = d.firstId; d.roll.selection.hoverPointIndex = 1; }, kAroundOneNote },
        { "a selected note under the Pencil shows handles",
          [] (DenseRig& d) {
              d.roll.selection.selectedPoints.insert (d.firstId, 1);
              d.roll.tools.currentTool = RollToolState::pencilTool;
          },
          kAroundOneNote },
        { "a note added", [] (DenseRig& d) { d.rig.add (nvtest::bentNote (50, 3.0, 2.0, { { 0.0, 0.0 }, { 1.0, 2.0 } })); }, kAroundOneNote },
        { "every hundredth note selected",
          [] (DenseRig& d) {
              for (size_t i = 0; i < d.roll.noteCache.size(); i += 100)
                  d.roll.selection.selectedNoteIds.insert (d.roll.noteCache[i].id);
          },
          400000 },
        // The lowest note bends lower: every note coloured by pitch takes a new colour, all over
        // the view, and only they and what they touch are drawn again.
        { "the sketch's pitch range grows", [&] (DenseRig& d) { editFirst (d, [] (Note& n) { n.pitchPoints[1].value = -3.0; }); },
          500000 },
        { "a note deleted", [] (DenseRig& d) { d.rig.processor.noteStore.removeNote (d.firstId); d.roll.syncNoteCache(); }, kAroundOneNote },
        { "another theme", [] (DenseRig&) { ThemeStore::get().setSkinIndex (ThemeStore::get().getSkinIndex() == 0 ? 1 : 0); }, 0 },
        { "playing hides the LFO marks", [] (DenseRig& d) { d.roll.timeline.isPlaying = true; }, 0 },
        { "scanned audio dims the unselected notes", [&] (DenseRig& d) { d.roll.audioScan = &scan; }, 0 },
        { "Clean UI", [] (DenseRig& d) { d.roll.tools.cleanUi = true; }, 0 },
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
        EXPECT_EQ (stats.redrewAll, c.mostPixels == 0);

        if (c.mostPixels > 0)
        {
            EXPECT_LT (stats.pixelsRedrawn, c.mostPixels) << "only around the change";
        }

        // Exactly what a picture drawn whole shows...
        const auto kept = dense.layer();
        const auto d = differenceOf (dense.wholeLayer(), kept);
        EXPECT_EQ (d.pixels, 0) << d.where.toString();

        // ...and what the layer draws straight onto the frame.
        EXPECT_LE (differenceOf (dense.directFrame(), dense.frame()).largest, kBlendTolerance);

        dense.roll.audioScan = nullptr;
    }
}

namespace
{
/** Items that are plain rectangles of a colour: the key is the colour and place. */
struct Square
{
    std::uint64_t id;
    juce::Rectangle<int> place;
    juce::uint32 colour;
};

struct SquarePainter final : NoteLayerItemPainter
{
    explicit SquarePainter (std::vector<Square> list) : squares (std::move (list)) {}

    void paintItem (juce::Graphics& g, const NoteLayerItem& item, bool measuring) override
    {
        const auto& s = squares[(size_t) byKey.at (item.key)];
        g.setColour (juce::Colour (s.colour));
        g.fillRect (s.place.toFloat().translated (0.5f, 0.25f));
        drawn += measuring ? 0 : 1;
    }

    std::vector<Square> squares;
    std::map<std::uint64_t, size_t> byKey;
    int drawn = 0;
};

/** The cache's picture of the squares listed, as laid over a transparent image. */
juce::Image composed (NoteLayerCache& cache, SquarePainter& painter, juce::Rectangle<int> area)
{
    auto& items = cache.beginFrame();
    painter.byKey.clear();

    for (size_t i = 0; i < painter.squares.size(); ++i)
    {
        const auto& square = painter.squares[i];
        NoteLayerItem item;
        item.id = square.id;
        item.key = LookHash().add (square.place.toFloat()).add (square.colour).add ((std::uint64_t) i).get();
        painter.byKey[item.key] = i;
        items.push_back (item);
    }

    const auto listed = items;
    juce::Image image (juce::Image::ARGB, 120, 90, true);
    juce::Graphics g (image);

    // As the note layer does: from the picture, or straight onto the frame when the cache says so.
    if (cache.update (area, {}, 0, painter))
    {
        cache.paint (g);
    }
    else
    {
        g.reduceClipRegion (area);

        for (const auto& item : listed)
            painter.paintItem (g, item, false);
    }

    return image;
}
} // namespace

TEST (NoteLayerCache, ReorderedRemovedAndDuplicateItemsComposeAsAFreshPicture)
{
    const juce::Rectangle<int> area (10, 5, 100, 80);
    const std::vector<Square> start = { { 1, { 20, 20, 30, 30 }, 0xFFDC2626 },
                                        { 2, { 35, 30, 30, 30 }, 0x802563EB },
                                        { 3, { 70, 10, 20, 20 }, 0xFF16A34A },
                                        { 4, { 15, 60, 10, 10 }, 0xFFFBBF24 },
                                        { 5, { 80, 60, 10, 10 }, 0xFF94A3B8 } };

    struct Case
    {
        const char* name;
        std::function<void (std::vector<Square>&)> change;
    };

    const Case cases[] = {
        { "two overlapping squares swap places in the order", [] (auto& s) { std::swap (s[0], s[1]); } },
        { "a square removed", [] (auto& s) { s.erase (s.begin() + 2); } },
        { "a square moved", [] (auto& s) { s[3].place.translate (40, -10); } },
        { "two squares by one id", [] (auto& s) { s[4].id = s[3].id; } },
        { "a square added below the others", [] (auto& s) { s.insert (s.begin(), { 9, { 10, 5, 100, 80 }, 0x40000000 }); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteLayerCache cache;
        SquarePainter painter (start);
        composed (cache, painter, area);

        c.change (painter.squares);
        const auto updated = composed (cache, painter, area);

        NoteLayerCache fresh;
        const auto expected = composed (fresh, painter, area);
        EXPECT_EQ (differenceOf (updated, expected).largest, 0);
    }

    // Nothing changed: nothing is drawn again, the picture is laid over as it was.
    NoteLayerCache cache;
    SquarePainter painter (start);
    const auto first = composed (cache, painter, area);
    painter.drawn = 0;
    const auto second = composed (cache, painter, area);
    EXPECT_EQ (painter.drawn, 0);
    EXPECT_EQ (differenceOf (first, second).pixels, 0);

    // One small square moved: only the squares under its old and new place are drawn again.
    painter.squares[3].place.translate (0, 8);
    composed (cache, painter, area);
    EXPECT_FALSE (cache.lastUpdate().redrewAll);
    EXPECT_EQ (cache.lastUpdate().itemsDrawn, 1);

    // Everything moves frame after frame, as in a scroll: the first such frame redraws the
    // picture, the next ones draw straight onto the frame, and once still the picture is redrawn
    // and kept. Every one of them shows what a fresh picture shows.
    const bool expectDirect[] = { false, true, true, false, false };
    const int moves[] = { 3, 3, 3, 0, 0 };

    for (size_t frame = 0; frame < std::size (moves); ++frame)
    {
        for (auto& square : painter.squares)
            square.place.translate (moves[frame], 0);

        const auto image = composed (cache, painter, area);
        EXPECT_EQ (cache.lastUpdate().drewDirectly, expectDirect[frame]) << frame;

        NoteLayerCache fresh;
        SquarePainter freshPainter (painter.squares);
        EXPECT_EQ (differenceOf (image, composed (fresh, freshPainter, area)).largest, 0) << frame;
    }
}

TEST (NoteLayerCache, BodiesFromThePictureStillGiveTheTopsOfTheirLfoWaves)
{
    DenseRig dense;
    dense.frame();
    auto& tops = dense.roll.notePaint.bodyScratch.lfoTopCache;
    const auto built = tops;
    ASSERT_GT (built.size(), 100u) << "every tenth note has a pitch LFO";

    // Another painter lifts a top, or the cache is emptied when full: the next frame, whose
    // bodies all come from the picture, puts back what the bodies were built with.
    tops.begin()->second -= 40.0f;
    dense.frame();
    EXPECT_EQ (dense.roll.notePaint.layerCache.lastUpdate().itemsDrawn, 0);
    EXPECT_EQ (tops, built);

    tops.clear();
    dense.frame();
    EXPECT_EQ (tops, built);
}
